// The time-search dialog against the simulated installation's recorder, through the real
// video-output agent and control point: the camera's recordings on the timeline, Play from an
// instant, a lock in two presses that the recorder keeps (read back by the dialog's next search),
// and the unlock.
#include "TimeSearchPlugin.h"

#include "MainWindowStubs.h"
#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/Interval.h"
#include "System/OnlineDeviceObj.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/StreamParameters.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtIsoText.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using guiagenttest::Road;
using siminstall::PlannedDevice;

// Two recordings of five minutes, two and one and a half hours ago.
constexpr qint64 kFirstAgo = 7200;
constexpr qint64 kSecondAgo = 5400;
constexpr qint64 kLength = 300;

std::vector<PlannedDevice> Devices() {
  PlannedDevice gate = guiagenttest::Planned(PlannedDevice::Kind::Camera, "Gate");
  gate.codec = "h264";
  PlannedDevice rack = guiagenttest::Planned(PlannedDevice::Kind::Recorder, "Rack 1");
  rack.records = {"Gate"};
  for (qint64 ago : {kFirstAgo, kSecondAgo}) {
    siminstall::PlannedRecording r;
    r.camera = "Gate";
    r.start = "-" + std::to_string(ago);
    r.end = "-" + std::to_string(ago - kLength);
    rack.recordings.push_back(r);
  }
  return {gate, rack};
}

class MainWindow : public MainWindowStubs {
 public:
  using MainWindowStubs::StartStreaming;
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  bool StartStreaming(COnlineDeviceObj* device, bool /*trigger*/, bool /*remote*/,
                      IVideoTile* /*tile*/) override {
    CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
    streamed << device->GetUdn() + QLatin1Char(' ') +
                    (params.IsEmpty() ? QStringLiteral("-") : QString::fromStdString(params->GetStartTime()));
    return true;
  }
  QStringList streamed;
};

bool g_ready = false;
std::string g_error;

class TimeSearchRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    g_ready = Road::Start(Devices(), &g_error);
    if (!g_ready) return;
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    for (const char* form : {"fDUI_TimeDateCustom.ui", "LMXDateTimeRange.ui"}) {
      const QString name = QStringLiteral("Packages/Views/LMX/%1").arg(QLatin1String(form));
      QFile::remove(name);
      QFile::copy(QStringLiteral(ZT_TIME_SEARCH_DEVICE_DIR "/") + name, name);
    }
  }
  static void TearDownTestSuite() { Road::Stop(); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(g_ready) << g_error;
    main = std::make_unique<MainWindow>();
    CFactory::Instance()->ShareInstance("MainWindow", main.get());
    view = std::make_unique<CTimeSearchView>();
    view->Initialize(nullptr, nullptr);
    ASSERT_NE(view->Dialog(), nullptr);
    const qsizetype row = view->CameraNames().indexOf(QStringLiteral("Gate"));
    ASSERT_GE(row, 0) << view->CameraNames().join(QLatin1Char(',')).toStdString();
    view->CameraList()->setCurrentIndex(static_cast<int>(row));
    // The operator's choice, past its debounce.
    view->CameraListSlot(static_cast<int>(row));
    view->eventTimerFired();
    view->eventTimerFired();
    ASSERT_TRUE(Loaded());
    ASSERT_EQ(view->Graph()->GetData()->RecordIntervals().size(), 2);
    first = view->Graph()->GetData()->RecordIntervals().at(0)->GetStartTimeUTC();
    for (CInterval* i : view->Graph()->GetData()->RecordIntervals())
      first = std::min(first, i->GetStartTimeUTC());
  }
  void TearDown() override {
    view.reset();
    if (main) CFactory::Instance()->WithdrawInstance(main.get());
  }
  /// Waits for the search to bring its recordings; the event loop runs, timers included.
  bool Loaded() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (!view->LoadingData() && !view->Graph()->GetData()->RecordIntervals().isEmpty()) return true;
    }
    return false;
  }
  /// Whether the dialog's last search found the recording `secs` after the first start locked.
  bool Locked(qint64 secs) {
    QDateTime t = first.addSecs(secs);
    return view->Graph()->GetData()->InLockedInterval(t);
  }
  void Slider(qint64 secs) { view->Graph()->SetPosFromTime(QDateTimePlus(first.addSecs(secs))); }
  /// Runs the dialog; `inside` acts on it once it is open, and it is hidden afterwards.
  void Run(const std::function<void()>& inside) {
    GuiTestHost::Soon([this, inside] {
      // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the dialog, its context, owns the timer
      QTimer::singleShot(90000, view->Dialog(), [this] { view->Dialog()->hide(); });
      inside();
      view->HideDlg(false);
    });
    view->ShowDlg(false);
  }

  std::unique_ptr<MainWindow> main;
  std::unique_ptr<CTimeSearchView> view;
  QDateTime first;
};

}  // namespace

TEST_F(TimeSearchRoadTest, PlayStreamsTheRecordersRecordingFromTheInstant) {
  Slider(120);
  const QDateTime selected = view->Graph()->GetSelectedTimeUTC();
  view->handleButtonPlay();
  ASSERT_EQ(main->streamed.size(), 1);
  EXPECT_EQ(main->streamed[0], QString::fromStdString(Road::Installation()->Devices()[1].udn) +
                                   QLatin1Char(' ') + ZtIsoText(selected));
}

TEST_F(TimeSearchRoadTest, TwoLockPressesLockTheRecordingOnTheRecorderAndUnlockFreesIt) {
  ASSERT_FALSE(Locked(120));
  Run([this] {
    // From after the first recording back to the gap before it: the start moves to its start.
    Slider(kLength + 60);
    view->handleButtonLock();
    Slider(-60);
    view->handleButtonLock();
    EXPECT_TRUE(Loaded()) << "the timeline searches again";
    Slider(120);
    EXPECT_TRUE(view->Dialog()->findChild<QPushButton*>(QStringLiteral("buttonUnlock"))->isVisible());
    view->Dialog()->grab().save(QStringLiteral(ZT_TIME_SEARCH_PNG_DIR "/time_search_locked.png"));
  });
  EXPECT_TRUE(Locked(120)) << "the recorder keeps the lock";
  EXPECT_FALSE(Locked(kFirstAgo - kSecondAgo + 120)) << "the other recording lies outside the range";

  Slider(120);
  view->handleButtonUnlock();
  ASSERT_TRUE(Loaded());
  EXPECT_FALSE(Locked(120));
}
