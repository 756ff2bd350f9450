// The time-search dialog's actions on the timeline's instant: what reaches the main window, the
// recorder (through the clip lock and a video-output agent that reports what it is asked), the
// current tile, the export dialog and the event search, and what the operator is told.
#include "TimeSearchPlugin.h"
#include "TimeSearchTestHost.h"

#include "MainWindowStubs.h"
#include "VideoWidget.h"
#include "ExportServiceStub.h"
#include "ViewServiceStubs.h"

#include "System/DUIExportPlugin.h"
#include "System/InfoBar.h"
#include "System/Interval.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZtAutoRef.h"
#include "System/ZtIsoText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

bool& AgentRefuses() {
  static bool refuses = false;
  return refuses;
}

}  // namespace

/// Asked by the test agent before it answers a priority change: a throw, as a refusing recorder.
extern "C" __attribute__((visibility("default"))) int SearchFakeAgentFails(const char* /*udn*/) {
  return AgentRefuses() ? 1 : 0;
}

namespace {

using timesearchtest::ClearDevices;
using timesearchtest::List;
using timesearchtest::LogOn;
using timesearchtest::SearchDialog;

/// "<udn> <start>" of the stream session of the device the main window was asked to play.
class MainWindow : public MainWindowStubs {
 public:
  using MainWindowStubs::StartStreaming;
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  bool StartStreaming(COnlineDeviceObj* device, bool trigger, bool remote, IVideoTile* tile) override {
    QString start = QStringLiteral("-");
    CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
    if (!params.IsEmpty()) start = QString::fromStdString(params->GetStartTime());
    streamed << QStringLiteral("%1 %2 %3%4%5")
                    .arg(device->GetUdn(), start)
                    .arg(trigger)
                    .arg(remote)
                    .arg(tile != nullptr);
    return true;
  }
  QStringList streamed;
};

class Exporter : public ExportServiceStub {
 public:
  using ExportServiceStub::ShowExportDialog;
  bool CanBeginNewExport() override { return begins; }
  bool ShowExportDialog(CZtSearchDisplay* display) override {
    given = display;
    dialogShownMeanwhile = dialog != nullptr && dialog->isVisible();
    ++calls;
    return begins;
  }
  bool begins = true;
  int calls = 0;
  CZtSearchDisplay* given = nullptr;
  QDialog* dialog = nullptr;
  bool dialogShownMeanwhile = true;
};

/// The current tile: the device it shows, the status its snapshot gives and the marks it was asked
/// for, each answered with `marks`.
class Tile : public CVideoWidget {
 public:
  Tile() : CVideoWidget(nullptr, nullptr, "VideoWidget_TimeSearch", Qt::WindowFlags()) {}
  using CVideoWidget::MarkVideo;
  COnlineDeviceObj* GetDevice() override { return device; }
  SNAPSHOT_STATUS CaptureStill() override {
    ++captures;
    return status;
  }
  bool MarkVideo(const QDateTime& frameTime) override {
    marked << frameTime;
    return marks;
  }
  COnlineDeviceObj* device = nullptr;
  SNAPSHOT_STATUS status = SNAPSHOT_SAVED;
  int captures = 0;
  bool marks = true;
  QList<QDateTime> marked;
};

/// Whole seconds: the recorder's texts carry no more.
QDateTime Utc(qint64 secsFromNow) {
  QDateTime t = QDateTime::currentDateTimeUtc().addSecs(secsFromNow);
  t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
  return t;
}

/// Runs the event loop, timers included, until `done`, at most 5 s.
bool Spin(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

QStringList Priorities() {
  QStringList out;
  for (const QString& e : GuiTestHost::TakeEvents())
    if (e.startsWith(QLatin1String("priority "))) out << e;
  return out;
}

class TimeSearchActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    CUtility::SetRunningFlag();
    ASSERT_TRUE(LogOn());
    camera = List<COnlineCameraDeviceObj>("uuid:c1", "Camera", "Gate");
    recorder = List<COnlineNVRDeviceObj>("uuid:r1", "NVR", "Rack 1");
    main = std::make_unique<MainWindow>();
    exporter = std::make_unique<Exporter>();
    search = std::make_unique<SearchDialog>();
    tile = std::make_unique<Tile>();
    CFactory::Instance()->ShareInstance("MainWindow", main.get());
    CFactory::Instance()->ShareInstance("VSrvDUIExportPlugin", exporter.get());
    CFactory::Instance()->ShareInstance("VSrvDUISearchDialogPlugin", search.get());
    view = std::make_unique<CTimeSearchView>();
    view->Initialize(nullptr, nullptr);
    ASSERT_NE(view->Dialog(), nullptr);
    exporter->dialog = view->Dialog();
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    view.reset();
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    for (IZtPlugin* p : {static_cast<IZtPlugin*>(main.get()), static_cast<IZtPlugin*>(exporter.get()),
                         static_cast<IZtPlugin*>(search.get())})
      if (p != nullptr) CFactory::Instance()->WithdrawInstance(p);
    AgentRefuses() = false;
    CloseBoxes();
    LMXInfoBar::closeAll();
    ClearDevices();
  }
  /// A recording of the camera on the recorder, in UTC; the interval holds a copy of the recorder.
  CInterval* Recording(const QDateTime& start, const QDateTime& end) {
    QDateTime from = start;
    QDateTime to = end;
    auto* interval = new CInterval(from, to);
    interval->SetType(CONTINUOUS);
    auto* copy = new COnlineNVRDeviceObj(QStringLiteral("uuid:r1"), QString(), ZtStringMap(), ZtStringMap());
    auto* parameters = new StreamParameters();
    auto* session = new StreamSession();
    session->SetSourceURI("uuid:c1", "urn:varno-com:serviceId:VideoOutput-1");
    parameters->SetStreamSession(session);
    session->Release(-1);
    copy->SetStreamParameters(parameters);
    parameters->Release(-1);
    interval->SetDevice(copy);
    view->Graph()->GetData()->AddRecordInterval(interval);
    return interval;
  }
  void Slider(const QDateTime& utc) { view->Graph()->SetPosFromTime(QDateTimePlus(utc)); }
  /// The "Ostrel" message boxes open now, closed.
  static int CloseBoxes() {
    GuiTestHost::RunPostedEvents();
    int boxes = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box == nullptr || !box->isVisible() || box->windowTitle() != QLatin1String("Ostrel")) continue;
      ++boxes;
      box->close();
    }
    GuiTestHost::RunPostedEvents();
    return boxes;
  }
  /// Runs the dialog; `inside` acts on it once it is open. One still open after a few seconds is
  /// hidden, so a failing case ends.
  void Run(const std::function<void()>& inside) {
    GuiTestHost::Soon([this, inside] {
      // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the dialog, its context, owns the timer
      QTimer::singleShot(5000, view->Dialog(), [this] { view->Dialog()->hide(); });
      inside();
    });
    view->ShowDlg(false);
  }

  COnlineCameraDeviceObj* camera = nullptr;
  COnlineNVRDeviceObj* recorder = nullptr;
  std::unique_ptr<MainWindow> main;
  std::unique_ptr<Exporter> exporter;
  std::unique_ptr<SearchDialog> search;
  std::unique_ptr<Tile> tile;
  std::unique_ptr<CTimeSearchView> view;
};

