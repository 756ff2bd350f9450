// RkEventTimerTest.cpp: both event timers (GUID and integer ids) on a virtual clock, plus one real-time run.
#include "System/RkEventTimer.h"
#include "System/ZtEventTimer.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "ZtTesting/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Reduces either kind of id to a number, so that one set of expectations serves both timers. For a
// GUID this gives back the number passed to Ids::Make, which is stored in the first field.
unsigned int IdNum(const CRkGuid& id) { return id.Raw()->data1; }
unsigned int IdNum(unsigned int id) { return id; }

// Ids of both timers built from small numbers; 0 gives the empty id.
template <class Timer>
struct Ids;
template <>
struct Ids<CRkEventTimer> {
  static CRkGuid Make(unsigned int n) { return n == 0 ? CRkGuid() : CRkGuid(n, 0, 0, 0); }
};
template <>
struct Ids<CZtEventTimer<long>> {
  static unsigned int Make(unsigned int n) { return n; }
};

struct Firing {
  unsigned int id;
  long when;
  void* context;
};

// What fired, and the exceptions the timer reported.
template <class Timer>
class RecordingTimer : public zttest::FakeClock<Timer> {
 public:
  typedef typename Timer::ID_ARG ID_ARG;

  // The thread calls EtException of this class and reads its records, so
  // it stops before they go.
  ~RecordingTimer() override { this->EtStop(); }

  // Returns a copy made under the lock, because the timer's thread may append a record while the
  // test looks at the result.
  std::vector<Firing> Fired() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fired;
  }
  std::vector<int> Reported() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_reported;
  }
  // Called from the callbacks on the timer's thread. The time comes from the virtual clock, which
  // is why tests can compare firing times exactly.
  void Record(ID_ARG id, void* context) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_fired.push_back(Firing{IdNum(id), this->Now(), context});
  }

  // Callbacks: the context is the timer itself, or a Probe (below).
  static void OnFire(ID_ARG id, void* context) { static_cast<RecordingTimer*>(context)->Record(id, context); }
  // Records before throwing, so a failed callback still shows up among the firings.
  static void OnThrowStd(ID_ARG id, void* context) {
    static_cast<RecordingTimer*>(context)->Record(id, context);
    throw std::runtime_error("callback failed");
  }
  static void OnThrowRk(ID_ARG id, void* context) {
    static_cast<RecordingTimer*>(context)->Record(id, context);
    throw RkMakeException<0x03007532>(-42, "System/MsgSystemGen", 1, "Source/Test");
  }
  static void OnDisableSelf(ID_ARG id, void* context) {
    RecordingTimer* self = static_cast<RecordingTimer*>(context);
    self->Record(id, context);
    // Callbacks run without the timer's lock and may change their own timer.
    self->EtDisable(id);
  }

 protected:
  void EtException(ID_ARG id, void* context, CRkException* e) override {
    std::lock_guard<std::mutex> lock(m_lock);
    // A null exception pointer is a valid input here and is stored as 0; otherwise the code is
    // kept.
    m_reported.push_back(e != nullptr ? e->GetEResult() : 0);
  }

 private:
  // Guards the two lists below, which the timer's thread writes and the test reads.
  std::mutex m_lock;
  std::vector<Firing> m_fired;
  std::vector<int> m_reported;
};

template <class Timer>
class EventTimerTest : public ::testing::Test {
 protected:
  typedef RecordingTimer<Timer> T;
  static auto Id(unsigned int n) { return Ids<Timer>::Make(n); }
  std::vector<unsigned int> FiredIds() {
    std::vector<unsigned int> ids;
    for (const Firing& f : timer.Fired()) ids.push_back(f.id);
    return ids;
  }
  T timer;
};

// Every TYPED_TEST below runs once for each of these timers, so an expectation placed there must
// hold for both.
typedef ::testing::Types<CRkEventTimer, CZtEventTimer<long>> TimerTypes;
TYPED_TEST_SUITE(EventTimerTest, TimerTypes);

