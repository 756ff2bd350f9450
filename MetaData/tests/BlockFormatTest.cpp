// BlockFormatTest.cpp: escaping, header bounds and the fixed-offset reading of security blocks.
#include "BlockFormat.h"

#include "TestFrames.h"

#include <gtest/gtest.h>

#include <random>

using namespace VarnoAPI;
using testframes::Bytes;
using testframes::Hex;

namespace {

Bytes EscapeLib(const Bytes& raw) {
  Bytes out(block::EscapedSize(raw.data(), raw.size()));
  out.resize(block::Escape(raw.data(), raw.size(), out.data()));
  return out;
}

Bytes UnescapeLib(const Bytes& escaped) {
  Bytes out(block::UnescapedSize(escaped.data(), escaped.size()));
  out.resize(block::Unescape(escaped.data(), escaped.size(), out.data()));
  return out;
}

}  // namespace

TEST(BlockFormatTest, EscapesZeroRuns) {
  const struct {
    Bytes raw;
    Bytes escaped;
  } kCases[] = {
      {Hex("01 00"), Hex("01 00 01")},
      {Bytes(300, 0), Hex("00 FF 00 2D")},
      {Bytes(255, 0), Hex("00 FF")},
      {Bytes(254, 0), Hex("00 FE")},
      {Bytes(256, 0), Hex("00 FF 00 01")},
      {Bytes(510, 0), Hex("00 FF 00 FF")},
      {Hex("00 00 05 00"), Hex("00 02 05 00 01")},
      {Bytes(), Bytes()},
      // The smallest time-stamp block: every field zero.
      {testframes::Section(640, Bytes(12, 0)), Hex("00 02 02 80 00 03 0C 00 0C")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.raw.size()));
    EXPECT_EQ(EscapeLib(c.raw), c.escaped);
    EXPECT_EQ(UnescapeLib(c.escaped), c.raw);
  }
}

TEST(BlockFormatTest, EscapedPayloadNeverHoldsTwoZerosAndRoundTrips) {
  std::mt19937 random(7);  // NOLINT(cert-msc32-c,cert-msc51-cpp): a fixed seed repeats a failure
  for (int round = 0; round < 200; ++round) {
    Bytes raw(random() % 2000);
    // Mostly zeros, so that long runs and run ends at every length occur.
    for (auto& b : raw) b = random() % 4 == 0 ? static_cast<unsigned char>(random()) : 0;
    const Bytes escaped = EscapeLib(raw);
    ASSERT_EQ(escaped, testframes::Escape(raw));
    for (size_t i = 0; i + 1 < escaped.size(); ++i) ASSERT_FALSE(escaped[i] == 0 && escaped[i + 1] == 0);
    ASSERT_EQ(UnescapeLib(escaped), raw);
  }
}

TEST(BlockFormatTest, UnescapesCountZeroAndLoneTrailingZero) {
  EXPECT_EQ(UnescapeLib(Hex("00 00")), Bytes());
  EXPECT_EQ(UnescapeLib(Hex("05 00")), Hex("05 00"));
  EXPECT_EQ(UnescapeLib(Hex("00")), Hex("00"));
  EXPECT_EQ(UnescapeLib(Hex("00 03 07")), Hex("00 00 00 07"));
  EXPECT_EQ(UnescapeLib(Hex("00 00 07 00")), Hex("07 00"));
}

TEST(BlockFormatTest, HeaderAcceptsOnlyLengthsWithinRangeAndFrame) {
  const struct {
    uint32_t length;
    size_t avail;
    bool ok;
  } kCases[] =
      {
          {520, 8 + 8, false},          {521, 8 + 9, true},
          {521, 8 + 8, false},  // the escaped payload would run one byte past the frame
          {66047, 8 + 65535, true},     {66048, 8 + 65536, false},
          {0xFFFFFFFFu, 100000, false}, {512, 100, false},
      };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    Bytes bytes = testframes::Text("VRNO");
    testframes::Be32(bytes, c.length);
    bytes.resize(c.avail, 1);
    testframes::Frame frame(bytes);
    size_t escaped = 0;
    EXPECT_EQ(block::CheckHeader(frame.Data(), frame.Size(), &escaped), c.ok);
    if (c.ok) {
      EXPECT_EQ(escaped, c.length - 512);
    }
  }
  // Fewer than 9 bytes from the magic on are no block, whatever they hold.
  testframes::Frame eight(Hex("56 52 4E 4F 00 00 02 09"));
  size_t escaped = 0;
  EXPECT_FALSE(block::CheckHeader(eight.Data(), eight.Size(), &escaped));
}

TEST(BlockFormatTest, SecurityBlockReadsTheFourValues) {
  const Bytes bytes = testframes::SecurityBlock("{UUID=u-1;HASH=SHA256;ENC=NONE;SIG=QUJD;}");
  ASSERT_EQ(bytes[14], 42);  // the token's length byte: the token text starts there
  testframes::Frame frame(bytes);
  block::SecurityToken token;
  size_t length = 0;
  ASSERT_TRUE(block::ReadSecurityBlock(frame.Data(), frame.Size(), &token, &length));
  EXPECT_EQ(token.uuid, "u-1");
  EXPECT_EQ(token.hash, "SHA256");
  EXPECT_EQ(token.enc, "NONE");
  EXPECT_EQ(token.sig, "QUJD");
  EXPECT_EQ(length, 41u);  // the length byte and the token up to, not including, its "}"
}

