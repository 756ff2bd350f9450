// AliveQueueTest.cpp: the waiting alive steps: their bound, one per device, one running per kind,
// and the workers that run them: at most their bound at once.
#include "Source/AliveQueue.h"
#include "Source/AliveWorkers.h"

#include "System/Zentorr.h"
#include "System/ZtResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

using ZtClientDetail::AliveJob;
using ZtClientDetail::AliveQueue;

namespace {

int g_arbiter = 0;
int g_log = 0;

AliveJob Job(int* kind, const std::string& udn, const std::string& location = "http://127.0.0.1:1/d.xml") {
  AliveJob job;
  job.kind = kind;
  job.udn = udn;
  job.location = location;
  return job;
}

// The workers' owner: only counted.
struct Owner : IZentorr {
  RK_INT32 AddRef(RK_INT32) override { return ++refs; }
  RK_INT32 Release(RK_INT32) override { return --refs; }
  E_RESULT QueryInterface(INTERFACE_ID, INTERFACE_ZT*) override { return ZT_RESULT::kNoInterface; }
  E_RESULT QueryInterface(const CRkGuid&, INTERFACE_ZT*) override { return ZT_RESULT::kNoInterface; }
  std::atomic<int> refs{1};
};

// Steps that wait at a gate, counting how many run at once.
struct GatedSteps {
  void Run(const AliveJob&) {
    std::unique_lock<std::mutex> lock(mutex);
    ++running;
    ++started;
    most = std::max(most, running);
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
    --running;
    ++ended;
    changed.notify_all();
  }
  template <class Pred>
  bool WaitFor(Pred pred) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), pred);
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  int running = 0;
  int started = 0;
  int ended = 0;
  int most = 0;
};

// Threads of this process named "ztAlive", the workers' name.
int WorkerThreads() {
  int count = 0;
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return -1;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name == "ztAlive") ++count;
  }
  closedir(dir);
  return count;
}

}  // namespace

TEST(AliveQueueTest, HoldsExactlyItsCapacityAndStillMovesAWaitingDevice) {
  const size_t capacity = ZtClientDetail::kAliveQueueCapacity;
  ASSERT_EQ(capacity, 64u);
  AliveQueue queue(capacity);
  for (size_t i = 0; i < capacity; ++i)
    ASSERT_EQ(queue.Offer(Job(&g_arbiter, "uuid:" + std::to_string(i))), AliveQueue::Offered::kQueued) << i;
  EXPECT_EQ(queue.Offer(Job(&g_arbiter, "uuid:one-more")), AliveQueue::Offered::kFull);
  EXPECT_EQ(queue.Queued(), capacity);
  // Full, a waiting device announcing a new location is still heard.
  EXPECT_EQ(queue.Offer(Job(&g_arbiter, "uuid:0", "http://127.0.0.1:2/new.xml")),
            AliveQueue::Offered::kMerged);
  AliveJob taken;
  ASSERT_TRUE(queue.Take(taken));
  EXPECT_EQ(taken.udn, "uuid:0");
  EXPECT_EQ(taken.location, "http://127.0.0.1:2/new.xml");
  EXPECT_EQ(queue.Offer(Job(&g_arbiter, "uuid:one-more")), AliveQueue::Offered::kQueued);
  EXPECT_EQ(queue.Offer(Job(&g_arbiter, "uuid:two-more")), AliveQueue::Offered::kFull);
}

TEST(AliveQueueTest, ADeviceWaitsOnceAndIsNotRepeatedWhileItsStepRuns) {
  AliveQueue queue(8);
  EXPECT_EQ(queue.Offer(Job(&g_log, "uuid:a", "http://h/1")), AliveQueue::Offered::kQueued);
  EXPECT_EQ(queue.Offer(Job(&g_log, "uuid:a", "http://h/2")), AliveQueue::Offered::kMerged);
  // The same UDN under another kind is another device.
  EXPECT_EQ(queue.Offer(Job(&g_arbiter, "uuid:a", "http://h/1")), AliveQueue::Offered::kQueued);
  AliveJob job;
  ASSERT_TRUE(queue.Take(job));
  EXPECT_EQ(job.location, "http://h/2");
  // Under way at that location: nothing to add. At another: one more step.
  EXPECT_EQ(queue.Offer(Job(&g_log, "uuid:a", "http://h/2")), AliveQueue::Offered::kMerged);
  EXPECT_EQ(queue.Offer(Job(&g_log, "uuid:a", "http://h/3")), AliveQueue::Offered::kQueued);
  EXPECT_EQ(queue.Queued(), 2u);
}

