// MetaDataParserTest.cpp: finding blocks in a frame, the section walk, the result rule and the getters.
#include "StreamMetadata/MetaDataParser.h"

#include "PrivateAlloc.h"
#include "TestFrames.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace VarnoAPI;
using namespace testframes;

namespace {

// A metadata block with a single section of type 640, the one the parser reads as a time stamp.
// The zero defaults let tests name only the fields they are about.
Bytes TimestampBlock(uint32_t seconds, uint32_t micro = 0, int16_t zone = 0, int16_t dst = 0) {
  return Block("VRNO", Section(640, TimestampData(seconds, micro, zone, dst)));
}

// The EXPECT fails the test but doesn't end it: without a time stamp the result is 0 from the
// initialised tv.
uint32_t Seconds(MetaDataParser& parser) {
  timeval tv = {0, 0};
  EXPECT_TRUE(parser.GetTimestamp(false, &tv, nullptr, nullptr, nullptr));
  return static_cast<uint32_t>(tv.tv_sec);
}

}  // namespace

TEST(MetaDataParserTest, NullOrEmptyFrameIsFalseAndClears) {
  MetaDataParser parser;
  Frame frame(TimestampBlock(5));
  // The good frame comes first so that there is something to lose. A failing SetData must not
  // leave the results of the previous frame readable.
  ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
  ASSERT_TRUE(parser.HasTimestamp());
  EXPECT_FALSE(parser.SetData(nullptr, 10));
  EXPECT_FALSE(parser.HasTimestamp());
  EXPECT_FALSE(parser.SetData(frame.Data(), 0));
  EXPECT_FALSE(parser.HasTimestamp() || parser.HasMotionData() || parser.HasDrawingData() ||
               parser.HasSignature());
}

TEST(MetaDataParserTest, ReadsTheSmallestTimestampBlock) {
  // All fields zero: L = 521, the smallest length accepted.
  const Bytes bytes = Hex("56 52 4E 4F 00 00 02 09 00 02 02 80 00 03 0C 00 0C");
  // Ties the helper to bytes written by hand. The other tests build their blocks with it and rely
  // on this equality.
  ASSERT_EQ(bytes, TimestampBlock(0));
  Frame frame(bytes);
  MetaDataParser parser;
  ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
  // Presence is kept apart from the value: a stamp of 0 seconds counts as a time stamp.
  ASSERT_TRUE(parser.HasTimestamp());
  EXPECT_EQ(Seconds(parser), 0u);
  // Without a zero among the twelve field bytes the block escapes to L = 531.
  const Bytes full = TimestampBlock(0x01020304, 0x05060708, 0x090A, 0x0B0C);
  // Section type and length take 7 bytes when escaped, and the twelve field bytes stand as they
  // are: 7 + 12 = 19. Index 7 is the low byte of the big-endian length 0x213.
  EXPECT_EQ(full[7], 531 - 512);
}

TEST(MetaDataParserTest, FindsBlocksAnywhereAndTheLastSectionWins) {
  // The text lengths put the blocks at odd places: the search relies on no alignment and no start
  // code, only on the magic.
  Bytes bytes = Text("garbage before");
  Append(bytes, TimestampBlock(100));
  Append(bytes, Text("between"));
  Append(bytes, TimestampBlock(200));
  Append(bytes, Text("after"));
  Frame frame(bytes);
  MetaDataParser parser;
  ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
  // Both blocks are read in order and the second time stamp replaces the first.
  EXPECT_EQ(Seconds(parser), 200u);
}

TEST(MetaDataParserTest, ReadsABlockInsideTheEscapedPayloadOfAnother) {
  // The outer header is acceptable and its payload decodes to nothing useful,
  // but the scan goes on inside it and finds the inner block.
  const Bytes inner = TimestampBlock(77);
  Bytes bytes = Text("VRNO");
  // The length of the outer block covers exactly the inner one: 17 bytes would give 529, and 77
  // seconds need a few more since its zeros split into two runs.
  Be32(bytes, static_cast<uint32_t>(512 + inner.size()));
  Append(bytes, inner);
  Frame frame(bytes);
  MetaDataParser parser;
  TraceCapture traces;
  // If the search jumped over the whole outer block after reading it, the inner time stamp would
  // be lost.
  ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
  EXPECT_EQ(Seconds(parser), 77u);
}

