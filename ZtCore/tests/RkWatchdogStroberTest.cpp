// RkWatchdogStroberTest.cpp: the watchdog on a virtual clock: ticks, expiries, auto-strobe windows and
// statistics.
#include "System/RkWatchdogStrober.h"

#include "System/RkException.h"
#include "ZtTesting/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using RK_WATCHDOG_STROBER::CRkContext;

const CRkGuid kA(0xA, 0, 0, 1);
const CRkGuid kB(0xB, 0, 0, 1);

struct Call {
  long when;
  bool isTick;
  unsigned int id;
  int isStats;
  CRkContext copy;
};

class Watchdog : public zttest::FakeClock<CRkWatchdogStrober> {
 public:
  // The callback records into this object, so the ticks stop before it goes.
  ~Watchdog() override { Stop(); }

  // Answer of the callback for expiry reports (ticks always answer 1).
  int expiryAnswer = 1;
  bool throwOnExpiry = false;

  static int OnCallback(void* context, CRkContext* watched, int isStats) {
    Watchdog* self = static_cast<Watchdog*>(context);
    std::lock_guard<std::mutex> lock(self->m_lock);
    Call call{self->Now(), watched == nullptr, watched != nullptr ? watched->GetId().Raw()->data1 : 0,
              isStats, watched != nullptr ? *watched : CRkContext()};
    self->m_calls.push_back(call);
    if (watched == nullptr || isStats != 0) return 1;
    if (self->throwOnExpiry) throw std::runtime_error("callback failed");
    return self->expiryAnswer;
  }

  bool Begin(long period) { return Start(period, &Watchdog::OnCallback, this); }

  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
  }
  std::vector<long> Expiries(unsigned int id) {
    std::vector<long> times;
    for (const Call& c : Calls())
      if (!c.isTick && c.isStats == 0 && c.id == id) times.push_back(c.when);
    return times;
  }
  size_t Ticks() {
    size_t n = 0;
    for (const Call& c : Calls()) n += c.isTick ? 1 : 0;
    return n;
  }
  CRkContext Stats(const CRkGuid& id) {
    const size_t before = Calls().size();
    EXPECT_TRUE(CheckStats(id));
    const std::vector<Call> calls = Calls();
    EXPECT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().isStats, 1);
    return calls.back().copy;
  }
  int exceptions = 0;

 protected:
  void WdsException(void* context, CRkContext* watched, CRkException* e) override { ++exceptions; }

 private:
  std::mutex m_lock;
  std::vector<Call> m_calls;
};

TEST(CRkWatchdogStroberTest, StrobeRacesTheRunningTimer) {
  // Check-ins from another thread while the timer thread ticks every second
  // and checks the same one-second context; the ThreadSanitizer run
  // (scripts/tsan.sh) reports any access outside the timer's lock.
  Watchdog w;
  ASSERT_TRUE(w.RegContext(kA, 1, 1));
  ASSERT_TRUE(w.Begin(1));
  std::atomic<bool> done{false};
  std::atomic<int> strobes{0};
  std::thread checker([&] {
    while (!done.load()) {
      if (w.Strobe(kA)) ++strobes;
      std::this_thread::yield();
    }
  });
  const bool ran = w.Run(200);
  done = true;
  checker.join();
  ASSERT_TRUE(ran);
  EXPECT_GT(strobes.load(), 0);
  EXPECT_EQ(w.Ticks(), 200u);
  const CRkContext stats = w.Stats(kA);
  EXPECT_GE(stats.GetMinElapsedSecs(), 0);
  EXPECT_LE(stats.GetMaxElapsedSecs(), 200);
}

TEST(CRkWatchdogStroberTest, StartWithoutCallbackFails) {
  Watchdog w;
  EXPECT_FALSE(w.Start(5, nullptr, &w));
  EXPECT_FALSE(w.CheckStats(CRkWatchdogStrober::WDS_INVALID));
}

TEST(CRkWatchdogStroberTest, ReservedDuplicateAndUnknownIdsAreRefused) {
  Watchdog w;
  EXPECT_FALSE(w.RegContext(CRkWatchdogStrober::WDS_INVALID, 10, 1));
  EXPECT_FALSE(w.RegContext(CRkWatchdogStrober::WDS_STROBER, 10, 1));
  EXPECT_TRUE(w.RegContext(kA, 10, 1));
  EXPECT_FALSE(w.RegContext(kA, 20, 0));
  EXPECT_FALSE(w.Enable(kA, 5));  // not started yet
  EXPECT_FALSE(w.Strobe(kB));
  EXPECT_FALSE(w.UnregContext(kB));
  EXPECT_FALSE(w.ClearStats(kB));
  ASSERT_TRUE(w.Begin(100));
  EXPECT_EQ(w.Stats(kA).GetExpireSecs(), 10);  // the first registration stays
  EXPECT_TRUE(w.UnregContext(kA));
  EXPECT_FALSE(w.IsContextId(kA));
}

TEST(CRkWatchdogStroberTest, ContextCheckingInInTimeIsNeverReported) {
  Watchdog w;
  ASSERT_TRUE(w.RegContext(kA, 10, 1));
  ASSERT_TRUE(w.Begin(100));
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(w.Run(5));
    EXPECT_TRUE(w.Strobe(kA));
  }
  ASSERT_TRUE(w.Run(5));
  EXPECT_TRUE(w.Expiries(0xA).empty());
  const CRkContext stats = w.Stats(kA);
  EXPECT_EQ(stats.GetMinElapsedSecs(), 5);
  EXPECT_EQ(stats.GetMaxElapsedSecs(), 5);
  EXPECT_EQ(stats.GetAvgElapsedSecs(), 5);
  EXPECT_EQ(stats.GetLastElapsedSecs(), 5);
}

