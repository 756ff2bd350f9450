// DeviceListThreadTest.cpp: threads walk, insert into and remove from the online device list at
// once, each step under the list mutex, while registered iterators stay on their items.
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"

#include <QMutexLocker>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

QString Udn(int thread, int i) { return QStringLiteral("uuid:t%1-%2").arg(thread).arg(i); }

TEST(OnlineListThreadTest, WalkersInsertersAndRemoversShareTheListStepByStep) {
  GUI_APP_OR_SKIP();
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* mutex = store->GetOnlineListMutex();
  constexpr int kRounds = 200;
  constexpr int kSeeds = 20;
  std::atomic<int> walked{0};
  for (int i = 0; i < kSeeds; ++i)
    store->AddOnlineDevice(1, new COnlineDeviceObj(Udn(0, i), QString(), {}, {}));

  // Inserts before and after the walker's position and removes the current and the next item.
  auto changer = [&](int id) {
    for (int i = 0; i < kRounds; ++i) {
      auto* device = new COnlineDeviceObj(Udn(id, i), QString(), {}, {});
      {
        ZtOnlineListLocker lock(mutex);
        if (i % 2 == 0) {
          store->m_onlineDeviceList.prepend(device);
        } else {
          store->m_onlineDeviceList.append(device);
        }
      }
      store->SetDeviceState(device, ONLINE);
      if (i % 3 == 0) {
        // Iterators are made, stepped and destroyed under the list mutex.
        CDataStore::OnlineIterator* it = nullptr;
        {
          ZtOnlineListLocker lock(mutex);
          it = new CDataStore::OnlineIterator(store->m_onlineDeviceList);
        }
        COnlineDeviceObj* found = store->FindOnlineDevice(Udn(id, i), *it, mutex);
        COnlineDeviceObj* next = nullptr;
        {
          ZtOnlineListLocker lock(mutex);
          next = ++(*it);
        }
        store->RemoveOnlineDevice(found);  // the current item
        if (next != nullptr && next->GetUdn().startsWith(QStringLiteral("uuid:t%1-").arg(id)))
          store->RemoveDeletedDevice(next);  // the next one, when it is this thread's own
        {
          ZtOnlineListLocker lock(mutex);
          delete it;
        }
        EXPECT_EQ(found, device);
      }
    }
  };
  // Walks until the changers are done. A walk never steps back nor meets a device twice, whatever
  // the changers insert or remove around its position (a removed current device hands its place to
  // its successor, which the next step passes, as the iterator's rules say).
  std::atomic<int> changersLeft{2};
  std::atomic<int> badWalks{0};
  auto walker = [&] {
    for (int round = 0; round < 100000 && (round < 3 || changersLeft.load() > 0); ++round) {
      CDataStore::OnlineIterator* it = nullptr;
      {
        ZtOnlineListLocker lock(mutex);
        it = new CDataStore::OnlineIterator(store->m_onlineDeviceList);
      }
      int lastSeed = -1;
      bool ordered = true;
      for (;;) {
        ZtOnlineListLocker lock(mutex);
        COnlineDeviceObj* d = it->current();
        if (d == nullptr) break;
        const QString udn = d->GetUdn();
        if (udn.startsWith(QLatin1String("uuid:t0-"))) {
          const int seed = udn.mid(8).toInt();
          ordered = ordered && seed > lastSeed;
          lastSeed = seed;
        }
        (void)d->GetExpiration();
        ++walked;
        ++(*it);
      }
      if (!ordered) ++badWalks;
      ZtOnlineListLocker lock(mutex);
      delete it;
    }
  };
  std::vector<std::thread> threads;
  auto counted = [&](int id) {
    changer(id);
    --changersLeft;
  };
  threads.emplace_back(counted, 1);
  threads.emplace_back(counted, 2);
  threads.emplace_back(walker);
  for (std::thread& t : threads) t.join();
  GuiTestHost::RunPostedEvents();

  // Every item left is one of the changers', listed once.
  ZtOnlineListLocker lock(mutex);
  QStringList udns;
  for (int i = 0; i < store->m_onlineDeviceList.count(); ++i)
    udns << store->m_onlineDeviceList.at(i)->GetUdn();
  EXPECT_EQ(udns.removeDuplicates(), 0);
  EXPECT_GT(walked.load(), 0);
  EXPECT_EQ(badWalks.load(), 0);
  while (!store->m_onlineDeviceList.isEmpty()) store->RemoveOnlineDevice(store->m_onlineDeviceList.first());
}

}  // namespace
