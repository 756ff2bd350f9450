// ZtFormatDateTime.cpp: time texts of the wire and of files, and back.
#include "System/ZtFormatDateTime.h"

#include <cctype>
#include <cstdio>
#include <cstring>

int ZtFormatDateTime::GetUtcDayOffset(int hours, int minutes, int bias) {
  const int t = hours * 60 + minutes + bias;
  if (t < 0) return -1;
  if (t >= 1440) return 1;
  return 0;
}

int ZtFormatDateTime::GetLocalDayOffset(int hours, int minutes, int bias) {
  return GetUtcDayOffset(hours, minutes, -bias);
}

int ZtFormatDateTime::GetLocalOffsetMinutes(short bias, short daylightBias) { return bias - daylightBias; }

int ZtFormatDateTime::GetLocalOffsetSeconds(short bias, short daylightBias) {
  return 60 * GetLocalOffsetMinutes(bias, daylightBias);
}

struct tm* ZtFormatDateTime::localtime(const long* time, short bias, short daylightBias, struct tm* result) {
  if (result == nullptr) return nullptr;
  std::memset(result, 0, sizeof(*result));
  if (time == nullptr) return nullptr;
  const time_t local = static_cast<time_t>(*time - GetLocalOffsetSeconds(bias, daylightBias));
  return gmtime_r(&local, result);
}

std::string ZtFormatDateTime::TimeToFormatString(std::string format, const struct tm* time) {
  if (time == nullptr) return std::string();
  try {
    char buffer[80] = {};
    strftime(buffer, sizeof(buffer), format.c_str(), time);
    return std::string(buffer);
  } catch (...) {
    return std::string();
  }
}

std::string ZtFormatDateTime::TimeToFormatString(std::string format, long time, short bias,
                                                 short daylightBias) {
  try {
    struct tm local;
    localtime(&time, bias, daylightBias, &local);
    return TimeToFormatString(format, &local);
  } catch (...) {
    return std::string();
  }
}

std::string ZtFormatDateTime::TimeToUTCString(long time, int milliseconds) {
  if (milliseconds > 999) return std::string();
  const time_t t = static_cast<time_t>(time);
  struct tm utc;
  if (gmtime_r(&t, &utc) == nullptr) return std::string();
  char buffer[20];
  if (strftime(buffer, sizeof(buffer), "%Y-%m-%dT%H:%M:%S", &utc) == 0) return std::string();
  char fraction[16];
  std::snprintf(fraction, sizeof(fraction), ".%03d", milliseconds);
  return std::string(buffer) + fraction;
}

std::string ZtFormatDateTime::TimeToUTCString(long time) { return TimeToUTCString(time, 0); }

std::string ZtFormatDateTime::TimeToTZDString(long time, int milliseconds, short bias, short daylightBias) {
  try {
    struct tm local;
    if (localtime(&time, bias, daylightBias, &local) == nullptr) return std::string();
    char buffer[20];
    if (strftime(buffer, sizeof(buffer), "%Y-%m-%dT%H:%M:%S", &local) == 0) return std::string();
    int offset = GetLocalOffsetMinutes(bias, daylightBias);
    // The bias counts west of Greenwich, the designator east of it.
    char sign = '-';
    if (offset <= 0) {
      sign = '+';
      offset = -offset;
    }
    char tail[48];
    std::snprintf(tail, sizeof(tail), ".%03d%c%02d:%02d", milliseconds, sign, offset / 60, offset % 60);
    return std::string(buffer) + tail;
  } catch (...) {
    return std::string();
  }
}

std::string ZtFormatDateTime::TimeToTZDString(long time, short bias, short daylightBias) {
  return TimeToTZDString(time, 0, bias, daylightBias);
}

namespace {
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
}  // namespace

int ZtFormatDateTime::UTCStringToTime(std::string text, long* time, int* milliseconds) {
  if (time == nullptr || milliseconds == nullptr) return 0;
  if (text.size() < 19 || text.size() > 32) return 0;
  if (text.size() == 19) text += ".000";
  char buffer[33] = {};
  std::memcpy(buffer, text.data(), text.size());
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char separator = 0;
  char rest[33] = {};
  // Every field has a width, so no value can overflow; the ranges are checked below.
  // NOLINTNEXTLINE(cert-err34-c)
  if (std::sscanf(buffer, "%04d-%02d-%02d%c%02d:%02d:%02d%32s", &year, &month, &day, &separator, &hour,
                  &minute, &second, rest) < 8)
    return 0;
  if (year < 1970 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31 ||
      (separator != 'T' && separator != ' ') || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59)
    return 0;

  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  long days = 0;
  for (int m = 1; m < month; ++m) days += kMonthDays[m - 1];
  // Leap days from 1972 up to the year before, plus this year's once past February.
  long leapDays = year > 1972 ? (year - 1973) / 4 + 1 : 0;
  if (year % 4 == 0 && month >= 3) ++leapDays;
  const long value = static_cast<long>(year - 1970) * 31536000L + (days + day - 1 + leapDays) * 86400L +
                     hour * 3600L + minute * 60L + second;
  *time = value;
  *milliseconds = 0;

  const char* p = rest;
  if (*p == '.') {
    ++p;
    if (!IsDigit(*p)) return 0;
    int ms = 0;
    int scale = 100;
    for (; IsDigit(*p); ++p) {
      if (scale > 0) {
        ms += (*p - '0') * scale;
        scale /= 10;
      }
    }
    *milliseconds = ms;
    if (*p == '\0') return 1;
  }
  if (*p != '+' && *p != '-') return 0;
  const char sign = *p++;
  if (!IsDigit(p[0]) || !IsDigit(p[1])) return 0;
  const int offsetHours = (p[0] - '0') * 10 + (p[1] - '0');
  p += 2;
  int offsetMinutes = 0;
  if (*p == ':') {
    ++p;
    if (!IsDigit(p[0]) || !IsDigit(p[1])) return 0;
    offsetMinutes = (p[0] - '0') * 10 + (p[1] - '0');
    p += 2;
  }
  if (*p != '\0' || offsetHours > 24 || offsetMinutes > 59) return 0;
  const long offset = offsetHours * 3600L + offsetMinutes * 60L;
  *time = sign == '+' ? value - offset : value + offset;
  return 1;
}

int ZtFormatDateTime::UTCStringToTime(std::string text, long* time) {
  int milliseconds = 0;
  return UTCStringToTime(text, time, &milliseconds);
}
