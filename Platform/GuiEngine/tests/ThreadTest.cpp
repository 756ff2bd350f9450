// ThreadTest.cpp: the factory and the utility flags used from several threads at once.
#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/MsgStack.h"
#include "System/Utility.h"
#include "System/ZtPlugin.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(GuiEngineThreadTest, ConcurrentRequestsCreateOneProcessWidePlugin) {
  GUI_APP_OR_SKIP();
  CFactory* f = CFactory::Instance();
  ASSERT_TRUE(f->InitializeFrom(GuiTestHost::FixtureCatalogue()));
  GuiTestHost::TakeEvents();
  std::atomic<int> delivered{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        for (const char* name : {"FixtureSingleton", "FixturePerRequest"}) {
          IZtPlugin* p = f->GetPlugin(name);
          if (p != nullptr) {
            ++delivered;
            p->Release(-1);
          }
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(delivered.load(), 8 * 200 * 2);
  EXPECT_EQ(GuiTestHost::TakeEvents().filter(QStringLiteral("ctor:FixtureSingleton")).size(), 1);
  f->UnloadAll();
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::IsMapped("libGuiFixtureSingleton.so"));
}

TEST(GuiEngineThreadTest, FlagsAreReadFromWorkerThreads) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  std::atomic<int> seenRunning{0};
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        if (CUtility::IsRunning()) ++seenRunning;
        (void)CUtility::GetAppState();
        (void)CUtility::DMIsAvailable();
        (void)CUtility::GetSearchHasAccess();
        (void)CUtility::GetDevicesLoadedFlag();
        (void)CUtility::GetDragType();
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    CUtility::SetRunningFlag();
    CUtility::SetSearchHasAccess(i % 2 == 0);
    CUtility::SetDragType(i % 2 == 0 ? DRAG_TREE : DRAG_SEARCH);
    CUtility::SetLoadingFlag();
  }
  CUtility::SetDevicesLoadedFlag();
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_TRUE(CUtility::GetDevicesLoadedFlag());
}

// Counts the events that reach it on the GUI thread. The workers hand their events over with Post:
// a plain postEvent is as safe, but its hand-over lies inside Qt, where the thread checker cannot
// follow it.
class CountingReceiver : public QObject {
 public:
  int got = 0;
  bool event(QEvent* e) override {
    if (e->type() < QEvent::User) return QObject::event(e);
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    ++got;
    return true;
  }
};

TEST(GuiEngineThreadTest, MessageStackTakesWorkersPostsWhileReceiversComeAndGo) {
  GUI_APP_OR_SKIP();
  CMsgStack* stack = CMsgStack::Instance();
  CountingReceiver keeper;
  stack->Register(&keeper, ZtGuiEvent::kSystemDeviceChanged);
  stack->Register(&keeper, 1003);
  constexpr int kPerWorker = 300;
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kPerWorker; ++i) {
        if (t % 2 == 0) {
          stack->Post(new QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kSystemDeviceChanged)));
        } else {
          stack->PostMessage(1003, nullptr);
        }
      }
    });
  }
  go = true;
  // Meanwhile the GUI thread delivers, and receivers register and die without withdrawing.
  for (int i = 0; i < 200; ++i) {
    auto passing = std::make_unique<CountingReceiver>();
    stack->Register(passing.get(), ZtGuiEvent::kSystemDeviceChanged);
    stack->Register(passing.get(), 1003);
    QCoreApplication::sendPostedEvents(stack);
  }
  for (auto& w : workers) w.join();
  QCoreApplication::sendPostedEvents(stack);
  EXPECT_EQ(keeper.got, 4 * kPerWorker);
  stack->Unregister(&keeper);
}

TEST(GuiEngineThreadTest, DisplayTextsFirstAskedFromSeveralThreadsAtOnce) {
  GUI_APP_OR_SKIP();
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  std::atomic<int> keys{0};
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < 50; ++i) {
        // Copies made and dropped on every thread share the cached text's data.
        QString text = CUtility::GetUnknownText();
        if (text == QLatin1String("UNKNOWN_TYPE")) ++keys;
        (void)CUtility::GetSeverityText(i % 5);
      }
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(keys.load(), 6 * 50);
}

}  // namespace
