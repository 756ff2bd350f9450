// SmLapse.h: the registry's lapse at run time: a thread that takes lapsed trees offline.
#ifndef ZT_SYSTEMMANAGER_SMLAPSE_H
#define ZT_SYSTEMMANAGER_SMLAPSE_H

#include "SmCoreExport.h"
#include "System/SmPeriodic.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace sm {

class SmRegistry;

/// Calls the registry's Lapse with the clock's time every period, on a
/// thread of its own from Start to Stop (joined there and by the
/// destructor). The clock is the caller's, so that tests need not wait.
/// Stop writes the renewals the registry kept since the last check.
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
  // Last: its thread ends before the members it reads go.
  SmPeriodic m_ticker;
};

}  // namespace sm

#endif
