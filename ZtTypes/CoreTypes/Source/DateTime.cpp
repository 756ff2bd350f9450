// DateTime.cpp: the framework's time stamp and its texts.
#include "System/DateTime.h"

#include "System/RkThrow.h"
#include "System/ZtFormatDateTime.h"
#include "System/ZtResult.h"

#include <sys/time.h>

namespace ZENTORR {

namespace {
const char kSrc[] = "Source/DateTime";
// Throw point of a refused time; peers and support tools know it.
const unsigned kLineSetValueNull = 73;
}  // namespace

DateTime::DateTime() : m_value() { ResetValue(); }

DateTime::~DateTime() {}

void DateTime::SetValue(TIME_INFO* info) {
  if (info == nullptr) RkThrowInvalidArg("dateTime", "DateTime::SetValue", kLineSetValueNull, kSrc);
  m_value = *info;
}

void DateTime::GetValue(TIME_INFO* info) {
  if (info != nullptr) *info = m_value;
}

void DateTime::ResetValue() {
  try {
    timeval now = {};
    if (gettimeofday(&now, nullptr) != 0) return;
    // The offset comes from the C library's zone rules for this very
    // instant: the process's `ftime` reports no zone at all.
    tm local = {};
    RK_INT16 zone = 0;
    RK_INT16 dst = 0;
    if (localtime_r(&now.tv_sec, &local) != nullptr) {
      // Only the difference timezone - dstflag is the source offset; the
      // daylight part is given as the usual hour.
      dst = local.tm_isdst > 0 ? 60 : 0;
      zone = static_cast<RK_INT16>(-local.tm_gmtoff / 60 + dst);
    }
    m_value.timezone = zone;
    m_value.dstflag = dst;
    m_value.time = now.tv_sec;
    m_value.microtm = static_cast<RK_UINT32>(now.tv_usec);
  } catch (...) {
  }
}

std::string DateTime::GetValueAsUTCString() const {
  return ZtFormatDateTime::TimeToUTCString(m_value.time, static_cast<int>(m_value.microtm / 1000u));
}

int DateTime::SetValueFromUTCString(std::string text) {
  long seconds = 0;
  int milliseconds = 0;
  const int parsed = ZtFormatDateTime::UTCStringToTime(text, &seconds, &milliseconds);
  if (parsed == 0) return 0;
  m_value.time = seconds;
  m_value.microtm = static_cast<RK_UINT32>(milliseconds) * 1000u;
  m_value.timezone = 0;
  m_value.dstflag = 0;
  return parsed;
}

std::string DateTime::GetValueAsSourceTimeString() {
  return ZtFormatDateTime::TimeToTZDString(m_value.time, static_cast<int>(m_value.microtm / 1000u),
                                           m_value.timezone, m_value.dstflag);
}

std::string DateTime::SourceTimeToFormatString(std::string format) {
  try {
    return ZtFormatDateTime::TimeToFormatString(format, m_value.time, m_value.timezone, m_value.dstflag);
  } catch (...) {
    return std::string();
  }
}

std::string DateTime::UTCTimeToFormatString(std::string format) {
  try {
    return ZtFormatDateTime::TimeToFormatString(format, m_value.time, 0, 0);
  } catch (...) {
    return std::string();
  }
}

std::string DateTime::LocalTimeToFormatString(std::string format) {
  try {
    tm local = {};
    if (localtime_r(&m_value.time, &local) == nullptr) return std::string();
    return ZtFormatDateTime::TimeToFormatString(format, &local);
  } catch (...) {
    return std::string();
  }
}

int DateTime::GetUTCTime(tm* out, int* micro) {
  if (gmtime_r(&m_value.time, out) == nullptr) return 0;
  *micro = static_cast<int>(m_value.microtm);
  return 1;
}

int DateTime::GetUTCTime(tm* out) {
  int micro = 0;
  return GetUTCTime(out, &micro);
}

int DateTime::GetSourceTime(tm* out, int* micro) {
  try {
    const time_t local = m_value.time - 60 * static_cast<time_t>(GetSourceOffsetMinutes());
    if (gmtime_r(&local, out) == nullptr) return 0;
    *micro = static_cast<int>(m_value.microtm);
    return 1;
  } catch (...) {
    return 0;
  }
}

int DateTime::GetSourceTime(tm* out) {
  int micro = 0;
  return GetSourceTime(out, &micro);
}

int DateTime::GetSourceOffsetMinutes() {
  return static_cast<int>(m_value.timezone) - static_cast<int>(m_value.dstflag);
}

}  // namespace ZENTORR
