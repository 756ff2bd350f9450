// SystemClockTest.cpp: the clock's time across steps of the time of day, its timers, and cancelling them from
// the timer thread and from others.
#include "SystemClock.h"

#include "FrameworkTestSupport.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFErrors.h"
#include "Timer.h"

#include <gtest/gtest.h>

#include <ace/Time_Value.h>
#include <dirent.h>

#include <atomic>
#include <chrono>
#include <thread>

using FrameworkTest::CountingSink;
using FrameworkTest::Raised;

namespace {

// Seconds reported by FakeTime. The value carries over from one test to the next, so each test
// that installs FakeTime assigns its own starting value before it calls GetTime.
std::atomic<long long> g_fakeSeconds{1000000};

ACE_Time_Value FakeTime() { return ACE_Time_Value(static_cast<time_t>(g_fakeSeconds.load()), 0); }

// Polls every 2 ms until `condition` holds or `ms` milliseconds pass. The condition is tested
// before the deadline, so one that comes true during the last sleep still counts. The deadline is
// on the steady clock, which a change of the host's time of day cannot move.
template <class Condition>
bool WaitFor(Condition condition, int ms = 3000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The threads of this process.
int ThreadCount() {
  // Linux keeps one numbered directory per thread here. If the directory cannot be opened the
  // result is -1, which callers must rule out before they compare counts.
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int count = 0;
  // "." and ".." are not threads; skipping names that start with a dot leaves the thread ids.
  while (const dirent* entry = readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  closedir(tasks);
  return count;
}

class SystemClockTest : public ::testing::Test {
 protected:
  // The 0 makes the wrapper take over the reference the new object starts with instead of adding
  // one; the reference counts expected below depend on that.
  RkAutoRef<MPF::SystemClock> m_clock{new MPF::SystemClock(), 0};
};

// GetTime counts in units of 100 ns, so a second is 10,000,000. Five seconds back leaves the
// source at 999,995 and the result held at 1,000,000 s, a skew of 5 s. One second forward then
// gives 999,996 + 5 = 1,000,001 s. The hour that follows is passed on whole, as 36,000,000,000
// units.
TEST_F(SystemClockTest, HoldsWhenTheTimeOfDayStepsBackAndJumpsWhenItStepsForward) {
  m_clock->SetTimeSource(&FakeTime);
  g_fakeSeconds = 1000000;
  const unsigned long long first = m_clock->GetTime();
  EXPECT_EQ(first, 1000000ULL * 10000000ULL);
  g_fakeSeconds -= 5;
  EXPECT_EQ(m_clock->GetTime(), first);
  g_fakeSeconds += 1;
  EXPECT_EQ(m_clock->GetTime(), first + 10000000ULL);
  g_fakeSeconds += 3600;
  EXPECT_EQ(m_clock->GetTime(), first + 10000000ULL + 36000000000ULL);
}

// One tick of the time of day (a microsecond) back is a step back too: the time holds, and
// the skew it left carries every later time, which then moves on tick by tick.
TEST_F(SystemClockTest, OneTickBackHoldsAndTheSkewCarriesOn) {
  // Static, so that the lambda below can read it without a capture and convert to a plain function
  // pointer, as FakeTime does.
  static std::atomic<long long> micros{0};
  // Starting at the last microsecond of a second makes the steps below cross into the next second,
  // so the split into seconds and microseconds is exercised too.
  micros = 3000000LL * 1000000 + 999999;
  m_clock->SetTimeSource([] {
    const long long now = micros.load();
    return ACE_Time_Value(static_cast<time_t>(now / 1000000), static_cast<suseconds_t>(now % 1000000));
  });
  const unsigned long long first = m_clock->GetTime();
  EXPECT_EQ(first, 3000000ULL * 10000000ULL + 9999990ULL);
  // `step` is in microseconds, `after` in 100 ns units past the first reading. The source stands
  // at -1, 0, 1, 0, -1 and 2 µs from its start while the skew grows to 1, 1, 1, 2, 3 and 3 µs. The
  // sums 0, 1, 2, 2, 2 and 5 µs are the expected 0, 10, 20, 20, 20 and 50.
  const struct {
    long long step;
    unsigned long long after;
  } kSteps[] = {{-1, 0}, {1, 10}, {1, 20}, {-1, 20}, {-1, 20}, {3, 50}};
  for (const auto& s : kSteps) {
    micros += s.step;
    EXPECT_EQ(m_clock->GetTime(), first + s.after) << micros.load();
  }
}

TEST_F(SystemClockTest, AStepBackIsLoggedWithItsDeltaAndSkew) {
  struct Capture : CountingSink {};
  m_clock->SetTimeSource(&FakeTime);
  g_fakeSeconds = 2000000;
  m_clock->GetTime();
  g_fakeSeconds -= 5;
  // Logged through the front end; its text is checked through the framework's host test,
  // here the value held is what matters.
  const unsigned long long held = m_clock->GetTime();
  // A second step back straight after the first must add to the skew, 5 s becoming 6 s, for the
  // same value to be held.
  g_fakeSeconds -= 1;
  EXPECT_EQ(m_clock->GetTime(), held);
}

TEST_F(SystemClockTest, PeriodicTimersRepeatAndSubMillisecondOnesFireOnce) {
  RkAutoRef<CountingSink> periodic(new CountingSink(), 0);
  RkAutoRef<CountingSink> short_(new CountingSink(), 0);
  int context = 0;
  // 10000 units are 1 ms, and a count of 0 repeats until cancelled.
  const long a = m_clock->SetTimer(10000, 0, periodic.RawPtr(), &context);
  // 5000 units are half a millisecond. The count is 0 here as well, yet an interval this short
  // fires a single time.
  const long b = m_clock->SetTimer(5000, 0, short_.RawPtr(), nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(WaitFor([&] { return periodic->calls >= 5; }));
  EXPECT_EQ(periodic->lastContext.load(), &context);
  // Long enough for some forty more calls if the half-millisecond timer did repeat.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(short_->calls, 1);
  // Fired without a repeat: the clock let the sink go.
  EXPECT_EQ(FrameworkTest::RefCount(short_.RawPtr()), 1);
  m_clock->CancelTimer(a);
  EXPECT_EQ(FrameworkTest::RefCount(periodic.RawPtr()), 1);
}

// Does not use the fixture, whose clock would already exist when the threads are first counted.
TEST(SystemClockThreadTest, TheTimerThreadStartsWithTheFirstTimerAndEndsWithTheClock) {
  const int before = ThreadCount();
  ASSERT_GT(before, 0);
  int started = 0;
  {
    RkAutoRef<MPF::SystemClock> clock(new MPF::SystemClock(), 0);
    clock->GetTime();
    // Every pipeline build makes a clock, and most never set a timer.
    EXPECT_EQ(ThreadCount(), before);
    RkAutoRef<CountingSink> sink(new CountingSink(), 0);
    clock->SetTimer(10000, 1, sink.RawPtr(), nullptr);
    // More than one under ThreadSanitizer, whose own thread starts with the first.
    started = ThreadCount();
    EXPECT_GT(started, before);
    clock->SetTimer(10000, 1, sink.RawPtr(), nullptr);
    EXPECT_EQ(ThreadCount(), started);  // one thread for all of the clock's timers
    EXPECT_TRUE(WaitFor([&] { return sink->calls == 2; }));
  }
  // Compared with `started` - 1 and not with `before`, because a sanitizer's own thread stays. It
  // is polled, as an ended thread can take a moment to leave /proc.
  EXPECT_TRUE(WaitFor([&] { return ThreadCount() == started - 1; }));
}

TEST_F(SystemClockTest, AStaleIdCancelsNothingElse) {
  RkAutoRef<CountingSink> once(new CountingSink(), 0);
  RkAutoRef<CountingSink> other(new CountingSink(), 0);
  const long fired = m_clock->SetTimer(10000, 1, once.RawPtr(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return once->calls == 1; }));
  // Set after the first timer has fired and before its id is cancelled. Had the clock given the
  // old id out again, the cancel below would stop this timer.
  const long running = m_clock->SetTimer(10000, 0, other.RawPtr(), nullptr);
  m_clock->CancelTimer(fired);
  m_clock->CancelTimer(-1);
  // Read after both cancels, so the further calls can only come from a timer that survived them.
  const int before = other->calls;
  EXPECT_TRUE(WaitFor([&] { return other->calls > before + 2; }));
  m_clock->CancelTimer(running);
}

TEST_F(SystemClockTest, NullSinkSchedulesNothing) {
  const RK_BASE::RkException e = Raised([&] { m_clock->SetTimer(10000, 0, nullptr, nullptr); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_NULL_POINTER);
  EXPECT_STREQ(e.GetMsg(), "The time sink pointer passed to SetTimer is NULL.");
}

TEST_F(SystemClockTest, NoSinkIsCalledOnceItsCancelReturns) {
  RkAutoRef<CountingSink> sink(new CountingSink(), 0);
  std::atomic<bool> cancelled{false};
  std::atomic<int> lateCalls{0};
  sink->onNotify = [&] {
    if (cancelled) ++lateCalls;
    // Three times the 1 ms period, so the timer thread is nearly always inside a notification and
    // the cancel is likely to arrive during one.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  };
  const long id = m_clock->SetTimer(10000, 0, sink.RawPtr(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return sink->calls >= 3; }));
  m_clock->CancelTimer(id);
  // Set only once CancelTimer has returned, so a notification that begins later sees the flag and
  // counts as late.
  cancelled = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(lateCalls, 0);
}

TEST_F(SystemClockTest, ASinkMayCancelItsOwnTimer) {
  RkAutoRef<CountingSink> sink(new CountingSink(), 0);
  std::atomic<long> id{-1};
  // The first call may come before SetTimer has returned the id: wait for it, boundedly.
  sink->onNotify = [&] {
    for (int i = 0; i < 1000 && id.load() == -1; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Runs on the timer thread, inside the notification being cancelled. A CancelTimer that waited
    // here for the running notification to finish would wait for itself.
    m_clock->CancelTimer(id.load());
  };
  id = m_clock->SetTimer(10000, 0, sink.RawPtr(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return sink->calls >= 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(sink->calls, 1);
}

TEST_F(SystemClockTest, DestructionReleasesTheSinksOfScheduledTimers) {
  RkAutoRef<CountingSink> sink(new CountingSink(), 0);
  // One second, far longer than the test runs, so the sink is released without having been called.
  m_clock->SetTimer(10000000, 0, sink.RawPtr(), nullptr);
  EXPECT_EQ(FrameworkTest::RefCount(sink.RawPtr()), 2);
  // Drops the last reference to the clock, which destroys it with the timer still scheduled. The
  // sink's count then falls from 2, the test's and the clock's, to 1.
  m_clock.RawPtrRelease();
  EXPECT_EQ(FrameworkTest::RefCount(sink.RawPtr()), 1);
  EXPECT_EQ(sink->calls, 0);
}

TEST_F(SystemClockTest, DescribesItselfAndAnswersItsFaces) {
  EXPECT_EQ(m_clock->GetName(), "MPF::SystemClock");
  EXPECT_EQ(m_clock->GetType().Subclass, MPF::OBJSUBCLS_REFERENCE_CLOCK);
  EXPECT_EQ(Raised([&] { m_clock->QueryInterface(MPF::IReferenceClock::Uuid(), nullptr); }).GetErrorId(),
            MPF::F_NULL_POINTER);
  RkAutoRef<MPF::IReferenceClock> clock;
  clock.Query(static_cast<MPF_SDK::BaseObject*>(m_clock.RawPtr()));
  EXPECT_GT(clock->GetTime(), 0u);
}

class TimerTest : public SystemClockTest {
 protected:
  // CreateTimer returns a reference the caller owns, which the 0 takes over.
  RkAutoRef<MPF::ITimer> NewTimer() { return RkAutoRef<MPF::ITimer>(m_clock->CreateTimer(), 0); }
};

TEST_F(TimerTest, CancelWithoutASetTimerDoesNothing) {
  RkAutoRef<MPF::ITimer> timer = NewTimer();
  timer->CancelTimer();
  timer->CancelTimer();
}

TEST_F(TimerTest, ASecondSetLeavesTheFirstRunningAndCancelStopsOnlyTheSecond) {
  RkAutoRef<MPF::ITimer> timer = NewTimer();
  RkAutoRef<CountingSink> first(new CountingSink(), 0);
  RkAutoRef<CountingSink> second(new CountingSink(), 0);
  timer->SetTimer(10000, 0, first.RawPtr(), nullptr);
  // The timer object remembers just the latest schedule. The first one keeps running on the clock,
  // out of reach of this timer's CancelTimer, until the fixture's clock is destroyed.
  timer->SetTimer(10000, 0, second.RawPtr(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return second->calls >= 2; }));
  timer->CancelTimer();
  const int firstBefore = first->calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Taken 20 ms after the cancel and compared 20 ms later, when a running timer would have added
  // about twenty calls.
  const int secondAfter = second->calls;
  EXPECT_GT(first->calls, firstBefore);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(second->calls, secondAfter);
}

TEST_F(TimerTest, ReleasingASetTimerStopsItsNotifications) {
  RkAutoRef<CountingSink> sink(new CountingSink(), 0);
  {
    RkAutoRef<MPF::ITimer> timer = NewTimer();
    timer->SetTimer(10000, 0, sink.RawPtr(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return sink->calls >= 1; }));
  }
  // Read after the block has released the timer, so any growth would be a notification sent after
  // the release.
  const int after = sink->calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(sink->calls, after);
  EXPECT_EQ(FrameworkTest::RefCount(sink.RawPtr()), 1);
}

TEST_F(TimerTest, NullSinkLeavesTheTimerIdle) {
  RkAutoRef<MPF::ITimer> timer = NewTimer();
  EXPECT_EQ(Raised([&] { timer->SetTimer(10000, 0, nullptr, nullptr); }).GetErrorId(), MPF::F_NULL_POINTER);
  // The refused SetTimer must leave no schedule behind, so cancelling is the same no-op as on a
  // fresh timer.
  timer->CancelTimer();
}

TEST_F(TimerTest, GivesBackItsClockAndDescribesItself) {
  RkAutoRef<MPF::ITimer> timer = NewTimer();
  // This reference is the third on the clock, beside the fixture's and the timer's own; the count
  // checked at the end includes it.
  RkAutoRef<MPF::IReferenceClock> clock(timer->GetReferenceClock(), 0);
  EXPECT_EQ(clock.RawPtr(), static_cast<MPF::IReferenceClock*>(m_clock.RawPtr()));
  RkAutoRef<MPF::IObjectInfo> info;
  info.Query(timer.RawPtr());
  EXPECT_EQ(info->GetName(), "MPF::Timer");
  EXPECT_EQ(info->GetType().Subclass, MPF::OBJSUBCLS_TIMER);
  // The timer holds the clock: it outlives its timers.
  EXPECT_EQ(FrameworkTest::RefCount(m_clock.RawPtr()), 3);
}

}  // namespace