TEST(MetaDataParserTest, SectionWalkStopsWithExactTracesAndKeepsEarlierSections) {
  // 8 bytes of section header and 12 of data, so every tail below begins at offset 20 of the
  // unescaped payload.
  const Bytes ts = Section(640, TimestampData(9, 0, 0, 0));
  // In order: 5 bytes can't hold the 8-byte section header; a section length of 0 is refused;
  // 65536 is one above the largest length; and 20 + 8 + 5 = 33 goes one byte past the 32 that are
  // there.
  const struct {
    Bytes tail;
    std::string trace;
  } kCases[] = {
      {Hex("01 02 03 04 05"), "Not enough bytes\n"},
      {Hex("00 00 03 E8 00 00 00 00"), "Got bad data\n"},
      {Hex("00 00 03 E8 00 01 00 00"), "Got bad data\n"},  // 65536
      // Section at 20 claims 5 bytes: it would end at 33 in a payload of 32.
      {Hex("00 00 03 E8 00 00 00 05 01 02 03 04"), "Would overrun buffer dofs=33, BufferSizeUsed=32\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.trace);
    Bytes raw = ts;
    Append(raw, c.tail);
    Frame frame(Block("VRNO", raw));
    MetaDataParser parser;
    TraceCapture traces;
    // A damaged tail ends the walk but doesn't undo what was read before it, and the block still
    // counts as read.
    EXPECT_TRUE(parser.SetData(frame.Data(), frame.Size()));
    EXPECT_TRUE(parser.HasTimestamp());
    // Exactly one line: the walk stops at the first bad section and doesn't try to find its way
    // back into step.
    ASSERT_EQ(traces.Lines().size(), 1u);
    EXPECT_EQ(traces.Lines()[0], c.trace);
  }
  // A walk that stops at once still reads the block: true, no sections.
  Frame bad(Block("VRNO", Hex("00 00 02 80 00 00 00 00 01 02 03 04 05")));
  // The only section is a time stamp with length 0, so nothing is kept, and yet the result is
  // true. Callers have to ask HasTimestamp and can't take the result of SetData for it.
  MetaDataParser parser;
  TraceCapture traces;
  EXPECT_TRUE(parser.SetData(bad.Data(), bad.Size()));
  EXPECT_FALSE(parser.HasTimestamp());
  EXPECT_EQ(traces.Joined(), "Got bad data\n");
}

TEST(MetaDataParserTest, IgnoresBlocksWithUnacceptableHeaders) {
  const Bytes good = TimestampBlock(3);
  // 520 is one below the smallest accepted length of 521, 66048 is 512 + 65536, and the third
  // claims one payload byte more than the frame holds.
  for (const uint32_t length : {520u, 66048u, static_cast<uint32_t>(512 + good.size() - 8 + 1)}) {
    SCOPED_TRACE(length);
    Bytes bytes = good;
    // The payload stays good and only the big-endian length word is changed, so the refusal can
    // come from nothing else.
    bytes[4] = static_cast<unsigned char>(length >> 24);
    bytes[5] = static_cast<unsigned char>(length >> 16);
    bytes[6] = static_cast<unsigned char>(length >> 8);
    bytes[7] = static_cast<unsigned char>(length);
    Frame frame(bytes);
    MetaDataParser parser;
    EXPECT_FALSE(parser.SetData(frame.Data(), frame.Size()));
    EXPECT_FALSE(parser.HasTimestamp());
  }
  // A block without sections (L = 512) is ignored too.
  Frame empty(Hex("56 52 4E 4F 00 00 02 00 11"));
  MetaDataParser parser;
  EXPECT_FALSE(parser.SetData(empty.Data(), empty.Size()));
}

// The result is true if the last metadata block could be read, or else if the last security block
// could. For {meta, badMeta, sec} the metadata says false and the security block turns it to true;
// for {meta, badSec} the metadata alone is enough.
TEST(MetaDataParserTest, ResultFollowsTheLastMetadataBlockElseTheLastSecurityBlock) {
  const Bytes meta = TimestampBlock(1);
  // The length word is 0, below the 512 that every length includes, so the header is refused.
  const Bytes badMeta = Hex("56 52 4E 4F 00 00 00 00 01 01 01 01 01 01 01 01 01 01 01 01 01 01");
  const Bytes sec = SecurityBlock("{UUID=a;HASH=MD5;ENC=b;SIG=QUJD;}");
  Bytes badSec = Text("VRNS");
  // The magic followed by 16 junk bytes, so it is found as a security block but can't be read as
  // one.
  badSec.resize(20, 0x22);
  const struct {
    std::vector<Bytes> parts;
    bool result;
  } kCases[] = {
      {{meta}, true},        {{meta, badMeta}, false}, {{badMeta, meta}, true},
      {{sec}, true},         {{badMeta, sec}, true},   {{sec, badSec}, false},
      {{badSec, sec}, true}, {{meta, badSec}, true},   {{meta, badMeta, sec}, true},
  };
  // The cases have no names, so the trace gives the index into the table.
  int index = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(index++);
    Bytes bytes;
    for (const Bytes& part : c.parts) Append(bytes, part);
    Frame frame(bytes);
    MetaDataParser parser;
    EXPECT_EQ(parser.SetData(frame.Data(), frame.Size()), c.result);
  }
}

