// EstimationWorkerTest.cpp: the workers on a timeline of recordings: the clips a marked range gives
// (cut to the range, overlapping and equal recordings merged, touching ones apart), the empty range,
// requests during and just after a pass, and the export worker's information-bar entry and events.
#include "EstimationWorker.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/InfoBar.h"
#include "System/Interval.h"
#include "System/OnlineDeviceObj.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"

#include <QList>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

QDateTime Utc(int h, int m) { return QDateTime(QDate(2010, 3, 4), QTime(h, m), Qt::UTC); }

std::string Text(CZtTime t) {
  std::string text;
  t.GetUTC(text);
  return text;
}

std::string Iso(const QDateTime& utc) {
  return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
}

/// The workers' events come by way of the GUI thread's queue: a few turns of it.
void Drain() {
  for (int turn = 0; turn < 3; ++turn) GuiTestHost::RunPostedEvents();
}

/// The dialog's side: the types of the events it was sent, in order.
class Receiver : public QObject {
 public:
  void customEvent(QEvent* event) override { types.append(static_cast<int>(event->type())); }
  QList<int> types;
};

/// The timeline, with a call on another thread once the selection's mark, its last part, was read
/// there: a request made in the call comes after a pass read the selection.
class Display : public CZtSearchDisplay {
 public:
  QDateTimePlus GetSelectedMarkTimeUTC() override {
    QDateTimePlus mark = CZtSearchDisplay::GetSelectedMarkTimeUTC();
    std::function<void()> read;
    {
      std::lock_guard<std::mutex> lock(_readMutex);
      read = _markRead;
    }
    if (read && QThread::currentThread() != _owner) read();
    return mark;
  }
  void OnMarkRead(std::function<void()> read) {
    std::lock_guard<std::mutex> lock(_readMutex);
    _markRead = std::move(read);
  }

 private:
  QThread* const _owner = QThread::currentThread();
  std::mutex _readMutex;
  std::function<void()> _markRead;
};

/// Lets a held pass go, whatever failed, before its worker is waited for: declared after the worker.
struct LetGo {
  std::promise<void>& proceed;
  ~LetGo() {
    try {
      proceed.set_value();
    } catch (const std::future_error&) {
    }
  }
};

struct Recording {
  int fromH, fromM, toH, toM;
  int recorder;
  /// The session's range when it is not the recording's own, hours and minutes.
  int sessionFromH = -1, sessionFromM = 0, sessionToH = 0, sessionToM = 0;
};

class EstimationWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    CUtility::SetRunningFlag();
    display = std::make_unique<Display>();
    display->SetCameraBounds(QDateTimePlus(Utc(8, 0)), QDateTimePlus(Utc(14, 0)));
    display->SetBounds(QDateTimePlus(Utc(8, 0)), QDateTimePlus(Utc(14, 0)), false);
    for (int i = 0; i < 2; ++i) {
      recorders.emplace_back(new COnlineNVRDeviceObj(QStringLiteral("uuid:nvr-%1").arg(i), QString(),
                                                     ZtStringMap(), ZtStringMap()));
    }
    LMXInfoBar::closeAll();
  }
  void TearDown() override {
    EstimationWorkerThread::SetPassHook(nullptr);
    ExportWorkerThread::SetPause(nullptr);
    if (display != nullptr) display->OnMarkRead(nullptr);
    LMXInfoBar::closeAll();
  }

  /// A recording of the camera; its stream object carries the session of its range.
  COnlineDeviceObj* Add(const Recording& r) {
    auto* device =
        new COnlineNVRDeviceObj(recorders[r.recorder]->GetUdn(), QString(), ZtStringMap(), ZtStringMap());
    streams.push_back(device);
    auto* parameters = new StreamParameters();
    auto* session = new StreamSession();
    const bool own = r.sessionFromH < 0;
    session->SetStartTime(Iso(own ? Utc(r.fromH, r.fromM) : Utc(r.sessionFromH, r.sessionFromM)).c_str());
    session->SetEndTime(Iso(own ? Utc(r.toH, r.toM) : Utc(r.sessionToH, r.sessionToM)).c_str());
    parameters->SetStreamSession(session);
    session->Release(-1);
    device->SetStreamParameters(parameters);
    parameters->Release(-1);
    QDateTime start = Utc(r.fromH, r.fromM);
    QDateTime end = Utc(r.toH, r.toM);
    auto* interval = new CInterval(start, end);
    interval->SetType(CONTINUOUS);
    interval->SetDevice(device);
    display->GetData()->AddRecordInterval(interval);
    return device;
  }
  void Mark(const QDateTime& mark, const QDateTime& selected) {
    display->SetPosFromTime(QDateTimePlus(selected));
    display->SetMarkStart(QDateTimePlus(mark));
  }
  /// Runs a pass of `worker` through its requests and waits for its thread.
  static bool Pass(EstimationWorkerThread& worker) {
    worker.StartOver();
    return GuiTestHost::WaitFor([&] { return worker.isFinished(); }, 30);
  }
  /// The clips as "start-end@stream".
  std::vector<std::string> Clips(ExportParamsList* list) {
    std::vector<std::string> clips;
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
      const ExportParams* p = list->at(i);
      int stream = -1;
      for (size_t s = 0; s < streams.size(); ++s) {
        if (streams[s] == p->Device) stream = static_cast<int>(s);
      }
      clips.push_back(Text(p->StartUTC).substr(11, 5) + "-" + Text(p->EndUTC).substr(11, 5) + "@" +
                      std::to_string(stream));
    }
    return clips;
  }

  std::unique_ptr<Display> display;
  std::vector<std::unique_ptr<COnlineDeviceObj>> recorders;
  /// The recordings' stream objects, owned by their intervals.
  std::vector<COnlineDeviceObj*> streams;
  Receiver receiver;
};

