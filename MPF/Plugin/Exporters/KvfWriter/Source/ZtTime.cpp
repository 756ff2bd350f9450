// ZtTime.cpp: the time value's arithmetic, comparisons, glibc conversions and texts.
#include "KvfWriter/ZtTime.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/time.h>

namespace {

bool FitsInt(long long value) { return value >= INT_MIN && value <= INT_MAX; }

// The seconds broken down as local time; false when glibc cannot.
bool Local(int seconds, tm& fields) {
  const time_t t = seconds;
  return localtime_r(&t, &fields) != nullptr;
}

std::string Format(const char* format, const tm& fields) {
  char text[96];
  const size_t n = strftime(text, sizeof text, format, &fields);
  return std::string(text, n);
}

const char* kUtcFormat = "%Y-%m-%dT%H:%M:%S";

}  // namespace

CZtTime::CZtTime() : m_seconds(0), m_nanoseconds(0), m_zone(0), m_dstOffset(0) {}

CZtTime::CZtTime(const long& seconds) : CZtTime() {
  // A count beyond 32 bits would wrap: it is taken only in range.
  if (FitsInt(seconds)) m_seconds = static_cast<int>(seconds);
}

CZtTime::CZtTime(const CZtTime& other) : CZtTime() { Copy(other); }

CZtTime::~CZtTime() = default;

void CZtTime::Copy(const CZtTime& other) {
  m_seconds = other.m_seconds;
  m_nanoseconds = other.m_nanoseconds;
  m_zone = other.m_zone;
  m_dstOffset = other.m_dstOffset;
}

CZtTime& CZtTime::operator=(const CZtTime& other) {
  if (this != &other) Copy(other);
  return *this;
}

void CZtTime::SetToZero() {
  m_seconds = 0;
  m_nanoseconds = 0;
  m_zone = 0;
  m_dstOffset = 0;
}

void CZtTime::SetTimeFix(int& seconds, int& fraction) {
  if (seconds < 0 && fraction > 0)
    fraction = -fraction;
  else if (seconds > 0 && fraction < 0)
    seconds = -seconds;
}

namespace {

// Seconds and a fraction of `unit` parts of a second into seconds and nanoseconds.
void SetWithUnit(int& outSeconds, int& outNanoseconds, int seconds, int fraction, int unit, int scale) {
  long long s = seconds;
  long long f = fraction;
  if (f >= unit || f <= -unit) {
    s += f / unit;
    f %= unit;
  }
  outSeconds = static_cast<int>(s);
  outNanoseconds = static_cast<int>(f * scale);
}

}  // namespace

void CZtTime::SetTimeSecondsNanoseconds(int seconds, int nanoseconds) {
  SetTimeFix(seconds, nanoseconds);
  SetWithUnit(m_seconds, m_nanoseconds, seconds, nanoseconds, 1000000000, 1);
}

void CZtTime::SetTimeSecondsMicroseconds(int seconds, int microseconds) {
  SetTimeFix(seconds, microseconds);
  SetWithUnit(m_seconds, m_nanoseconds, seconds, microseconds, 1000000, 1000);
}

void CZtTime::SetTimeSecondsMilliseconds(int seconds, int milliseconds) {
  SetTimeFix(seconds, milliseconds);
  SetWithUnit(m_seconds, m_nanoseconds, seconds, milliseconds, 1000, 1000000);
}

void CZtTime::FixupTime(CZtTime& t) {
  if (t.m_nanoseconds > 999999999) {
    t.m_seconds += t.m_nanoseconds / 1000000000;
    t.m_nanoseconds %= 1000000000;
    return;
  }
  if (t.m_nanoseconds < -999999999) {
    t.m_seconds += t.m_nanoseconds / 1000000000;
    t.m_nanoseconds %= 1000000000;
  }
  if (t.m_seconds > 0 && t.m_nanoseconds < 0) {
    t.m_nanoseconds += 1000000000;
    t.m_seconds -= 1;
  } else if (t.m_seconds < 0 && t.m_nanoseconds > 0) {
    t.m_seconds += 1;
    t.m_nanoseconds -= 1000000000;
  }
}

void CZtTime::GetTimeSecondsNanoseconds(int& seconds, int& nanoseconds) const {
  seconds = m_seconds;
  nanoseconds = m_nanoseconds;
}

void CZtTime::GetTimeSecondsMicroseconds(int& seconds, int& microseconds) const {
  seconds = m_seconds;
  microseconds = m_nanoseconds / 1000;
}

void CZtTime::GetTimeSecondsMilliseconds(int& seconds, int& milliseconds) const {
  seconds = m_seconds;
  milliseconds = m_nanoseconds / 1000000;
}

