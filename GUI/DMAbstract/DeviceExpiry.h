// DeviceExpiry.h: expiration times of day compared across midnight, and the clock they are read from.
#ifndef ZT_DMABSTRACT_DEVICEEXPIRY_H
#define ZT_DMABSTRACT_DEVICEEXPIRY_H

#include <QTime>

#include <functional>

/// The time of day the device threads compare expirations with; tests give their own.
using ZtTimeOfDayClock = std::function<QTime()>;

namespace ZtExpiry {

constexpr int kDayMs = 24 * 60 * 60 * 1000;
constexpr int kHalfDayMs = kDayMs / 2;

/// Written once a device has been taken offline for expiring; counts as expired at any time and
/// as earlier than any other time.
inline QTime Marker() { return QTime(0, 0, 0, 0); }

/// How far `later` lies after `earlier` on the clock face, 0 to 24 h.
inline int Distance(const QTime& earlier, const QTime& later) {
  const int d = (later.msecsSinceStartOfDay() - earlier.msecsSinceStartOfDay()) % kDayMs;
  return d < 0 ? d + kDayMs : d;
}

/// An expiration up to 12 h in the past counts as passed: a time just after midnight, given
/// shortly before it, still lies ahead. The null time never expires.
inline bool IsExpired(const QTime& expiration, const QTime& now) {
  if (!expiration.isValid()) return false;
  if (expiration == Marker()) return true;
  return Distance(expiration, now) < kHalfDayMs;
}

/// Whether `candidate` moves `current` forward: up to 12 h ahead of it, or any time when
/// `current` is unset or the marker.
inline bool IsLater(const QTime& candidate, const QTime& current) {
  if (!candidate.isValid()) return false;
  if (!current.isValid() || current == Marker()) return candidate != current;
  const int d = Distance(current, candidate);
  return d > 0 && d < kHalfDayMs;
}

}  // namespace ZtExpiry

#endif
