// k2_calendar.cpp: calendar components through localtime_r and mktime, and the stopwatch.
#include "Toolkit/k2_calendar.h"

#include <sys/time.h>

#include <cstdio>
#include <cstring>

#include "CLocale.h"

namespace {

int32_t ToValue(time_t t) { return static_cast<int32_t>(t); }

time_t ToTime(int32_t v) { return static_cast<time_t>(v); }

/// mktime of a record whose daylight-saving flag the C library decides.
int32_t Make(tm* t) {
  // A record from localtime_r carries the flag of its old date; left in place, a change across a
  // daylight-saving switch would come out an hour off.
  t->tm_isdst = -1;
  // mktime also rewrites the record, carrying out-of-range fields and filling in the weekday;
  // week_of_month relies on both. A failure comes back as -1, which reads the same as one second
  // before 1970 UTC.
  return ToValue(mktime(t));
}

// Days from each weekday (Sunday first) to the Monday strictly after it.
constexpr int kDaysToNextMonday[7] = {1, 7, 6, 5, 4, 3, 2};

}  // namespace

// ---- k2_calendar ----

k2_calendar::k2_calendar() : time_value(ToValue(time(nullptr))) { normalise(); }

k2_calendar::k2_calendar(int32_t t) : time_value(t) { normalise(); }

k2_calendar::k2_calendar(tm* t) : time_value(0) {
  if (t != nullptr) build_up(t);
}

// Fields the format does not set default to midnight on 1 January 1970, local time: "10:30" with
// "%H:%M" gives 10:30 of that day. The result of strptime is not examined, so a mismatch goes
// unreported.
k2_calendar::k2_calendar(const k2_string& text, const k2_string& format) : time_value(0) {
  tm record{};
  break_down(&record, ToValue(time(nullptr)));
  record.tm_sec = record.tm_min = record.tm_hour = 0;
  record.tm_mday = 1;
  record.tm_mon = 0;
  record.tm_year = 70;
  if (text.c_str() != nullptr && format.c_str() != nullptr) {
    toolkit::CLocaleScope c;
    strptime(text.c_str(), format.c_str(), &record);
  }
  build_up(&record);
}

k2_calendar::k2_calendar(const k2_calendar& other) : time_value(other.time_value) {}

k2_calendar& k2_calendar::operator=(const k2_calendar& other) { return copy(other); }

k2_calendar& k2_calendar::operator=(const int32_t& t) {
  time_value = t;
  return *this;
}

k2_calendar::~k2_calendar() = default;

k2_calendar& k2_calendar::copy(const k2_calendar& other) {
  time_value = other.time_value;
  return *this;
}

void k2_calendar::normalise() {
  tm record{};
  break_down(&record);
  build_up(&record);
}

int k2_calendar::break_down(tm* out) const { return break_down(out, time_value); }

int k2_calendar::break_down(tm* out, int32_t t) {
  if (out == nullptr) return -1;
  const time_t value = ToTime(t);
  return localtime_r(&value, out) != nullptr ? 0 : -1;
}

int k2_calendar::build_up(tm* t) {
  if (t == nullptr) return -1;
  time_value = Make(t);
  return 0;
}

int k2_calendar::build_up(tm* t, int32_t* out) {
  if (t == nullptr || out == nullptr) return -1;
  *out = Make(t);
  return 0;
}

// Values follow struct tm, with months from 0 and years from 1900: March 2024 gives 2 and 124.
int k2_calendar::get_component(k2_calendar_components c) const {
  tm record{};
  break_down(&record);
  switch (c) {
    case k2_cal_second:
      return record.tm_sec;
    case k2_cal_minute:
      return record.tm_min;
    case k2_cal_hour:
      return record.tm_hour;
    case k2_cal_day_of_month:
      return record.tm_mday;
    case k2_cal_week_of_month:
      return week_of_month();
    case k2_cal_month:
      return record.tm_mon;
    case k2_cal_year:
      return record.tm_year;
    case k2_cal_week_of_year: {
      char text[8] = {};
      toolkit::CLocaleScope locale;
      strftime(text, sizeof text, "%U", &record);
      return k2_string(text).to_long(10);
    }
    case k2_cal_day_of_week:
      return record.tm_wday;
    case k2_cal_day_of_year:
      return record.tm_yday;
  }
  return -1;
}