// The result and the stored token can disagree: the last block is broken and SetData says false,
// while the fields of the earlier token remain readable. A caller can't conclude from false that
// there is no signature.
TEST(MetaDataParserTest, ABrokenSecurityBlockLeavesTheTokenOfAnEarlierOne) {
  Bytes bytes = SecurityBlock("{UUID=a;HASH=MD5;ENC=b;SIG=QUJD;}");
  Append(bytes, Text("VRNS"));
  bytes.resize(bytes.size() + 20, 0x33);
  Frame frame(bytes);
  MetaDataParser parser;
  EXPECT_FALSE(parser.SetData(frame.Data(), frame.Size()));
  EXPECT_TRUE(parser.HasSignature());
  EXPECT_EQ(parser.GetTokenSig(), "QUJD");
  EXPECT_EQ(parser.GetTokenHash(), "MD5");

  Frame noSig(SecurityBlock("{UUID=a;HASH=MD5;ENC=b;}"));
  // The token was read, so the result is true, but it has no SIG field. This also shows that the
  // signature of the frame before is gone after a new SetData.
  EXPECT_TRUE(parser.SetData(noSig.Data(), noSig.Size()));
  EXPECT_FALSE(parser.HasSignature());
}

TEST(MetaDataParserTest, TimestampOffsetsLocalTimeAndSignExtension) {
  const uint32_t s = 1700000000;
  Frame frame(TimestampBlock(s, 123456, 300, 60));
  MetaDataParser parser;
  ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
  timeval tv = {0, 0};
  tm broken;
  unsigned int dst = 0;
  unsigned int zone = 0;
  // With true the seconds are shifted to local time. The zone offset counts minutes west of UTC
  // and the daylight saving offset is taken off it: (300 - 60) * 60 = 14400 seconds are
  // subtracted.
  ASSERT_TRUE(parser.GetTimestamp(true, &tv, &broken, &dst, &zone));
  EXPECT_EQ(tv.tv_sec, static_cast<time_t>(s) - 14400);
  EXPECT_EQ(tv.tv_usec, 123456);
  EXPECT_EQ(dst, 60u);
  EXPECT_EQ(zone, 300u);
  // The expected fields come from gmtime_r on the shifted seconds, so the test doesn't depend on
  // the time zone of the machine it runs on.
  const time_t local = static_cast<time_t>(s) - 14400;
  tm expected;
  gmtime_r(&local, &expected);
  EXPECT_EQ(broken.tm_hour, expected.tm_hour);
  EXPECT_EQ(broken.tm_mday, expected.tm_mday);
  // The same stamp without the shift: the call before didn't change the stored value.
  ASSERT_TRUE(parser.GetTimestamp(false, &tv, nullptr, nullptr, nullptr));
  EXPECT_EQ(tv.tv_sec, static_cast<time_t>(s));

  // Seconds are unsigned on the wire; offsets come out sign-extended.
  Frame late(TimestampBlock(0xFFFFFFF0u, 0, -60, -30));
  ASSERT_TRUE(parser.SetData(late.Data(), late.Size()));
  ASSERT_TRUE(parser.GetTimestamp(false, &tv, nullptr, &dst, &zone));
  // Read as a signed 32-bit number, 0xFFFFFFF0 would be -16, a time before 1970.
  EXPECT_EQ(tv.tv_sec, static_cast<time_t>(4294967280LL));
  // -60 and -30 widened from 16 to 32 bits. Without sign extension the zone would be 0x0000FFC4 =
  // 65476, and a cast to int would not give -60 back.
  EXPECT_EQ(zone, 0xFFFFFFC4u);
  EXPECT_EQ(dst, 0xFFFFFFE2u);
  ASSERT_TRUE(parser.GetTimestamp(true, &tv, nullptr, nullptr, nullptr));
  // Both offsets are negative here: (-60 + 30) * 60 = -1800, and subtracting that adds half an
  // hour.
  EXPECT_EQ(tv.tv_sec, static_cast<time_t>(4294967280LL) + 30 * 60);
}

