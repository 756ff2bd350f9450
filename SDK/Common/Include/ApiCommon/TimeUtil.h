// TimeUtil.h: the SDK's date-time text "%Y-%m-%dT%H:%M:%S" (UTC), time_t, tm and timeval.
#ifndef APICOMMON_TIMEUTIL_H
#define APICOMMON_TIMEUTIL_H

#include "ApiCommonExport.h"

#include <ctime>
#include <string>
#include <sys/time.h>

namespace VarnoAPI {

/// Conversions between the SDK's date-time text, time_t, struct tm and
/// timeval, always in UTC. Nothing throws: a failure is false, with the
/// reason traced at ERROR.
class APICOMMON_EXPORT TimeUtil {
 public:
  static bool TimeToString(tm* time, std::string& out);
  /// The seconds taken as UTC.
  static bool TimeToString(long time, std::string& out);
  /// The seconds taken as UTC; the microseconds are ignored.
  static bool TimeToString(timeval* time, std::string& out);

  /// A fraction of a second after the first "." is dropped; what is left must
  /// be at most 19 characters and match the date-time format.
  static bool StringToTime(std::string text, tm& out);
  /// Also false when the fields name no real time (day 31 of a 30-day month).
  static bool StringToTime(std::string text, long& out);
  static bool StringToTime(std::string text, timeval& out);

  /// The range of the last N seconds (minutes, hours) that ends now.
  static bool LastXSeconds(std::string& start, std::string& end, unsigned seconds);
  static bool LastXMins(std::string& start, std::string& end, unsigned minutes);
  static bool LastXHours(std::string& start, std::string& end, unsigned hours);

  /// Seconds from start to end; false (the value still set) when 0 or less.
  static bool Duration(long start, long end, float& out);
  static bool Duration(tm* start, tm* end, float& out);
  static bool Duration(std::string start, std::string end, float& out);
  /// Seconds by which a lies after b; false only when that is negative.
  static bool Duration(timeval* a, timeval* b, float& out);

  /// out = x - y with the microseconds carried; true when x >= y.
  static bool DeltaTime(timeval x, timeval y, timeval& out);

  /// The text of start plus offset seconds (truncated toward zero); false
  /// when that lies after end.
  static bool GetTimePosition(std::string start, std::string end, float offset, std::string& out);
};

}  // namespace VarnoAPI

#endif
