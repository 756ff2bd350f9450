// ZtTimeTest.cpp: the time value's sign rule, normalisation, comparisons, glibc conversions and
// texts, the UTC text checked against the SDK's own conversion.
#include "ApiCommon/TimeUtil.h"
#include "KvfWriter/ZtTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

// Goes through the setter, so the sign rule applies to the arguments: T(3, -123456789) is the time
// -3.123456789 s, not 3 s less a fraction.
CZtTime T(int seconds, int nanoseconds) {
  CZtTime t;
  t.SetTimeSecondsNanoseconds(seconds, nanoseconds);
  return t;
}

// Compares both parts from one call. A failure is reported at these lines and not at the caller's,
// so tables that use it add a SCOPED_TRACE.
void Expect(const CZtTime& t, int seconds, int nanoseconds) {
  int s = 0, ns = 0;
  t.GetTimeSecondsNanoseconds(s, ns);
  EXPECT_EQ(s, seconds);
  EXPECT_EQ(ns, nanoseconds);
}

// The process's zone for texts that depend on it, restored afterwards. Each case runs in a process
// of its own on one thread, so the environment is changed while nothing else reads it.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    const char* old = getenv("TZ");  // NOLINT(concurrency-mt-unsafe): one thread, see above
    m_had = old != nullptr;
    // The text is copied before setenv runs, because the pointer from getenv may no longer be
    // valid once the variable is changed.
    if (m_had) m_old = old;
    setenv("TZ", zone, 1);  // NOLINT(concurrency-mt-unsafe): one thread, see above
    // Makes the C library take up the new zone now; not every conversion function is bound to look
    // at the variable again.
    tzset();
  }
  // Runs at the end of the scope, also when a fatal assertion leaves the test early, so the zone
  // does not stay changed for the code after it.
  ~ScopedZone() {
    if (m_had)
      setenv("TZ", m_old.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): one thread, see above
    else
      unsetenv("TZ");  // NOLINT(concurrency-mt-unsafe): one thread, see above
    tzset();
  }

 private:
  // Keeps an unset variable apart from an empty one. The two select different zones, so an unset
  // variable has to be removed again and not set to empty text.
  bool m_had = false;
  std::string m_old;
};

}  // namespace

// Seconds and fraction carry the same sign after every setter: if either is negative, both become
// so, and with zero seconds the fraction holds the sign alone. Whole seconds in the fraction are
// then moved over: 2500 ms becomes 2 s and 500000000 ns. The limits are tested from both sides,
// 999 ms stays and 1000 ms carries.
TEST(KvfZtTimeTest, SettersApplyTheSignRuleAndCarry) {
  const struct {
    const char* name;
    int unit;  // 0 ns, 1 us, 2 ms
    int seconds, fraction;
    int outSeconds, outNanoseconds;
  } kCases[] = {
      {"negative seconds make the fraction negative", 0, -5, 300, -5, -300},
      {"a negative fraction makes the seconds negative", 0, 5, -300, -5, -300},
      {"zero seconds keep the fraction's sign", 0, 0, -300, 0, -300},
      {"ms carry", 2, 0, 2500, 2, 500000000},
      {"negative ms carry", 2, 0, -2500, -2, -500000000},
      {"exactly one second of ms", 2, 1, 1000, 2, 0},
      {"999 ms stay", 2, 1, 999, 1, 999000000},
      {"us carry", 1, 0, 1000001, 1, 1000},
      {"999999 us stay", 1, 0, 999999, 0, 999999000},
      {"ns carry", 0, 3, 1000000000, 4, 0},
      {"999999999 ns stay", 0, 3, 999999999, 3, 999999999},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CZtTime t;
    // Set before the time on purpose, with values other than zero, so that a setter which resets
    // them would be noticed.
    t.SetTimeZoneAndDaylightSavingOffset(-60, 60);
    if (c.unit == 0) t.SetTimeSecondsNanoseconds(c.seconds, c.fraction);
    if (c.unit == 1) t.SetTimeSecondsMicroseconds(c.seconds, c.fraction);
    if (c.unit == 2) t.SetTimeSecondsMilliseconds(c.seconds, c.fraction);
    Expect(t, c.outSeconds, c.outNanoseconds);
    EXPECT_EQ(t.GetTimeZone(), -60);  // setters leave zone and offset alone
    EXPECT_EQ(t.GetDstOffset(), 60);
  }
}