TYPED_TEST(EventTimerTest, PeriodicItemFiresOneIntervalAfterDefinitionThenEveryInterval) {
  // The `this->` is required: in a typed test the fixture is a base class that depends on the
  // template parameter, so its members are not found by plain name.
  auto& t = this->timer;
  ASSERT_TRUE(t.EtStart(1));
  const long start = t.Now();
  t.EtDefine(this->Id(1), &TestFixture::T::OnFire, 5, 0, &t);
  ASSERT_TRUE(t.Run(4));
  EXPECT_TRUE(t.Fired().empty());
  ASSERT_TRUE(t.Run(11));
  const std::vector<Firing> fired = t.Fired();
  // 4 + 11 = 15 seconds have passed in all, which gives firings at 5, 10 and 15.
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0].when, start + 5);
  EXPECT_EQ(fired[1].when, start + 10);
  EXPECT_EQ(fired[2].when, start + 15);
}

TYPED_TEST(EventTimerTest, OneShotFiresOnlyWhenArmedAndThenDisarms) {
  auto& t = this->timer;
  ASSERT_TRUE(t.EtStart(1));
  // An interval of 0 makes a one-shot item. Defining it does not arm it, even while the timer
  // runs; it needs an explicit fire time.
  t.EtDefine(this->Id(7), &TestFixture::T::OnFire, 0, 0, &t);
  ASSERT_TRUE(t.Run(3));
  EXPECT_TRUE(t.Fired().empty());
  t.EtSetFireTime(this->Id(7), 0);  // 0 means now
  // Lets the thread handle the due item without moving the clock, so the firing carries the
  // current time.
  ASSERT_TRUE(t.Settle());
  ASSERT_EQ(t.Fired().size(), 1u);
  EXPECT_EQ(t.Fired()[0].when, t.Now());
  // A fire time of 0 read back means the item is not armed.
  EXPECT_EQ(t.EtGetFireTime(this->Id(7)), 0);
  ASSERT_TRUE(t.Run(3));
  EXPECT_EQ(t.Fired().size(), 1u);
}

TYPED_TEST(EventTimerTest, StartArmsDefinedPeriodicItemsOnlyWhenAsked) {
  auto& t = this->timer;
  t.EtDefine(this->Id(1), &TestFixture::T::OnFire, 3, 0, &t);
  ASSERT_TRUE(t.EtStart(0));
  ASSERT_TRUE(t.Run(5));
  EXPECT_TRUE(t.Fired().empty());
  t.EtStop();
  t.EtStop();  // stopping a stopped timer returns at once
  // The definition survived the stop. Starting with 1 arms the item one interval from now, so it
  // fires at `armed` + 3 and not at a time counted from its definition.
  ASSERT_TRUE(t.EtStart(1));
  EXPECT_TRUE(t.EtStart(1));  // no second thread
  const long armed = t.Now();
  ASSERT_TRUE(t.Run(3));
  ASSERT_EQ(t.Fired().size(), 1u);
  EXPECT_EQ(t.Fired()[0].when, armed + 3);
}

TYPED_TEST(EventTimerTest, ItemsDueTogetherFireByPriorityThenLongerInterval) {
  auto& t = this->timer;
  // Expected order 4, 2, 3, 1, 5. The largest unsigned priority comes first, which a signed
  // comparison would put last. Items 3 and 1 share priority 1, so the interval of 20 goes before
  // the one of 10. Item 5 has the longest interval of all, yet comes last because of its priority
  // 0.
  const struct {
    unsigned int id;
    unsigned int priority;
    long interval;
  } kItems[] = {{1, 1, 10}, {2, 5, 0}, {3, 1, 20}, {4, 0xFFFFFFFFu, 0}, {5, 0, 30}};
  for (const auto& item : kItems)
    t.EtDefine(this->Id(item.id), &TestFixture::T::OnFire, item.interval, item.priority, &t);
  // Started with 0 so that the periodic items are not armed by their intervals and have only the
  // common time set below.
  ASSERT_TRUE(t.EtStart(0));
  const long due = t.Now() + 2;
  for (const auto& item : kItems) t.EtSetFireTime(this->Id(item.id), due);
  ASSERT_TRUE(t.Run(2));
  EXPECT_EQ(this->FiredIds(), (std::vector<unsigned int>{4, 2, 3, 1, 5}));
}