// Steps a point from Monday to Monday until it passes the day: with Mondays on 7, 14 and 21, day 3
// gives 0 and day 10 gives 1. Each step prints a line to standard output, so get_component prints
// too when asked for this component.
int k2_calendar::week_of_month() const {
  tm day{};
  break_down(&day);
  const int d = day.tm_mday;
  // The Mondays of the month, from the last day of the previous one; only the
  // day numbers are compared, so a point in the next month has a small one.
  tm point = day;
  // mktime turns day 0 into the last day of the previous month, so the first step can land on the
  // 1st when that is a Monday.
  point.tm_mday = 0;
  Make(&point);
  static const char* const kNames[] = {"first month_point", "second_month_point", "third_month_point",
                                       "fourth_month_point", "fifth_month_point"};
  int previous = 0;
  for (int week = 0; week < 5; ++week) {
    // Once the point is on a Monday the table gives 7. Make must follow each step, to refresh
    // tm_wday for the next look-up and carry the day over a month's end.
    point.tm_mday += kDaysToNextMonday[point.tm_wday];
    Make(&point);
    std::printf("%s %d/%d/%d dow %d\n", kNames[week], point.tm_mon + 1, point.tm_mday, point.tm_year + 1900,
                point.tm_wday);
    if (week == 0 ? d < point.tm_mday : (d >= previous && d < point.tm_mday)) return week;
    previous = point.tm_mday;
  }
  return 5;
}

// Takes the units get_component gives. mktime carries what does not fit: on 31 January 2023,
// setting the month to 1 gives 3 March.
int k2_calendar::set_component(k2_calendar_components c, int v) {
  tm record{};
  break_down(&record);
  switch (c) {
    case k2_cal_second:
      record.tm_sec = v;
      break;
    case k2_cal_minute:
      record.tm_min = v;
      break;
    case k2_cal_hour:
      record.tm_hour = v;
      break;
    case k2_cal_day_of_month:
      record.tm_mday = v;
      break;
    case k2_cal_month:
      record.tm_mon = v;
      break;
    case k2_cal_year:
      record.tm_year = v;
      break;
    // mktime ignores the weekday and the day of the year on input, and the record has no week
    // field, so these are refused and the time stays unchanged.
    case k2_cal_week_of_month:
    case k2_cal_week_of_year:
    case k2_cal_day_of_week:
    case k2_cal_day_of_year:
      return -1;
  }
  build_up(&record);
  return 0;
}

int k2_calendar::inc(k2_calendar_components c, int n) {
  tm record{};
  break_down(&record);
  switch (c) {
    case k2_cal_second:
      record.tm_sec += n;
      break;
    case k2_cal_minute:
      record.tm_min += n;
      break;
    case k2_cal_hour:
      record.tm_hour += n;
      break;
    case k2_cal_month:
      record.tm_mon += n;
      break;
    case k2_cal_year:
      record.tm_year += n;
      break;
    case k2_cal_day_of_month:
    case k2_cal_day_of_week:
    case k2_cal_day_of_year:
      record.tm_mday += n;
      break;
    case k2_cal_week_of_month:
    case k2_cal_week_of_year:
      record.tm_mday += 7 * n;
      break;
  }
  build_up(&record);
  return 0;
}

// Not an exact inverse for months: 31 January 2023 plus one month is 3 March, and taking one month
// off again gives 3 February.
int k2_calendar::dec(k2_calendar_components c, int n) { return inc(c, -n); }

int k2_calendar::get_component_max_value(k2_calendar_components c) const {
  tm record{};
  break_down(&record);
  // The leap year is every fourth year, as the years end in 2038 anyway.
  const bool leap = record.tm_year % 4 == 0;
  switch (c) {
    case k2_cal_second:
    case k2_cal_minute:
      return 59;
    case k2_cal_hour:
      return 23;
    case k2_cal_day_of_month:
      // Bit n of a mask stands for month n, counted from 0: 0xAD5 has bits 0, 2, 4, 6, 7, 9 and
      // 11, and 0x528 has bits 3, 5, 8 and 10. Only February is in neither.
      if ((0xAD5 >> record.tm_mon) & 1) return 31;
      if ((0x528 >> record.tm_mon) & 1) return 30;
      return leap ? 29 : 28;
    case k2_cal_week_of_month:
      return 5;
    case k2_cal_month:
      return 11;
    case k2_cal_year:
      return 2038;
    case k2_cal_week_of_year:
      return 53;
    case k2_cal_day_of_week:
      return 6;
    case k2_cal_day_of_year:
      return leap ? 366 : 365;
  }
  return -1;
}

