// k2_calendar.h: a point in time read and changed through local calendar components, and a stopwatch.
#ifndef TOOLKIT_K2_CALENDAR_H
#define TOOLKIT_K2_CALENDAR_H

#include <cstdint>
#include <ctime>

#include "Toolkit/k2_string.h"
#include "ToolkitExport.h"

/// Seconds since the epoch as a signed 32-bit value (so years end in 2038),
/// read and changed through its components in the local time zone; the C
/// library normalises every change (day 32 is the next month's first). The
/// week-of-month and year-week computations trace their steps on standard
/// output. Failures are -1 results.
class TOOLKIT_EXPORT k2_calendar {
 public:
  enum k2_calendar_components {
    k2_cal_second,
    k2_cal_minute,
    k2_cal_hour,
    k2_cal_day_of_month,
    k2_cal_week_of_month,
    k2_cal_month,
    k2_cal_year,
    k2_cal_week_of_year,
    k2_cal_day_of_week,
    k2_cal_day_of_year
  };

  k2_calendar();
  explicit k2_calendar(int32_t t);
  explicit k2_calendar(tm* t);
  /// 1 January 1970 local time, then the fields `format` (strptime) names in `text`.
  k2_calendar(const k2_string& text, const k2_string& format);
  k2_calendar(const k2_calendar& other);
  k2_calendar& operator=(const k2_calendar& other);
  k2_calendar& operator=(const int32_t& t);
  virtual ~k2_calendar();

  k2_calendar& copy(const k2_calendar& other);
  int32_t get_epoch_time() const { return time_value; }
  bool operator==(const k2_calendar& other) const { return time_value == other.time_value; }
  bool operator<(const k2_calendar& other) const { return time_value < other.time_value; }
  bool operator<=(const k2_calendar& other) const { return time_value <= other.time_value; }
  bool operator>(const k2_calendar& other) const { return time_value > other.time_value; }
  bool operator>=(const k2_calendar& other) const { return time_value >= other.time_value; }

  int break_down(tm* out) const;
  static int break_down(tm* out, int32_t t);
  int build_up(tm* t);
  static int build_up(tm* t, int32_t* out);

  int get_component(k2_calendar_components c) const;
  int set_component(k2_calendar_components c, int v);
  int inc(k2_calendar_components c, int n);
  int dec(k2_calendar_components c, int n);
  int get_component_max_value(k2_calendar_components c) const;
  /// Week of the year for weeks starting on weekday `wkst` (0 = Sunday).
  int get_year_week(int wkst) const;

 private:
  int week_of_month() const;
  void normalise();

  int32_t time_value;
};

/// Seconds and microseconds, each 32 bits signed.
struct k2_timeval {
  int32_t tv_sec;
  int32_t tv_usec;
};

/// Measures a wall-clock interval from construction (or Start()) to Stop().
/// ElapsedTimeIn answers -13 when the stop lies before the start, also when
/// Stop() was never called.
class TOOLKIT_EXPORT k2_stopwatch {
 public:
  enum k2_stopwatch_Componenets {
    k2_sw_minutes,
    k2_sw_seconds,
    k2_sw_milliseconds,
    k2_sw_microseconds,
    k2_sw_hours,
    k2_sw_days,
    k2_sw_epoch_seconds
  };

  k2_stopwatch();
  k2_stopwatch(const k2_stopwatch& other);
  k2_stopwatch& operator=(k2_stopwatch other);
  virtual ~k2_stopwatch();

  int Start();
  int Stop();
  int32_t ElapsedTimeIn(k2_stopwatch_Componenets c);

 protected:
  k2_timeval start_time;
  k2_timeval stop_time;
  k2_timeval elapsed;
};

#endif
