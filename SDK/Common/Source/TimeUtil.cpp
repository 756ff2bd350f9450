// TimeUtil.cpp: conversions of the SDK's UTC date-time text, durations and time ranges.
#include "ApiCommon/TimeUtil.h"

#include "ApiCommon/MkGmTime.h"
#include "ApiCommon/Trace.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace VarnoAPI {

namespace {

const char kFormat[] = "%Y-%m-%dT%H:%M:%S";
constexpr size_t kMaxTextLength = 19;

void Fail(const char* text) { Trace::Write(Trace::ERROR, __FILE__, __LINE__, "%s", text); }

void Note(const char* text) { Trace::Write(Trace::INFO, __FILE__, __LINE__, "%s", text); }

// mkgmtime answers -1 both for fields that name no time and for the second
// before 1970; only the first is a failure.
bool ToUtcSeconds(tm& fields, time_t& out) {
  out = mkgmtime(&fields);
  if (out != -1) return true;
  return fields.tm_year == 69 && fields.tm_mon == 11 && fields.tm_mday == 31 && fields.tm_hour == 23 &&
         fields.tm_min == 59 && fields.tm_sec == 59;
}

bool Format(tm* time, std::string& out) {
  if (!time) {
    Fail("Invalid Arguments\n");
    return false;
  }
  char text[100];
  const size_t length = std::strftime(text, sizeof text, kFormat, time);
  if (length == 0) {
    Fail("Error formatting time string\n");
    return false;
  }
  out.assign(text, length);
  return true;
}

bool FormatSeconds(time_t seconds, std::string& out) {
  tm fields;
  if (!gmtime_r(&seconds, &fields)) {
    Fail("Error converting time_t to struct tm\n");
    return false;
  }
  return Format(&fields, out);
}

bool LastSeconds(std::string& start, std::string& end, unsigned long long seconds) {
  if (seconds == 0) {
    Fail("Invalid Arguments\n");
    Fail("Error getting last hour\n");
    return false;
  }
  if (!FormatSeconds(std::time(nullptr), end) ||
      !FormatSeconds(std::time(nullptr) - static_cast<time_t>(seconds), start)) {
    Fail("Error converting times to string\n");
    Fail("Error getting last hour\n");
    return false;
  }
  return true;
}

}  // namespace

bool TimeUtil::TimeToString(tm* time, std::string& out) {
  if (Format(time, out)) return true;
  Fail("Error converting time to string\n");
  return false;
}

bool TimeUtil::TimeToString(long time, std::string& out) {
  if (FormatSeconds(static_cast<time_t>(time), out)) return true;
  Fail("Error converting time to string\n");
  return false;
}

bool TimeUtil::TimeToString(timeval* time, std::string& out) {
  if (time && FormatSeconds(time->tv_sec, out)) return true;
  if (!time) Fail("Invalid Arguments\n");
  Fail("Error converting time to string\n");
  return false;
}

bool TimeUtil::StringToTime(std::string text, tm& out) {
  const char* reason = nullptr;
  if (text.empty()) {
    reason = "Invalid Arguments\n";
  } else {
    std::memset(&out, 0, sizeof out);
    const size_t fraction = text.find('.');
    if (fraction != std::string::npos) text.erase(fraction);
    if (text.size() > kMaxTextLength) {
      reason = "Invalid time format\n";
    } else if (!strptime(text.c_str(), kFormat, &out)) {
      reason = "Could not parse time string\n";
    }
  }
  if (!reason) return true;
  Fail(reason);
  Fail("Error converting time to string\n");
  return false;
}

bool TimeUtil::StringToTime(std::string text, long& out) {
  tm fields;
  if (!StringToTime(std::move(text), fields)) return false;
  time_t seconds;
  if (!ToUtcSeconds(fields, seconds)) {
    Fail("Could not parse time string\n");
    Fail("Error converting time to string\n");
    return false;
  }
  out = static_cast<long>(seconds);
  return true;
}

bool TimeUtil::StringToTime(std::string text, timeval& out) {
  std::memset(&out, 0, sizeof out);
  long seconds;
  if (!StringToTime(std::move(text), seconds)) return false;
  out.tv_sec = seconds;
  return true;
}

