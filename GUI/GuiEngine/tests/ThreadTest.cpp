// ThreadTest.cpp: the factory and the utility flags used from several threads at once.
#include "Fixtures/TestTile.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/MsgStack.h"
#include "System/SessionManager.h"
#include "System/ThreadCleanup.h"
#include "System/Utility.h"
#include "System/VWOverlays.h"
#include "System/ZtPlugin.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {
// Counts how often the transition list is read from its start; atomic, because the request may
// come from any of the asking threads.
std::atomic<int> g_dstFetches{0};
}  // namespace

// The fixture device manager's transitions: DST from 2010-03-14T07:00Z to 2010-11-07T06:00Z.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDstTransition(int index, long long* when,
                                                                              int* offset) {
  // A reader of the list begins at index 0, so this counts whole fetches, not single entries.
  if (index == 0) ++g_dstFetches;
  // Seconds since 1970. The third is 2011-03-13T07:00Z, when DST begins again. The offsets are
  // minutes: 60 from the first, 0 from the second and 60 from the third.
  const long long changes[] = {1268550000, 1289109600, 1299999600};
  // 0 marks the end of the list, after three entries.
  if (index >= 3) return 0;
  *when = changes[index];
  *offset = index == 1 ? 0 : 60;
  return 1;
}

namespace {

TEST(GuiEngineThreadTest, ConcurrentRequestsCreateOneProcessWidePlugin) {
  GUI_APP_OR_SKIP();
  CFactory* f = CFactory::Instance();
  ASSERT_TRUE(f->InitializeFrom(GuiTestHost::FixtureCatalogue()));
  // Drops events of earlier tests, so the constructor count below belongs to this one.
  GuiTestHost::TakeEvents();
  std::atomic<int> delivered{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        for (const char* name : {"FixtureSingleton", "FixturePerRequest"}) {
          // One name is created once for the process, the other anew on request; asking for both
          // in turn mixes the two paths in the factory.
          IZtPlugin* p = f->GetPlugin(name);
          if (p != nullptr) {
            ++delivered;
            // Each delivered plug-in is given back at once, so no reference is left when
            // everything is unloaded.
            p->Release(-1);
          }
        }
      }
    });
  }
  // All threads must be done before the unload, or one could still be inside a plug-in whose
  // library goes away.
  for (auto& t : threads) t.join();
  EXPECT_EQ(delivered.load(), 8 * 200 * 2);
  // 1600 requests for this name from eight threads led to a single construction.
  EXPECT_EQ(GuiTestHost::TakeEvents().filter(QStringLiteral("ctor:FixtureSingleton")).size(), 1);
  f->UnloadAll();
  GuiTestHost::RunPostedEvents();
  // Looked at after the posted events have run, since the unloading may be finished by one of
  // them.
  EXPECT_FALSE(GuiTestHost::IsMapped("libGuiFixtureSingleton.so"));
}

// The values the readers see are not checked, as they depend on timing. What counts is that reads
// and writes overlap, for a thread checker to judge; only the last flag has a fixed outcome.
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
  // Set before the joins: the readers loop until they see it, and a join would otherwise wait for
  // ever.
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_TRUE(CUtility::GetDevicesLoadedFlag());
}

// Counts the events that reach it on the GUI thread. The workers hand their events over with Post:
// a plain postEvent is as safe, but its hand-over lies inside Qt, where the thread checker cannot
// follow it.
class CountingReceiver : public QObject {
 public:
  // A plain int is enough, because the event function checks that it runs on the GUI thread and
  // the test reads the count there.
  int got = 0;
  bool event(QEvent* e) override {
    // Qt's own event types lie below QEvent::User and go their normal way, so they do not disturb
    // the count.
    if (e->type() < QEvent::User) return QObject::event(e);
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    ++got;
    return true;
  }
};

