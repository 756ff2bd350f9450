// ZtFormatDateTime.h: time texts of the wire and of files (ISO 8601 with zone designators), and back.
#ifndef ZT_SYSTEM_ZTFORMATDATETIME_H
#define ZT_SYSTEM_ZTFORMATDATETIME_H

#include "ZtRuntimeExport.h"

#include <time.h>

#include <string>

/// Static conversions between times (seconds since 1970 UTC) and texts. A
/// zone is a bias and a daylight bias in minutes, positive west: local time
/// is UTC minus (bias minus daylight bias) minutes. The process's own time
/// zone is never consulted. Nothing throws: formatting failures give the
/// empty string, parsing failures 0.
class ZTRUNTIME_EXPORT ZtFormatDateTime {
 public:
  /// Day shift (-1, 0, 1) when a local time of day is moved to UTC by adding `bias`.
  static int GetUtcDayOffset(int hours, int minutes, int bias);
  /// Day shift when a UTC time of day is moved to local time.
  static int GetLocalDayOffset(int hours, int minutes, int bias);
  static int GetLocalOffsetMinutes(short bias, short daylightBias);
  static int GetLocalOffsetSeconds(short bias, short daylightBias);

  /// Broken-down local time of `*time` in the zone; null (with `*result`
  /// zero-filled) for a null time, null for a null `result`.
  static struct tm* localtime(const long* time, short bias, short daylightBias, struct tm* result);

  static std::string TimeToFormatString(std::string format, const struct tm* time);
  static std::string TimeToFormatString(std::string format, long time, short bias, short daylightBias);

  /// "YYYY-MM-DDThh:mm:ss.mmm" of UTC; empty for milliseconds above 999.
  static std::string TimeToUTCString(long time, int milliseconds);
  static std::string TimeToUTCString(long time);

  /// "YYYY-MM-DDThh:mm:ss.mmm+hh:mm" of the local time in the zone.
  static std::string TimeToTZDString(long time, int milliseconds, short bias, short daylightBias);
  static std::string TimeToTZDString(long time, short bias, short daylightBias);

  /// Parses "YYYY-MM-DD[T ]hh:mm:ss[.fff][(+|-)hh[:mm]]" (years 1970 to
  /// 2099, no "Z"); 1 parsed, 0 not. The outputs are written before the
  /// zone offset is read, so a refused offset leaves them partly filled.
  static int UTCStringToTime(std::string text, long* time, int* milliseconds);
  static int UTCStringToTime(std::string text, long* time);
};

#endif
