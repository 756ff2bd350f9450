// ZtFormatDateTimeTest.cpp: day offsets, UTC and zone-designator texts, and parsing them back.
#include "System/ZtFormatDateTime.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the conversion between second counts and date texts, with the zone passed in as minutes
// west of Greenwich, so results do not depend on the machine's own zone. The cases cover day
// shifts, writing UTC and zone-designator texts, and parsing them back, including what the parser
// refuses and what it has already stored by then. UTC is local time plus the bias, and a daylight
// value is subtracted from that bias. The last test joins writer and parser in a round trip.
TEST(ZtFormatDateTimeTest, DayOffsets) {
  const struct {
    bool toUtc;
    int hours, minutes, bias, offset;
  } kCases[] = {
      {true, 23, 30, 60, 1},  {true, 0, 15, -30, -1}, {true, 23, 59, 0, 0},
      {false, 0, 30, 60, -1}, {false, 23, 0, -60, 1}, {true, 0, 0, 0, 0},
  };
  // With a bias of 60, local 23:30 is 00:30 UTC on the next day, hence 1. In the other direction
  // 00:30 UTC is 23:30 local on the day before, hence -1.
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.hours << ":" << c.minutes << " bias " << c.bias);
    EXPECT_EQ(c.toUtc ? ZtFormatDateTime::GetUtcDayOffset(c.hours, c.minutes, c.bias)
                      : ZtFormatDateTime::GetLocalDayOffset(c.hours, c.minutes, c.bias),
              c.offset);
  }
  // 300 minutes less 60 of daylight leaves 240, which is 14400 seconds.
  EXPECT_EQ(ZtFormatDateTime::GetLocalOffsetSeconds(300, 60), 14400);
}

TEST(ZtFormatDateTimeTest, UtcText) {
  EXPECT_EQ(ZtFormatDateTime::TimeToUTCString(0), "1970-01-01T00:00:00.000");
  EXPECT_EQ(ZtFormatDateTime::TimeToUTCString(951868799, 500), "2000-02-29T23:59:59.500");
  // Milliseconds must stay below 1000; otherwise the text is empty.
  EXPECT_EQ(ZtFormatDateTime::TimeToUTCString(0, 1000), "");
}

TEST(ZtFormatDateTimeTest, ZoneDesignatorTextIsSignedEastOfGreenwich) {
  const struct {
    long time;
    short bias, daylight;
    const char* text;
  } kCases[] = {
      {0, 300, 60, "1969-12-31T20:00:00.000-04:00"},
      {0, -60, 0, "1970-01-01T01:00:00.000+01:00"},
      {0, 0, 0, "1970-01-01T00:00:00.000+00:00"},
      {0, -330, 0, "1970-01-01T05:30:00.000+05:30"},
  };
  // The sign in the text is the opposite of the bias: 300 less 60 is 240 minutes west, written as
  // -04:00, and time 0 falls on the evening before.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZtFormatDateTime::TimeToTZDString(c.time, c.bias, c.daylight), c.text);
  }
}

TEST(ZtFormatDateTimeTest, LocalTimeNeverReadsProcessZone) {
  struct tm t;
  // The filler bytes make sure that the zeros checked below were written by the call, even though
  // it returns null.
  std::memset(&t, 0x55, sizeof(t));
  EXPECT_EQ(ZtFormatDateTime::localtime(nullptr, 0, 0, &t), nullptr);
  EXPECT_EQ(t.tm_year, 0);
  EXPECT_EQ(t.tm_hour, 0);
  const long noon = 43200;
  ASSERT_NE(ZtFormatDateTime::localtime(&noon, 120, 0, &t), nullptr);
  EXPECT_EQ(t.tm_hour, 10);
  EXPECT_EQ(ZtFormatDateTime::TimeToFormatString("%H:%M", noon, -90, 0), "13:30");
  EXPECT_EQ(ZtFormatDateTime::TimeToFormatString("%H", nullptr), "");
}

