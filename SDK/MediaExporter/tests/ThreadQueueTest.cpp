// ThreadQueueTest.cpp: the double-buffered command queue: its bound, its uniqueness test, disabling,
// truncation, and many producers against one consumer.
#include "OstrelExporterPrivate.h"
#include "RkThreadQueue.h"

#include "SuiteName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#define EXPORTERQUEUE_SUITE MEDIAEXPORTER_SUITE(MediaExporterQueue)

namespace {

typedef VarnoAPI::OstrelExporterPrivate::COMMANDQUEUE Command;
using VarnoAPI::OstrelExporterPrivate;

bool PushInt(CRkThreadQueue<int>& queue, int value) { return queue.Push(value); }

std::vector<int> Drain(CRkThreadQueue<int>& queue, size_t count) {
  std::vector<int> out;
  int value = 0;
  while (out.size() < count && queue.Pop(value)) out.push_back(value);
  return out;
}

// Waits, bounded, until `done` holds.
template <typename F>
bool WaitFor(F done) {
  for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

TEST(EXPORTERQUEUE_SUITE, BoundAppliesToTheInputStoreOnly) {
  CRkThreadQueue<int> queue;
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(PushInt(queue, i)) << i;
  EXPECT_FALSE(PushInt(queue, 1000)) << "the 1001st element must be dropped";

  // The pop swaps the 1000 waiting elements into the output store; the input store is empty again.
  int first = -1;
  ASSERT_TRUE(queue.Pop(first));
  EXPECT_EQ(first, 0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(PushInt(queue, 2000 + i)) << i;
  EXPECT_FALSE(PushInt(queue, 3000));

  // Order is kept across the swap and the dropped elements never appear.
  std::vector<int> rest = Drain(queue, 1999);
  ASSERT_EQ(rest.size(), 1999u);
  for (int i = 0; i < 999; ++i) EXPECT_EQ(rest[i], i + 1);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(rest[999 + i], 2000 + i);
}

TEST(EXPORTERQUEUE_SUITE, PushUniqueComparesCommandsInBothStores) {
  CRkThreadQueue<Command> queue;
  Command play{OstrelExporterPrivate::CMD_PLAY_VIDEO, 0};
  Command stop{OstrelExporterPrivate::CMD_STOP, 0};
  Command audio{OstrelExporterPrivate::CMD_PLAY_AUDIO, 0};
  ASSERT_TRUE(queue.PushUnique(play));
  ASSERT_TRUE(queue.PushUnique(stop));
  Command popped{};
  ASSERT_TRUE(queue.Pop(popped));  // play left; stop now waits in the output store
  EXPECT_EQ(popped.command, OstrelExporterPrivate::CMD_PLAY_VIDEO);
  ASSERT_TRUE(queue.PushUnique(audio));  // in the input store

  struct Case {
    Command command;
    bool expected;
  } cases[] = {
      {{OstrelExporterPrivate::CMD_STOP, 7}, false},        // output store, another retry count
      {{OstrelExporterPrivate::CMD_PLAY_AUDIO, 2}, false},  // input store, another retry count
      {{OstrelExporterPrivate::CMD_PLAY_VIDEO, 0}, true},   // popped already: no longer waiting
  };
  for (Case& c : cases) EXPECT_EQ(queue.PushUnique(c.command), c.expected) << c.command.command;
}

TEST(EXPORTERQUEUE_SUITE, DisablingWakesTheConsumerAndRefusesPushes) {
  CRkThreadQueue<int> queue;
  std::atomic<int> result{-1};
  std::thread consumer([&] {
    int value = 0;
    result = queue.Pop(value) ? 1 : 0;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let it block; the test holds either way
  queue.SetEnabled(0);
  ASSERT_TRUE(WaitFor([&] { return result.load() != -1; }));
  consumer.join();
  EXPECT_EQ(result.load(), 0);

  EXPECT_FALSE(PushInt(queue, 1));
  queue.SetEnabled(1);
  EXPECT_TRUE(PushInt(queue, 2));
  // Disabled, a pop refuses even with an element waiting.
  queue.SetEnabled(0);
  int value = 0;
  EXPECT_FALSE(queue.Pop(value));
  queue.SetEnabled(1);
  ASSERT_TRUE(queue.Pop(value));
  EXPECT_EQ(value, 2);
}

TEST(EXPORTERQUEUE_SUITE, ResizeKeepsTheOldestOfEachStore) {
  CRkThreadQueue<int> queue;
  for (int i = 0; i < 6; ++i) PushInt(queue, i);
  int value = -1;
  ASSERT_TRUE(queue.Pop(value));                    // output store: 1..5
  for (int i = 10; i < 15; ++i) PushInt(queue, i);  // input store: 10..14
  queue.Resize(2);
  EXPECT_EQ(Drain(queue, 4), (std::vector<int>{1, 2, 10, 11}));
  // Nothing else remains, and the new capacity bounds pushes.
  EXPECT_TRUE(PushInt(queue, 20));
  EXPECT_TRUE(PushInt(queue, 21));
  EXPECT_FALSE(PushInt(queue, 22));
  EXPECT_EQ(Drain(queue, 2), (std::vector<int>{20, 21}));

  queue.Clear();
  PushInt(queue, 30);
  queue.Clear();
  queue.SetEnabled(0);
  EXPECT_FALSE(queue.Pop(value));
}

TEST(EXPORTERQUEUE_SUITE, FourProducersOneConsumerLoseNothingAndKeepEachOrder) {
  CRkThreadQueue<int> queue;
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 5000;
  std::vector<std::thread> producers;
  std::atomic<int> dropped{0};
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        int value = p * kPerProducer + i;
        // A full input store drops; retry so that every element arrives once.
        while (!queue.Push(value)) {
          ++dropped;
          std::this_thread::yield();
        }
      }
    });
  }
  std::vector<int> last(kProducers, -1);
  int received = 0;
  bool ordered = true;
  while (received < kProducers * kPerProducer) {
    int value = 0;
    ASSERT_TRUE(queue.Pop(value));
    const int p = value / kPerProducer;
    if (value % kPerProducer != last[p] + 1) ordered = false;
    last[p] = value % kPerProducer;
    ++received;
  }
  for (std::thread& t : producers) t.join();
  EXPECT_TRUE(ordered);
  for (int p = 0; p < kProducers; ++p) EXPECT_EQ(last[p], kPerProducer - 1);
}

}  // namespace
