// TimeUtilTest.cpp: the SDK's date-time texts, durations and ranges, against coreutils date where they agree.
#include "ApiCommon/TimeUtil.h"

#include "TraceCapture.h"
#include "ZtTesting/Command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using VarnoAPI::TimeUtil;

namespace {

// `date -u` of a command-line argument, or "" with *ran false.
std::string DateU(const std::string& args, bool* ran) {
  // The C locale keeps the output independent of the host's language settings, and error messages
  // are dropped so that they do not clutter the test log.
  std::string out = zttest::RunCommand("LC_ALL=C date -u " + args + " 2>/dev/null", ran);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Stores the microseconds as given, without normalising, so that cases can pass 2500000 or other
// values beyond one second.
timeval Tv(long s, long us) {
  timeval t;
  t.tv_sec = s;
  t.tv_usec = us;
  return t;
}

}  // namespace

TEST(TimeUtilTest, ParsesTextByItsStepsInOrder) {
  // A failure traces two lines, the cause and then the outer message. A text that ends too early
  // or has the wrong separator "could not be parsed", while one that parses but leaves characters
  // over, such as the "Z" or the third digit of "070", has an "invalid format". The fraction is
  // cut at its dot before that check, which is why ".250Z" passes and a bare "Z" does not.
  const struct {
    const char* text;
    bool ok;
    const char* trace;
  } kCases[] = {
      {"2011-03-04T05:06:07", true, ""},
      {"2011-03-04T05:06:07.250", true, ""},
      {"2011-03-04T05:06:07.250Z", true, ""},  // the fraction and what follows it are cut off
      {"2011-03-04T05:06:07Z", false, "Invalid time format\nError converting time to string\n"},
      {"2011-03-04T05:06:070", false, "Invalid time format\nError converting time to string\n"},
      {"", false, "Invalid Arguments\nError converting time to string\n"},
      {"2011-03-04 05:06:07", false, "Could not parse time string\nError converting time to string\n"},
      {"2011-03-04T05:06", false, "Could not parse time string\nError converting time to string\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    TraceCapture capture;
    tm fields;
    EXPECT_EQ(TimeUtil::StringToTime(c.text, fields), c.ok);
    EXPECT_EQ(capture.Joined(), c.trace);
    if (c.ok) {
      // tm counts years from 1900 and months from 0, so 2011 reads as 111 and March as 2.
      EXPECT_EQ(fields.tm_year, 111);
      EXPECT_EQ(fields.tm_mon, 2);
      EXPECT_EQ(fields.tm_mday, 4);
      EXPECT_EQ(fields.tm_hour, 5);
      EXPECT_EQ(fields.tm_min, 6);
      EXPECT_EQ(fields.tm_sec, 7);
    }
  }
  // Starting from 5 and 5 shows that both fields are written: the microseconds become 0, and the
  // ".9" is dropped rather than rounded up to the next second.
  timeval tv = Tv(5, 5);
  EXPECT_TRUE(TimeUtil::StringToTime("2011-03-04T05:06:07.9", tv));
  EXPECT_EQ(tv.tv_sec, 1299215167);
  EXPECT_EQ(tv.tv_usec, 0);
}

TEST(TimeUtilTest, AgreesWithDateInUtc) {
  bool ran = false;
  // This first call only finds out whether the command runs; its output is not used.
  DateU("+%s", &ran);
  if (!ran) GTEST_SKIP() << "coreutils date is not available";
  // The values cover both sides of 1970, the start of 1900, both sides of the signed 32-bit limit,
  // the start of 2100 and the last second of the year 9999, the end of the four-digit years.
  const long kTimes[] = {0,           1299215167,  -1,          -2208988800L,
                         2147483647L, 2147483648L, 4102444800L, 253402300799L};
  for (long t : kTimes) {
    SCOPED_TRACE(t);
    std::string text;
    ASSERT_TRUE(TimeUtil::TimeToString(t, text));
    EXPECT_EQ(text, DateU("-d @" + std::to_string(t) + " +%Y-%m-%dT%H:%M:%S", &ran));
    long back = 0;
    ASSERT_TRUE(TimeUtil::StringToTime(text, back));
    EXPECT_EQ(std::to_string(back), DateU("-d " + text + " +%s", &ran));
    EXPECT_EQ(back, t);
    // Even at 999999 microseconds the text must name the same second, so the conversion may not
    // round.
    timeval tv = Tv(t, 999999);
    std::string fromTv;
    ASSERT_TRUE(TimeUtil::TimeToString(&tv, fromTv));
    EXPECT_EQ(fromTv, text);
  }
}

TEST(TimeUtilTest, TextsNamingNoRealTimeFail) {
  TraceCapture capture;
  long seconds = 5;
  // Each field is within its own range, but April has 30 days. The result has to come from the
  // return value, because -1 in seconds is also a real time, as the next case shows.
  EXPECT_FALSE(TimeUtil::StringToTime("2011-04-31T00:00:00", seconds));
  EXPECT_EQ(capture.Joined(), "Could not parse time string\nError converting time to string\n");
  // The second before 1970 is -1 and is no failure.
  EXPECT_TRUE(TimeUtil::StringToTime("1969-12-31T23:59:59", seconds));
  EXPECT_EQ(seconds, -1);
  // The null pointers are typed so that they select an overload; a plain nullptr would fit both
  // the tm and the timeval form.
  tm* none = nullptr;
  std::string text;
  EXPECT_FALSE(TimeUtil::TimeToString(none, text));
  timeval* noTv = nullptr;
  EXPECT_FALSE(TimeUtil::TimeToString(noTv, text));
}

TEST(TimeUtilTest, Durations) {
  TraceCapture capture;
  float d = -1;
  EXPECT_TRUE(TimeUtil::Duration(100L, 160L, d));
  EXPECT_FLOAT_EQ(d, 60);
  // The result is true only for a duration above zero, but the difference is written even when the
  // call returns false: 0 for equal times and -60 for 160 to 100.
  EXPECT_FALSE(TimeUtil::Duration(100L, 100L, d));
  EXPECT_FLOAT_EQ(d, 0);
  EXPECT_FALSE(TimeUtil::Duration(160L, 100L, d));
  EXPECT_FLOAT_EQ(d, -60);
  EXPECT_TRUE(TimeUtil::Duration(std::string("2011-03-04T05:06:07"), std::string("2011-03-04T06:06:07"), d));
  EXPECT_FLOAT_EQ(d, 3600);
  EXPECT_FALSE(TimeUtil::Duration(std::string("2011-03-04T05:06:07"), std::string("2011-03-04T05:06:07"), d));
  EXPECT_FALSE(TimeUtil::Duration(std::string(""), std::string("2011-03-04T05:06:07"), d));
  EXPECT_FALSE(TimeUtil::Duration(std::string("junk"), std::string("2011-03-04T05:06:07"), d));
  tm* none = nullptr;
  EXPECT_FALSE(TimeUtil::Duration(none, none, d));

  // The timeval form measures how far the first time lies after the second.
  timeval a = Tv(10, 500000);
  timeval b = Tv(8, 750000);
  EXPECT_TRUE(TimeUtil::Duration(&a, &b, d));
  EXPECT_FLOAT_EQ(d, 1.75f);
  // Unlike the forms above, this one accepts two equal times and returns true with a duration of
  // 0.
  EXPECT_TRUE(TimeUtil::Duration(&a, &a, d));
  EXPECT_FLOAT_EQ(d, 0);
  EXPECT_FALSE(TimeUtil::Duration(&b, &a, d));
  timeval* noTv = nullptr;
  EXPECT_FALSE(TimeUtil::Duration(noTv, &a, d));
}

TEST(TimeUtilTest, DeltaTimeCarriesTheMicroseconds) {
  // In the first case 500000 - 750000 is negative, so one second is borrowed: 1500000 - 750000
  // leaves 750000, and 10 - 1 - 8 leaves 1. In the fourth, 2500000 microseconds carry two seconds,
  // so 10 + 2 - 8 gives 4 and 500000 remain. A negative difference keeps its microseconds
  // positive: minus one microsecond is -1 second plus 999999.
  const struct {
    timeval x, y, out;
    bool ok;
  } kCases[] = {
      {Tv(10, 500000), Tv(8, 750000), Tv(1, 750000), true},
      {Tv(10, 0), Tv(10, 0), Tv(0, 0), true},
      {Tv(10, 0), Tv(10, 1), Tv(-1, 999999), false},
      {Tv(10, 2500000), Tv(8, 0), Tv(4, 500000), true},   // more than a second of microseconds
      {Tv(10, 1000000), Tv(8, 0), Tv(2, 1000000), true},  // exactly one second is not carried
      {Tv(8, 0), Tv(10, 0), Tv(-2, 0), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x.tv_sec) + "." + std::to_string(c.x.tv_usec));
    // The preset -99 proves that the difference is stored in the failing cases too.
    timeval out = Tv(-99, -99);
    EXPECT_EQ(TimeUtil::DeltaTime(c.x, c.y, out), c.ok);
    EXPECT_EQ(out.tv_sec, c.out.tv_sec);
    EXPECT_EQ(out.tv_usec, c.out.tv_usec);
  }
}

TEST(TimeUtilTest, TimePositionTruncatesTowardZeroAndStopsAtTheEnd) {
  const std::string start = "2011-03-04T05:06:07";
  const std::string end = "2011-03-04T05:06:17";
  const struct {
    float offset;
    const char* out;
  } kCases[] = {{2.9f, "2011-03-04T05:06:09"},
                {-2.9f, "2011-03-04T05:06:05"},
                {10.0f, "2011-03-04T05:06:17"},
                {10.99f, "2011-03-04T05:06:17"}};
  for (const auto& c : kCases) {
    std::string out;
    EXPECT_TRUE(TimeUtil::GetTimePosition(start, end, c.offset, out)) << c.offset;
    EXPECT_EQ(out, c.out);
  }
  // Infinity, NaN and 3e38 have no value in an integer type, and converting them in C++ is
  // undefined, so they must be refused while still floats. NaN also compares false with
  // everything, so a plain "greater than" check would let it through.
  const float kBeyond[] = {11.0f, std::numeric_limits<float>::infinity(), std::nanf(""), 3e38f};
  for (float offset : kBeyond) {
    TraceCapture capture;
    std::string out;
    EXPECT_FALSE(TimeUtil::GetTimePosition(start, end, offset, out)) << offset;
    EXPECT_EQ(capture.Joined(), "Position is greater than end time!!\nError getting last X seconds\n");
  }
  TraceCapture capture;
  std::string out;
  EXPECT_FALSE(TimeUtil::GetTimePosition(start, end, -3e38f, out));
  EXPECT_FALSE(TimeUtil::GetTimePosition("", end, 1, out));
  EXPECT_FALSE(TimeUtil::GetTimePosition(start, "bad", 1, out));
}

TEST(TimeUtilTest, LastRangesEndNow) {
  std::string start;
  std::string end;
  {
    TraceCapture capture;
    EXPECT_FALSE(TimeUtil::LastXSeconds(start, end, 0));
    EXPECT_EQ(capture.Joined(), "Invalid Arguments\nError getting last hour\n");
  }
  const struct {
    // The three range functions share one signature, so a single table can drive them all.
    bool (*call)(std::string&, std::string&, unsigned);
    unsigned count;
    long long seconds;
  } kCases[] = {{&TimeUtil::LastXSeconds, 3600, 3600},
                {&TimeUtil::LastXMins, 90, 5400},
                {&TimeUtil::LastXHours, 2, 7200},
                // Minutes scaled in 64 bits; in 32 they would wrap to 44 seconds.
                {&TimeUtil::LastXMins, 71582789, 4294967340LL}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.count);
    ASSERT_TRUE(c.call(start, end, c.count));
    long from = 0;
    long to = 0;
    // The last case reaches about 136 years back, so its start lies before 1970 and must read back
    // as negative seconds.
    ASSERT_TRUE(TimeUtil::StringToTime(start, from));
    ASSERT_TRUE(TimeUtil::StringToTime(end, to));
    // The two texts read the clock one after the other.
    EXPECT_GE(to - from, c.seconds - 1);
    EXPECT_LE(to - from, c.seconds + 1);
  }
}