TEST_F(TimeSearchActionsTest, PlayRefusesAnInstantASecondAheadAndPlaysNow) {
  Recording(Utc(-3600), Utc(3600));
  // A second ahead: the operator is told, nothing plays.
  Slider(QDateTime::currentDateTimeUtc().addSecs(1));
  view->handleButtonPlay();
  EXPECT_EQ(CloseBoxes(), 1);
  EXPECT_TRUE(main->streamed.isEmpty());
  EXPECT_NE(view->InfoBarMessage(), QStringLiteral("CLOSE_TO_CONTINUE"));

  // Now: the recorder plays from the instant, the trigger set, on no named tile.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  Slider(now);
  const QDateTime selected = view->Graph()->GetSelectedTimeUTC();
  view->handleButtonPlay();
  EXPECT_EQ(CloseBoxes(), 0);
  EXPECT_EQ(main->streamed, QStringList{QStringLiteral("uuid:r1 %1 100").arg(ZtIsoText(selected))});
  EXPECT_EQ(view->InfoBarMessage(), QStringLiteral("CLOSE_TO_CONTINUE"));
}

TEST_F(TimeSearchActionsTest, ASelectionPlayedFromTheDialogIsNotStartedAgainOnceItIsHidden) {
  Recording(Utc(-3600), Utc(-60));
  Slider(Utc(-600));
  // The toolbar's quick search: the dialog's own Play, then the caller's PlaySelection once hidden.
  Run([this] {
    view->handleButtonPlay();
    EXPECT_TRUE(view->PlaybackSinceLastTimeChange());
    view->HideDlg(true);
  });
  view->PlaySelection();
  EXPECT_EQ(main->streamed.size(), 1) << "played once, from the dialog";

  // Shown again, the flag clears: a hidden call plays, and leaves the flag clear.
  Run([this] { view->HideDlg(true); });
  EXPECT_FALSE(view->PlaybackSinceLastTimeChange());
  view->PlaySelection();
  EXPECT_EQ(main->streamed.size(), 2);
  EXPECT_FALSE(view->PlaybackSinceLastTimeChange());

  // No recording under the slider: nothing starts.
  Slider(Utc(-30));
  view->PlaySelection();
  EXPECT_EQ(main->streamed.size(), 2);
}