TYPED_TEST(EventTimerTest, ItemsDefinedOrChangedWhileRunningKeepTheFiringOrder) {
  auto& t = this->timer;
  // Makes the given items due at the same second and moves the clock just that far. The three
  // rounds take 3 seconds in all, well below the shortest interval, so no periodic firing gets
  // mixed in.
  auto fireTogether = [&](std::vector<unsigned int> ids) {
    const long due = t.Now() + 1;
    for (unsigned int id : ids) t.EtSetFireTime(this->Id(id), due);
    return t.Run(1);
  };
  t.EtDefine(this->Id(1), &TestFixture::T::OnFire, 30, 0, &t);
  t.EtDefine(this->Id(2), &TestFixture::T::OnFire, 20, 0, &t);
  ASSERT_TRUE(t.EtStart(0));
  // A new item of priority 0 with the longest interval.
  t.EtDefine(this->Id(3), &TestFixture::T::OnFire, 50, 0, &t);
  ASSERT_TRUE(fireTogether({1, 2, 3}));
  EXPECT_EQ(this->FiredIds(), (std::vector<unsigned int>{3, 1, 2}));
  // Item 2 redefined with its priority kept and an interval beyond item 1's.
  t.EtDefine(this->Id(2), &TestFixture::T::OnFire, 40, 0, &t);
  ASSERT_TRUE(fireTogether({1, 2, 3}));
  // Item 1's interval changed beyond all others.
  t.EtSetInterval(this->Id(1), 60);
  ASSERT_TRUE(fireTogether({1, 2, 3}));
  // The list grows over the rounds. With intervals 50, 30 and 20 the order is 3, 1, 2; once item 2
  // has 40 it is 3, 2, 1; once item 1 has 60 it is 1, 3, 2. Both ways of changing an interval must
  // therefore move the item to its new place.
  EXPECT_EQ(this->FiredIds(), (std::vector<unsigned int>{3, 1, 2, 3, 2, 1, 1, 3, 2}));
}

TYPED_TEST(EventTimerTest, DefineKeepsFireTimeOfExistingItem) {
  auto& t = this->timer;
  ASSERT_TRUE(t.EtStart(1));
  t.EtDefine(this->Id(1), &TestFixture::T::OnFire, 10, 0, &t);
  const long fire = t.EtGetFireTime(this->Id(1));
  ASSERT_TRUE(t.Run(2));
  t.EtDefine(this->Id(1), &TestFixture::T::OnFire, 3, 0, &t);
  // The pending firing stays 10 seconds after the first definition, although the new interval is
  // 3. The new interval counts from the next arming on.
  EXPECT_EQ(t.EtGetFireTime(this->Id(1)), fire);
  EXPECT_EQ(t.EtGetInterval(this->Id(1)), 3);
}

TYPED_TEST(EventTimerTest, SetHandlerWithUnknownOrEmptyIdChangesNothing) {
  auto& t = this->timer;
  int context = 0;
  // Here the context is only an address to compare. It must not reach OnFire, which casts it to
  // the timer.
  t.EtDefine(this->Id(1), &TestFixture::T::OnFire, 4, 2, &context);
  t.EtSetHandler(this->Id(9), &TestFixture::T::OnThrowStd);
  t.EtSetHandler(this->Id(0), &TestFixture::T::OnThrowStd);
  long fire = -1;
  EXPECT_TRUE(t.EtIsDefined(this->Id(1), &fire));
  // The -1 was overwritten with 0: the item is defined, but not armed before the timer starts.
  EXPECT_EQ(fire, 0);
  EXPECT_FALSE(t.EtIsDefined(this->Id(9), &fire));
  EXPECT_EQ(t.EtGetUserData(this->Id(1)), &context);
  EXPECT_EQ(t.EtGetPriority(this->Id(1)), 2u);
  EXPECT_EQ(t.EtGetUserData(this->Id(9)), nullptr);
  // The handler is unchanged: it records instead of throwing.
  t.EtSetUserData(this->Id(1), &t);
  ASSERT_TRUE(t.EtStart(1));
  ASSERT_TRUE(t.Run(4));
  EXPECT_EQ(t.Fired().size(), 1u);
  EXPECT_TRUE(t.Reported().empty());
}

