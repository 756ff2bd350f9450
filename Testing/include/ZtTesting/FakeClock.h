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

/// `Base` with its clock and wait hooks replaced: time is `Now()`, moved by
/// `Advance`, and the timer thread's waits end when the virtual deadline is
/// reached or the timer is signalled. `Settle` waits (bounded) until the
/// timer thread has scanned at the current virtual time and sleeps with
/// nothing due, so that tests can check what fired without real waiting.
template <class Base>
class FakeClock : public Base {
 public:
  explicit FakeClock(long start = 1000000) : m_now(start), m_lastScan(start) {}
  ~FakeClock() override {
    // The hooks belong to this class, so the thread is stopped here.
    if constexpr (std::is_base_of<CRkWatchdogStrober, Base>::value)
      this->Stop();
    else
      this->EtStop();
  }

  long Now() const { return m_now.load(); }
  void Advance(long seconds) { m_now += seconds; }

  /// True when the timer thread came to rest within five real seconds.
  bool Settle() {
    // The thread is asked for one more scan, so that a signal it has not
    // yet acted on can't pass for rest.
    unsigned long entries;
    {
      std::lock_guard<std::mutex> lock(m_stateLock);
      entries = m_entries;
    }
    m_poke = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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
  bool Run(long seconds) {
    for (long i = 0; i < seconds; ++i) {
      Advance(1);
      if (!Settle()) return false;
    }
    return true;
  }

 protected:
  long EtCurTime(int forFireTimes) const override {
    const long now = m_now.load();
    if (forFireTimes != 0) m_lastScan.store(now);
    return now;
  }

  bool EtEventNextWait(long seconds) override {
    const long target = m_lastScan.load() + (seconds != 0 ? seconds : this->EtInfiniteWaitTime());
    {
      std::lock_guard<std::mutex> lock(m_stateLock);
      m_target = target;
      m_idle = true;
      ++m_entries;
    }
    bool timedOut = true;
    while (m_now.load() < target) {
      // A stop's signal may come between two slices and be missed;
      // the flag is not.
      if (!this->EtIsStarted()) {
        timedOut = false;
        break;
      }
      if (m_poke.exchange(false)) {
        timedOut = false;
        break;
      }
      timespec slice = {};
      clock_gettime(CLOCK_REALTIME, &slice);
      slice.tv_nsec += 2 * 1000 * 1000;
      if (slice.tv_nsec >= 1000 * 1000 * 1000) {
        slice.tv_nsec -= 1000 * 1000 * 1000;
        ++slice.tv_sec;
      }
      if (!this->EtCondWait(&slice)) {
        timedOut = false;
        break;
      }
    }
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_idle = false;
    return timedOut;
  }

 private:
  std::atomic<long> m_now;
  mutable std::atomic<long> m_lastScan;
  std::mutex m_stateLock;
  bool m_idle = false;
  long m_target = 0;
  unsigned long m_entries = 0;
  std::atomic<bool> m_poke{false};
};

}  // namespace zttest

#endif
