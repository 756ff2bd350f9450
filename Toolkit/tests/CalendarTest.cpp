// CalendarTest.cpp: calendar arithmetic, maxima, week numbers and their traces under pinned zones; the
// stopwatch.
#include "Toolkit/k2_calendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "CommaLocale.h"

namespace {

/// Pins TZ for one test and puts the previous zone back.
class k2_calendarTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");  // NOLINT(concurrency-mt-unsafe): single-threaded test
    m_had = tz != nullptr;
    if (m_had) m_old = tz;
    Zone("UTC");
  }
  void TearDown() override {
    if (m_had) {
      setenv("TZ", m_old.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): single-threaded test
    } else {
      unsetenv("TZ");  // NOLINT(concurrency-mt-unsafe): single-threaded test
    }
    tzset();
  }
  static void Zone(const char* zone) {
    setenv("TZ", zone, 1);  // NOLINT(concurrency-mt-unsafe): single-threaded test
    tzset();
  }
  static k2_calendar At(const char* text) {
    return k2_calendar(k2_string(text), k2_string("%Y-%m-%d %H:%M:%S"));
  }
  static std::string Local(const k2_calendar& c) {
    tm t{};
    c.break_down(&t);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
    return text;
  }

 private:
  bool m_had = false;
  std::string m_old;
};

TEST_F(k2_calendarTest, ArithmeticNormalises) {
  for (const char* zone : {"UTC", "Europe/Berlin"}) {
    SCOPED_TRACE(zone);
    Zone(zone);
    k2_calendar c = At("2010-03-15 12:00:00");
    EXPECT_EQ(c.set_component(k2_calendar::k2_cal_month, 12), 0);
    EXPECT_EQ(Local(c), "2011-01-15 12:00:00");
    EXPECT_EQ(c.set_component(k2_calendar::k2_cal_minute, 75), 0);
    EXPECT_EQ(Local(c), "2011-01-15 13:15:00");

    // A week across the change to summer time keeps the wall-clock hour.
    k2_calendar week = At("2010-03-25 12:00:00");
    const int32_t before = week.get_epoch_time();
    EXPECT_EQ(week.inc(k2_calendar::k2_cal_week_of_year, 1), 0);
    EXPECT_EQ(Local(week), "2010-04-01 12:00:00");
    EXPECT_EQ(week.get_epoch_time() - before, std::string(zone) == "UTC" ? 604800 : 604800 - 3600);
    EXPECT_EQ(week.dec(k2_calendar::k2_cal_day_of_week, 1), 0);
    EXPECT_EQ(Local(week), "2010-03-31 12:00:00");
    EXPECT_EQ(week.inc(k2_calendar::k2_cal_year, -1), 0);
    EXPECT_EQ(Local(week), "2009-03-31 12:00:00");

    for (auto refused : {k2_calendar::k2_cal_week_of_month, k2_calendar::k2_cal_week_of_year,
                         k2_calendar::k2_cal_day_of_week, k2_calendar::k2_cal_day_of_year}) {
      EXPECT_EQ(week.set_component(refused, 1), -1);
    }
    EXPECT_EQ(Local(week), "2009-03-31 12:00:00");
    const auto beyond = static_cast<k2_calendar::k2_calendar_components>(10);
    EXPECT_EQ(week.set_component(beyond, 1), 0);
    EXPECT_EQ(week.inc(beyond, 1), 0);
    EXPECT_EQ(week.get_component(beyond), -1);
    EXPECT_EQ(week.get_component_max_value(beyond), -1);
    EXPECT_EQ(Local(week), "2009-03-31 12:00:00");
  }
  // The hour that summer time skips is normalised forward.
  k2_calendar gap = At("2010-03-28 01:30:00");
  EXPECT_EQ(gap.set_component(k2_calendar::k2_cal_hour, 2), 0);
  EXPECT_EQ(gap.get_component(k2_calendar::k2_cal_hour), 3);
}