TEST_F(TimeSearchActionsTest, TwoLockPressesLockTheRangeOnTheRecorderInEitherOrder) {
  // Recordings from -2 h to -1 h 50 min and from -1 h 30 min to -1 h 20 min.
  const QDateTime first = Utc(-7200);
  const struct {
    const char* why;
    qint64 press1;
    qint64 press2;
    std::optional<std::pair<qint64, qint64>> locked;
  } kCases[] = {
      {"in order", 60, 300, std::make_pair(60, 300)},
      {"second press earlier", 300, 60, std::make_pair(60, 300)},
      {"start in the gap before a recording", -300, 300, std::make_pair(0, 300)},
      {"start in the gap between recordings", 900, 1900, std::make_pair(1800, 1900)},
      {"wholly in the gap after the last recording", 2500, 2700, std::nullopt},
      {"a range ending before the recording it would move to", 650, 700, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    view->Graph()->GetData()->Clear();
    Recording(first, first.addSecs(600));
    Recording(first.addSecs(1800), first.addSecs(2400));
    Priorities();
    Slider(first.addSecs(c.press1));
    view->handleButtonLock();
    EXPECT_TRUE(view->Graph()->isMarking());
    EXPECT_EQ(view->InfoBarMessage(), QStringLiteral("LOCK_CLIP_START"));
    Slider(first.addSecs(c.press2));
    view->handleButtonLock();
    EXPECT_FALSE(view->Graph()->isMarking());
    const QStringList sent = Priorities();
    if (!c.locked) {
      EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
      continue;
    }
    ASSERT_EQ(sent.size(), 1);
    const QString range =
        QStringLiteral("from=%1 to=%2")
            .arg(ZtIsoText(first.addSecs(c.locked->first)), ZtIsoText(first.addSecs(c.locked->second)));
    EXPECT_TRUE(sent[0].startsWith(QLatin1String("priority uuid:r1 src=uuid:c1 ")));
    EXPECT_TRUE(sent[0].contains(range)) << sent[0].toStdString();
    EXPECT_EQ(view->InfoBarMessage(), QStringLiteral("LOCK_CLIP_END"));
    EXPECT_TRUE(view->LoadingData()) << "the timeline reloads to show the locked video";
  }
  EXPECT_EQ(CloseBoxes(), 0);
}

TEST_F(TimeSearchActionsTest, TheSecondLockPressRefusesAnInstantInTheFuture) {
  Recording(Utc(-3600), Utc(3600));
  Slider(Utc(-60));
  view->handleButtonLock();
  Slider(QDateTime::currentDateTimeUtc().addSecs(1));
  view->handleButtonLock();
  EXPECT_EQ(CloseBoxes(), 1);
  EXPECT_FALSE(view->Graph()->isMarking()) << "the press ends the range all the same";
  EXPECT_TRUE(Priorities().isEmpty());
}

TEST_F(TimeSearchActionsTest, UnlockUnlocksTheRecordingUnderTheSlider) {
  const QDateTime start = Utc(-7200);
  // Nothing under the slider: nothing is sent.
  Recording(start, start.addSecs(600));
  Slider(start.addSecs(900));
  view->handleButtonUnlock();
  EXPECT_TRUE(Priorities().isEmpty());
  EXPECT_NE(view->InfoBarMessage(), QStringLiteral("UNLOCK_CLIP"));

  Slider(start.addSecs(120));
  view->handleButtonUnlock();
  const QStringList sent = Priorities();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(
      sent[0].contains(QStringLiteral("from=%1 to=%2").arg(ZtIsoText(start), ZtIsoText(start.addSecs(600)))))
      << sent[0].toStdString();
  EXPECT_EQ(view->InfoBarMessage(), QStringLiteral("UNLOCK_CLIP"));
  EXPECT_TRUE(view->LoadingData());
}

TEST_F(TimeSearchActionsTest, ALockOrUnlockTheRecorderRefusesLeavesTheTimelineAsItWas) {
  const QDateTime start = Utc(-7200);
  Recording(start, start.addSecs(600));
  AgentRefuses() = true;
  Slider(start.addSecs(60));
  view->handleButtonLock();
  Slider(start.addSecs(300));
  view->handleButtonLock();
  EXPECT_EQ(Priorities().size(), 1) << "asked";
  EXPECT_FALSE(view->LoadingData()) << "no reload after a refused lock";

  Slider(start.addSecs(120));
  view->handleButtonUnlock();
  EXPECT_EQ(Priorities().size(), 1) << "asked";
  EXPECT_NE(view->InfoBarMessage(), QStringLiteral("UNLOCK_CLIP")) << "a refused unlock is no success";
  EXPECT_FALSE(view->LoadingData());
  EXPECT_EQ(CloseBoxes(), 1) << "the utility tells of the refused unlock";
}

TEST_F(TimeSearchActionsTest, MarkWaitsForTheTileToShowTheRecordingForTenTicksAtMost) {
  Recording(Utc(-3600), Utc(-60));
  Slider(Utc(-600));
  const QDateTime selected = view->Graph()->GetSelectedTimeUTC();
  CDataStore::Instance()->SetCurrentMediaWidget(tile.get());
  tile->device = camera;

  // The tile still shows the camera live for two ticks, then the recorder's stream: marked then.
  view->handleButtonMark();
  EXPECT_EQ(main->streamed.size(), 1) << "the selection plays first";
  EXPECT_EQ(view->PendingTimerJob(), CTimeSearchView::TIMER_EVENT_MARK);
  view->eventTimerFired();
  view->eventTimerFired();
  EXPECT_TRUE(tile->marked.isEmpty());
  tile->device = recorder;
  view->eventTimerFired();
  EXPECT_EQ(tile->marked, QList<QDateTime>{selected});
  EXPECT_EQ(view->InfoBarMessage(), QStringLiteral("MARK_CLIP"));
  // The reload follows three ticks later.
  EXPECT_EQ(view->PendingTimerJob(), CTimeSearchView::TIMER_EVENT_LOAD);
  EXPECT_EQ(view->PendingTimerTicks(), 3);
  for (int i = 0; i < 3; ++i) view->eventTimerFired();
  EXPECT_EQ(view->PendingTimerJob(), CTimeSearchView::TIMER_EVENT_NONE);
  EXPECT_TRUE(view->LoadingData());

  // A tile that never takes the mark: ten tries, the last on the tenth tick, then silence.
  Recording(Utc(-3600), Utc(-60));
  Slider(Utc(-600));
  tile->marks = false;
  tile->marked.clear();
  const QString before = view->InfoBarMessage();
  view->handleButtonMark();
  for (int i = 0; i < 9; ++i) view->eventTimerFired();
  EXPECT_EQ(view->PendingTimerJob(), CTimeSearchView::TIMER_EVENT_MARK) << "nine ticks: still trying";
  view->eventTimerFired();
  EXPECT_EQ(tile->marked.size(), 10);
  EXPECT_EQ(view->PendingTimerJob(), CTimeSearchView::TIMER_EVENT_NONE);
  EXPECT_EQ(view->InfoBarMessage(), before);

  // A future instant marks nothing.
  Recording(Utc(-3600), Utc(3600));
  Slider(QDateTime::currentDateTimeUtc().addSecs(1));
  view->handleButtonMark();
  EXPECT_EQ(CloseBoxes(), 1);
  EXPECT_EQ(view->PendingTimerJob(), CTimeSearchView::TIMER_EVENT_NONE);
}

TEST_F(TimeSearchActionsTest, SnapshotTellsWhatTheTilesStillCameTo) {
  // No tile, then a tile without a device: failed, nothing captured.
  view->handleButtonSnapshot();
  EXPECT_EQ(view->InfoBarMessage(), QStringLiteral("LMX_SNAPSHOT_FAILED"));
  CDataStore::Instance()->SetCurrentMediaWidget(tile.get());
  view->handleButtonSnapshot();
  EXPECT_EQ(view->InfoBarMessage(), QStringLiteral("LMX_SNAPSHOT_FAILED"));
  EXPECT_EQ(tile->captures, 0);

  tile->device = recorder;
  const struct {
    SNAPSHOT_STATUS status;
    const char* message;
  } kCases[] = {{SNAPSHOT_SAVED, "LMX_SNAPSHOT_SUCCESS"},
                {SNAPSHOT_NO_OUTPUT_DEVICE, "LMX_EXPORT_MOUNT_DRIVE"},
                {SNAPSHOT_NO_SOURCE_DEVICE, "LMX_SNAPSHOT_FAILED_NO_VIDEO"},
                {SNAPSHOT_IMAGE_NOT_ACCESSIBLE, "LMX_SNAPSHOT_FAILED_NO_IMAGE"},
                {SNAPSHOT_OUTPUT_DEVICE_FULL, "LMX_SNAPSHOT_FAILED_DEVICE_FULL"},
                {SNAPSHOT_ERROR_WRITING_TO_DEVICE, "LMX_SNAPSHOT_FAILED"},
                {SNAPSHOT_UNKNOWN_ERROR, "LMX_SNAPSHOT_FAILED"}};
  for (const auto& c : kCases) {
    tile->status = c.status;
    view->handleButtonSnapshot();
    EXPECT_EQ(view->InfoBarMessage(), QLatin1String(c.message)) << c.status;
  }
  EXPECT_EQ(tile->captures, 7);
  EXPECT_EQ(CloseBoxes(), 0) << "the information bar tells it, no box";
}

TEST_F(TimeSearchActionsTest, AnExportThatCannotBeginBringsTheDialogBack) {
  int hidings = 0;
  QObject::connect(view.get(), &CTimeSearchView::HidingStartTime, [&hidings] { ++hidings; });
  for (bool begins : {true, false}) {
    SCOPED_TRACE(begins ? "begins" : "refused");
    exporter->begins = begins;
    exporter->calls = 0;
    hidings = 0;
    bool looked = false;
    bool back = false;
    int entry = 0;
    Run([&] {
      view->handleButtonExport();
      // Runs after whatever the export posted: the dialog is back by then, or stays hidden.
      GuiTestHost::Soon([&] {
        looked = true;
        back = view->Dialog()->isVisible();
        entry = view->InfoBarId();
        view->HideDlg(false);
      });
    });
    EXPECT_TRUE(Spin([&] { return looked; }));
    EXPECT_EQ(exporter->calls, 1);
    EXPECT_EQ(exporter->given, view->Graph());
    EXPECT_FALSE(exporter->dialogShownMeanwhile) << "hidden before the export dialog";
    EXPECT_EQ(hidings, 1);
    EXPECT_EQ(back, !begins);
    EXPECT_EQ(entry, LMXInfoBar::INVALID_INFO_BAR_ID) << "never the search message";
  }
}

TEST_F(TimeSearchActionsTest, EnhancedSearchOpensTheEventSearchOverOneDayFromTheInstant) {
  int hidings = 0;
  QObject::connect(view.get(), &CTimeSearchView::HidingStartTime, [&hidings] { ++hidings; });
  const QDateTime instant = Utc(-86400 * 3);
  Slider(instant);
  Run([this] { view->handleButtonEnhanced(); });
  EXPECT_EQ(search->calls, (QStringList{QStringLiteral("show"), QStringLiteral("range")}));
  EXPECT_EQ(search->from.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(search->from.toUTC(), instant);
  EXPECT_EQ(search->to, search->from.addDays(1));
  EXPECT_FALSE(view->Dialog()->isVisible());
  EXPECT_EQ(hidings, 1);
}

TEST_F(TimeSearchActionsTest, GetTimeDateShowsNothingWhenTheTilesCameraHasNoRecorderToSearch) {
  // The current tile shows a camera with no recorder listed: no dialog, no time.
  CDataStore::Instance()->RemoveOnlineDevice(recorder);
  recorder = nullptr;
  CDataStore::Instance()->SetCurrentMediaWidget(tile.get());
  tile->device = camera;
  bool looked = false;
  bool shown = false;
  GuiTestHost::Soon([&] {
    looked = true;
    shown = view->Dialog()->isVisible();
    view->HideDlg(false);
  });
  EXPECT_FALSE(view->GetTimeDate(true, true).isValid());
  EXPECT_TRUE(Spin([&] { return looked; }));
  EXPECT_FALSE(shown);

  // No current tile: the dialog runs; nothing in it chooses a time, so none comes back.
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  GuiTestHost::Soon([&] {
    shown = view->Dialog()->isVisible();
    view->handleButtonClose();
  });
  EXPECT_FALSE(view->GetTimeDate(true).isValid());
  EXPECT_TRUE(shown);
}

}  // namespace
