// Base64Test.cpp: encoding and decoding, buffer capacities, and coreutils base64 where the two agree.
#include "ApiCommon/Base64.h"

#include "TraceCapture.h"
#include "ZtTesting/Command.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

using VarnoAPI::Base64;

namespace {

// Checks Base64 encoding and decoding with fixed tables, with buffers of the full size and one
// byte less, and against the command-line base64. The two local wrappers pass a null output
// pointer so that the library allocates, check the NUL behind the reported length, copy the bytes
// into a string and release the array with delete[]. The tables and the coreutils comparison go
// through these wrappers. The capacity and size tests call the library directly, because they must
// pass their own buffer and length.
std::string Encode(const std::string& in) {
  unsigned char* out = nullptr;
  unsigned outLen = 0;
  if (!Base64::Encode(reinterpret_cast<const unsigned char*>(in.data()), static_cast<unsigned>(in.size()),
                      &out, outLen)) {
    return "<failed>";
  }
  std::string text(reinterpret_cast<char*>(out), outLen);
  EXPECT_EQ(out[outLen], '\0');
  delete[] out;
  return text;
}

// Success comes back through ok, since the empty string returned on failure could also be a
// decoded text. A failed call must leave the pointer null, so there is nothing to release on that
// path.
std::string Decode(const std::string& in, bool* ok) {
  unsigned char* out = nullptr;
  unsigned outLen = 0;
  *ok = Base64::Decode(reinterpret_cast<const unsigned char*>(in.data()), static_cast<unsigned>(in.size()),
                       &out, outLen);
  if (!*ok) {
    EXPECT_EQ(out, nullptr);
    return "";
  }
  std::string bytes(reinterpret_cast<char*>(out), outLen);
  EXPECT_EQ(out[outLen], '\0');
  delete[] out;
  return bytes;
}

}  // namespace

TEST(Base64Test, EncodesWithAPadAfterEveryInput) {
  const struct {
    const char* in;
    const char* out;
  } kCases[] = {{"", ""},         {"a", "YQ=="},        {"ab", "YWI="},
                {"abc", "YWJj="}, {"abcd", "YWJjZA=="}, {"abcdef", "YWJjZGVm="}};
  for (const auto& c : kCases) EXPECT_EQ(Encode(c.in), c.out) << c.in;
}

TEST(Base64Test, DecodesUpToThePad) {
  // Line breaks are skipped, but a space or any other foreign character fails the whole text.
  // Decoding stops at the first pad: in "YW=Jj" the two characters before it carry 12 bits, which
  // give the one byte "a" and four bits that are dropped. A lone last character carries only 6
  // bits, so "YWJjZ" still gives "abc", while "Y" gives no byte at all and fails.
  const struct {
    const char* in;
    bool ok;
    const char* out;
  } kCases[] = {{"YWJj=", true, "abc"}, {"YW\nJj", true, "abc"}, {"YW\r\nJj", true, "abc"},
                {"YWJj", true, "abc"},  {"YWI=", true, "ab"},    {"YQ==", true, "a"},
                {"YW=Jj", true, "a"},   {"YWJjZ", true, "abc"},  {"YW*j", false, ""},
                {"YWJj ", false, ""},   {"Y", false, ""},        {"", false, ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    bool ok = false;
    EXPECT_EQ(Decode(c.in, &ok), c.out);
    EXPECT_EQ(ok, c.ok);
  }
}

TEST(Base64Test, CallerBuffersMustHoldTheFullSize) {
  const unsigned char in[] = "abcd";
  unsigned char buffer[32];
  unsigned char* out = buffer;
  unsigned outLen = Base64::EncodeSize(4);
  ASSERT_EQ(outLen, 10u);
  EXPECT_TRUE(Base64::Encode(in, 4, &out, outLen));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "YWJjZA==");
  EXPECT_EQ(out, buffer);
  {
    TraceCapture capture;
    // Nine bytes would hold the eight characters and the NUL, yet the call must refuse them: the
    // capacity is compared with EncodeSize, not with the length of the actual text.
    outLen = Base64::EncodeSize(4) - 1;
    EXPECT_FALSE(Base64::Encode(in, 4, &out, outLen));
    EXPECT_EQ(capture.Joined(), "Could not encode due to invalid buffer size\n");
  }
  const unsigned char text[] = "YWJjZA==";
  outLen = Base64::DecodeSize(8);
  ASSERT_EQ(outLen, 7u);
  // outLen goes in as the capacity, 7, and comes back as the number of decoded bytes, 4. It
  // therefore has to be set again before every further call.
  EXPECT_TRUE(Base64::Decode(text, 8, &out, outLen));
  EXPECT_EQ(outLen, 4u);
  {
    TraceCapture capture;
    outLen = Base64::DecodeSize(8) - 1;
    EXPECT_FALSE(Base64::Decode(text, 8, &out, outLen));
    EXPECT_EQ(capture.Joined(), "Could not decode due to unvalid size\n");
  }
  // A caller's buffer is left alone on a bad character.
  outLen = sizeof buffer;
  const unsigned char bad[] = "YW*j";
  EXPECT_FALSE(Base64::Decode(bad, 4, &out, outLen));
  EXPECT_EQ(out, buffer);
}