TEST(BlockFormatTest, SecurityBlockBounds) {
  const Bytes good = testframes::SecurityBlock("{UUID=a;HASH=MD5;ENC=b;SIG=c;}");
  block::SecurityToken token;
  size_t length = 0;

  // Offsets 10 to 13 are read only with 14 bytes from the magic on.
  {
    testframes::Frame frame(Bytes(good.begin(), good.begin() + 13));
    EXPECT_FALSE(block::ReadSecurityBlock(frame.Data(), frame.Size(), &token, &length));
  }
  // A type other than 650.
  {
    Bytes bytes = good;
    bytes[11] = 0x8B;
    testframes::Frame frame(bytes);
    EXPECT_FALSE(block::ReadSecurityBlock(frame.Data(), frame.Size(), &token, &length));
  }
  // The declared size at 12 must fit the frame and may not be negative.
  for (const uint16_t declared : {uint16_t{0x8000}, uint16_t{0xFFFF}}) {
    Bytes bytes = good;
    bytes[12] = static_cast<unsigned char>(declared >> 8);
    bytes[13] = static_cast<unsigned char>(declared);
    testframes::Frame frame(bytes);
    EXPECT_FALSE(block::ReadSecurityBlock(frame.Data(), frame.Size(), &token, &length));
  }
  {
    Bytes bytes = good;
    bytes[12] = 0;
    bytes[13] = static_cast<unsigned char>(bytes.size() - 14);
    testframes::Frame exact(bytes);
    EXPECT_TRUE(block::ReadSecurityBlock(exact.Data(), exact.Size(), &token, &length));
    bytes[13] = static_cast<unsigned char>(bytes.size() - 13);
    testframes::Frame over(bytes);
    EXPECT_FALSE(block::ReadSecurityBlock(over.Data(), over.Size(), &token, &length));
  }
  // No "}" within the frame: the frame ends just before it.
  {
    Bytes bytes = testframes::SecurityBlock("{UUID=a;SIG=c;}");
    bytes.resize(bytes.size() - 3);  // drops "}" and its zero, escaped as 00 01
    testframes::Frame frame(bytes);
    EXPECT_FALSE(block::ReadSecurityBlock(frame.Data(), frame.Size(), &token, &length));
  }
}

TEST(BlockFormatTest, SecurityValuesNeedTheirSemicolonAndAtMost511Characters) {
  const std::string fits(511, 'A');
  const std::string tooLong(512, 'A');
  const struct {
    std::string token;
    std::string sig;
    std::string uuid;
  } kCases[] = {
      {"{UUID=a;SIG=" + fits + ";}", fits, "a"},
      {"{UUID=a;SIG=" + tooLong + ";}", "", "a"},
      {"{UUID=a;SIG=abc}", "", "a"},                  // no ";" behind the value
      {"{UUID=xSIG=abc;HASH=MD5;}", "", "xSIG=abc"},  // "SIG=" inside a value is no key
      {"{HASH=MD5;}", "", ""},
      {"{SIG=;UUID=u;}", "", "u"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.token.substr(0, 40));
    testframes::Frame frame(testframes::SecurityBlock(c.token));
    block::SecurityToken token;
    size_t length = 0;
    ASSERT_TRUE(block::ReadSecurityBlock(frame.Data(), frame.Size(), &token, &length));
    EXPECT_EQ(token.sig, c.sig);
    EXPECT_EQ(token.uuid, c.uuid);
  }
}

TEST(BlockFormatTest, KeyBoundaryLiesInsideTheTokenText) {
  // A token of 59 bytes puts ";" (0x3B) in the length byte at 13, just before
  // the token text; a key at the text's first byte still has no boundary.
  const std::string token = "SIG=QUJD;" + std::string(49, 'x');
  ASSERT_EQ(token.size() + 1, 59u);
  Bytes hand = testframes::Text("VRNS");
  testframes::Be32(hand, 0);
  testframes::Append(hand, Hex("00 02 02 8A 00 3B"));
  testframes::Append(hand, testframes::Text(token + "}"));
  testframes::Frame frame(hand);
  block::SecurityToken parsed;
  size_t length = 0;
  ASSERT_TRUE(block::ReadSecurityBlock(frame.Data(), frame.Size(), &parsed, &length));
  EXPECT_EQ(parsed.sig, "");
  EXPECT_EQ(block::FindKey(frame.Data() + 14, frame.Size() - 14, "SIG="), block::npos);
  EXPECT_EQ(block::CountKey(Hex("7B 53 49 47 3D").data(), 5, "SIG="), 1u);
}

TEST(BlockFormatTest, CountsKeysGivenTwice) {
  const Bytes once = testframes::Text("{UUID=a;SIG=b;HASH=c;}");
  const Bytes twice = testframes::Text("{UUID=a;SIG=b;SIG=c;}");
  const Bytes inside = testframes::Text("{UUID=SIG=SIG=;SIG=b;}");
  EXPECT_FALSE(block::AnyKeyTwice(once.data(), once.size()));
  EXPECT_TRUE(block::AnyKeyTwice(twice.data(), twice.size()));
  EXPECT_FALSE(block::AnyKeyTwice(inside.data(), inside.size()));
}