TEST(MetaDataParserTest, WithoutATimestampNothingIsWritten) {
  // A time-stamp section of 11 bytes carries no time stamp.
  Frame shortTs(Block("VRNO", Section(640, Bytes(11, 1))));
  Frame none(Block("VRNO", Section(999, Bytes(4, 1))));
  // Two ways to have no stamp: the section is one byte short of the 12 it needs, or the block has
  // only a section of another type. Both blocks are read, so SetData is true.
  for (Frame* frame : {&shortTs, &none}) {
    MetaDataParser parser;
    EXPECT_TRUE(parser.SetData(frame->Data(), frame->Size()));
    // Every output gets a recognisable value first. A failing GetTimestamp has to leave all of
    // them alone, so a caller may preset defaults.
    timeval tv = {111, 222};
    tm broken;
    // Every byte is 0x5A, so an untouched int field reads 0x5A5A5A5A.
    std::memset(&broken, 0x5A, sizeof(broken));
    unsigned int dst = 7;
    unsigned int zone = 8;
    EXPECT_FALSE(parser.GetTimestamp(true, &tv, &broken, &dst, &zone));
    EXPECT_EQ(tv.tv_sec, 111);
    EXPECT_EQ(tv.tv_usec, 222);
    EXPECT_EQ(broken.tm_year, 0x5A5A5A5A);
    EXPECT_EQ(dst, 7u);
    EXPECT_EQ(zone, 8u);
    EXPECT_EQ(parser.GetTimestampAsString(false, "%Y"), nullptr);
  }
}

TEST(MetaDataParserTest, TimestampAsStringFitsIn199Characters) {
  // One day and 3661 seconds, which is 1 hour, 1 minute and 1 second, so each field of the text
  // has a value that can be checked.
  Frame frame(TimestampBlock(86400 + 3661));
  MetaDataParser parser;
  ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
  const char* text = parser.GetTimestampAsString(false, "%Y-%m-%d %H:%M:%S");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "1970-01-02 01:01:01");
  // A format without a % is copied as it is, so its length is the length of the result. 199
  // characters fit and 200 don't, which gives null and not a shortened text.
  const std::string fits(199, 'x');
  text = parser.GetTimestampAsString(false, fits.c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), fits);
  EXPECT_EQ(parser.GetTimestampAsString(false, std::string(200, 'x').c_str()), nullptr);
  EXPECT_EQ(parser.GetTimestampAsString(false, ""), nullptr);
  EXPECT_EQ(parser.GetTimestampAsString(false, nullptr), nullptr);
}