TEST_F(EstimationWorkerTest, ARangeBecomesOneClipPerStretchOfRecording) {
  const struct {
    std::vector<Recording> recordings;
    QDateTime mark;
    QDateTime selected;
    std::vector<std::string> clips;
  } cases[] = {
      {{{10, 0, 11, 0, 0}}, Utc(10, 30), Utc(12, 0), {"10:30-11:00@0"}},
      {{{10, 0, 11, 0, 0}}, Utc(12, 0), Utc(10, 30), {"10:30-11:00@0"}},
      {{{10, 0, 10, 20, 0}, {10, 10, 10, 40, 1}}, Utc(9, 0), Utc(12, 0), {"10:00-10:40@0"}},
      {{{10, 0, 10, 20, 0}, {10, 20, 10, 40, 1}}, Utc(9, 0), Utc(12, 0), {"10:00-10:20@0", "10:20-10:40@1"}},
      // Met in the other order (the second recorder answered first), they stay apart all the same.
      {{{10, 20, 10, 40, 1}, {10, 0, 10, 20, 0}}, Utc(9, 0), Utc(12, 0), {"10:00-10:20@1", "10:20-10:40@0"}},
      // A recording without length is a clip without length, not a start left open.
      {{{10, 0, 10, 0, 0}}, Utc(9, 0), Utc(12, 0), {"10:00-10:00@0"}},
      // A recording that begins as the range ends adds nothing.
      {{{10, 0, 10, 20, 0}, {10, 30, 10, 40, 1}}, Utc(9, 0), Utc(10, 30), {"10:00-10:20@0"}},
      {{{10, 0, 10, 10, 0}, {10, 20, 10, 30, 0}}, Utc(9, 0), Utc(12, 0), {"10:00-10:10@0", "10:20-10:30@1"}},
      {{{10, 0, 10, 30, 1}, {10, 0, 10, 30, 0}}, Utc(9, 0), Utc(12, 0), {"10:00-10:30@0"}},
      {{{10, 0, 10, 30, 0}}, Utc(10, 30), Utc(12, 0), {}},
      {{{10, 0, 10, 30, 0}, {11, 0, 11, 30, 0}},
       Utc(10, 15),
       Utc(11, 10),
       {"10:15-10:30@0", "11:00-11:10@1"}},
  };
  for (const auto& c : cases) {
    display->GetData()->Clear();
    streams.clear();
    receiver.types.clear();
    for (const Recording& r : c.recordings) Add(r);
    Mark(c.mark, c.selected);
    EstimationWorkerThread worker;
    worker.SetSearchDisplay(display.get());
    worker.SetEventReceiver(&receiver);
    ASSERT_TRUE(Pass(worker));
    Drain();
    EXPECT_EQ(receiver.types, QList<int>({1424}));
    std::unique_ptr<ExportParamsList> list(worker.TakeParams());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Clips(list.get()), c.clips) << c.clips.size();
    EXPECT_EQ(worker.TakeParams(), nullptr) << "taken once";
    EXPECT_EQ(worker.Start(), std::min(c.mark, c.selected));
    EXPECT_EQ(worker.End(), std::max(c.mark, c.selected));
    if (c.clips.empty()) {
      EXPECT_EQ(worker.Device(), nullptr);
      continue;
    }
    EXPECT_EQ(worker.Device(), list->at(0)->Device);
    // The earliest clip's start, as a UTC time.
    QDateTime earliest = Utc(c.recordings[0].fromH, c.recordings[0].fromM);
    for (const Recording& r : c.recordings) earliest = std::min(earliest, Utc(r.fromH, r.fromM));
    EXPECT_EQ(worker.PlaybackTime(), std::max(earliest, std::min(c.mark, c.selected)));
    EXPECT_EQ(worker.PlaybackTime().timeSpec(), Qt::UTC);
  }
}