int CZtTime::GetTimeMilliseconds(int& milliseconds) const {
  const int m = m_nanoseconds / 1000000;
  const long long absM = m < 0 ? -static_cast<long long>(m) : m;
  const long long absS = m_seconds < 0 ? -static_cast<long long>(m_seconds) : m_seconds;
  if ((2147483647ll - absM) / 1000 < absS) {
    milliseconds = 0;
    return 0;
  }
  milliseconds = m_seconds * 1000 + m;
  return 1;
}

void CZtTime::SetTimeZoneAndDaylightSavingOffset(short zone, short offset) {
  m_zone = zone;
  m_dstOffset = offset;
}

void CZtTime::GetTimeZoneAndDaylightSavingOffset(short& zone, short& offset) {
  zone = m_zone;
  offset = m_dstOffset;
}

void CZtTime::SetTimeZoneAndDaylightSavingFlag(short zone, int flag) {
  m_zone = zone;
  m_dstOffset = flag != 0 ? PrivateGetLocalDstOffset() : static_cast<short>(0);
}

void CZtTime::GetTimeZoneAndDaylightSavingFlag(short& zone, int& flag) {
  zone = m_zone;
  flag = m_dstOffset != 0 ? 1 : 0;
}

short CZtTime::PrivateGetLocalDstOffset() { return 0; }

void CZtTime::GetLocalTimeZoneAndDaylightSavingOffset(short& zone, short& offset, int seconds) {
  time_t t = seconds;
  if (t == 0) t = time(nullptr);
  tm fields{};
  zone = 0;
  offset = 0;
  if (localtime_r(&t, &fields) == nullptr) return;
  // tm_gmtoff includes daylight saving; the zone is the standard part, minutes west.
  const long dst = fields.tm_isdst > 0 ? 60 : 0;
  zone = static_cast<short>(-(fields.tm_gmtoff / 60 - dst));
  offset = static_cast<short>(dst);
}

void CZtTime::GetCurrentLocalTimeZoneAndDaylightSavingOffset(short& zone, short& offset) {
  GetLocalTimeZoneAndDaylightSavingOffset(zone, offset, 0);
}

void CZtTime::GetCurrentLocalTimeZoneAndDaylightSavingFlag(short& zone, int& flag) {
  short offset = 0;
  GetCurrentLocalTimeZoneAndDaylightSavingOffset(zone, offset);
  flag = offset != 0 ? 1 : 0;
}

int CZtTime::Set(const timeb& time) {
  if (!FitsInt(time.time)) return 0;
  SetTimeSecondsMilliseconds(static_cast<int>(time.time), time.millitm);
  SetTimeZoneAndDaylightSavingFlag(time.timezone, time.dstflag);
  return 1;
}

void CZtTime::Get(timeb& time) {
  time.time = m_seconds;
  time.millitm = static_cast<unsigned short>(m_nanoseconds / 1000000);
  time.timezone = m_zone;
  time.dstflag = m_dstOffset != 0 ? 1 : 0;
}

void CZtTime::FTime(timeb& time) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tzset();
  tm fields{};
  localtime_r(&now.tv_sec, &fields);
  time.time = now.tv_sec;
  time.millitm = static_cast<unsigned short>(now.tv_nsec / 1000000);
  time.dstflag = static_cast<short>(fields.tm_isdst > 0 ? 1 : 0);
  time.timezone = static_cast<short>(timezone / 60);
}

CZtTime CZtTime::operator+(const CZtTime& other) const {
  CZtTime sum(*this);
  sum.m_seconds += other.m_seconds;
  sum.m_nanoseconds += other.m_nanoseconds;
  sum.FixupTime(sum);
  return sum;
}

CZtTime CZtTime::operator-(const CZtTime& other) const {
  CZtTime difference(*this);
  difference.m_seconds -= other.m_seconds;
  difference.m_nanoseconds -= other.m_nanoseconds;
  difference.FixupTime(difference);
  return difference;
}

CZtTime& CZtTime::operator+=(const CZtTime& other) {
  *this = *this + other;
  return *this;
}

CZtTime& CZtTime::operator-=(const CZtTime& other) {
  *this = *this - other;
  return *this;
}

void CZtTime::AddSeconds(int seconds) {
  CZtTime step;
  step.SetTimeSecondsMilliseconds(seconds, 0);
  *this += step;
}

void CZtTime::AddMilliseconds(int milliseconds) {
  CZtTime step;
  step.SetTimeSecondsMilliseconds(0, milliseconds);
  *this += step;
}

