// RefusalLog.h: which refusals of a peer address are said in the log, so that a peer refused at every
// read fills neither the log nor our memory.
#ifndef ZT_PLATFORM_UPNPSDK_REFUSALLOG_H
#define ZT_PLATFORM_UPNPSDK_REFUSALLOG_H

#include "Deadline.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace upnpsdk {

/// One line per address per interval, for a bounded number of addresses:
/// when the table is full of addresses logged within the interval, a new
/// address is not logged until one of them is due again. Not thread-safe.
class RefusalLog {
 public:
  RefusalLog(Clock::duration interval, size_t maxAddresses) : m_interval(interval), m_max(maxAddresses) {}

  /// Whether the refusal of `addr` at `now` is to be logged (and then noted).
  bool ShouldLog(uint32_t addr, Deadline now) {
    auto it = m_last.find(addr);
    if (it != m_last.end()) {
      if (now - it->second < m_interval) return false;
      it->second = now;
      return true;
    }
    if (m_last.size() >= m_max) {
      for (auto old = m_last.begin(); old != m_last.end();) {
        if (now - old->second >= m_interval)
          old = m_last.erase(old);
        else
          ++old;
      }
      if (m_last.size() >= m_max) return false;
    }
    m_last.emplace(addr, now);
    return true;
  }
  void Clear() { m_last.clear(); }

 private:
  Clock::duration m_interval;
  size_t m_max;
  std::unordered_map<uint32_t, Deadline> m_last;
};

}  // namespace upnpsdk

#endif