TYPED_TEST(EventTimerTest, StartIntervalLeavesOneShotItemAlone) {
  auto& t = this->timer;
  int original = 0;
  int other = 0;
  ASSERT_TRUE(t.EtStart(1));
  t.EtDefine(this->Id(1), &TestFixture::T::OnFire, 0, 0, &original);
  // For a one-shot item the call has no effect at all: it is not armed, and its user data is not
  // replaced either.
  t.EtStartInterval(this->Id(1), &other);
  EXPECT_EQ(t.EtGetFireTime(this->Id(1)), 0);
  EXPECT_EQ(t.EtGetUserData(this->Id(1)), &original);

  t.EtDefine(this->Id(2), &TestFixture::T::OnFire, 6, 0, &original);
  // Stays below the interval of 6 on purpose, as a firing would hand OnFire the address of an int.
  ASSERT_TRUE(t.Run(2));
  t.EtStartInterval(this->Id(2), &other);
  // The interval starts over: the item was due 6 seconds after its definition and is now due 8
  // seconds after it.
  EXPECT_EQ(t.EtGetFireTime(this->Id(2)), t.Now() + 6);
  EXPECT_EQ(t.EtGetUserData(this->Id(2)), &other);
}

TYPED_TEST(EventTimerTest, ItemWithoutCallbackIsRearmedSilently) {
  auto& t = this->timer;
  ASSERT_TRUE(t.EtStart(1));
  t.EtDefine(this->Id(1), nullptr, 4, 0, nullptr);
  ASSERT_TRUE(t.Run(5));
  // The item came due at second 4 and was armed again for second 8; at second 5 that is 3 seconds
  // away. A null callback must be skipped without stopping the schedule.
  EXPECT_EQ(t.EtGetFireTime(this->Id(1)), t.Now() + 3);
  EXPECT_TRUE(t.Fired().empty());
}

TYPED_TEST(EventTimerTest, ThrowingCallbackIsReportedAndItemFiresAgain) {
  auto& t = this->timer;
  ASSERT_TRUE(t.EtStart(1));
  t.EtDefine(this->Id(1), &TestFixture::T::OnThrowStd, 2, 0, &t);
  t.EtDefine(this->Id(2), &TestFixture::T::OnThrowRk, 3, 0, &t);
  // Item 1 comes due at seconds 2 and 4 and item 2 at second 3, so the order is 1, 2, 1. The
  // second firing of item 1 shows that a throwing callback ends neither the thread nor the item's
  // schedule.
  ASSERT_TRUE(t.Run(4));
  EXPECT_EQ(this->FiredIds(), (std::vector<unsigned int>{1, 2, 1}));
  // A foreign exception comes with no exception object, a framework one with its code.
  EXPECT_EQ(t.Reported(), (std::vector<int>{0, -42, 0}));
}

TYPED_TEST(EventTimerTest, CallbackMayChangeItsOwnTimer) {
  auto& t = this->timer;
  ASSERT_TRUE(t.EtStart(1));
  t.EtDefine(this->Id(1), &TestFixture::T::OnDisableSelf, 2, 0, &t);
  ASSERT_TRUE(t.Run(6));
  // Without the disable, 6 seconds would bring three firings. The disable made inside the callback
  // must win over the periodic re-arming, so the fire time stays 0.
  EXPECT_EQ(t.Fired().size(), 1u);
  EXPECT_EQ(t.EtGetFireTime(this->Id(1)), 0);
}

TYPED_TEST(EventTimerTest, DisabledAndDeletedItemsDoNotFire) {
  auto& t = this->timer;
  ASSERT_TRUE(t.EtStart(1));
  t.EtDefine(this->Id(1), &TestFixture::T::OnFire, 2, 0, &t);
  t.EtDefine(this->Id(2), &TestFixture::T::OnFire, 2, 0, &t);
  t.EtDefine(this->Id(3), &TestFixture::T::OnFire, 2, 0, &t);
  // Disabling only disarms the item, while deleting removes its definition. The items share the
  // same due time, so item 3 firing alone shows that both took effect.
  t.EtDisable(this->Id(1));
  t.EtDelete(this->Id(2));
  EXPECT_FALSE(t.EtIsDefined(this->Id(2), nullptr));
  ASSERT_TRUE(t.Run(2));
  EXPECT_EQ(this->FiredIds(), (std::vector<unsigned int>{3}));
}

