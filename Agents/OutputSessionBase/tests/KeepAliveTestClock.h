// KeepAliveTestClock.h: the keep-alive's clock moved by the test.
#ifndef ZT_AGENTS_OUTPUTSESSIONBASE_TESTS_KEEPALIVETESTCLOCK_H
#define ZT_AGENTS_OUTPUTSESSIONBASE_TESTS_KEEPALIVETESTCLOCK_H

#include "System/MediaOutputAgent.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

/// Virtual seconds for the registry and the timer, as zttest::FakeClock
/// gives an event timer of the test's own: `Advance` moves them, `Settle`
/// waits (bounded) until the timer thread has scanned at the current
/// second and sleeps with nothing due. Installed once for the process,
/// before any output agent exists, and never removed: the timer thread
/// may wait in it until the process ends.
class KeepAliveTestClock : public KeepAliveClock {
 public:
  static KeepAliveTestClock& Instance() {
    static KeepAliveTestClock* clock = [] {
      auto* made =
          new KeepAliveTestClock();  // NOLINT(cppcoreguidelines-owning-memory): lives as long as the process
      KeepAliveClock::Install(made);
      return made;
    }();
    return *clock;
  }

  long Now() override { return m_now.load(); }
  void Advance(long seconds) { m_now += seconds; }
  /// Times the timer thread woke for its own sake (a deadline or a
  /// signal), not for Settle's poke.
  unsigned long Wakeups() { return m_wakeups.load(); }

  bool WaitUntil(long target, CMediaOutputAgentEventTimer& timer) override {
    {
      std::lock_guard<std::mutex> lock(m_stateLock);
      m_target = target;
      m_idle = true;
      ++m_entries;
    }
    bool timedOut = true;
    while (m_now.load() < target) {
      // A signal between two slices is missed; the flags are not.
      if (!timer.EtIsStarted() || m_poke.exchange(false)) {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_idle = false;
        return false;
      }
      timespec slice = {};
      clock_gettime(CLOCK_REALTIME, &slice);
      slice.tv_nsec += 2 * 1000 * 1000;
      if (slice.tv_nsec >= 1000 * 1000 * 1000) {
        slice.tv_nsec -= 1000 * 1000 * 1000;
        ++slice.tv_sec;
      }
      if (!timer.WaitSignal(&slice)) {
        timedOut = false;
        break;
      }
    }
    ++m_wakeups;
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_idle = false;
    return timedOut;
  }

  /// True when the timer thread came to rest within ten real seconds (a
  /// pass may be waiting on a device).
  bool Settle() {
    unsigned long entries;
    {
      std::lock_guard<std::mutex> lock(m_stateLock);
      entries = m_entries;
    }
    m_poke = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      {
        std::lock_guard<std::mutex> lock(m_stateLock);
        if (m_entries > entries && m_idle && m_target > m_now.load()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  /// One second at a time, settling after each.
  bool Run(long seconds) {
    for (long i = 0; i < seconds; ++i) {
      Advance(1);
      if (!Settle()) return false;
    }
    return true;
  }

 private:
  KeepAliveTestClock() = default;
  std::atomic<long> m_now{2000000000L};
  std::mutex m_stateLock;
  bool m_idle = false;
  long m_target = 0;
  unsigned long m_entries = 0;
  std::atomic<bool> m_poke{false};
  std::atomic<unsigned long> m_wakeups{0};
};

#endif
