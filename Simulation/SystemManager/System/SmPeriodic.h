// SmPeriodic.h: a thread that runs one step every period, from Start to Stop.
#ifndef ZT_SYSTEMMANAGER_SMPERIODIC_H
#define ZT_SYSTEMMANAGER_SMPERIODIC_H

#include "SmCoreExport.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sm {

/// Runs `step` every period on a thread of its own, from Start to Stop
/// (joined there and by the destructor). The step runs without the
/// thread's lock, so Stop never waits for more than the step under way.
class SMCORE_EXPORT SmPeriodic {
 public:
  SmPeriodic(std::chrono::milliseconds period, std::function<void()> step);
  ~SmPeriodic();
  SmPeriodic(const SmPeriodic&) = delete;
  SmPeriodic& operator=(const SmPeriodic&) = delete;

  /// Starts the thread unless it runs already.
  void Start();
  /// Ends the thread; whether one ran (and was joined here).
  bool Stop();

 private:
  std::chrono::milliseconds m_period;
  std::function<void()> m_step;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace sm

#endif