TEST(GuiEngineThreadTest, MessageStackTakesWorkersPostsWhileReceiversComeAndGo) {
  GUI_APP_OR_SKIP();
  CMsgStack* stack = CMsgStack::Instance();
  // Registered for both types from before the first post until after the last delivery, so it must
  // get every event.
  CountingReceiver keeper;
  stack->Register(&keeper, ZtGuiEvent::kSystemDeviceChanged);
  stack->Register(&keeper, 1003);
  constexpr int kPerWorker = 300;
  // Holds the workers back until all are made, so that their posts truly overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    // The number is captured by value, as the loop goes on changing its own variable while the
    // worker runs.
    workers.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kPerWorker; ++i) {
        // Two workers post a ready event and two a message by number, so both ways into the stack
        // are used at once.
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
    // Dies at the end of each round while still registered for both types, so later deliveries
    // must no longer reach it.
    auto passing = std::make_unique<CountingReceiver>();
    stack->Register(passing.get(), ZtGuiEvent::kSystemDeviceChanged);
    stack->Register(passing.get(), 1003);
    // Delivers only what was posted to the stack, on this thread, and leaves other events waiting.
    QCoreApplication::sendPostedEvents(stack);
  }
  for (auto& w : workers) w.join();
  // Takes what the workers posted after the last round above; with all of them joined, nothing
  // more can arrive.
  QCoreApplication::sendPostedEvents(stack);
  // 4 * 300 = 1200: no event was lost or delivered twice.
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
      // The first round of each thread meets a text that may not be cached yet; the later ones
      // read it while other threads copy it.
      for (int i = 0; i < 50; ++i) {
        // Copies made and dropped on every thread share the cached text's data.
        QString text = CUtility::GetUnknownText();
        // The text is expected to be its own key, so a torn or empty text would leave the count
        // below 300.
        if (text == QLatin1String("UNKNOWN_TYPE")) ++keys;
        (void)CUtility::GetSeverityText(i % 5);
      }
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(keys.load(), 6 * 50);
}

TEST(GuiEngineThreadTest, SessionsOutliveTheirTiles) {
  GUI_APP_OR_SKIP();
  CSessionManager* m = CSessionManager::Instance();
  const QString cam = QStringLiteral("uuid:cam-1");
  const QString nvr = QStringLiteral("uuid:nvr-1");
  auto tile = std::make_unique<QWidget>();
  QWidget other;
  m->Add(cam, nvr, QStringLiteral("s1"), tile.get());
  m->Add(cam, nvr, QStringLiteral("s2"), &other);
  m->Add(cam, QStringLiteral("uuid:nvr-2"), QStringLiteral("s3"), nullptr);
  // Counts sessions, not adds: s1 and s2 share one camera and recorder and make one session, and
  // the other recorder makes the second.
  EXPECT_EQ(m->Find(cam), 2);
  EXPECT_EQ(m->GetSessionId(cam, nvr), QStringLiteral("s2")) << "a second add takes the new id";
  EXPECT_EQ(m->Tiles(cam, nvr).size(), 2U);
  // Destroyed without being withdrawn; the manager must drop it from the session's tiles by
  // itself.
  tile.reset();
  m->Remove(cam, nvr, &other);
  EXPECT_EQ(m->GetSessionId(cam, nvr), QStringLiteral("s2")) << "no tile left, the session stays";
  EXPECT_TRUE(m->Tiles(cam, nvr).empty());
  // Removing by session id ends the session, whereas taking away its last tile did not.
  m->Remove(QStringLiteral("s2"));
  EXPECT_EQ(m->GetSessionId(cam, nvr), QString());
  EXPECT_EQ(m->Find(cam), 1);
  m->Remove(QStringLiteral("s3"));
  EXPECT_EQ(m->Find(cam), 0);
}

