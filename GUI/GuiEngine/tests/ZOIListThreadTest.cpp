// ZOIListThreadTest.cpp: the zone list and the recent-workspace list used from several threads at
// once; every count must come out as the threads' work says.
#include "System/MRUList.h"
#include "System/ZOIList.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(ZOIListThreadTest, ZonesAddedReadAndDeletedFromManyThreads) {
  CZOIList list;
  const QString shared = QStringLiteral("uuid:shared");
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  std::atomic<int> added{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const QString own = QStringLiteral("uuid:cam-%1").arg(t);
      for (int i = 0; i < kRounds; ++i) {
        // Each thread's own camera: add one, read it back, delete one while above half the maximum.
        if (list.AddZone(own, new CVW_Zone(QString::number(i))) < 0) ADD_FAILURE() << "own camera refused";
        const int count = list.GetZoneCount(own);
        if (list.GetZoneName(own, count - 1) != QString::number(i)) ADD_FAILURE() << "lost the last zone";
        if (count > CZOIList::kMaxZones / 2) list.DeleteZone(own, 0);
        // The shared camera: everybody competes for its places.
        auto zone = std::make_unique<CVW_Zone>(QStringLiteral("s"));
        if (list.AddZone(shared, zone.get()) >= 0) {
          static_cast<void>(zone.release());  // the list owns it now
          added.fetch_add(1);
        }
        list.GetZone(shared, i % CZOIList::kMaxZones);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(added.load(), CZOIList::kMaxZones) << "the maximum holds under contention";
  EXPECT_EQ(list.GetZoneCount(shared), CZOIList::kMaxZones);
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(list.GetZoneCount(QStringLiteral("uuid:cam-%1").arg(t)), CZOIList::kMaxZones / 2);
}

TEST(ZOIListThreadTest, RecentWorkspacesFromManyThreads) {
  CMRUList list;
  constexpr int kThreads = 4;
  std::vector<std::unique_ptr<QObject>> workspaces;
  std::vector<std::unique_ptr<QObject>> tiles;
  for (int i = 0; i < kThreads * 2; ++i) {
    workspaces.push_back(std::make_unique<QObject>());
    tiles.push_back(std::make_unique<QObject>(workspaces.back().get()));
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      QObject* mine = workspaces[2 * static_cast<size_t>(t)].get();
      QObject* passing = workspaces[2 * static_cast<size_t>(t) + 1].get();
      for (int i = 0; i < 300; ++i) {
        list.AddWorkspaceToMRUList(mine);
        list.AddWorkspaceToMRUList(passing);
        list.UpdateMRUList(tiles[2 * static_cast<size_t>(t)].get());
        list.RemoveWorkspaceFromMRUList(passing);
        if (!list.GetMRUList().contains(mine)) ADD_FAILURE() << "a listed workspace went missing";
      }
    });
  }
  for (std::thread& th : threads) th.join();
  const QList<QObject*> left = list.GetMRUList();
  EXPECT_EQ(left.size(), kThreads) << "each thread's own workspace, once";
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(left.count(workspaces[2 * static_cast<size_t>(t)].get()), 1);
}

}  // namespace
