// RkDiagStatesThreadTest.cpp: the state store under real threads: waits, the map lock of iterators, and
// sixteen threads at once (run under ThreadSanitizer by scripts/tsan.sh).
#include "System/RkDiagStates.h"

#include "DiagLoaded.h"
#include "DiagStoreSupport.h"
#include "System/RkDiagFan.h"
#include "System/RkDiagShutdown.h"
#include "System/RkDiagTemperature.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using diagtest::CheckIn;
using diagtest::Listed;
using diagtest::Loaded;
using diagtest::NewStore;
using diagtest::RecordingReporter;

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

class RkDiagStatesThreadTest : public zttest::LibMapFixture {
 protected:
  CZtAutoRef<CRkDiagStates> store = NewStore();
};

TEST_F(RkDiagStatesThreadTest, TakeOutAndDeleteWaitForTheHolder) {
  CRkDiagStateCom held;
  store->GetForUpdate(CRkDiagFan::Guid(), "f", held.m_core);
  std::atomic<bool> putBack{false};
  std::atomic<bool> peekedEarly{false};
  std::thread peeker([&] {
    CRkDiagStateCom com;
    EXPECT_EQ(store->GetForPeek(CRkDiagFan::Guid(), "f", com.m_core), 1);
    if (!putBack) peekedEarly = true;
    EXPECT_EQ(static_cast<CRkDiagFan*>(com.m_core.diag)->InAlarm(), 7);
  });
  Pause();
  static_cast<CRkDiagFan*>(held.m_core.diag)->SetInAlarm(7);
  putBack = true;
  store->PutBack(held.m_core);
  peeker.join();
  EXPECT_FALSE(peekedEarly.load());

  store->GetForUpdate(CRkDiagFan::Guid(), "f", held.m_core);
  std::atomic<bool> deleted{false};
  std::thread deleter([&] {
    store->Delete(CRkDiagFan::Guid(), "f");
    deleted = true;
  });
  Pause();
  EXPECT_FALSE(deleted.load());
  store->PutBack(held.m_core);
  deleter.join();
  EXPECT_EQ(store->Exists(CRkDiagFan::Guid(), "f"), 0);
}

TEST_F(RkDiagStatesThreadTest, ATakerWaitingForOneStateHoldsUpNoTakerOfAnother) {
  Loaded<CRkDiagFan> fan;
  fan->SetContext("other");
  CheckIn(*store, *fan);
  CRkDiagStateCom held;
  store->GetForUpdate(CRkDiagFan::Guid(), "held", held.m_core);
  std::thread waiter([&] {
    CRkDiagStateCom com;
    store->GetForUpdate(CRkDiagFan::Guid(), "held", com.m_core);
  });
  Pause();  // the waiter looked the state up and waits for its holder
  std::atomic<bool> peeked{false};
  std::thread peeker([&] {
    CRkDiagStateCom com;
    EXPECT_EQ(store->GetForPeek(CRkDiagFan::Guid(), "other", com.m_core), 1);
    peeked = true;
  });
  for (int i = 0; i < 200 && !peeked; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(peeked.load());
  store->PutBack(held.m_core);
  waiter.join();
  peeker.join();
}

TEST_F(RkDiagStatesThreadTest, AnIteratorHoldsTheMapLockUntilReleased) {
  Loaded<CRkDiagFan> fan;
  CheckIn(*store, *fan);
  CZtAutoRef<CRkDiagStatesIter> iter(store->GetIter(), 0);
  ASSERT_FALSE(iter.IsEmpty());
  EXPECT_EQ(iter->Next(), 0);  // past the end, the lock still held
  std::atomic<bool> created{false};
  std::thread taker([&] {
    CRkDiagStateCom com;
    store->GetForUpdate(CRkDiagTemperature::Guid(), "new", com.m_core);
    created = true;
  });
  Pause();
  EXPECT_FALSE(created.load());
  // The iterating thread itself may take states out meanwhile.
  CRkDiagStateCom own;
  store->GetForUpdate(CRkDiagFan::Guid(), "", own.m_core);
  store->PutBack(own.m_core);
  iter.Clear();
  taker.join();
  EXPECT_TRUE(created.load());

  // An empty listing gives no iterator and leaves the map unlocked.
  CZtAutoRef<CRkDiagStates> empty = NewStore();
  EXPECT_EQ(empty->GetIter(), nullptr);
  diagtest::OnOtherThreadWithin5s(
      [&] {
        CRkDiagStateCom com;
        empty->GetForCfg(CRkDiagFan::Guid(), "x", com.m_core);
      },
      "map lock after an empty listing");
}

TEST_F(RkDiagStatesThreadTest, UnregisteringWaitsForAReportInProgress) {
  RecordingReporter reporter;
  reporter.PauseInReports(std::chrono::milliseconds(100));
  store->RegCallback(&reporter);
  Loaded<CRkDiagShutdown> s;
  std::thread reporting([&] { CheckIn(*store, *s); });
  while (reporter.Count() == 0) std::this_thread::yield();
  // Whatever the machine's load: the report pauses 100 ms once counted, and the unregistering must
  // not return before that report has ended.
  store->UnregCallback();
  EXPECT_FALSE(reporter.InReport());
  reporting.join();
  CheckIn(*store, *s);
  EXPECT_EQ(reporter.Count(), 1u);
}

// Sixteen threads, each updating its own temperature and a shared one,
// peeking, deleting and listing, with a reporter that records. Every loop
// is bounded.
TEST_F(RkDiagStatesThreadTest, SixteenThreadsUpdatePeekDeleteAndIterate) {
  RecordingReporter reporter;
  store->RegCallback(&reporter);
  const int kThreads = 16;
  const int kRounds = 150;
  std::atomic<int> unsorted{0};
  std::atomic<int> peekFailures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Loaded<CRkDiagTemperature> own, shared;
      own->SetContext(("t" + std::to_string(t)).c_str());
      own->SetRange(0, 50);
      shared->SetContext("shared");
      shared->SetRange(0, 50);
      for (int i = 0; i < kRounds; ++i) {
        // Readings that move in and out of the range, so that some report.
        own->SetCur((i % 4) * 20);
        CheckIn(*store, *own);
        shared->SetCur(((i + t) % 3) * 30);
        CheckIn(*store, *shared);
        {
          CRkDiagStateCom com;
          if (store->GetForPeek(CRkDiagTemperature::Guid(), own->GetContext().c_str(), com.m_core) != 1)
            ++peekFailures;
        }
        if (i % 10 == t % 10) store->Delete(CRkDiagTemperature::Guid(), own->GetContext().c_str());
        if (i % 15 == 0) {
          const std::vector<std::string> listed = Listed(*store);
          for (std::size_t k = 1; k < listed.size(); ++k)
            if (!(listed[k - 1] < listed[k])) ++unsorted;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  store->UnregCallback();
  EXPECT_EQ(unsorted.load(), 0);
  EXPECT_EQ(peekFailures.load(), 0);
  EXPECT_FALSE(reporter.Overlapped());
  EXPECT_GT(reporter.Count(), 0u);
  EXPECT_EQ(store->Exists(CRkDiagTemperature::Guid(), "shared"), 1);
}

}  // namespace
