// MetaDataInjectorTest.cpp: the exact bytes of both carriages, the capacity check and the time stamp's life.
#include "StreamMetadata/MetaDataInjector.h"

#include "PrivateAlloc.h"
#include "StreamMetadata/MetaDataParser.h"
#include "TestFrames.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace VarnoAPI;
using namespace testframes;

namespace {

const char kUuidHex[] = "15 05 A8 A8 AF 94 4B B4 BD 9E 65 71 83 66 25 AE";
// The length 00 00 02 09 is 512 + 9. In the payload a run of zeros is written as 00 and its count:
// 00 02 02 80 is the section type 640, 00 03 0C the section length 12, and 00 0C the twelve zero
// bytes of the time stamp. 20 raw bytes shrink to 9.
const char kZeroBlockHex[] = "56 52 4E 4F 00 00 02 09 00 02 02 80 00 03 0C 00 0C";

_TIMESTAMP Stamp(uint32_t s, uint32_t us, int16_t zone, int16_t dst) {
  _TIMESTAMP t;
  t.seconds = s;
  t.microseconds = us;
  t.zoneOffset = zone;
  t.dstOffset = dst;
  return t;
}

}  // namespace

// Both carriages are compared byte for byte, each at a start position other than 0, which shows
// that position is used as an offset and moved on by exactly the bytes written.
TEST(MetaDataInjectorTest, WritesTheZeroTimestampExactly) {
  MetaDataInjector injector;
  _TIMESTAMP zero = Stamp(0, 0, 0, 0);
  injector.SetTimestamp(&zero);

  // The filler 0xEE occurs in none of the expected bytes, so a write beyond the end would show at
  // index 24.
  Bytes buffer(400, 0xEE);
  unsigned char* data = buffer.data();
  unsigned int position = 3;
  ASSERT_TRUE(injector.InjectAsMpeg4UserData(&data, 400, position));
  // 4 bytes of user data start code and 17 bytes of block, which is the 8-byte header and 9 bytes
  // of payload.
  EXPECT_EQ(position, 3u + 21u);
  Bytes expected = Hex("00 00 01 B2");
  Append(expected, Hex(kZeroBlockHex));
  EXPECT_EQ(Bytes(buffer.begin() + 3, buffer.begin() + 24), expected);
  EXPECT_EQ(buffer[24], 0xEE);

  position = 5;
  ASSERT_TRUE(injector.InjectAsH264UserData(&data, 400, position));
  EXPECT_EQ(position, 5u + 36u);
  // SEI NAL type 06, payload type 05, then the size 0x21 = 33 for 16 bytes of UUID and 17 of
  // block. With these three bytes the total is 36.
  expected = Hex("06 05 21");
  Append(expected, Hex(kUuidHex));
  Append(expected, Hex(kZeroBlockHex));
  EXPECT_EQ(Bytes(buffer.begin() + 5, buffer.begin() + 41), expected);
}

// Injection still succeeds and writes 4 + 8 bytes, a bare header whose length is 512 with no
// payload. The parser reports such a frame as false, so an injection without a stamp reads like no
// metadata at all.
TEST(MetaDataInjectorTest, WithoutATimestampTheBlockHasNoSectionAndIsIgnored) {
  MetaDataInjector injector;
  Bytes buffer(32, 0);
  unsigned char* data = buffer.data();
  unsigned int position = 0;
  ASSERT_TRUE(injector.InjectAsMpeg4UserData(&data, 32, position));
  ASSERT_EQ(position, 12u);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 12), Hex("00 00 01 B2 56 52 4E 4F 00 00 02 00"));
  Frame frame(Bytes(buffer.begin(), buffer.begin() + 12));
  MetaDataParser parser;
  EXPECT_FALSE(parser.SetData(frame.Data(), frame.Size()));
  EXPECT_FALSE(parser.HasTimestamp());
}

// A refusal must leave both the buffer and position as they were, so that the caller can go on
// with the frame unstamped. Each carriage is tried one byte below its limit and then exactly at
// it.
TEST(MetaDataInjectorTest, RefusesTooSmallBuffersBeforeWriting) {
  MetaDataInjector injector;
  _TIMESTAMP zero = Stamp(0, 0, 0, 0);
  injector.SetTimestamp(&zero);
  const unsigned int blockLength = 17;  // B of the zero time stamp
  Bytes buffer(400, 0xEE);
  unsigned char* data = buffer.data();

  TraceCapture traces;
  unsigned int position = 10;
  // The H.264 carriage wants the block length plus 276 bytes free, far more than the 36 it writes:
  // from position 10 a size of 302 is refused and 303 accepted, yet position ends at 46.
  EXPECT_FALSE(injector.InjectAsH264UserData(&data, position + blockLength + 275, position));
  EXPECT_EQ(position, 10u);
  EXPECT_EQ(buffer, Bytes(400, 0xEE));
  EXPECT_EQ(traces.Joined(), "Would overrun buffer\n");
  EXPECT_TRUE(injector.InjectAsH264UserData(&data, position + blockLength + 276, position));
  EXPECT_EQ(position, 46u);

  position = 10;
  // Here the limit is the exact need of 4 + 17 bytes: 30 is refused, 31 accepted.
  EXPECT_FALSE(injector.InjectAsMpeg4UserData(&data, position + 21 - 1, position));
  EXPECT_EQ(position, 10u);
  EXPECT_TRUE(injector.InjectAsMpeg4UserData(&data, position + 21, position));
  EXPECT_EQ(position, 31u);

  // A position near the 32-bit limit must not wrap the sum.
  Bytes before = buffer;
  // In 32 bits 0xFFFFFFF0 + 21 wraps to 5, which would look as if it fitted. The refusal matters
  // because a write at this offset would land far outside the 400 bytes.
  position = 0xFFFFFFF0u;
  EXPECT_FALSE(injector.InjectAsMpeg4UserData(&data, 0xFFFFFFFFu, position));
  EXPECT_FALSE(injector.InjectAsH264UserData(&data, 0xFFFFFFFFu, position));
  EXPECT_EQ(position, 0xFFFFFFF0u);
  EXPECT_EQ(buffer, before);
}