TEST_F(k2_calendarTest, ComponentsAndMaxima) {
  k2_calendar c = At("2008-02-10 07:08:09");
  EXPECT_EQ(c.get_epoch_time(), 1202627289);
  const struct {
    k2_calendar::k2_calendar_components c;
    int value;
    int max;
  } kCases[] = {
      {k2_calendar::k2_cal_second, 9, 59},        {k2_calendar::k2_cal_minute, 8, 59},
      {k2_calendar::k2_cal_hour, 7, 23},          {k2_calendar::k2_cal_day_of_month, 10, 29},
      {k2_calendar::k2_cal_month, 1, 11},         {k2_calendar::k2_cal_year, 108, 2038},
      {k2_calendar::k2_cal_week_of_year, 6, 53},  {k2_calendar::k2_cal_day_of_week, 0, 6},
      {k2_calendar::k2_cal_day_of_year, 40, 366},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.c);
    EXPECT_EQ(c.get_component(k.c), k.value);
    EXPECT_EQ(c.get_component_max_value(k.c), k.max);
  }
  EXPECT_EQ(At("2000-02-01 00:00:00").get_component_max_value(k2_calendar::k2_cal_day_of_month), 29);
  EXPECT_EQ(At("2009-02-01 00:00:00").get_component_max_value(k2_calendar::k2_cal_day_of_month), 28);
  EXPECT_EQ(At("2009-04-01 00:00:00").get_component_max_value(k2_calendar::k2_cal_day_of_month), 30);
  EXPECT_EQ(At("2009-02-01 00:00:00").get_component_max_value(k2_calendar::k2_cal_day_of_year), 365);
  EXPECT_EQ(At("2010-01-01 00:00:00").get_component(k2_calendar::k2_cal_week_of_year), 0);
  EXPECT_EQ(At("2010-01-03 00:00:00").get_component(k2_calendar::k2_cal_week_of_year), 1);

  // A text that matches only partly keeps 1 January 1970 for the rest.
  EXPECT_EQ(k2_calendar(k2_string("1999"), k2_string("%Y")).get_epoch_time(), 915148800);
  EXPECT_EQ(k2_calendar(k2_string(), k2_string("%Y")).get_epoch_time(), 0);
  tm t{};
  t.tm_year = 70;
  t.tm_mday = 32;
  k2_calendar from_tm(&t);
  EXPECT_EQ(from_tm.get_epoch_time(), 31 * 86400);
  EXPECT_EQ(t.tm_mon, 1);  // normalised in place
  EXPECT_EQ(k2_calendar(static_cast<tm*>(nullptr)).get_epoch_time(), 0);
  EXPECT_EQ(c.break_down(nullptr), -1);
  EXPECT_EQ(c.build_up(nullptr), -1);
  int32_t out = 0;
  EXPECT_EQ(k2_calendar::build_up(&t, nullptr), -1);
  EXPECT_EQ(k2_calendar::build_up(&t, &out), 0);
  EXPECT_EQ(out, 31 * 86400);

  k2_calendar later(c);
  later.inc(k2_calendar::k2_cal_second, 1);
  EXPECT_TRUE(c < later && c <= later && later > c && later >= c && !(c == later));
  later = c.get_epoch_time();
  EXPECT_TRUE(later == c);
}

TEST_F(k2_calendarTest, DatesIgnoreACommaLocale) {
  std::string date;
  {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "locale de_DE.UTF-8 is not generated";
    date = Local(k2_calendar(k2_string("15 Mar 2010"), k2_string("%d %b %Y")));
  }
  EXPECT_EQ(date, "2010-03-15 00:00:00");
}

TEST_F(k2_calendarTest, WeekOfMonthAndItsTrace) {
  for (const char* zone : {"UTC", "Europe/Berlin"}) {
    SCOPED_TRACE(zone);
    Zone(zone);
    // March 2010 begins on a Monday; December 2009's first Monday is the 7th.
    const struct {
      const char* date;
      int week;
    } kCases[] = {{"2010-03-01", 1}, {"2010-03-07", 1}, {"2010-03-08", 2}, {"2010-03-28", 4},
                  {"2010-03-29", 5}, {"2010-03-31", 5}, {"2009-12-01", 0}, {"2009-12-06", 0},
                  {"2009-12-07", 1}, {"2009-12-27", 3}, {"2009-12-28", 5}, {"2009-12-31", 5}};
    for (const auto& k : kCases) {
      SCOPED_TRACE(k.date);
      testing::internal::CaptureStdout();
      const int week =
          At((std::string(k.date) + " 12:00:00").c_str()).get_component(k2_calendar::k2_cal_week_of_month);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(week, k.week);
    }
  }
  testing::internal::CaptureStdout();
  int week = At("2009-12-10 12:00:00").get_component(k2_calendar::k2_cal_week_of_month);
  EXPECT_EQ(week, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "first month_point 12/7/2009 dow 1\nsecond_month_point 12/14/2009 dow 1\n");
  testing::internal::CaptureStdout();
  week = At("2009-12-29 12:00:00").get_component(k2_calendar::k2_cal_week_of_month);
  EXPECT_EQ(week, 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "first month_point 12/7/2009 dow 1\nsecond_month_point 12/14/2009 dow 1\n"
            "third_month_point 12/21/2009 dow 1\nfourth_month_point 12/28/2009 dow 1\n"
            "fifth_month_point 1/4/2010 dow 1\n");
}

