// ZtCommThreadTest.cpp: the event registry called from several threads at once.
#include "System/ZtComm.h"

#include <gtest/gtest.h>

#include <QEvent>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr QEvent::Type kOwnEvent = static_cast<QEvent::Type>(QEvent::User + 1);

// Counts the events of its own id apart from the shared ones, which other threads send at any time.
class CountingClient : public IZtComm {
 public:
  void notify(QEvent* e) override { ++(e->type() == kOwnEvent ? own : shared); }
  std::atomic<int> own{0};
  std::atomic<int> shared{0};
};

struct CountedEvent : QEvent {
  CountedEvent(QEvent::Type type, std::atomic<int>* deleted) : QEvent(type), m_deleted(deleted) {}
  ~CountedEvent() override { ++*m_deleted; }
  std::atomic<int>* m_deleted;
};

TEST(IZtCommThreadTest, EightThreadsRegisterNotifyAndUnregister) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 300;
  constexpr int kShared = 100;
  IZtComm registry;
  std::atomic<int> deleted{0};
  std::vector<CountingClient> clients(kThreads);
  std::atomic<int> misses{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      CountingClient& mine = clients[t];
      for (int i = 0; i < kRounds; ++i) {
        registry.regClient(t, &mine);
        registry.regClient(kShared, &mine);
        // Only this thread registers for its own id: exactly one delivery, whatever the others do.
        registry.notify(t, new CountedEvent(kOwnEvent, &deleted));
        if (mine.own != i + 1) ++misses;
        const int sharedBefore = mine.shared;
        registry.notify(kShared, new CountedEvent(QEvent::User, &deleted));
        if (mine.shared <= sharedBefore) ++misses;
        registry.addEventId(t);
        (void)registry.getEventId();
        registry.unRegClientAll(&mine);
        if (registry.hasClient(t) != 0) ++misses;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(misses, 0);
  EXPECT_EQ(deleted, 2 * kThreads * kRounds);
  EXPECT_EQ(registry.hasClient(kShared), 0);
  EXPECT_EQ(registry.getEventId().size(), kThreads * kRounds);
}

// Every operation waits while an owner holds the registry's lock, the reads included.
TEST(IZtCommThreadTest, EveryOperationWaitsForTheOwnersLock) {
  IZtComm registry;
  IZtComm client;
  registry.regClient(1, &client);
  const struct {
    const char* name;
    std::function<void()> call;
  } kOperations[] = {
      {"getEventId", [&] { (void)registry.getEventId(); }},
      {"addEventId", [&] { registry.addEventId(1); }},
      {"regClient", [&] { registry.regClient(2, &client); }},
      {"unRegClient", [&] { registry.unRegClient(2, &client); }},
      {"unRegClientAll", [&] { registry.unRegClientAll(&client); }},
      {"hasClient", [&] { (void)registry.hasClient(1); }},
      {"notify", [&] { registry.notify(1, nullptr); }},
  };
  for (const auto& op : kOperations) {
    SCOPED_TRACE(op.name);
    registry.GetIZtCommMutex()->lock();
    std::atomic<bool> done{false};
    std::thread caller([&] {
      op.call();
      done = true;
    });
    // The call must still be waiting; a call that skips the lock is done long before.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done);
    registry.GetIZtCommMutex()->unlock();
    caller.join();
    EXPECT_TRUE(done);
  }
}

}  // namespace
