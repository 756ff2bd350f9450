// AliveQueueTest.cpp: the waiting alive steps: their bound, one per device, one running per kind.
#include "Source/AliveQueue.h"
#include "Source/AliveWorkers.h"

#include <gtest/gtest.h>

#include <string>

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