TYPED_TEST(EventTimerTest, ScanAnswersSecondsToNearestArmedItem) {
  // The scan itself, without a thread: the timer is never started.
  auto& t = this->timer;
  t.EtDefine(this->Id(1), &TestFixture::T::OnFire, 0, 0, &t);
  t.EtDefine(this->Id(2), &TestFixture::T::OnFire, 0, 0, &t);
  typename TestFixture::T::ID id{};
  typename TestFixture::T::CALLBACK callback = nullptr;
  void* context = nullptr;
  // With nothing armed the scan answers 0 and the empty id. An item that is due also gives 0, so a
  // caller has to look at the id to tell the two apart.
  EXPECT_EQ(t.EtNext(id, callback, context), 0);
  EXPECT_EQ(IdNum(id), 0u);

  t.EtSetFireTime(this->Id(1), t.Now() + 9);
  t.EtSetFireTime(this->Id(2), t.Now() + 4);
  // The nearer of 9 and 4 seconds. The id is filled in although the item is not due yet; the null
  // callback says there is nothing to call.
  EXPECT_EQ(t.EtNext(id, callback, context), 4);
  EXPECT_EQ(IdNum(id), 2u);
  EXPECT_EQ(callback, nullptr);

  // One tick before its time an item is not due; a clock stepping back by
  // one tick from its time makes it not due again.
  t.Advance(3);
  EXPECT_EQ(t.EtNext(id, callback, context), 1);
  EXPECT_EQ(callback, nullptr);
  t.Advance(1);
  t.Advance(-1);
  EXPECT_EQ(t.EtNext(id, callback, context), 1);
  EXPECT_EQ(callback, nullptr);

  t.Advance(1);
  EXPECT_EQ(t.EtNext(id, callback, context), 0);
  EXPECT_EQ(IdNum(id), 2u);
  EXPECT_EQ(context, &t);
  // The scan itself disarms the one-shot item when it hands it out, before the callback has been
  // called. A second scan will therefore not return it again.
  EXPECT_EQ(t.EtGetFireTime(this->Id(2)), 0);
}

// Every wait reports a time-out, as when a stop's signal and the deadline
// arrive together: the stop must still end the thread.
class TimeoutOnlyTimer : public CZtEventTimer<long> {
 public:
  // Stops the thread while this class still exists, because the thread calls the overridden wait
  // below and counts in `waits`.
  ~TimeoutOnlyTimer() override { EtStop(); }
  std::atomic<int> waits{0};

 protected:
  // Ignores the requested time and waits about a millisecond at most, so the thread's loop turns
  // quickly. Returning true reports a time-out.
  bool EtEventNextWait(long seconds) override {
    timespec soon = {};
    clock_gettime(CLOCK_REALTIME, &soon);
    // The remainder keeps tv_nsec below one second, the range a timespec requires.
    soon.tv_nsec = (soon.tv_nsec + 1000000) % 1000000000;
    EtCondWait(&soon);
    ++waits;
    return true;
  }
};

TEST(CZtEventTimerTest, StopEndsThreadWhoseWaitsAllTimeOut) {
  TimeoutOnlyTimer timer;
  ASSERT_TRUE(timer.EtStart(1));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Three finished waits show that the thread is cycling through its loop before the stop is
  // requested. The 5-second limit keeps a timer that does not wait from hanging the test.
  while (timer.waits.load() < 3 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  timer.EtStop();
  EXPECT_FALSE(timer.EtIsStarted());
}

TEST(CZtEventTimerTest, FiresOnTheRealClock) {
  // One run on real seconds: a one-second item fires within a few seconds.
  struct Counter {
    std::atomic<int> count{0};
    static void OnFire(unsigned int id, void* context) { ++static_cast<Counter*>(context)->count; }
  } counter;
  // Declared after the counter and so destroyed before it: the callback's context outlives the
  // timer.
  CZtEventTimer<long> timer;
  timer.EtDefine(1, &Counter::OnFire, 1, 0, &counter);
  ASSERT_TRUE(timer.EtStart(1));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for two firings, because the second shows that the item was armed again after the first.
  // The limit of 10 seconds leaves room for a slow machine.
  while (counter.count.load() < 2 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  timer.EtStop();
  // At least 2 instead of exactly 2, since another firing may slip in between the last check and
  // the stop.
  EXPECT_GE(counter.count.load(), 2);
}

}  // namespace