TEST(ZtFormatDateTimeTest, ParsesUtcAndOffsetTexts) {
  const struct {
    const char* text;
    long time;
    int ms;
  } kCases[] = {
      {"2000-03-01T00:00:00", 951868800, 0},
      {"2000-02-29 23:59:59.5", 951868799, 500},
      {"2000-02-29T23:59:59.05", 951868799, 50},
      {"2000-02-29T23:59:59.1234", 951868799, 123},
      {"2000-03-01T02:00:00+02:00", 951868800, 0},
      {"2000-03-01T00:00:00-05", 951886800, 0},
      {"2000-03-01T02:00:00.250+02:00", 951868800, 250},
      {"1970-01-01T00:00:00+00:00", 0, 0},
      {"1972-03-01T00:00:00", 68256000, 0},
      {"2099-12-31T23:59:59", 4102444799, 0},
  };
  // Fraction digits count by position, so .5 is 500 and .05 is 50, and digits after the third are
  // cut off. An offset is taken away to reach UTC: 00:00 at -05 is 05:00 UTC, 18000 seconds later.
  // The 2099 row needs a long wider than 32 bits.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    long time = -1;
    int ms = -1;
    EXPECT_EQ(ZtFormatDateTime::UTCStringToTime(c.text, &time, &ms), 1);
    EXPECT_EQ(time, c.time);
    EXPECT_EQ(ms, c.ms);
  }
}

TEST(ZtFormatDateTimeTest, RefusesMalformedTexts) {
  const char* const kTexts[] = {
      "2000-03-01T00:00:00Z",    "2000-03-01T00:00:00+5",     "2000-03-01T00:00:00+0530",
      "1969-12-31T23:59:59",     "2000-03-01T00:00:0",        "2000-03-01T00:00:00.000000000000+",
      "2000-13-01T00:00:00",     "2000-03-01X00:00:00",       "2000-03-01T24:00:00",
      "2000-03-01T00:00:00.",    "2000-03-01T00:00:00+25:00", "2000-03-01T00:00:00+02:60",
      "2000-03-01T00:00:00+02:",
  };
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    long time = 0;
    int ms = 0;
    EXPECT_EQ(ZtFormatDateTime::UTCStringToTime(text, &time, &ms), 0);
  }
  long time = 0;
  EXPECT_EQ(ZtFormatDateTime::UTCStringToTime("2000-03-01T00:00:00", nullptr), 0);
  // An explicit null for the milliseconds is refused, although the next test leaves that argument
  // out and succeeds.
  EXPECT_EQ(ZtFormatDateTime::UTCStringToTime("2000-03-01T00:00:00", &time, nullptr), 0);
}

TEST(ZtFormatDateTimeTest, FebruaryThirtiethRollsOver) {
  long feb30 = 0, mar2 = 0;
  // February 2001 has 28 days, so day 30 counts on to 2 March instead of being refused.
  ASSERT_EQ(ZtFormatDateTime::UTCStringToTime("2001-02-30T00:00:00", &feb30), 1);
  ASSERT_EQ(ZtFormatDateTime::UTCStringToTime("2001-03-02T00:00:00", &mar2), 1);
  EXPECT_EQ(feb30, mar2);
}

TEST(ZtFormatDateTimeTest, RefusedOffsetLeavesPartialOutputs) {
  long time = 0;
  int ms = 0;
  // Time and milliseconds are stored before the trailing Z is refused, so a caller must go by the
  // return value and not by the outputs.
  EXPECT_EQ(ZtFormatDateTime::UTCStringToTime("2000-03-01T00:00:00.750Z", &time, &ms), 0);
  EXPECT_EQ(time, 951868800);
  EXPECT_EQ(ms, 750);
}

TEST(ZtFormatDateTimeTest, TextsRoundTrip) {
  // The writer has to pad 42 to .042, or it would come back as 420. The smallest time is one day,
  // so the text four hours west still lies in 1970; the parser refuses 1969 dates.
  for (long t : {86400L, 951868799L, 1234567890L, 4102444799L}) {
    SCOPED_TRACE(t);
    long back = -1;
    int ms = -1;
    ASSERT_EQ(ZtFormatDateTime::UTCStringToTime(ZtFormatDateTime::TimeToUTCString(t, 42), &back, &ms), 1);
    EXPECT_EQ(back, t);
    EXPECT_EQ(ms, 42);
    ASSERT_EQ(ZtFormatDateTime::UTCStringToTime(ZtFormatDateTime::TimeToTZDString(t, 7, 300, 60), &back, &ms),
              1);
    EXPECT_EQ(back, t);
    EXPECT_EQ(ms, 7);
  }
}

}  // namespace