// A recording whose stream object carries no session, or one outside the range, cannot be bounded
// and is left out; the clips are bounded by the sessions.
TEST_F(EstimationWorkerTest, ARecordingWithoutSessionIsLeftOut) {
  Add({10, 0, 10, 30, 0});
  Add({10, 40, 10, 50, 0, 8, 0, 8, 30});
  Add({11, 40, 11, 50, 0, 11, 42, 11, 48});
  QDateTime start = Utc(11, 0);
  QDateTime end = Utc(11, 30);
  auto* bare = new CInterval(start, end);
  bare->SetType(CONTINUOUS);
  bare->SetDevice(new COnlineNVRDeviceObj(recorders[1]->GetUdn(), QString(), ZtStringMap(), ZtStringMap()));
  display->GetData()->AddRecordInterval(bare);
  Mark(Utc(9, 0), Utc(12, 0));
  EstimationWorkerThread worker;
  worker.SetSearchDisplay(display.get());
  ASSERT_TRUE(Pass(worker));
  std::unique_ptr<ExportParamsList> list(worker.TakeParams());
  EXPECT_EQ(Clips(list.get()), std::vector<std::string>({"10:00-10:30@0", "11:42-11:48@2"}));
}

TEST_F(EstimationWorkerTest, AnEmptyRangePublishesAnEmptyListSilently) {
  Add({10, 0, 11, 0, 0});
  EstimationWorkerThread worker;
  worker.SetSearchDisplay(display.get());
  worker.SetEventReceiver(&receiver);
  Mark(Utc(10, 0), Utc(10, 30));
  ASSERT_TRUE(Pass(worker));
  Drain();
  delete worker.TakeParams();
  ASSERT_NE(worker.Device(), nullptr);
  receiver.types.clear();

  Mark(Utc(10, 30), Utc(10, 30));
  ASSERT_TRUE(Pass(worker));
  Drain();
  EXPECT_TRUE(receiver.types.isEmpty());
  std::unique_ptr<ExportParamsList> list(worker.TakeParams());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(worker.Device(), nullptr);
  EXPECT_EQ(worker.Start(), Utc(10, 0)) << "the last range stays";
  EXPECT_EQ(worker.End(), Utc(10, 30));
}

// Requests during a pass give exactly one further pass, whose result replaces the first unseen; a
// request after a pass published but before its thread ended is served too.
TEST_F(EstimationWorkerTest, RequestsDuringAPassAreServedOnce) {
  Add({10, 0, 11, 0, 0});
  EstimationWorkerThread worker;
  worker.SetSearchDisplay(display.get());
  worker.SetEventReceiver(&receiver);
  for (const char* point : {"walked", "published"}) {
    receiver.types.clear();
    delete worker.TakeParams();
    Mark(Utc(10, 10), Utc(10, 20));
    std::promise<void> reached;
    std::promise<void> proceed;
    std::shared_future<void> proceeding = proceed.get_future().share();
    std::atomic<int> passes{0};
    EstimationWorkerThread::SetPassHook([&, point, proceeding](const char* at) {
      if (std::string(at) != point) return;
      if (passes.fetch_add(1) == 0) {
        reached.set_value();
        proceeding.wait();
      }
    });
    worker.StartOver();
    ASSERT_EQ(reached.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready) << point;
    Mark(Utc(10, 40), Utc(10, 50));
    worker.StartOver();
    worker.StartOver();
    proceed.set_value();
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return passes.load() == 2 && worker.isFinished(); }, 30)) << point;
    Drain();
    EXPECT_EQ(passes.load(), 2) << point;
    std::unique_ptr<ExportParamsList> list(worker.TakeParams());
    EXPECT_EQ(Clips(list.get()), std::vector<std::string>({"10:40-10:50@0"})) << point;
    const QList<int> events = std::string(point) == "walked" ? QList<int>({1424}) : QList<int>({1424, 1424});
    EXPECT_EQ(receiver.types, events) << point;
  }
  EstimationWorkerThread::SetPassHook(nullptr);
  ASSERT_TRUE(Pass(worker)) << "idle again: the next request starts a pass";
}

