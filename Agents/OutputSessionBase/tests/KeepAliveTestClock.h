// KeepAliveTestClock.h: the keep-alive's clock moved by the test.
#ifndef ZT_AGENTS_OUTPUTSESSIONBASE_TESTS_KEEPALIVETESTCLOCK_H
#define ZT_AGENTS_OUTPUTSESSIONBASE_TESTS_KEEPALIVETESTCLOCK_H

#include "System/MediaOutputAgent.h"
#include "ZtTesting/FakeClock.h"

#include <algorithm>
#include <atomic>

/// Virtual seconds for the registry and the timer (zttest::VirtualClock,
/// as FakeClock gives an event timer of the test's own). Installed once
/// for the process, before any output agent exists, and never removed: the
/// timer thread may wait in it until the process ends. Settling allows ten
/// real seconds, as a pass may be waiting on a device. Run moves on as a
/// clock ticking second by second would, settling at each second the timer
/// thread waits for, and passes over the seconds in between at once.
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

  long Now() override { return m_clock.Now(); }
  bool WaitUntil(long target, CMediaOutputAgentEventTimer& timer) override {
    m_target = target;
    return m_clock.WaitUntil(
        target, [&timer] { return !timer.EtIsStarted(); },
        [&timer](const timespec* deadline) { return timer.WaitSignal(deadline); });
  }

  void Advance(long seconds) { m_clock.Advance(seconds); }
  bool Settle() { return m_clock.Settle(10); }
  /// `seconds` on: each time to the second the timer thread waits for, or
  /// to the end when that comes first, settled there. A settled thread waits
  /// for its next due second, so nothing happens between.
  bool Run(long seconds) {
    const long end = m_clock.Now() + seconds;
    while (m_clock.Now() < end) {
      const long now = m_clock.Now();
      const long next = std::min(end, std::max(now + 1, m_target.load()));
      m_clock.Advance(next - now);
      if (!Settle()) return false;
    }
    return true;
  }
  unsigned long Wakeups() const { return m_clock.Wakeups(); }

 private:
  KeepAliveTestClock() : m_clock(2000000000L) {}
  zttest::VirtualClock m_clock;
  // The second the timer thread waits for now (its last wait's).
  std::atomic<long> m_target{0};
};

#endif