// Results follow the same sign rule as the setters. -2 s + 1.5 s is -0.5 s, held as 0 seconds and
// -500000000 ns, not as -1 s and a positive fraction.
TEST(KvfZtTimeTest, AddsAndSubtractsNormalised) {
  Expect(T(1, 600000000) + T(0, 700000000), 2, 300000000);
  Expect(T(1, 0) - T(0, 500000000), 0, 500000000);
  Expect(T(0, 0) - T(1, 500000000), -1, -500000000);
  Expect(T(-1, -600000000) + T(0, -700000000), -2, -300000000);
  Expect(T(-2, 0) + T(1, 500000000), 0, -500000000);
  CZtTime t(10L);
  t.AddMilliseconds(-1500);
  Expect(t, 8, 500000000);
  // 8.5 s - 9 s crosses zero, so the fraction has to change its sign and the seconds become 0.
  t.AddSeconds(-9);
  Expect(t, 0, -500000000);
  CZtTime zoned = T(5, 0);
  zoned.SetTimeZoneAndDaylightSavingOffset(120, 60);
  zoned += T(1, 0);
  Expect(zoned, 6, 0);
  EXPECT_EQ(zoned.GetTimeZone(), 120);  // the left operand's zone is kept
  // Takes away 6 s and 1 ns from 6 s. Only the nanoseconds are left to show that the result is
  // negative.
  zoned -= T(6, 1);
  Expect(zoned, 0, -1);
}

// Zone and daylight saving offset play no part in the comparison. Seconds first and then
// nanoseconds is enough because both parts have the same sign: -1 s sorts below -1 ns by its
// seconds, and -1 ns below 0 by its fraction.
TEST(KvfZtTimeTest, ComparesSecondsThenNanoseconds) {
  CZtTime a = T(5, 0), b = T(5, 0);
  b.SetTimeZoneAndDaylightSavingOffset(-60, 60);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(T(5, 1) > T(5, 0));
  EXPECT_TRUE(T(-1, 0) < T(0, -1));
  EXPECT_TRUE(T(0, -1) < T(0, 0));
  EXPECT_TRUE(T(4, 999999999) < T(5, 0));
  EXPECT_TRUE(T(5, 0) <= T(5, 0));
  EXPECT_TRUE(T(5, 0) >= T(5, 0));
  EXPECT_FALSE(T(5, 0) < T(5, 0));
  EXPECT_FALSE(T(5, 0) > T(5, 0));
}

// The total has to fit a 32-bit int. 2147483 s and 647 ms give 2147483647, the largest value;
// 2147484 s would be 2147484000, so the result is 0. Parts of a millisecond are cut towards zero:
// -1.5 ms gives -1.
TEST(KvfZtTimeTest, MillisecondsFitOrReportZero) {
  const struct {
    int seconds, nanoseconds;
    int ms, result;
  } kCases[] = {
      {2147483, 0, 2147483000, 1}, {2147483, 647000000, 2147483647, 1},
      {2147484, 0, 0, 0},          {-2147483, -647000000, -2147483647, 1},
      {-2147484, 0, 0, 0},         {0, -1500000, -1, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.seconds);
    // A start value that no row expects, so the refused rows show that the output is set to 0 and
    // not left alone.
    int ms = 12345;
    EXPECT_EQ(T(c.seconds, c.nanoseconds).GetTimeMilliseconds(ms), c.result);
    EXPECT_EQ(ms, c.ms);
  }
  int s = 0, part = 0;
  T(3, -123456789).GetTimeSecondsMicroseconds(s, part);
  EXPECT_EQ(s, -3);
  EXPECT_EQ(part, -123456);
  T(3, 123456789).GetTimeSecondsMilliseconds(s, part);
  EXPECT_EQ(part, 123);
}

// The flag in timeb says only that daylight saving applies, not by how much, and it is not turned
// into an offset: 1 goes in and 0 comes out. Once an offset of 60 has been set directly, the flag
// is reported as 1.
TEST(KvfZtTimeTest, TimebKeepsNoDaylightSavingOffset) {
  timeb in{};
  in.time = 1000;
  in.millitm = 250;
  in.timezone = -60;
  in.dstflag = 1;
  CZtTime t;
  EXPECT_EQ(t.Set(in), 1);
  Expect(t, 1000, 250000000);
  EXPECT_EQ(t.GetDstOffset(), 0);
  timeb out{};
  t.Get(out);
  EXPECT_EQ(out.time, 1000);
  EXPECT_EQ(out.millitm, 250);
  EXPECT_EQ(out.timezone, -60);
  EXPECT_EQ(out.dstflag, 0);
  short zone = 0;
  int flag = 7;
  t.SetTimeZoneAndDaylightSavingOffset(30, 60);
  t.GetTimeZoneAndDaylightSavingFlag(zone, flag);
  EXPECT_EQ(flag, 1);
  t.Get(out);
  EXPECT_EQ(out.dstflag, 1);
  EXPECT_EQ(CZtTime::PrivateGetLocalDstOffset(), 0);
}

