// FakeClock.h: runs an event timer (or the watchdog on one) on a virtual clock for tests.
#ifndef ZTTESTING_FAKECLOCK_H
#define ZTTESTING_FAKECLOCK_H

#include "System/RkWatchdogStrober.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <type_traits>

namespace zttest {

/// Virtual seconds for a timer thread: `Advance` moves them; the thread's
/// waits end when the virtual deadline is reached or the timer is
/// signalled. `Settle` waits (bounded) until the thread has scanned at the
/// current virtual time and sleeps with nothing due, so that tests can
/// check what fired without real waiting. Shared by FakeClock and the clock
/// hooks of timers a test cannot subclass.
class VirtualClock {
 public:
  explicit VirtualClock(long start) : m_now(start), m_lastScan(start) {}

  long Now() const { return m_now.load(); }
  void Advance(long seconds) { m_now += seconds; }

  /// The clock hook: the current time, noted as the last scan's when read
  /// for fire times.
  long Scan(int forFireTimes) const {
    const long now = m_now.load();
    if (forFireTimes != 0) m_lastScan.store(now);
    return now;
  }
  /// The virtual deadline of a wait of `seconds` (0: `infinite`) from the last scan.
  long Deadline(long seconds, long infinite) const {
    return m_lastScan.load() + (seconds != 0 ? seconds : infinite);
  }

  /// The wait hook, on the timer thread with the timer's lock held once:
  /// waits until `target`, a signal (`condWait(realDeadline)` answers false),
  /// `stopped()` or Settle's poke. True when the target was reached.
  template <typename Stopped, typename CondWait>
  bool WaitUntil(long target, Stopped&& stopped, CondWait&& condWait) {
    {
      std::lock_guard<std::mutex> lock(m_stateLock);
      m_target = target;
      m_idle = true;
      ++m_entries;
    }
    bool timedOut = true;
    bool poked = false;
    while (m_now.load() < target) {
      // A stop's signal may come between two slices and be missed;
      // the flag is not.
      if (stopped()) {
        timedOut = false;
        poked = true;
        break;
      }
      if (m_poke.exchange(false)) {
        timedOut = false;
        poked = true;
        break;
      }
      timespec slice = {};
      clock_gettime(CLOCK_REALTIME, &slice);
      slice.tv_nsec += 2 * 1000 * 1000;
      if (slice.tv_nsec >= 1000 * 1000 * 1000) {
        slice.tv_nsec -= 1000 * 1000 * 1000;
        ++slice.tv_sec;
      }
      if (!condWait(&slice)) {
        timedOut = false;
        break;
      }
    }
    if (!poked) ++m_wakeups;
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_idle = false;
    return timedOut;
  }

  /// True when the timer thread came to rest within `seconds` real seconds.
  bool Settle(int seconds = 5) {
    // The thread is asked for one more scan, so that a signal it has not
    // yet acted on can't pass for rest.
    unsigned long entries;
    {
      std::lock_guard<std::mutex> lock(m_stateLock);
      entries = m_entries;
    }
    m_poke = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      {
        std::lock_guard<std::mutex> lock(m_stateLock);
        if (m_entries > entries && m_idle && m_target > m_now.load()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  /// Advances one second at a time, settling after each, as a real clock would tick.
  bool Run(long seconds, int settleSeconds = 5) {
    for (long i = 0; i < seconds; ++i) {
      Advance(1);
      if (!Settle(settleSeconds)) return false;
    }
    return true;
  }

  /// Waits that ended for the thread's own sake (deadline or signal), not
  /// for a stop or Settle's poke.
  unsigned long Wakeups() const { return m_wakeups.load(); }

 private:
  std::atomic<long> m_now;
  mutable std::atomic<long> m_lastScan;
  std::mutex m_stateLock;
  bool m_idle = false;
  long m_target = 0;
  unsigned long m_entries = 0;
  std::atomic<bool> m_poke{false};
  std::atomic<unsigned long> m_wakeups{0};
};

/// `Base` with its clock and wait hooks replaced by a VirtualClock's.
template <class Base>
class FakeClock : public Base {
 public:
  explicit FakeClock(long start = 1000000) : m_clock(start) {}
  ~FakeClock() override {
    // The hooks belong to this class, so the thread is stopped here.
    if constexpr (std::is_base_of<CRkWatchdogStrober, Base>::value)
      this->Stop();
    else
      this->EtStop();
  }

  long Now() const { return m_clock.Now(); }
  void Advance(long seconds) { m_clock.Advance(seconds); }
  /// True when the timer thread came to rest within five real seconds.
  bool Settle() { return m_clock.Settle(); }
  bool Run(long seconds) { return m_clock.Run(seconds); }

 protected:
  long EtCurTime(int forFireTimes) const override { return m_clock.Scan(forFireTimes); }

  bool EtEventNextWait(long seconds) override {
    return m_clock.WaitUntil(
        m_clock.Deadline(seconds, this->EtInfiniteWaitTime()), [this] { return !this->EtIsStarted(); },
        [this](const timespec* deadline) { return this->EtCondWait(deadline); });
  }

 private:
  VirtualClock m_clock;
};

}  // namespace zttest

#endif