int k2_calendar::get_year_week(int wkst) const {
  tm now{};
  break_down(&now);
  tm first = now;
  first.tm_mon = 0;
  first.tm_mday = 1;
  first.tm_wday = -1;
  first.tm_yday = -1;
  const time_t day_one = ToTime(Make(&first));
  localtime_r(&day_one, &first);
  // Days from the latest `wkst` weekday (0 is Sunday) to 1 January; the added 7 keeps this from
  // going negative for 0 to 6. 2023 opens on a Sunday, so wkst 1 gives 6: 1 January is week 0, and
  // 2 January, (1 + 6) / 7, is week 1. Late December stays in its own year: 31 December 2024 gives
  // 53.
  const int offset = (first.tm_wday + 7 - wkst) % 7;
  const int y = now.tm_yday;
  // 1 January in the last three days of a week: the days before the first
  // `wkst` weekday (day 7 - offset) are week 0, and week 1 starts on that weekday.
  // Otherwise the week holding 1 January is week 1.
  const int week = offset > 3 ? (y + offset) / 7 : (y + offset) / 7 + 1;
  char day_one_text[32] = {};
  char now_text[32] = {};
  const time_t value = ToTime(time_value);
  ctime_r(&day_one, day_one_text);
  ctime_r(&value, now_text);
  std::printf("returning year_week %d, tmp %d. yday %d, wkst %d\n", week, offset, y, wkst);
  std::printf("dayone %s", day_one_text);
  std::printf("bdt %s", now_text);
  return week;
}

// ---- k2_stopwatch ----

namespace {
/// Long intervals wrap at 32 bits like every other figure of the watch, without overflowing.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

k2_timeval Now() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return {static_cast<int32_t>(now.tv_sec), static_cast<int32_t>(now.tv_usec)};
}
}  // namespace

// The watch runs from construction. While the stop time is still zero, ElapsedTimeIn answers -13.
k2_stopwatch::k2_stopwatch() : start_time(Now()), stop_time{0, 0}, elapsed{0, 0} {}

k2_stopwatch::k2_stopwatch(const k2_stopwatch& other) = default;

k2_stopwatch& k2_stopwatch::operator=(k2_stopwatch other) {
  start_time = other.start_time;
  stop_time = other.stop_time;
  elapsed = other.elapsed;
  return *this;
}

k2_stopwatch::~k2_stopwatch() = default;

// The old stop time is kept, so after a restart the interval reads as negative, and gives -13,
// until the next Stop.
int k2_stopwatch::Start() {
  timeval now{};
  const int result = gettimeofday(&now, nullptr);
  start_time = {static_cast<int32_t>(now.tv_sec), static_cast<int32_t>(now.tv_usec)};
  return result;
}

// Repeated calls measure from the same start. Both ends come from the wall clock, so setting the
// clock changes the interval.
int k2_stopwatch::Stop() {
  timeval now{};
  const int result = gettimeofday(&now, nullptr);
  stop_time = {static_cast<int32_t>(now.tv_sec), static_cast<int32_t>(now.tv_usec)};
  return result;
}

int32_t k2_stopwatch::ElapsedTimeIn(k2_stopwatch_Componenets c) {
  if (stop_time.tv_sec < start_time.tv_sec ||
      (stop_time.tv_sec == start_time.tv_sec && stop_time.tv_usec < start_time.tv_usec)) {
    return -13;
  }
  elapsed.tv_sec = stop_time.tv_sec - start_time.tv_sec;
  elapsed.tv_usec = stop_time.tv_usec - start_time.tv_usec;
  // Borrows a second: from 10 s 900000 to 12 s 100000 the differences are 2 and -800000, which
  // become 1 s and 200000 microseconds.
  if (elapsed.tv_usec < 0) {
    elapsed.tv_usec += 1000000;
    --elapsed.tv_sec;
  }
  switch (c) {
    case k2_sw_minutes:
      return elapsed.tv_sec / 60;
    case k2_sw_seconds:
      return elapsed.tv_sec;
    case k2_sw_milliseconds:
      // Microseconds count only above one millisecond; kept so, callers compare these figures.
      return Wrap(int64_t{elapsed.tv_sec} * 1000 + (elapsed.tv_usec > 1000 ? elapsed.tv_usec / 1000 : 0));
    case k2_sw_microseconds:
      // The result turns negative past 2147483647 microseconds, just under 36 minutes.
      return Wrap(int64_t{elapsed.tv_sec} * 1000000 + elapsed.tv_usec);
    case k2_sw_hours:
      return elapsed.tv_sec / 3600;
    case k2_sw_days:
      return elapsed.tv_sec / 86400;
    // Read from the current clock, not the interval, though the order check above must still pass.
    case k2_sw_epoch_seconds:
      return static_cast<int32_t>(time(nullptr) - 1093939200);
  }
  return -13;
}