TEST_F(k2_calendarTest, YearWeekAndItsTrace) {
  const struct {
    const char* date;
    int wkst;
    int week;
  } kCases[] = {
      // 2010 begins on a Friday: its first Monday (the 4th) starts week 1, the
      // Sunday before ends week 0; the same for Sunday weeks.
      {"2010-01-01", 1, 0},
      {"2010-01-03", 1, 0},
      {"2010-01-04", 1, 1},
      {"2010-01-10", 1, 1},
      {"2010-01-11", 1, 2},
      {"2010-12-31", 1, 52},
      {"2010-01-02", 0, 0},
      {"2010-01-03", 0, 1},
      // 2009 begins on a Thursday: the week holding 1 January is week 1.
      {"2009-01-01", 1, 1},
      {"2009-01-04", 1, 1},
      {"2009-01-05", 1, 2},
      {"2009-12-31", 1, 53},
  };
  for (const char* zone : {"UTC", "Europe/Berlin"}) {
    Zone(zone);
    for (const auto& k : kCases) {
      SCOPED_TRACE(std::string(zone) + " " + k.date);
      testing::internal::CaptureStdout();
      const int week = At((std::string(k.date) + " 00:00:00").c_str()).get_year_week(k.wkst);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(week, k.week);
    }
  }
  Zone("UTC");
  testing::internal::CaptureStdout();
  At("2010-01-01 00:00:00").get_year_week(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "returning year_week 0, tmp 4. yday 0, wkst 1\ndayone Fri Jan  1 00:00:00 2010\n"
            "bdt Fri Jan  1 00:00:00 2010\n");
}

/// A stopwatch whose end points the test sets.
class PinnedStopwatch : public k2_stopwatch {
 public:
  void Pin(int32_t s0, int32_t us0, int32_t s1, int32_t us1) {
    start_time = {s0, us0};
    stop_time = {s1, us1};
  }
};

TEST(k2_stopwatchTest, ElapsedTimes) {
  PinnedStopwatch watch;
  EXPECT_EQ(watch.ElapsedTimeIn(k2_stopwatch::k2_sw_seconds), -13);  // never stopped
  const struct {
    int32_t s0, us0, s1, us1;
    k2_stopwatch::k2_stopwatch_Componenets c;
    int32_t value;
  } kCases[] = {
      {10, 0, 12, 1000, k2_stopwatch::k2_sw_milliseconds, 2000},
      {10, 0, 12, 1001, k2_stopwatch::k2_sw_milliseconds, 2001},
      {10, 900000, 12, 100000, k2_stopwatch::k2_sw_microseconds, 1200000},
      {10, 900000, 12, 100000, k2_stopwatch::k2_sw_seconds, 1},
      {0, 0, 7199, 0, k2_stopwatch::k2_sw_minutes, 119},
      {0, 0, 7199, 0, k2_stopwatch::k2_sw_hours, 1},
      {0, 0, 172799, 0, k2_stopwatch::k2_sw_days, 1},
      {10, 5, 10, 4, k2_stopwatch::k2_sw_seconds, -13},
      {10, 0, 11, 0, static_cast<k2_stopwatch::k2_stopwatch_Componenets>(7), -13},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.value);
    watch.Pin(k.s0, k.us0, k.s1, k.us1);
    EXPECT_EQ(watch.ElapsedTimeIn(k.c), k.value);
  }
  const int32_t epoch = watch.ElapsedTimeIn(k2_stopwatch::k2_sw_epoch_seconds);
  EXPECT_NEAR(epoch, static_cast<double>(time(nullptr) - 1093939200), 2);

  k2_stopwatch real;
  EXPECT_EQ(real.Start(), 0);
  EXPECT_EQ(real.Stop(), 0);
  EXPECT_GE(real.ElapsedTimeIn(k2_stopwatch::k2_sw_microseconds), 0);
  k2_stopwatch copy(real);
  copy = real;
  EXPECT_GE(copy.ElapsedTimeIn(k2_stopwatch::k2_sw_microseconds), 0);
}

}  // namespace