TEST(Base64Test, SizesOfLongInputsDoNotWrap) {
  EXPECT_EQ(Base64::EncodeSize(0), 2u);
  EXPECT_EQ(Base64::EncodeSize(3), 6u);
  EXPECT_EQ(Base64::DecodeSize(0), 1u);
  // Three quarters of 4294967295, rounded down, is 3221225471, and one byte for the NUL makes
  // 3221225472.
  EXPECT_EQ(Base64::DecodeSize(UINT_MAX), 3221225472u);
  // The true size does not fit in 32 bits here, so the result stays at the largest value, which no
  // smaller capacity can satisfy.
  EXPECT_EQ(Base64::EncodeSize(UINT_MAX), UINT_MAX);
  EXPECT_EQ(Base64::EncodeSize(3221225469u), 4294967294u);  // the longest input whose size still fits
  // Were the sizes computed in 32 bits, these small buffers would pass the
  // check and the calls would read and write far beyond them.
  TraceCapture capture;
  unsigned char buffer[16] = {};
  unsigned char* out = buffer;
  unsigned outLen = sizeof buffer;
  EXPECT_FALSE(Base64::Encode(buffer, UINT_MAX, &out, outLen));
  outLen = sizeof buffer;
  EXPECT_FALSE(Base64::Decode(buffer, UINT_MAX - 1, &out, outLen));
}

TEST(Base64Test, AgreesWithCoreutils) {
  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char dir[] = "/tmp/base64testXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/in";
  std::mt19937 random(21);  // NOLINT(cert-msc32-c,cert-msc51-cpp): a fixed seed repeats a failure
  bool available = true;
  for (unsigned length = 0; length <= 64 && available; ++length) {
    std::string bytes(length, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bool ran = false;
    // Without -w0 coreutils breaks lines after 76 characters, and 64 bytes already encode to 88.
    std::string expected = zttest::RunCommand("base64 -w0 " + file, &ran);
    if (!ran) {
      available = false;
      // Leaves only the loop, so that the temporary file and directory are still removed before
      // the test is skipped.
      break;
    }
    SCOPED_TRACE(length);
    // Where the lengths are a multiple of 3 this encoder adds its one pad.
    if (length > 0 && length % 3 == 0) expected += "=";
    EXPECT_EQ(Encode(bytes), expected);
    bool ok = false;
    // Length 0 is left out because decoding an empty text is a failure, not an empty result.
    if (length > 0) {
      EXPECT_EQ(Decode(expected, &ok), bytes);
      EXPECT_TRUE(ok);
    }
    // And coreutils reads this encoder's output back, once the extra pad is gone.
    const std::string standard = expected.substr(0, expected.size() - (length > 0 && length % 3 == 0));
    // The bytes are random and may include NUL or newline, so they are compared as hex digits,
    // with the spacing that od adds taken out by tr.
    const std::string decoded =
        zttest::RunCommand("printf %s '" + standard + "' | base64 -d | od -An -tx1 | tr -d ' \\n'", &ran);
    std::string hex;
    char part[3];
    for (unsigned char b : bytes) {
      std::snprintf(part, sizeof part, "%02x", b);
      hex += part;
    }
    EXPECT_EQ(decoded, hex);
  }
  // rmdir removes only an empty directory, so the file goes first. GTEST_SKIP returns from the
  // test, so both must come before it.
  std::remove(file.c_str());
  rmdir(dir);
  if (!available) GTEST_SKIP() << "coreutils base64 is not available";
}
