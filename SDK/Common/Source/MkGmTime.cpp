// MkGmTime.cpp: UTC broken-down time to time_t, with the fields checked instead of normalised.
#include "ApiCommon/MkGmTime.h"

namespace {

bool IsLeap(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(long long year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 1 && IsLeap(year) ? 29 : kDays[month];
}

// Days from 1970-01-01 to the given proleptic Gregorian date (month 1-12),
// counted in 400-year eras so that it holds for every year a tm can name.
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
  year -= month <= 2;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

}  // namespace

extern "C" time_t mkgmtime(struct tm* time) {
  if (!time) return -1;
  const long long year = 1900LL + time->tm_year;
  if (time->tm_mon < 0 || time->tm_mon > 11) return -1;
  if (time->tm_mday < 1 || time->tm_mday > DaysInMonth(year, time->tm_mon)) return -1;
  if (time->tm_hour < 0 || time->tm_hour > 23) return -1;
  if (time->tm_min < 0 || time->tm_min > 59) return -1;
  const long long days =
      DaysFromCivil(year, static_cast<unsigned>(time->tm_mon) + 1, static_cast<unsigned>(time->tm_mday));
  return static_cast<time_t>(days * 86400 + time->tm_hour * 3600LL + time->tm_min * 60LL + time->tm_sec);
}