bool CZtTime::operator==(const CZtTime& other) const {
  return m_seconds == other.m_seconds && m_nanoseconds == other.m_nanoseconds;
}
bool CZtTime::operator!=(const CZtTime& other) const { return !(*this == other); }
bool CZtTime::operator<(const CZtTime& other) const {
  return m_seconds != other.m_seconds ? m_seconds < other.m_seconds : m_nanoseconds < other.m_nanoseconds;
}
bool CZtTime::operator<=(const CZtTime& other) const { return !(other < *this); }
bool CZtTime::operator>(const CZtTime& other) const { return other < *this; }
bool CZtTime::operator>=(const CZtTime& other) const { return !(*this < other); }

void CZtTime::AppendFractionalSeconds(std::string& text) {
  if (text.empty()) return;
  char fraction[24];
  snprintf(fraction, sizeof fraction, ".%03d", m_nanoseconds / 1000000);
  text += fraction;
}

void CZtTime::ToString(std::string& text, ZTTIME_STRING_FORMAT format, int unused1, int unused2) {
  text.clear();
  switch (format) {
    case ZTTIME_STRING_FORMAT_12_HOUR_TIME_DATE: {
      std::string time, date;
      ToString(time, ZTTIME_STRING_FORMAT_12_HOUR_TIME, unused1, unused2);
      ToString(date, ZTTIME_STRING_FORMAT_DATE, unused1, unused2);
      text = time + " " + date;
      return;
    }
    case ZTTIME_STRING_FORMAT_DATE_YEAR_MONTH_DAY_24_HOUR_TIME: {
      std::string time;
      ToString(text, ZTTIME_STRING_FORMAT_DATE_YEAR_MONTH_DAY, unused1, unused2);
      ToString(time, ZTTIME_STRING_FORMAT_24_HOUR_TIME, unused1, unused2);
      if (!text.empty() && !time.empty()) text += "  " + time;
      return;
    }
    case ZTTIME_STRING_FORMAT_24_HOUR_TIME:
    case ZTTIME_STRING_FORMAT_12_HOUR_TIME:
    case ZTTIME_STRING_FORMAT_DATE:
    case ZTTIME_STRING_FORMAT_DATE_YEAR_MONTH_DAY:
    case ZTTIME_STRING_FORMAT_ISO_TZD:
      break;
    default:
      return;
  }
  tm fields{};
  if (!Local(m_seconds, fields)) return;
  switch (format) {
    case ZTTIME_STRING_FORMAT_24_HOUR_TIME:
      text = Format("%H:%M:%S", fields);
      break;
    case ZTTIME_STRING_FORMAT_12_HOUR_TIME:
      text = Format("%I:%M:%S %p", fields);
      break;
    case ZTTIME_STRING_FORMAT_DATE:
      text = Format("%m/%d/%Y", fields);
      break;
    case ZTTIME_STRING_FORMAT_DATE_YEAR_MONTH_DAY:
      text = Format("%Y-%m-%d", fields);
      break;
    default: {
      // ISO 8601 with the zone designator of the local time.
      text = Format("%Y-%m-%dT%H:%M:%S", fields);
      const long offset = fields.tm_gmtoff / 60;
      const long magnitude = offset < 0 ? -offset : offset;
      char zone[48];
      snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
      text += zone;
      break;
    }
  }
}

int CZtTime::GetTimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (!FitsInt(now.tv_sec)) return 0;
  m_seconds = static_cast<int>(now.tv_sec);
  m_nanoseconds = static_cast<int>(now.tv_nsec);
  return 1;
}

int CZtTime::GetLocalTimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm fields{};
  if (localtime_r(&now.tv_sec, &fields) == nullptr) return 0;
  const long long local = static_cast<long long>(now.tv_sec) + fields.tm_gmtoff;
  if (!FitsInt(local)) return 0;
  m_seconds = static_cast<int>(local);
  m_nanoseconds = static_cast<int>(now.tv_nsec);
  return 1;
}

void CZtTime::GetUTC(std::string& text) {
  const time_t t = m_seconds;
  tm fields{};
  text.clear();
  if (gmtime_r(&t, &fields) != nullptr) text = Format(kUtcFormat, fields);
}

int CZtTime::SetUTC(std::string text) {
  const size_t fraction = text.find('.');
  if (fraction != std::string::npos) text.erase(fraction);
  if (text.empty() || text.size() > 19) return 0;
  tm fields{};
  const char* end = strptime(text.c_str(), kUtcFormat, &fields);
  if (end == nullptr || *end != '\0') return 0;
  const tm asRead = fields;
  const time_t t = timegm(&fields);
  // timegm moves fields that name no real time (day 31 of a 30-day month).
  if (fields.tm_mday != asRead.tm_mday || fields.tm_mon != asRead.tm_mon ||
      fields.tm_hour != asRead.tm_hour || fields.tm_min != asRead.tm_min || fields.tm_sec != asRead.tm_sec ||
      !FitsInt(t))
    return 0;
  m_seconds = static_cast<int>(t);
  m_nanoseconds = 0;
  return 1;
}