bool TimeUtil::LastXSeconds(std::string& start, std::string& end, unsigned seconds) {
  return LastSeconds(start, end, seconds);
}

// Minutes and hours are scaled in 64 bits: a large count must not wrap into
// a short range.
bool TimeUtil::LastXMins(std::string& start, std::string& end, unsigned minutes) {
  return LastSeconds(start, end, minutes * 60ULL);
}

bool TimeUtil::LastXHours(std::string& start, std::string& end, unsigned hours) {
  return LastSeconds(start, end, hours * 3600ULL);
}

bool TimeUtil::Duration(long start, long end, float& out) {
  out = static_cast<float>(std::difftime(static_cast<time_t>(end), static_cast<time_t>(start)));
  Trace::Write(Trace::INFO, __FILE__, __LINE__, "Start: %ld, end %ld\n", start, end);
  if (out > 0) return true;
  Note("Calculated duration is negative\n");
  return false;
}

bool TimeUtil::Duration(tm* start, tm* end, float& out) {
  if (!start || !end) {
    Fail("Invalid Arguments\n");
    Fail("Error calculating duration\n");
    return false;
  }
  time_t from;
  time_t to;
  if (!ToUtcSeconds(*start, from) || !ToUtcSeconds(*end, to)) {
    Fail("Error calculating duration\n");
    return false;
  }
  return Duration(static_cast<long>(from), static_cast<long>(to), out);
}

bool TimeUtil::Duration(std::string start, std::string end, float& out) {
  if (start.empty() || end.empty()) {
    Fail("Invalid Arguments\n");
    return false;
  }
  tm from;
  tm to;
  if (!StringToTime(std::move(start), from) || !StringToTime(std::move(end), to)) {
    Fail("Error converting string to time\n");
    Fail("Error calculating duration\n");
    return false;
  }
  return Duration(&from, &to, out);
}

bool TimeUtil::Duration(timeval* a, timeval* b, float& out) {
  if (!a || !b) {
    Fail("Invalid Arguments\n");
    return false;
  }
  timeval delta;
  if (!DeltaTime(*a, *b, delta)) {
    Note("Calculated duration is negative\n");
    return false;
  }
  out =
      static_cast<float>(static_cast<double>(delta.tv_sec) + static_cast<double>(delta.tv_usec) / 1000000.0);
  return true;
}

bool TimeUtil::DeltaTime(timeval x, timeval y, timeval& out) {
  if (x.tv_usec < y.tv_usec) {
    const long n = (y.tv_usec - x.tv_usec) / 1000000 + 1;
    y.tv_sec += n;
    y.tv_usec -= n * 1000000;
  }
  if (x.tv_usec - y.tv_usec > 1000000) {
    const long n = (x.tv_usec - y.tv_usec) / 1000000;
    y.tv_usec += n * 1000000;
    y.tv_sec -= n;
  }
  out.tv_sec = x.tv_sec - y.tv_sec;
  out.tv_usec = x.tv_usec - y.tv_usec;
  return x.tv_sec > y.tv_sec || (x.tv_sec == y.tv_sec && x.tv_usec >= y.tv_usec);
}

bool TimeUtil::GetTimePosition(std::string start, std::string end, float offset, std::string& out) {
  const char* reason = nullptr;
  long from = 0;
  long to = 0;
  if (start.empty() || end.empty()) {
    reason = "Invalid Arguments\n";
  } else if (!StringToTime(std::move(start), from) || !StringToTime(std::move(end), to)) {
    reason = "Error converting string to time\n";
  } else {
    // An offset that is no number, or beyond any time, lies after every end.
    const double whole = std::trunc(static_cast<double>(offset));
    const double position = static_cast<double>(from) + whole;
    if (std::isnan(whole) || position > static_cast<double>(to)) {
      reason = "Position is greater than end time!!\n";
    } else if (position < static_cast<double>(std::numeric_limits<long>::min()) / 2 ||
               !TimeToString(from + static_cast<long>(whole), out)) {
      reason = "Error converting position time to string\n";
    }
  }
  if (!reason) return true;
  Fail(reason);
  Fail("Error getting last X seconds\n");
  return false;
}

}  // namespace VarnoAPI
