// WorkerPoolTest.cpp: the SDK layer's worker pool: submission order, a thread for every job that would
// wait behind held ones up to the maximum, the queue bound, idle threads ending, and many submitters.
#include "Limits.h"
#include "WorkerPool.h"

#include <dirent.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using upnpsdk::WorkerPool;

namespace {

/// Jobs that hold their thread until the test opens the gate.
struct Gate {
  std::mutex lock;
  std::condition_variable changed;
  int held = 0;
  bool open = false;

  std::function<void()> HoldJob() {
    return [this] {
      std::unique_lock<std::mutex> g(lock);
      ++held;
      changed.notify_all();
      changed.wait_for(g, std::chrono::seconds(20), [this] { return open; });
    };
  }
  bool WaitHeld(int n, int ms) {
    std::unique_lock<std::mutex> g(lock);
    return changed.wait_for(g, std::chrono::milliseconds(ms), [&] { return held >= n; });
  }
  int Held() {
    std::lock_guard<std::mutex> g(lock);
    return held;
  }
  void Open() {
    std::lock_guard<std::mutex> g(lock);
    open = true;
    changed.notify_all();
  }
};

int ThreadsOfProcess() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] != '.') ++n;
    }
    closedir(d);
  }
  return n;
}

/// Starts `pool` with one thread and one job per thread, and holds that thread.
bool HoldTheOnlyThread(WorkerPool& pool, Gate& gate) {
  pool.Start(1, 1, 1, 5000);
  return pool.Submit(gate.HoldJob()) && gate.WaitHeld(1, 5000);
}

TEST(WorkerPoolTest, OneThreadRunsJobsInSubmissionOrderAndStopRunsWhatIsQueued) {
  WorkerPool pool;
  Gate gate;
  ASSERT_TRUE(HoldTheOnlyThread(pool, gate));
  std::vector<int> order;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(pool.Submit([&order, i] { order.push_back(i); }));
  gate.Open();
  pool.Stop();
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  EXPECT_FALSE(pool.Submit([] {}));
}

TEST(WorkerPoolTest, HeldJobsGetAThreadEachUpToTheMaximum) {
  WorkerPool pool;
  pool.Start(1, 3, 1, 5000);
  Gate gate;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(pool.Submit(gate.HoldJob()));
  // Three threads, so three jobs run while the fourth waits for one of them.
  ASSERT_TRUE(gate.WaitHeld(3, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(gate.Held(), 3);
  gate.Open();
  EXPECT_TRUE(gate.WaitHeld(4, 5000));
  pool.Stop();
}

TEST(WorkerPoolTest, QueueHoldsItsBoundAndJobsThatMustRunPassIt) {
  WorkerPool pool;
  Gate gate;
  ASSERT_TRUE(HoldTheOnlyThread(pool, gate));
  // One thread, one job per thread: the smallest queue.
  const size_t bound = std::max<size_t>(upnpsdk::limits::kMinJobQueue, upnpsdk::limits::kJobQueueFactor);
  std::atomic<int> ran{0};
  for (size_t i = 0; i < bound; ++i) ASSERT_TRUE(pool.Submit([&ran] { ++ran; })) << i;
  EXPECT_FALSE(pool.Submit([&ran] { ++ran; }));
  EXPECT_TRUE(pool.Submit([&ran] { ++ran; }, true));
  gate.Open();
  pool.Stop();
  EXPECT_EQ(ran.load(), static_cast<int>(bound) + 1);
}

TEST(WorkerPoolTest, IdleThreadsEndDownToTheMinimumAndThePoolServesOn) {
  WorkerPool pool;
  pool.Start(1, 4, 1, 100);
  // Counted with the pool's first thread running (and any helper thread
  // the first thread start brings, as under ThreadSanitizer).
  const int withOne = ThreadsOfProcess();
  Gate gate;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(pool.Submit(gate.HoldJob()));
  ASSERT_TRUE(gate.WaitHeld(4, 5000));
  EXPECT_EQ(ThreadsOfProcess(), withOne + 3);
  gate.Open();
  // Idle for 100 ms, three of the four end; the next thread started joins them.
  for (int i = 0; i < 100 && ThreadsOfProcess() > withOne; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(ThreadsOfProcess(), withOne);
  Gate second;
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(pool.Submit(second.HoldJob()));
  EXPECT_TRUE(second.WaitHeld(2, 5000));
  second.Open();
  pool.Stop();
  // A joined thread can still be listed for a moment while the kernel reaps it.
  for (int i = 0; i < 100 && ThreadsOfProcess() > withOne - 1; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(ThreadsOfProcess(), withOne - 1);
}

// Submitters race the threads that go idle, time out and end: every job runs once.
TEST(WorkerPoolTest, ManySubmittersWhileThreadsComeAndGo) {
  WorkerPool pool;
  pool.Start(1, 8, 2, 100);
  std::atomic<int> ran{0};
  std::vector<std::thread> submitters;
  std::atomic<int> accepted{0};
  for (int t = 0; t < 4; ++t) {
    submitters.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if (pool.Submit([&ran] { ++ran; }, true)) ++accepted;
        // Now and then a pause past the idle time, so threads end while others submit.
        if (i % 500 == 499) std::this_thread::sleep_for(std::chrono::milliseconds(90 + 10 * t));
      }
    });
  }
  for (auto& s : submitters) s.join();
  pool.Stop();
  EXPECT_EQ(accepted.load(), 8000);
  EXPECT_EQ(ran.load(), 8000);
}

}  // namespace
