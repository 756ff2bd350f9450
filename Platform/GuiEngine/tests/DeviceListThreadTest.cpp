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
  std::atomic<int> walked{0};

  // Inserts before and after the walker's position and removes the current and the next item.
  auto changer = [&](int id) {
    for (int i = 0; i < kRounds; ++i) {
      auto* device = new COnlineDeviceObj(Udn(id, i), QString(), {}, {});
      {
        QMutexLocker lock(mutex);
        if (i % 2 == 0) {
          store->m_onlineDeviceList.prepend(device);
        } else {
          store->m_onlineDeviceList.append(device);
        }
      }
      store->SetDeviceState(device, ONLINE);
      if (i % 3 == 0) {
        CDataStore::OnlineIterator it(store->m_onlineDeviceList);
        COnlineDeviceObj* found = store->FindOnlineDevice(Udn(id, i), it, mutex);
        ASSERT_EQ(found, device);
        COnlineDeviceObj* next = nullptr;
        {
          QMutexLocker lock(mutex);
          next = ++it;
        }
        store->RemoveOnlineDevice(found);  // the current item
        if (next != nullptr && next->GetUdn().startsWith(QStringLiteral("uuid:t%1-").arg(id)))
          store->RemoveDeletedDevice(next);  // the next one, when it is this thread's own
      }
    }
  };
  auto walker = [&] {
    for (int round = 0; round < kRounds / 4; ++round) {
      CDataStore::OnlineIterator* it = nullptr;
      {
        QMutexLocker lock(mutex);
        it = new CDataStore::OnlineIterator(store->m_onlineDeviceList);
      }
      for (;;) {
        QMutexLocker lock(mutex);
        COnlineDeviceObj* d = it->current();
        if (d == nullptr) break;
        (void)d->GetUdn();
        (void)d->GetExpiration();
        ++walked;
        ++(*it);
      }
      QMutexLocker lock(mutex);
      delete it;
    }
  };
  std::vector<std::thread> threads;
  threads.emplace_back(changer, 1);
  threads.emplace_back(changer, 2);
  threads.emplace_back(walker);
  for (std::thread& t : threads) t.join();
  GuiTestHost::RunPostedEvents();

  // Every item left is one of the changers', listed once.
  QMutexLocker lock(mutex);
  QStringList udns;
  for (int i = 0; i < store->m_onlineDeviceList.count(); ++i)
    udns << store->m_onlineDeviceList.at(i)->GetUdn();
  EXPECT_EQ(udns.removeDuplicates(), 0);
  EXPECT_GT(walked.load(), 0);
  while (!store->m_onlineDeviceList.isEmpty()) store->RemoveOnlineDevice(store->m_onlineDeviceList.first());
}

}  // namespace
