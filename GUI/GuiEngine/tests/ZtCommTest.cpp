// ZtCommTest.cpp: the event registry's delivery, ownership and changes during a delivery.
#include "System/ZtComm.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Records what it receives and runs `onNotify` once per event.
class Client : public IZtComm {
 public:
  Client(std::vector<int>* log, int name) : m_log(log), m_name(name) {}
  void notify(QEvent* e) override {
    m_log->push_back(e != nullptr ? m_name : -m_name);
    if (onNotify) onNotify();
  }
  std::function<void()> onNotify;

 private:
  std::vector<int>* m_log;
  int m_name;
};

// An event that counts its deletions.
struct CountedEvent : QEvent {
  explicit CountedEvent(int* deleted) : QEvent(QEvent::User), m_deleted(deleted) {}
  ~CountedEvent() override { ++*m_deleted; }
  int* m_deleted;
};

TEST(IZtCommTest, DeliversInOrderAndOwnsTheEvent) {
  IZtComm registry;
  std::vector<int> log;
  Client a(&log, 1);
  Client b(&log, 2);
  int deleted = 0;
  registry.notify(7, new CountedEvent(&deleted));  // nobody registered: still deleted
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(log.empty());

  registry.regClient(7, &a);
  registry.regClient(7, &b);
  registry.regClient(7, &a);  // twice registered, twice notified
  registry.notify(7, new CountedEvent(&deleted));
  EXPECT_EQ(log, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(deleted, 2);

  log.clear();
  registry.notify(7, nullptr);  // delivered as null, nothing deleted
  EXPECT_EQ(log, (std::vector<int>{-1, -2, -1}));

  registry.unRegClient(7, &a);
  log.clear();
  registry.notify(7, new CountedEvent(&deleted));
  EXPECT_EQ(log, (std::vector<int>{2, 1}));
  registry.unRegClient(7, &a);
  registry.unRegClient(7, &b);
  EXPECT_EQ(registry.hasClient(7), 0);
  registry.unRegClient(7, &b);  // no entry: nothing changes
}

TEST(IZtCommTest, UnregisterAllKeepsTheOthersInOrder) {
  IZtComm registry;
  std::vector<int> log;
  Client a(&log, 1);
  Client b(&log, 2);
  Client c(&log, 3);
  for (int id : {1, 2}) {
    registry.regClient(id, &b);
    registry.regClient(id, &a);
    registry.regClient(id, &c);
  }
  registry.regClient(3, &a);
  registry.unRegClientAll(&a);
  EXPECT_EQ(registry.hasClient(3), 0);
  registry.notify(1, nullptr);
  registry.notify(2, nullptr);
  EXPECT_EQ(log, (std::vector<int>{-2, -3, -2, -3}));

  registry.addEventId(5);
  registry.addEventId(4);
  registry.addEventId(5);
  EXPECT_EQ(registry.getEventId(), (QList<int>{5, 4, 5}));
}

TEST(IZtCommTest, ChangesDuringADeliveryWaitForTheNextEvent) {
  IZtComm registry;
  std::vector<int> log;
  Client a(&log, 1);
  Client b(&log, 2);
  Client late(&log, 3);
  registry.regClient(1, &a);
  registry.regClient(1, &b);
  registry.regClient(3, &b);
  a.onNotify = [&] {
    registry.unRegClient(1, &b);   // b still gets this event
    registry.regClient(1, &late);  // late does not
    registry.notify(3, nullptr);   // a nested delivery of another id leaves this one alone
    a.onNotify = nullptr;
  };
  registry.notify(1, nullptr);
  EXPECT_EQ(log, (std::vector<int>{-1, -2, -2}));  // a, b through the nested id 3, then b
  log.clear();
  registry.notify(1, nullptr);
  EXPECT_EQ(log, (std::vector<int>{-1, -3}));
}

TEST(IZtCommTest, ANestedDeliveryOfTheSameIdLeavesTheOuterOneWhole) {
  IZtComm registry;
  std::vector<int> log;
  Client a(&log, 1);
  Client b(&log, 2);
  Client c(&log, 3);
  for (Client* client : {&a, &b, &c}) registry.regClient(1, client);
  int outerDeleted = 0;
  int innerDeleted = 0;
  std::vector<int> outerDeletedSeen;  // by b and c: the outer event must still be alive
  bool nested = false;
  a.onNotify = [&] {
    if (nested) return;
    nested = true;
    registry.unRegClient(1, &a);  // itself, and another one still to come in this delivery
    registry.unRegClient(1, &b);
    registry.notify(1, new CountedEvent(&innerDeleted));  // reaches c alone
    EXPECT_EQ(innerDeleted, 1);
  };
  b.onNotify = [&] { outerDeletedSeen.push_back(outerDeleted); };
  c.onNotify = [&] { outerDeletedSeen.push_back(outerDeleted); };
  registry.notify(1, new CountedEvent(&outerDeleted));
  EXPECT_EQ(log, (std::vector<int>{1, 3, 2, 3}));  // a, the nested c, then b and c of the outer list
  EXPECT_EQ(outerDeletedSeen, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(outerDeleted, 1);
  EXPECT_EQ(innerDeleted, 1);

  log.clear();
  registry.notify(1, nullptr);
  EXPECT_EQ(log, (std::vector<int>{-3}));
}

TEST(IZtCommTest, TheBaseClientSideNeitherDeletesNorKeeps) {
  IZtComm registry;
  IZtComm plain;
  registry.regClient(4, &plain);
  int deleted = 0;
  registry.notify(4, new CountedEvent(&deleted));
  EXPECT_EQ(deleted, 1);
  CountedEvent kept(&deleted);
  plain.notify(&kept);
  EXPECT_EQ(deleted, 1);
}

}  // namespace