// A refused Set returns 0 and keeps the old value, here 42. The constructor has no result to
// return, so a value out of range becomes 0 instead. The test needs time_t and long wider than 32
// bits to form these values.
TEST(KvfZtTimeTest, RefusesSecondsBeyondThirtyTwoBits) {
  timeb in{};
  in.time = static_cast<time_t>(INT_MAX) + 1;
  CZtTime t(42L);
  EXPECT_EQ(t.Set(in), 0);
  EXPECT_EQ(t.GetTimeSeconds(), 42);
  in.time = INT_MAX;
  EXPECT_EQ(t.Set(in), 1);
  EXPECT_EQ(t.GetTimeSeconds(), INT_MAX);
  in.time = static_cast<time_t>(INT_MIN) - 1;
  EXPECT_EQ(t.Set(in), 0);
  const long tooLarge = static_cast<long>(INT_MAX) + 1;
  EXPECT_EQ(CZtTime(tooLarge).GetTimeSeconds(), 0);
}

TEST(KvfZtTimeTest, CurrentTimeIsNow) {
  timeb now{};
  CZtTime::FTime(now);
  const time_t wall = time(nullptr);
  // Two separate clock readings are compared, so a difference of up to two seconds is allowed for
  // a second that turns over or a slow run.
  EXPECT_LE(std::llabs(static_cast<long long>(now.time - wall)), 2);
  EXPECT_LT(now.millitm, 1000);
  CZtTime t;
  EXPECT_EQ(t.GetTimeOfDay(), 1);
  EXPECT_LE(std::llabs(static_cast<long long>(t.GetTimeSeconds() - wall)), 2);
  {
    // The sign in a TZ text is the reverse of the usual one: minus means east. The local time is
    // therefore 7200 s ahead of UTC, and the zone, in minutes west, is -120.
    ScopedZone zone("UTC-02");  // two hours east, no daylight saving
    EXPECT_EQ(t.GetLocalTimeOfDay(), 1);
    EXPECT_LE(std::llabs(static_cast<long long>(t.GetTimeSeconds() - wall - 7200)), 2);
    short z = 0, offset = 9;
    CZtTime::GetCurrentLocalTimeZoneAndDaylightSavingOffset(z, offset);
    EXPECT_EQ(z, -120);
    EXPECT_EQ(offset, 0);
  }
}

// In a zone with daylight saving the zone stays the standard offset, minutes west, all year; the
// summer hour is the offset of its own, and only on a summer date.
TEST(KvfZtTimeTest, ZonesWithDaylightSavingTellTheStandardOffsetFromTheSummerHour) {
  const int winter = 1768478400;  // 2026-01-15 12:00 UTC
  const int summer = 1784116800;  // 2026-07-15 12:00 UTC
  // Each zone appears with a winter and a summer time. The standard offset must be equal in both
  // rows and only the last column may change. The real summer difference is the zone minus the
  // offset: -60 - 60 = -120 minutes west for CET, 300 - 60 = 240 for EST.
  struct Case {
    const char* zone;
    int at;
    short minutesWest;
    short offset;
  } cases[] = {{"CET-1CEST,M3.5.0,M10.5.0/3", winter, -60, 0},
               {"CET-1CEST,M3.5.0,M10.5.0/3", summer, -60, 60},
               {"EST5EDT,M3.2.0,M11.1.0", winter, 300, 0},
               {"EST5EDT,M3.2.0,M11.1.0", summer, 300, 60}};
  for (const Case& c : cases) {
    ScopedZone zone(c.zone);
    // Neither 1 occurs among the expected values, so an output that was not written makes the
    // check fail.
    short z = 1, offset = 1;
    CZtTime::GetLocalTimeZoneAndDaylightSavingOffset(z, offset, c.at);
    EXPECT_EQ(z, c.minutesWest) << c.zone << " at " << c.at;
    EXPECT_EQ(offset, c.offset) << c.zone << " at " << c.at;
  }
}