TEST(GuiEngineThreadTest, SessionManagerAnswersSeveralThreadsAtOnce) {
  CSessionManager* m = CSessionManager::Instance();
  std::atomic<bool> go{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      // Each thread has a camera of its own, so its answers are exact although the others change
      // the same manager all the time.
      const QString cam = QStringLiteral("uuid:cam-t%1").arg(t);
      for (int i = 0; i < 200; ++i) {
        const QString id = QStringLiteral("t%1-%2").arg(t).arg(i);
        m->Add(cam, QStringLiteral("uuid:nvr"), id, nullptr);
        // Nobody else adds to this camera, so the id just given and a count of one are the only
        // right answers.
        if (m->GetSessionId(cam, QStringLiteral("uuid:nvr")) != id || m->Find(cam) != 1) ++wrong;
        (void)m->Find(QStringLiteral("uuid:cam-shared"));
        // Leaves the camera empty for the next round, which would otherwise start from an old
        // session.
        m->Remove(id);
        if (m->Find(cam) != 0) ++wrong;
      }
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(GuiEngineThreadTest, OverlayTextsPostedFromWorkersArriveOnTheGuiThread) {
  GUI_APP_OR_SKIP();
  TestTile tile;
  CVW_Overlays* overlays = tile.GetOverlays();
  // The texts are made here: the workers only hand them over.
  std::vector<QStringList> texts(4);
  for (int t = 0; t < 4; ++t) {
    // Texts run from "0-0" to "3-49": the worker's number, then the place in its own order.
    for (int i = 0; i < 50; ++i) texts[t].append(QStringLiteral("%1-%2").arg(t).arg(i));
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The list is shared by reference. It stays unchanged while the workers run and outlives them,
    // as they are joined below.
    threads.emplace_back([overlays, &texts, t] {
      for (const QString& text : texts[t]) overlays->PostLabelText(CVW_Overlays::DATETIME_LABEL, text);
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_TRUE(overlays->GetDateTimeText().isEmpty()) << "posted, not set";
  GuiTestHost::RunPostedEvents();
  // Which worker comes last is open, but each one's texts keep their order, so the final text is
  // some worker's number 49.
  EXPECT_TRUE(overlays->GetDateTimeText().endsWith(QStringLiteral("-49")));
  // The tile's frame time must follow the label and show the same text.
  EXPECT_EQ(tile.GetCurrentFrameTimeString(), overlays->GetDateTimeText());
}

// The transition list is fetched once, however many threads ask their first DST question at once.
TEST(GuiEngineThreadTest, DstListFilledOnceForThreadsAskingAtOnce) {
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(GuiTestHost::FixtureCatalogue()));
  // Drops a list kept from earlier, so that the first question here has to fetch it.
  CUtility::CleanUpStrings();
  g_dstFetches = 0;
  std::atomic<bool> go{false};
  std::atomic<int> inDst{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < 50; ++i) {
        // 1270000000 is 2010-03-31T01:46:40Z, between the first two transitions, so all fifty
        // seconds asked for lie in DST.
        if (CUtility::GetDSTFlag(static_cast<time_t>(1270000000) + i)) ++inDst;
        QDateTime local;
        // A second way to the same list: the conversion must share the one fetch instead of making
        // its own.
        CUtility::ConvertFromUTC(QDateTime(QDate(2010, 7, 1), QTime(12, 0), Qt::UTC), &local);
      }
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(g_dstFetches.load(), 1);
  EXPECT_EQ(inDst.load(), 6 * 50);
  // Drops the fixture's transitions, so that later tests do not get them from memory.
  CUtility::CleanUpStrings();
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
}

// Threads that end on their own hand themselves over from their last steps; each is deleted on the
// GUI thread after it has wholly finished, Qt's own last steps included, as the race checker sees it.
TEST(GuiEngineThreadTest, ThreadsThatEndOnTheirOwnAreDeletedOnTheGuiThread) {
  GUI_APP_OR_SKIP();
  class SelfEnding : public QThread {
   public:
    explicit SelfEnding(std::atomic<int>* gone) : m_gone(gone) {}
    ~SelfEnding() override {
      // Counts deletions on the GUI thread alone. One made on another thread leaves the count
      // short, and the wait below fails.
      if (QThread::currentThread() == QCoreApplication::instance()->thread()) m_gone->fetch_add(1);
    }

   protected:
    // The thread hands itself over while it is still running, so the deletion has to wait until
    // run() has returned and the thread has ended.
    void run() override { CThreadCleanup::Instance()->DeleteThread(this); }

   private:
    std::atomic<int>* m_gone;
  };
  std::atomic<int> gone{0};
  constexpr int kThreads = 8;
  // No pointer is kept here: from the start on, each object belongs to its own run, which passes
  // it to the cleanup.
  for (int i = 0; i < kThreads; ++i) (new SelfEnding(&gone))->start();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return gone.load() == kThreads; }, 30))
      << gone.load() << " of " << kThreads << " deleted on the GUI thread";
}

// A thread deleted after it had finished, by an owner that only saw it finished: the deletion comes
// after Qt's last steps of the thread, as the race checker sees it too.
TEST(GuiEngineThreadTest, AThreadDeletedAfterItFinishedWaitsForItsExit) {
  class Brief : public CZtThread {
   protected:
    void run() override { ran.fetch_add(1); }

   public:
    std::atomic<int> ran{0};
  };
  for (int i = 0; i < 8; ++i) {
    // Deleted at the end of each round, right after it was seen finished and without a wait() by
    // the test.
    auto thread = std::make_unique<Brief>();
    thread->start();
    // Polled rather than waited for: isFinished() can be true while the thread is still in its
    // last steps, and a wait() here would hide that moment from the test.
    for (int tries = 0; tries < 3000 && !thread->isFinished(); ++tries) QThread::msleep(1);
    ASSERT_TRUE(thread->isFinished());
    // A second run of the same object, as the workers that start over make.
    thread->start();
    for (int tries = 0; tries < 3000 && !thread->isFinished(); ++tries) QThread::msleep(1);
    ASSERT_TRUE(thread->isFinished());
    // One for each start, so the second start really ran the object again.
    EXPECT_EQ(thread->ran.load(), 2);
  }
}

}  // namespace
