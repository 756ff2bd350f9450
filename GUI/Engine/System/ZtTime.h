// ZtTime.h: a time value of whole seconds and a sub-second part, as the export code orders the two
// ends of an export.
#ifndef ZT_GUIENGINE_ZTTIME_H
#define ZT_GUIENGINE_ZTTIME_H

#include <cstdint>

/// Seconds since 1970 (in the time base the producer chose: the tile gives local time) and the
/// microseconds of the second.
class CZtTime {
 public:
  CZtTime() = default;
  CZtTime(std::int64_t seconds, std::int64_t microseconds)
      : m_seconds(seconds), m_microseconds(microseconds) {}

  std::int64_t Seconds() const { return m_seconds; }
  std::int64_t Microseconds() const { return m_microseconds; }
  void Set(std::int64_t seconds, std::int64_t microseconds) {
    m_seconds = seconds;
    m_microseconds = microseconds;
  }

  /// True when this value is later: the seconds first, then the part of the second.
  bool operator>(const CZtTime& other) const {
    if (m_seconds != other.m_seconds) return m_seconds > other.m_seconds;
    return m_microseconds > other.m_microseconds;
  }
  bool operator==(const CZtTime& other) const {
    return m_seconds == other.m_seconds && m_microseconds == other.m_microseconds;
  }

 private:
  std::int64_t m_seconds = 0;
  std::int64_t m_microseconds = 0;
};

#endif
