// SmLapse.h: the registry's lapse at run time: a thread that takes lapsed trees offline.
#ifndef ZT_SYSTEMMANAGER_SMLAPSE_H
#define ZT_SYSTEMMANAGER_SMLAPSE_H

#include "SmCoreExport.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace sm {

class SmRegistry;

/// Calls the registry's Lapse with the clock's time every period, on a
/// thread of its own from Start to Stop (joined there and by the
/// destructor). The clock is the caller's, so that tests need not wait.
class SMCORE_EXPORT SmLapseTimer {
 public:
  using Clock = std::function<std::int64_t()>;

  SmLapseTimer(std::shared_ptr<SmRegistry> registry, Clock clock, std::chrono::milliseconds period);
  ~SmLapseTimer();
  SmLapseTimer(const SmLapseTimer&) = delete;
  SmLapseTimer& operator=(const SmLapseTimer&) = delete;

  void Start();
  void Stop();
  /// One check now: how many devices went offline (0 when the store failed,
  /// which is logged).
  int Check();

 private:
  std::shared_ptr<SmRegistry> m_registry;
  Clock m_clock;
  std::chrono::milliseconds m_period;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace sm

#endif