TEST(KvfZtTimeTest, TextFormsAreComposedFromTheSimpleOnes) {
  // The texts use the local zone, so it is fixed here; otherwise the expected hours would depend
  // on the machine.
  ScopedZone zone("UTC");
  CZtTime t(1700000000L);  // 2023-11-14 22:13:20 UTC
  std::string s;
  t.ToString(s, ZTTIME_STRING_FORMAT_24_HOUR_TIME);
  EXPECT_EQ(s, "22:13:20");
  std::string twelve, date, ymd;
  t.ToString(twelve, ZTTIME_STRING_FORMAT_12_HOUR_TIME);
  t.ToString(date, ZTTIME_STRING_FORMAT_DATE);
  t.ToString(ymd, ZTTIME_STRING_FORMAT_DATE_YEAR_MONTH_DAY);
  EXPECT_EQ(twelve, "10:13:20 PM");
  EXPECT_EQ(date, "11/14/2023");
  EXPECT_EQ(ymd, "2023-11-14");
  t.ToString(s, ZTTIME_STRING_FORMAT_12_HOUR_TIME_DATE, 1, 2);
  EXPECT_EQ(s, twelve + " " + date);
  t.ToString(s, ZTTIME_STRING_FORMAT_DATE_YEAR_MONTH_DAY_24_HOUR_TIME);
  EXPECT_EQ(s, "2023-11-14  22:13:20");
  t.ToString(s, ZTTIME_STRING_FORMAT_ISO_TZD);
  EXPECT_EQ(s, "2023-11-14T22:13:20+00:00");
  // Filled first to show that an unknown format empties the text instead of leaving the old one in
  // place.
  s = "x";
  t.ToString(s, ZTTIME_STRING_FORMAT_UNKNOWN);
  EXPECT_EQ(s, "");
  t.ToString(s, static_cast<ZTTIME_STRING_FORMAT>(8));
  EXPECT_EQ(s, "");
  std::string text;
  T(0, 7000000).ToString(text, ZTTIME_STRING_FORMAT_UNKNOWN);
  CZtTime fraction = T(0, 7000000);
  // Empty text stays empty, so a format that gave nothing does not turn into a lone fraction. With
  // text present, 7000000 ns is 7 ms and is added with leading zeros, as .007.
  fraction.AppendFractionalSeconds(text);
  EXPECT_EQ(text, "");
  text = "12:00:00";
  fraction.AppendFractionalSeconds(text);
  EXPECT_EQ(text, "12:00:00.007");
}

TEST(KvfZtTimeTest, UtcTextIsTheSdksForm) {
  // The values include the start of the epoch, the leap day 2000-02-29 and the last second that
  // fits. Each is also read back, so writer and reader are checked against each other as well as
  // against the SDK.
  const long kSeconds[] = {0, 1, 951782400, 1700000000, INT_MAX};
  for (long seconds : kSeconds) {
    SCOPED_TRACE(seconds);
    CZtTime t(seconds);
    std::string ours, sdk;
    t.GetUTC(ours);
    ASSERT_TRUE(VarnoAPI::TimeUtil::TimeToString(seconds, sdk));
    EXPECT_EQ(ours, sdk);
    CZtTime back;
    EXPECT_EQ(back.SetUTC(ours), 1);
    EXPECT_EQ(back.GetTimeSeconds(), seconds);
  }
}

// The table gives no expected results: the SDK's answer for each text is the expectation, both for
// whether it is accepted and for the seconds. Texts added here need no values worked out by hand.
TEST(KvfZtTimeTest, ReadsUtcTextAsTheSdkDoes) {
  const char* kTexts[] = {
      "2026-12-28T11:52:53",
      "2026-12-28T11:52:53.123",
      "2026-12-28T11:52:53.",
      "2000-02-29T00:00:00",
      "2001-02-29T00:00:00",
      "2026-04-31T00:00:00",
      "2026-12-28 11:52:53",
      "2026-12-28T11:52",
      "2026-12-28T11:52:53Z",
      "garbage",
      "",
      "1970-01-01T00:00:00",
  };
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    long sdk = 0;
    const bool sdkOk = VarnoAPI::TimeUtil::StringToTime(text, sdk);
    // Starts at 5 so that a refused text, which must leave the value alone, can be told from one
    // that was read as 0, such as 1970-01-01T00:00:00.
    CZtTime t(5L);
    EXPECT_EQ(t.SetUTC(text) == 1, sdkOk);
    EXPECT_EQ(t.GetTimeSeconds(), sdkOk ? sdk : 5);
  }
  // Past the 32-bit seconds the SDK reads the text, the time value refuses it.
  CZtTime t(5L);
  // The last second that fits lies in January 2038. The text itself is well formed, so it is the
  // range that makes the call fail, and the old value stays.
  EXPECT_EQ(t.SetUTC("2040-01-01T00:00:00"), 0);
  EXPECT_EQ(t.GetTimeSeconds(), 5);
}