// A request made once a pass has read the selection, before it walked the recordings, is a later
// one than that pass: it is served by a pass that reads the selection again, and the first range's
// clips are never published.
TEST_F(EstimationWorkerTest, ARequestAfterAPassReadTheSelectionIsServedByAnotherPass) {
  Add({10, 0, 11, 0, 0});
  Mark(Utc(10, 10), Utc(10, 20));
  std::promise<void> reached;
  std::promise<void> proceed;
  std::shared_future<void> proceeding = proceed.get_future().share();
  std::atomic<int> reads{0};
  std::atomic<int> published{0};
  EstimationWorkerThread worker;
  worker.SetSearchDisplay(display.get());
  worker.SetEventReceiver(&receiver);
  const LetGo letGo{proceed};
  display->OnMarkRead([&] {
    if (reads.fetch_add(1) != 0) return;
    reached.set_value();
    proceeding.wait();
  });
  EstimationWorkerThread::SetPassHook([&](const char* at) {
    if (std::string(at) == "published") published.fetch_add(1);
  });
  worker.StartOver();
  ASSERT_EQ(reached.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  Mark(Utc(10, 40), Utc(10, 50));
  worker.StartOver();
  proceed.set_value();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return published.load() == 1 && worker.isFinished(); }, 30));
  Drain();
  display->OnMarkRead(nullptr);
  EXPECT_EQ(reads.load(), 2) << "the selection read again";
  EXPECT_EQ(published.load(), 1);
  EXPECT_EQ(receiver.types, QList<int>({1424}));
  EXPECT_TRUE(worker.AnswersLastRequest());
  std::unique_ptr<ExportParamsList> list(worker.TakeParams());
  EXPECT_EQ(Clips(list.get()), std::vector<std::string>({"10:40-10:50@0"}));
}

// The event comes once its pass is the answer to the last request: told while the pass has not
// yet ended, the dialog's side takes the clips.
TEST_F(EstimationWorkerTest, ThePassAnEventTellsOfAnswersTheRequest) {
  Add({10, 0, 11, 0, 0});
  Mark(Utc(10, 10), Utc(10, 20));
  std::promise<void> proceed;
  std::shared_future<void> proceeding = proceed.get_future().share();
  EstimationWorkerThread worker;
  worker.SetSearchDisplay(display.get());
  worker.SetEventReceiver(&receiver);
  const LetGo letGo{proceed};
  EstimationWorkerThread::SetPassHook([proceeding](const char* at) {
    if (std::string(at) == "published") proceeding.wait();
  });
  worker.StartOver();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !receiver.types.isEmpty(); }, 30));
  EXPECT_TRUE(worker.AnswersLastRequest());
  EXPECT_EQ(worker.ParamsCount(), 1);
  proceed.set_value();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return worker.isFinished(); }, 30));
}

// Two pauses of a second; the entry that the destination is looked for only when there are clips.
TEST_F(EstimationWorkerTest, TheExportWorkerLooksForTheDestinationWhenThereAreClips) {
  Add({10, 0, 11, 0, 0});
  const struct {
    QDateTime mark;
    EXPORT_ITEM_TYPE destination;
    const char* entry;
  } cases[] = {{Utc(10, 30), EXPORT_ITEM_TYPE_DVD, "CHECKING_FOR_DVD"},
               {Utc(10, 30), EXPORT_ITEM_TYPE_USB, "CHECKING_FOR_USB"},
               {Utc(11, 30), EXPORT_ITEM_TYPE_USB, nullptr}};
  for (const auto& c : cases) {
    LMXInfoBar::closeAll();
    receiver.types.clear();
    std::mutex pausesMutex;
    QList<int> pauses;
    ExportWorkerThread::SetPause([&](int seconds) {
      std::lock_guard<std::mutex> lock(pausesMutex);
      pauses.append(seconds);
    });
    Mark(c.mark, Utc(12, 0));
    ExportWorkerThread worker;
    worker.SetSearchDisplay(display.get());
    worker.SetEventReceiver(&receiver);
    worker.Destination(c.destination);
    worker.start();
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return worker.isFinished(); }, 30));
    Drain();
    {
      std::lock_guard<std::mutex> lock(pausesMutex);
      EXPECT_EQ(pauses, QList<int>({1, 1}));
    }
    EXPECT_EQ(receiver.types, QList<int>({1424, 1429}));
    const QList<LMXInfoBar::Entry> entries = LMXInfoBar::entries();
    if (c.entry == nullptr) {
      EXPECT_TRUE(entries.isEmpty());
      EXPECT_TRUE(worker.TargetInfoId().isEmpty());
      EXPECT_EQ(worker.ParamsCount(), 0);
      continue;
    }
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].text, QLatin1String(c.entry));
    EXPECT_EQ(entries[0].priority, 60);
    EXPECT_EQ(entries[0].type, LMXInfoBar::INFO_BAR_MESSAGE);
    EXPECT_EQ(worker.TargetInfoId(), QString::number(entries[0].id));
    EXPECT_EQ(worker.ParamsCount(), 1);
  }
}

}  // namespace