TEST(CRkWatchdogStroberTest, SilentContextIsReportedEveryExpiryPeriod) {
  Watchdog w;
  ASSERT_TRUE(w.RegContext(kA, 10, 1));
  ASSERT_TRUE(w.Begin(100));
  const long start = w.Now();
  ASSERT_TRUE(w.Run(9));
  EXPECT_TRUE(w.Expiries(0xA).empty());
  ASSERT_TRUE(w.Run(21));
  EXPECT_EQ(w.Expiries(0xA), (std::vector<long>{start + 10, start + 20, start + 30}));
  // A check-in ends the reports.
  EXPECT_TRUE(w.Strobe(kA));
  ASSERT_TRUE(w.Run(9));
  EXPECT_EQ(w.Expiries(0xA).size(), 3u);
}

TEST(CRkWatchdogStroberTest, ZeroAnswerStopsTicksAndLaterReports) {
  Watchdog w;
  w.expiryAnswer = 0;
  ASSERT_TRUE(w.RegContext(kA, 3, 1));
  ASSERT_TRUE(w.RegContext(kB, 20, 1));
  ASSERT_TRUE(w.Begin(2));
  ASSERT_TRUE(w.Run(3));
  EXPECT_EQ(w.Expiries(0xA).size(), 1u);
  const size_t ticks = w.Ticks();
  EXPECT_EQ(ticks, 1u);
  ASSERT_TRUE(w.Run(30));
  EXPECT_EQ(w.Ticks(), ticks);
  EXPECT_EQ(w.Expiries(0xA).size(), 1u);
  EXPECT_TRUE(w.Expiries(0xB).empty());
}

TEST(CRkWatchdogStroberTest, ThrowingCallbackCountsAsZero) {
  Watchdog w;
  w.throwOnExpiry = true;
  ASSERT_TRUE(w.RegContext(kA, 2, 1));
  ASSERT_TRUE(w.Begin(1));
  ASSERT_TRUE(w.Run(8));
  EXPECT_EQ(w.exceptions, 1);
  EXPECT_EQ(w.Expiries(0xA).size(), 1u);
  EXPECT_EQ(w.Ticks(), 2u);
}

TEST(CRkWatchdogStroberTest, AutoStrobeSuppressesReportsForItsWindow) {
  Watchdog w;
  ASSERT_TRUE(w.RegContext(kA, 10, 1));
  ASSERT_TRUE(w.Begin(100));
  const long start = w.Now();
  EXPECT_TRUE(w.AutoStrobe(kA, 60));
  ASSERT_TRUE(w.Run(59));
  EXPECT_TRUE(w.Expiries(0xA).empty());
  ASSERT_TRUE(w.Run(1));
  EXPECT_EQ(w.Expiries(0xA), (std::vector<long>{start + 60}));
  EXPECT_FALSE(w.AutoStrobe(kB, 60));
  EXPECT_TRUE(w.Disable(kA));
  EXPECT_FALSE(w.AutoStrobe(kA, 60));
  EXPECT_FALSE(w.Strobe(kA));
}

TEST(CRkWatchdogStroberTest, DisabledContextIsNotReportedUntilEnabled) {
  Watchdog w;
  ASSERT_TRUE(w.RegContext(kA, 5, 0));
  ASSERT_TRUE(w.Begin(100));
  ASSERT_TRUE(w.Run(12));
  EXPECT_TRUE(w.Expiries(0xA).empty());
  const long enabled = w.Now();
  EXPECT_TRUE(w.Enable(kA, 4));
  ASSERT_TRUE(w.Run(4));
  EXPECT_EQ(w.Expiries(0xA), (std::vector<long>{enabled + 4}));
}

TEST(CRkWatchdogStroberTest, AverageWeightBelowTwoIsIgnored) {
  const struct {
    unsigned int weight;
    long average;
  } kCases[] = {{1, 5}, {0, 5}, {3, 5}, {7, 4}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.weight);
    Watchdog w;
    ASSERT_TRUE(w.RegContext(kA, 100, 1));
    ASSERT_TRUE(w.Begin(1000));
    w.SetAvgWeight(c.weight);
    // Samples 4 then 8: (8 + weight * 4) / (weight + 1).
    ASSERT_TRUE(w.Run(4));
    ASSERT_TRUE(w.Strobe(kA));
    ASSERT_TRUE(w.Run(8));
    ASSERT_TRUE(w.Strobe(kA));
    EXPECT_EQ(w.Stats(kA).GetAvgElapsedSecs(), c.average);
  }
}

TEST(CRkWatchdogStroberTest, ClearStatsKeepsLastTouchOfRunningContext) {
  Watchdog w;
  ASSERT_TRUE(w.RegContext(kA, 10, 1));
  ASSERT_TRUE(w.Begin(100));
  ASSERT_TRUE(w.Run(8));
  ASSERT_TRUE(w.Strobe(kA));
  const long touched = w.Now();
  EXPECT_TRUE(w.ClearStats(CRkWatchdogStrober::WDS_INVALID));
  // The item due at +10 finds the check-in of +8 and is not reported.
  ASSERT_TRUE(w.Run(9));
  EXPECT_TRUE(w.Expiries(0xA).empty());
  const CRkContext stats = w.Stats(kA);
  EXPECT_EQ(stats.GetLastTouchTime(), touched);
  EXPECT_EQ(stats.GetMaxElapsedSecs(), -1);
  ASSERT_TRUE(w.Run(1));
  EXPECT_EQ(w.Expiries(0xA), (std::vector<long>{touched + 10}));
}

}  // namespace
