// KeepAliveTestClock.h: the keep-alive's clock moved by the test.
#ifndef ZT_AGENTS_OUTPUTSESSIONBASE_TESTS_KEEPALIVETESTCLOCK_H
#define ZT_AGENTS_OUTPUTSESSIONBASE_TESTS_KEEPALIVETESTCLOCK_H

#include "System/MediaOutputAgent.h"
#include "ZtTesting/FakeClock.h"

/// Virtual seconds for the registry and the timer (zttest::VirtualClock,
/// as FakeClock gives an event timer of the test's own). Installed once
/// for the process, before any output agent exists, and never removed: the
/// timer thread may wait in it until the process ends. Settling allows ten
/// real seconds, as a pass may be waiting on a device.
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
    return m_clock.WaitUntil(
        target, [&timer] { return !timer.EtIsStarted(); },
        [&timer](const timespec* deadline) { return timer.WaitSignal(deadline); });
  }

  void Advance(long seconds) { m_clock.Advance(seconds); }
  bool Settle() { return m_clock.Settle(10); }
  bool Run(long seconds) { return m_clock.Run(seconds, 10); }
  unsigned long Wakeups() const { return m_clock.Wakeups(); }

 private:
  KeepAliveTestClock() : m_clock(2000000000L) {}
  zttest::VirtualClock m_clock;
};

#endif