TEST(MetaDataParserTest, RawSectionsAndTheCapacityBound) {
  const Bytes motion = Hex("04 02 11");  // too short for a grid, but raw copies take any length
  const Bytes drawing = Hex("01 00 02 00 01 00 02 00 03 00 04 05");
  Bytes raw = Section(760, Hex("03 03 FF 01"));
  Append(raw, Section(1460, drawing));
  Frame frame(Block("VRNO", raw));
  MetaDataParser parser;
  ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
  ASSERT_TRUE(parser.HasMotionData());
  ASSERT_TRUE(parser.HasDrawingData());

  // Without a buffer the call is a size query: the incoming length doesn't matter, even -1, and
  // the needed size is written to it.
  int length = -1;
  EXPECT_TRUE(parser.GetMotionDataRaw(nullptr, &length));
  EXPECT_EQ(length, 4);
  // With neither a buffer nor a length there is nowhere to put an answer, so the call fails.
  EXPECT_FALSE(parser.GetMotionDataRaw(nullptr, nullptr));
  unsigned char buffer[32];
  std::memset(buffer, 0xEE, sizeof(buffer));
  // With a buffer, length goes in as the capacity. One byte too few is refused as a whole, without
  // a partial copy, and length is not changed to the needed size.
  length = 3;
  EXPECT_FALSE(parser.GetMotionDataRaw(buffer, &length));
  EXPECT_EQ(buffer[0], 0xEE);
  EXPECT_EQ(length, 3);
  length = 4;
  ASSERT_TRUE(parser.GetMotionDataRaw(buffer, &length));
  EXPECT_EQ(Bytes(buffer, buffer + 4), Hex("03 03 FF 01"));
  // The same bound for the drawing data: 11 is refused, 12 accepted.
  length = static_cast<int>(drawing.size()) - 1;
  EXPECT_FALSE(parser.GetDrawingDataRaw(buffer, &length));
  length = static_cast<int>(drawing.size());
  ASSERT_TRUE(parser.GetDrawingDataRaw(buffer, &length));
  EXPECT_EQ(Bytes(buffer, buffer + length), drawing);

  // The returned object belongs to the caller, who has to delete it, hence the unique_ptr.
  std::unique_ptr<MotionData> grid(parser.GetMotionData());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Columns(), 3);
  std::unique_ptr<DrawingData> list(parser.GetDrawingData());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Length(), drawing.size());

  // Without a section: length 0, true; an invalid grid gives no object.
  Frame shortMotion(Block("VRNO", Section(760, motion)));
  ASSERT_TRUE(parser.SetData(shortMotion.Data(), shortMotion.Size()));
  // HasMotionData only says that a section was found. Whether its bytes make a valid grid is
  // decided in GetMotionData, which returns null here, so both have to be checked.
  EXPECT_TRUE(parser.HasMotionData());
  EXPECT_EQ(parser.GetMotionData(), nullptr);
  // A value other than 0, so that the reset by the call shows. A missing section is not an error
  // for the raw getter: it succeeds with length 0.
  length = 99;
  EXPECT_TRUE(parser.GetDrawingDataRaw(buffer, &length));
  EXPECT_EQ(length, 0);
  EXPECT_EQ(parser.GetDrawingData(), nullptr);
}

// The longest section, 65,535 bytes (zeros, so that the escaped block stays within its length
// limit), is kept whole.
TEST(MetaDataParserTest, ASectionOfTheLargestLengthIsKept) {
  Frame frame(Block("VRNO", Section(1460, Bytes(65535, 0))));
  MetaDataParser parser;
  ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
  ASSERT_TRUE(parser.HasDrawingData());
  int length = 0;
  // A size query is enough to see that no byte was cut off, without a buffer for the copy.
  ASSERT_TRUE(parser.GetDrawingDataRaw(nullptr, &length));
  EXPECT_EQ(length, 65535);
}

// "VRNO" in the last four bytes of a frame starts no block: the good block before it decides.
TEST(MetaDataParserTest, MagicInTheLastFourBytesIsNoBlock) {
  Bytes bytes = TimestampBlock(5);
  Append(bytes, Text("VRNO"));
  Frame frame(bytes);
  MetaDataParser parser;
  EXPECT_TRUE(parser.SetData(frame.Data(), frame.Size()));
  timeval time{};
  ASSERT_TRUE(parser.GetTimestamp(false, &time, nullptr, nullptr, nullptr));
  EXPECT_EQ(time.tv_sec, 5);
  // One byte more and it is a (broken) block, which decides the result.
  Append(bytes, Hex("00"));
  Frame longer(bytes);
  // The time stamp block in front is still good, but the result follows the last metadata block,
  // which has no complete length word.
  EXPECT_FALSE(parser.SetData(longer.Data(), longer.Size()));
}

TEST(MetaDataParserTest, WithoutItsPrivateObjectEveryOperationFails) {
  // Only the constructor runs with the failure switched on. The frame below is built normally, so
  // a false from SetData comes from the missing private object.
  detail::g_failPrivateAllocations = 1;
  MetaDataParser parser;
  detail::g_failPrivateAllocations = 0;
  Frame frame(TimestampBlock(5));
  EXPECT_FALSE(parser.SetData(frame.Data(), frame.Size()));
  EXPECT_FALSE(parser.HasTimestamp());
  // All output pointers may be null: the call has to fail without writing through them.
  EXPECT_FALSE(parser.GetTimestamp(false, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(parser.GetTimestampAsString(false, "%Y"), nullptr);
  EXPECT_EQ(parser.GetMotionData(), nullptr);
  int length = 0;
  EXPECT_FALSE(parser.GetMotionDataRaw(nullptr, &length));
  // Both arguments are well-formed Base64, so the text gives no reason of its own to refuse.
  EXPECT_FALSE(parser.VerifySignature("AQAB", "AQAB"));
  // Has no result to check: it must simply return when there is nothing to clear. The destructor
  // follows under the same condition.
  parser.Clear();
}