TEST(AliveQueueTest, OneStepOfAKindRunsAtATime) {
  AliveQueue queue(8);
  queue.Offer(Job(&g_log, "uuid:log-1"));
  queue.Offer(Job(&g_log, "uuid:log-2"));
  queue.Offer(Job(&g_arbiter, "uuid:arbiter"));
  EXPECT_EQ(queue.RunnableKinds(), 2u);
  AliveJob first;
  AliveJob second;
  AliveJob none;
  ASSERT_TRUE(queue.Take(first));
  EXPECT_EQ(first.udn, "uuid:log-1");
  EXPECT_EQ(queue.RunnableKinds(), 1u);
  // The second of the log kind waits behind the first: the arbiter goes.
  ASSERT_TRUE(queue.Take(second));
  EXPECT_EQ(second.udn, "uuid:arbiter");
  EXPECT_EQ(queue.RunnableKinds(), 0u);
  EXPECT_FALSE(queue.Take(none));
  queue.Done(&g_log);
  EXPECT_EQ(queue.RunnableKinds(), 1u);
  ASSERT_TRUE(queue.Take(none));
  EXPECT_EQ(none.udn, "uuid:log-2");
  EXPECT_EQ(queue.Running(), 2u);
}

// More kinds waiting than there are workers: exactly the bound of them run at once, the others wait
// for a worker that is done, and every job runs in the end.
TEST(AliveWorkersTest, RunAtMostTheirBoundOfStepsAtOnce) {
  ASSERT_EQ(ZtClientDetail::kAliveWorkers, 4u);
  constexpr int kKinds = 6;
  int kinds[kKinds] = {};
  Owner owner;
  GatedSteps steps;
  ZtClientDetail::AliveWorkers workers;
  workers.Open(&owner, [&](const AliveJob& job) { steps.Run(job); });
  for (int k = 0; k < kKinds; ++k)
    ASSERT_TRUE(workers.Post(Job(&kinds[k], "uuid:kind-" + std::to_string(k))));
  EXPECT_TRUE(steps.WaitFor([&] { return steps.started >= 4; }));
  // A fifth worker would have started by now, as the four did.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  {
    std::lock_guard<std::mutex> lock(steps.mutex);
    EXPECT_EQ(steps.running, 4);
    steps.open = true;
    steps.changed.notify_all();
  }
  EXPECT_TRUE(steps.WaitFor([&] { return steps.ended == kKinds; }));
  EXPECT_EQ(steps.most, 4);
  workers.Close(std::chrono::seconds(5));
  EXPECT_EQ(owner.refs.load(), 1);
}

// Jobs of one kind run one after another: the jobs behind a running one start no worker of their own.
TEST(AliveWorkersTest, AFloodOfOneKindHoldsOneWorker) {
  Owner owner;
  GatedSteps steps;
  ZtClientDetail::AliveWorkers workers;
  workers.Open(&owner, [&](const AliveJob& job) { steps.Run(job); });
  ASSERT_TRUE(workers.Post(Job(&g_log, "uuid:log-0")));
  EXPECT_TRUE(steps.WaitFor([&] { return steps.started == 1; }));
  for (int i = 1; i < 8; ++i) ASSERT_TRUE(workers.Post(Job(&g_log, "uuid:log-" + std::to_string(i))));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(WorkerThreads(), 1);
  {
    std::lock_guard<std::mutex> lock(steps.mutex);
    EXPECT_EQ(steps.most, 1);
    steps.open = true;
    steps.changed.notify_all();
  }
  EXPECT_TRUE(steps.WaitFor([&] { return steps.ended == 8; }));
  EXPECT_EQ(steps.most, 1);
  workers.Close(std::chrono::seconds(5));
}