TEST(MetaDataInjectorTest, RefusesAMissingBuffer) {
  MetaDataInjector injector;
  TraceCapture traces;
  unsigned int position = 0;
  unsigned char* none = nullptr;
  Bytes buffer(64);
  unsigned char* data = buffer.data();
  // The three forms of a missing buffer: no pointer to the buffer pointer, a null buffer pointer,
  // and a size of 0. Each is refused with one trace line.
  EXPECT_FALSE(injector.InjectAsH264UserData(nullptr, 64, position));
  EXPECT_FALSE(injector.InjectAsH264UserData(&none, 64, position));
  EXPECT_FALSE(injector.InjectAsMpeg4UserData(&data, 0, position));
  EXPECT_EQ(traces.Lines().size(), 3u);
  EXPECT_EQ(traces.Lines()[0], "Invalid buffer passed\n");
}

TEST(MetaDataInjectorTest, TheTimestampStaysUntilClear) {
  MetaDataInjector injector;
  _TIMESTAMP t = Stamp(1234567890, 999999, -120, 60);
  injector.SetTimestamp(&t);
  MetaDataParser parser;
  // One SetTimestamp serves several injections, since writing a block does not use the stamp up.
  // 999999 is the largest valid microsecond value, and the negative zone checks the sign.
  for (int round = 0; round < 3; ++round) {
    // A new zeroed buffer for each round, so the parser can't find a block left by the round
    // before.
    Bytes buffer(64);
    unsigned char* data = buffer.data();
    unsigned int position = 0;
    ASSERT_TRUE(injector.InjectAsMpeg4UserData(&data, 64, position));
    Frame frame(Bytes(buffer.begin(), buffer.begin() + position));
    ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
    timeval tv;
    unsigned int dst = 0;
    unsigned int zone = 0;
    ASSERT_TRUE(parser.GetTimestamp(false, &tv, nullptr, &dst, &zone));
    EXPECT_EQ(tv.tv_sec, 1234567890);
    EXPECT_EQ(tv.tv_usec, 999999);
    EXPECT_EQ(static_cast<int>(zone), -120);
    EXPECT_EQ(static_cast<int>(dst), 60);
  }
  injector.Clear();
  Bytes buffer(64);
  unsigned char* data = buffer.data();
  unsigned int position = 0;
  ASSERT_TRUE(injector.InjectAsMpeg4UserData(&data, 64, position));
  EXPECT_EQ(position, 12u);  // header only: Clear dropped the time stamp
}

TEST(MetaDataInjectorTest, GeneratesTheCurrentUtcTime) {
  // Each field starts with a value that the checks below can tell from a generated one, 12345678
  // being out of range for microseconds, so a field left unwritten would fail.
  _TIMESTAMP t = Stamp(0, 12345678, 5, 6);
  const time_t before = time(nullptr);
  MetaDataInjector::GenerateTimestamp(t);
  const time_t after = time(nullptr);
  EXPECT_GE(static_cast<time_t>(t.seconds), before);
  EXPECT_LE(static_cast<time_t>(t.seconds), after);
  EXPECT_LT(t.microseconds, 1000000u);
  EXPECT_EQ(t.zoneOffset, 0);
  EXPECT_EQ(t.dstOffset, 0);

  MetaDataInjector injector;
  // Null does not mean "no time stamp": it makes the injector stamp with the current time. To drop
  // the stamp there is Clear.
  injector.SetTimestamp(nullptr);
  Bytes buffer(64);
  unsigned char* data = buffer.data();
  unsigned int position = 0;
  ASSERT_TRUE(injector.InjectAsMpeg4UserData(&data, 64, position));
  Frame frame(Bytes(buffer.begin(), buffer.begin() + position));
  MetaDataParser parser;
  ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
  timeval tv;
  ASSERT_TRUE(parser.GetTimestamp(false, &tv, nullptr, nullptr, nullptr));
  EXPECT_GE(tv.tv_sec, before);
  // time() reads the coarse clock, which may lag the stamp's by a tick: the upper bound comes from
  // the clock the stamp is taken from.
  timeval now{};
  gettimeofday(&now, nullptr);
  EXPECT_LE(tv.tv_sec, now.tv_sec);
}

TEST(MetaDataInjectorTest, WithoutItsPrivateObjectNothingIsInjected) {
  // Set only around the constructor, so that just this injector is left without its private
  // object. It must go back to 0 at once, or later allocations in other tests could fail too.
  detail::g_failPrivateAllocations = 1;
  MetaDataInjector injector;
  detail::g_failPrivateAllocations = 0;
  // Both calls return nothing, so the test is that they get through without the private object.
  injector.SetTimestamp(nullptr);
  injector.Clear();
  Bytes buffer(400);
  unsigned char* data = buffer.data();
  unsigned int position = 0;
  EXPECT_FALSE(injector.InjectAsH264UserData(&data, 400, position));
  EXPECT_FALSE(injector.InjectAsMpeg4UserData(&data, 400, position));
  // The refused injections must not move position, as with a buffer that is too small.
  EXPECT_EQ(position, 0u);
}
