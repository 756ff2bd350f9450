// MainViewNumberEntryTest.cpp: the keypad's number through the number-entry window and the keys that
// use it (camera scripts, the camera menu, the volume, cameras and monitors by number), and the
// single-purpose keys, on a main view of its own whose volume, remote-UI and identify calls are
// recorded.
#include "DUIMainWindowPlugin.h"
#include "VideoWidget.h"
#include "MainViewSuite.h"
#include "MainViewTestFiles.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/OstrelKeys.h"
#include "System/RemoteUiMonitor.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "ZtTesting/HttpResponder.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace mainviewtest;  // NOLINT(google-build-using-namespace)

const QString kLive = QStringLiteral("urn:schemas-varno-com#action#Camera#VideoOutput#Connect");
const QString kPlayback = QStringLiteral("urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback");
const QString kExport = QStringLiteral("urn:schemas-varno-com#gui#RemoteUI#Export");
const QString kLens = QStringLiteral("urn:schemas-varno-com#action#Camera#LensControl#Zoom");

/// The main view with its volume, remote-UI hand-over and identify recorded instead of carried out.
class RecordingView : public CDUIMainWindowPlugin {
 public:
  bool SetVolume(int nVolume, bool bFromUpnp) override {
    calls << QStringLiteral("SetVolume %1 %2").arg(nVolume).arg(bFromUpnp ? 1 : 0);
    return true;
  }
  // Takes the event over, as the hand-over does: its action and arguments as one line.
  ZT_REMOTEUI_RESULT PostUpnpEvent(CRemoteUiMonitor* pEvent) override {
    calls << QStringLiteral("PostUpnpEvent %1 board %2 channel %3 volume %4 layout %5 focus %6 [%7%8]")
                 .arg(pEvent->GetAction())
                 .arg(pEvent->GetBoard())
                 .arg(pEvent->GetActiveChannel())
                 .arg(pEvent->GetVolume())
                 .arg(pEvent->GetLayout())
                 .arg(pEvent->GetFocus() ? 1 : 0)
                 .arg(pEvent->GetDisplayTx(), pEvent->GetDeviceUID());
    delete pEvent;
    return ZT_REMOTEUI_HANDLED;
  }
  bool Identify(int boardNum, std::string displayName) override {
    calls << QStringLiteral("Identify %1 %2").arg(boardNum).arg(QString::fromStdString(displayName));
    return true;
  }
  QStringList TakeCalls() {
    QStringList out = calls;
    calls.clear();
    return out;
  }
  QStringList calls;
};

QKeyEvent KeyPress(int key) { return {QEvent::KeyPress, key, Qt::NoModifier}; }

}  // namespace

/// One recording view per process, built when no other suite's view was made first (ctest runs
/// each case alone).
class MainViewNumberEntryTest : public MainViewSuite<MainViewNumberEntryTest, RecordingView> {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp() || s_view != nullptr || CDUIMainWindowPlugin::m_bCreatedOnce != 0) return;
    LoadView([] { return new RecordingView(); });
  }
  void SetUp() override {
    EnterView(true, "another suite built the view of this process: run the case alone");
    if (!Entered()) return;
    ASSERT_EQ(CDataStore::Instance()->GetCurrentMediaWidget(), Tile());
    s_view->m_nNumberEntered = -1;
    s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_UI;
    GuiTestHost::TakeEvents();
    s_view->TakeCalls();
  }
  void TearDown() override {
    if (s_view == nullptr) return;
    CDataStore::Instance()->SetCurrentMediaWidget(Tile());
    Tile()->SetFrameColorMode(FRAME_COLOR_MODE_NOT_SELECTED, false);
    s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_UI;
    s_view->StopStreaming(Tile());
    for (COnlineDeviceObj* device : m_devices) CDataStore::Instance()->RemoveOnlineDevice(device);
    for (const QString& q : m_answers) MainViewSetAnswer(q, 0);
    QCoreApplication::processEvents();
  }

  static CVideoWidget* Tile() { return static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0)); }
  void Answer(const QString& question, int answer) {
    MainViewSetAnswer(question, answer);
    m_answers << question;
  }
  COnlineDeviceObj* AddCamera(const QString& udn, const ZtStringMap& attributes = {}) {
    auto* camera = new COnlineCameraDeviceObj(udn, QString(), attributes, {});
    camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera:1"));
    CDataStore::Instance()->AddOnlineDevice(1, camera);
    CDataStore::Instance()->SetDeviceState(camera, ONLINE);
    Answer(QStringLiteral("grant ") + kLive + QLatin1Char(' ') + udn, 1);
    m_devices.push_back(camera);
    return camera;
  }
  /// A camera on the tile that the script service moves.
  void ScriptableCameraOnTile(const QString& udn) {
    ASSERT_TRUE(s_view->StartStreaming(AddCamera(udn), false, false, Tile()));
    Answer(QStringLiteral("scriptable ") + udn, 1);
    GuiTestHost::TakeEvents();
  }
  /// The script service's runs among the events, without its device checks.
  static QStringList Scripts(const QStringList& events) {
    QStringList out;
    for (const QString& e : Only(events, "script:")) {
      if (!e.startsWith(QLatin1String("script:IsScriptableDevice"))) out << e;
    }
    return out;
  }
  static QString Shown() {
    COnlineDeviceObj* device = Tile()->GetDevice();
    return device != nullptr ? device->GetUdn() : QString();
  }

  std::vector<COnlineDeviceObj*> m_devices;
  QStringList m_answers;
};

TEST_F(MainViewNumberEntryTest, ADigitOpensTheEntryWindowOnlyWithACurrentTileAndEscapeOrMinusOneCancels) {
  EXPECT_TRUE(s_view->NumberPressed(3));
  EXPECT_EQ(s_view->m_nNumberEntered, -2);
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "opt:"),
            QStringList{QStringLiteral("opt:ShowNumberEntryWindow 3 1 MainWindow")});
  // The window hands back: cancelled by -1 or Escape, or the number waits for its key.
  s_view->HandleNumberAndKey(-1, Qt::Key_F1, false);
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
  s_view->m_nNumberEntered = -2;
  s_view->HandleNumberAndKey(12, Qt::Key_Escape, false);
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
  // No other negative number is one the operator typed: -2 would leave the window's state behind.
  s_view->HandleNumberAndKey(-2, Ostrel::Key_Aux, true);
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_TRUE(Scripts(events).isEmpty());
  EXPECT_TRUE(Only(events, "opt:ToggleStatusBar").isEmpty());

  // A waiting number is cancelled by -1 with a tile, and by focus-out in the UI mode.
  s_view->m_nNumberEntered = 5;
  EXPECT_FALSE(s_view->NumberPressed(-1));
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
  s_view->m_nNumberEntered = 5;
  QFocusEvent focusOut(QEvent::FocusOut);
  s_view->eventFilter(s_window, &focusOut);
  EXPECT_EQ(s_view->m_nNumberEntered, -1);

  // Without a current tile nothing opens and nothing is cancelled, focus-out included.
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  s_view->m_nNumberEntered = 5;
  EXPECT_FALSE(s_view->NumberPressed(3));
  EXPECT_FALSE(s_view->NumberPressed(-1));
  s_view->eventFilter(s_window, &focusOut);
  EXPECT_EQ(s_view->m_nNumberEntered, 5);
  s_view->m_nNumberEntered = -1;
  EXPECT_FALSE(s_view->NumberPressed(7));
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "opt:").isEmpty());
}

TEST_F(MainViewNumberEntryTest, ANumberAndAFunctionKeyRunTheCamerasScriptAnd95WithF2PostsTheCameraMenu) {
  ScriptableCameraOnTile(QStringLiteral("uuid:s-1"));
  const struct {
    int key;
    int number;
    const char* script;  // none: no run
    bool menu;           // the camera-menu event posted instead
  } kCases[] = {
      {Qt::Key_F1, 0, "script:StopPattern", false},
      {Qt::Key_F1, 1, "script:ExecPattern 1", false},
      {Qt::Key_F1, 95, "script:ExecPattern 95", false},
      {Qt::Key_F2, 0, "script:StopPreset", false},
      {Qt::Key_F2, 1, "script:ExecPreset 1", false},
      {Qt::Key_F2, 94, "script:ExecPreset 94", false},
      {Qt::Key_F2, 95, nullptr, true},
      {Qt::Key_F2, 96, "script:ExecPreset 96", false},
      {Qt::Key_F3, 0, "script:StopScan", false},
      {Qt::Key_F3, 1, "script:ExecScan 1", false},
      {Qt::Key_F3, 95, "script:ExecScan 95", false},
      {Qt::Key_F4, 0, "script:ExecuteScript AUXON0", false},
      {Qt::Key_F4, 1, "script:ExecuteScript AUXON1", false},
      {Qt::Key_F4, 95, "script:ExecuteScript AUXON95", false},
      {Ostrel::Key_Aux, 0, "script:ExecuteScript AUXON0", false},
      {Ostrel::Key_Aux, 12, "script:ExecuteScript AUXON12", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.key << std::dec << " after " << c.number);
    s_view->HandleNumberAndKey(c.number, c.key, false);
    const QStringList expected = c.script != nullptr ? QStringList{QLatin1String(c.script)} : QStringList();
    EXPECT_EQ(Scripts(GuiTestHost::TakeEvents()), expected);
    const QStringList posts =
        c.menu
            ? QStringList{QStringLiteral("PostUpnpEvent 22 board 0 channel 0 volume 0 layout 0 focus 0 []")}
            : QStringList();
    EXPECT_EQ(s_view->TakeCalls(), posts);
    EXPECT_EQ(s_view->m_nNumberEntered, -1);
  }

  // A camera the service does not move, or none on the tile: nothing runs, the number still goes.
  Answer(QStringLiteral("scriptable uuid:s-1"), 0);
  s_view->HandleNumberAndKey(95, Qt::Key_F2, false);
  EXPECT_TRUE(Scripts(GuiTestHost::TakeEvents()).isEmpty());
  EXPECT_TRUE(s_view->TakeCalls().isEmpty());
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
  s_view->StopStreaming(Tile());
  Answer(QStringLiteral("scriptable uuid:s-1"), 1);
  GuiTestHost::TakeEvents();
  s_view->HandleNumberAndKey(3, Qt::Key_F1, false);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "script:").isEmpty());
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
}

// A key pressed while a command holds the lock (further up the GUI thread, in an event loop of
// its own) waits, and its number with it: once the lock is free the key acts on the number.
TEST_F(MainViewNumberEntryTest, AKeyDuringTheCommandLockActsOnceTheLockIsFree) {
  ScriptableCameraOnTile(QStringLiteral("uuid:b-1"));
  QKeyEvent f1 = KeyPress(Qt::Key_F1);
  QKeyEvent aux = KeyPress(Ostrel::Key_Aux);
  s_view->m_nNumberEntered = 5;
  s_view->m_eventMutex.lock();
  EXPECT_TRUE(s_view->handleDynamicKeyPress(&f1));
  QStringList events;
  const auto ran = [&] {
    events << GuiTestHost::TakeEvents();
    return !Scripts(events).isEmpty();
  };
  EXPECT_FALSE(WaitFor(ran, 300)) << "the key acted under the lock";
  EXPECT_EQ(s_view->m_nNumberEntered, 5);
  s_view->m_eventMutex.unlock();
  EXPECT_TRUE(WaitFor(ran));
  EXPECT_EQ(Scripts(events), QStringList{QStringLiteral("script:ExecPattern 5")});
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
  EXPECT_EQ(Shown(), QStringLiteral("uuid:b-1"));

  // The auxiliary key waits too, and its number then sets the volume.
  s_view->TakeCalls();
  s_view->m_nNumberEntered = 12;
  s_view->m_eventMutex.lock();
  EXPECT_TRUE(s_view->handleKeyAux(&aux));
  EXPECT_TRUE(s_view->TakeCalls().isEmpty());
  s_view->m_eventMutex.unlock();
  QStringList calls;
  EXPECT_TRUE(WaitFor([&] {
    calls << s_view->TakeCalls();
    return !calls.isEmpty();
  }));
  EXPECT_EQ(calls, QStringList{QStringLiteral("SetVolume 12 0")});
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
}

TEST_F(MainViewNumberEntryTest, AVolumeIsClampedTo100AndInARawModeOnlyOneRunsTheAuxiliaryScript) {
  // Ended by the window with the volume flag, or waiting for the auxiliary key.
  const struct {
    int typed;
    int volume;
  } kVolumes[] = {{150, 100}, {101, 100}, {100, 100}, {99, 99}, {0, 0}};
  QKeyEvent aux = KeyPress(Ostrel::Key_Aux);
  for (const auto& v : kVolumes) {
    SCOPED_TRACE(v.typed);
    s_view->HandleNumberAndKey(v.typed, Ostrel::Key_Aux, true);
    EXPECT_EQ(s_view->TakeCalls(), QStringList{QStringLiteral("SetVolume %1 0").arg(v.volume)});
    EXPECT_EQ(s_view->m_nNumberEntered, -1);
    s_view->m_nNumberEntered = v.typed;
    EXPECT_TRUE(s_view->handleKeyAux(&aux));
    EXPECT_EQ(s_view->TakeCalls(), QStringList{QStringLiteral("SetVolume %1 0").arg(v.volume)});
    EXPECT_EQ(s_view->m_nNumberEntered, -1);
  }
  EXPECT_TRUE(Scripts(GuiTestHost::TakeEvents()).isEmpty());

  ScriptableCameraOnTile(QStringLiteral("uuid:a-1"));
  for (auto mode :
       {CDUIMainWindowPlugin::VIDEO_MODE_RAW_CONTROL, CDUIMainWindowPlugin::VIDEO_MODE_RAW_ZOOM}) {
    SCOPED_TRACE(mode);
    s_view->m_nVideoMode = mode;
    for (int other : {0, 2, 150}) {
      s_view->m_nNumberEntered = other;
      EXPECT_TRUE(s_view->handleKeyAux(&aux));
      EXPECT_EQ(s_view->m_nNumberEntered, other);
    }
    // 1 without the key's event (the window's volume flag) waits too.
    s_view->m_nNumberEntered = 1;
    EXPECT_TRUE(s_view->handleKeyAux(nullptr));
    EXPECT_EQ(s_view->m_nNumberEntered, 1);
    EXPECT_TRUE(Scripts(GuiTestHost::TakeEvents()).isEmpty());
    EXPECT_TRUE(s_view->handleKeyAux(&aux));
    EXPECT_EQ(Scripts(GuiTestHost::TakeEvents()), QStringList{QStringLiteral("script:ExecuteScript AUXON1")});
    EXPECT_EQ(s_view->m_nNumberEntered, -1);
    EXPECT_TRUE(s_view->TakeCalls().isEmpty());
  }
}

TEST_F(MainViewNumberEntryTest, TheAuxiliaryKeyWithoutANumberTogglesTheStatusBarForTheTilesCamera) {
  ASSERT_TRUE(s_view->StartStreaming(AddCamera(QStringLiteral("uuid:x-1")), false, false, Tile()));
  GuiTestHost::TakeEvents();
  QKeyEvent aux = KeyPress(Ostrel::Key_Aux);
  const QStringList toggled{QStringLiteral("bar:SetDevice uuid:x-1"), QStringLiteral("opt:ToggleStatusBar")};
  auto barCalls = [] {
    QStringList out;
    for (const QString& e : GuiTestHost::TakeEvents()) {
      if (e.startsWith(QLatin1String("bar:SetDevice")) || e.startsWith(QLatin1String("opt:"))) out << e;
    }
    return out;
  };
  EXPECT_TRUE(s_view->handleKeyAux(&aux));
  EXPECT_EQ(barCalls(), toggled);
  // A movable camera in camera control, but no PTZ lock service answers: the bar as well.
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_RAW_CONTROL;
  EXPECT_TRUE(s_view->handleKeyAux(&aux));
  EXPECT_EQ(barCalls(), toggled);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "script:LockSpecTime").isEmpty());
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_CONTROL);
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_UI;
  // No status bar: nothing.
  Answer(QStringLiteral("opt:nobar"), 1);
  EXPECT_TRUE(s_view->handleKeyAux(&aux));
  EXPECT_TRUE(barCalls().isEmpty());
  Answer(QStringLiteral("opt:nobar"), 0);
  // Without a tile the bar is given no device.
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  EXPECT_TRUE(s_view->handleKeyAux(&aux));
  EXPECT_EQ(barCalls(),
            (QStringList{QStringLiteral("bar:SetDevice -"), QStringLiteral("opt:ToggleStatusBar")}));
}

TEST_F(MainViewNumberEntryTest, TheAuxiliaryKeyInCameraControlOfAMovableCameraOpensItsPtzLock) {
  // The system manager's PTZ lock service on loopback answers.
  zttest::HttpResponder ptz;
  ASSERT_TRUE(ptz.Ok());
  ptz.SetReply(200,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
               "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xmlns:PTZControl=\"urn:schemas-varno-com:service:PTZControl:1\"><SOAP-ENV:Body>"
               "<PTZControl:GetDwellTimeResponse><dwellTime xsi:type=\"PTZControl:DwellTime\"><time>45</time>"
               "</dwellTime></PTZControl:GetDwellTimeResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
  UtilityInternal::SetPtzPortForTests(ptz.Port());
  Answer(QStringLiteral("dm:smaddress"), 1);
  CUtility::ClearSystemManagerIpAddress();
  ASSERT_EQ(CUtility::IsPTZServiceAvail(false), 1);

  QKeyEvent aux = KeyPress(Ostrel::Key_Aux);
  const struct {
    const char* type;  // the camera's type; none: not given
    bool locks;
  } kCameras[] = {{"1", true}, {nullptr, true}, {"2", true}, {"0", false}};
  int i = 0;
  for (const auto& c : kCameras) {
    SCOPED_TRACE(c.type != nullptr ? c.type : "none");
    const QString udn = QStringLiteral("uuid:ptz-%1").arg(i++);
    ZtStringMap attributes;
    if (c.type != nullptr) attributes.insert(QStringLiteral("SYS_CameraType"), QLatin1String(c.type));
    ASSERT_TRUE(s_view->StartStreaming(AddCamera(udn, attributes), false, false, Tile()));
    s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_RAW_CONTROL;
    GuiTestHost::TakeEvents();
    EXPECT_TRUE(s_view->handleKeyAux(&aux));
    const QStringList events = GuiTestHost::TakeEvents();
    if (c.locks) {
      // Camera control ends first; the command lock is free again afterwards.
      EXPECT_EQ(Only(events, "script:LockSpecTime"),
                QStringList{QStringLiteral("script:LockSpecTime ") + udn});
      EXPECT_TRUE(Only(events, "opt:ToggleStatusBar").isEmpty());
      EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_UI);
    } else {
      EXPECT_TRUE(Only(events, "script:LockSpecTime").isEmpty());
      EXPECT_EQ(Only(events, "opt:ToggleStatusBar").size(), 1);
      EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_CONTROL);
    }
    ASSERT_TRUE(s_view->m_eventMutex.tryLock());
    s_view->m_eventMutex.unlock();
  }
  UtilityInternal::SetPtzPortForTests(0);
  Answer(QStringLiteral("dm:smaddress"), 0);
  CUtility::ClearSystemManagerIpAddress();
}

TEST_F(MainViewNumberEntryTest, TheCameraKeyEmptiesTheTileStartsTheNumberedCameraOrOpensTheList) {
  ASSERT_TRUE(s_view->StartStreaming(AddCamera(QStringLiteral("uuid:c-1")), false, false, Tile()));
  AddCamera(QStringLiteral("uuid:c-7"), {{QStringLiteral("SYS_CameraNumber"), QStringLiteral("7")}});
  GuiTestHost::TakeEvents();
  // n > 0: the camera of that number.
  s_view->HandleNumberAndKey(7, Ostrel::Key_Camera, false);
  EXPECT_EQ(Shown(), QStringLiteral("uuid:c-7"));
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
  // No number: the list, with the tile's camera selected.
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(s_view->handleKeyCamera());
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "list:"),
            (QStringList{QStringLiteral("list:ShowDlg"), QStringLiteral("list:SelectDevice uuid:c-7")}));
  // n = 0: the tile is emptied; the list then selects nothing.
  s_view->HandleNumberAndKey(0, Ostrel::Key_Camera, false);
  EXPECT_EQ(Shown(), QString());
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(s_view->handleKeyCamera());
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "list:"),
            (QStringList{QStringLiteral("list:ShowDlg"), QStringLiteral("list:SelectDevice -")}));

  // A recording played back selects the camera it was recorded from, while that camera is online.
  COnlineDeviceObj* source = AddCamera(QStringLiteral("uuid:c-src"));
  COnlineNVRDeviceObj* recorded = AddRecordedStream(QStringLiteral("uuid:c-nvr"), "uuid:c-src");
  m_devices.push_back(recorded);
  Answer(QStringLiteral("grant ") + kPlayback + QStringLiteral(" uuid:c-src"), 1);
  ASSERT_TRUE(s_view->StartStreaming(recorded, false, false, Tile()));
  Tile()->SetFrameColorMode(FRAME_COLOR_MODE_PLAYBACK, false);
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(s_view->handleKeyCamera());
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "list:SelectDevice"),
            QStringList{QStringLiteral("list:SelectDevice uuid:c-src")});
  CDataStore::Instance()->SetDeviceState(source, OFFLINE);
  EXPECT_TRUE(s_view->handleKeyCamera());
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "list:SelectDevice"),
            QStringList{QStringLiteral("list:SelectDevice uuid:c-nvr")});
  // Not played back: the recorder's own object.
  Tile()->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
  CDataStore::Instance()->SetDeviceState(source, ONLINE);
  EXPECT_TRUE(s_view->handleKeyCamera());
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "list:SelectDevice"),
            QStringList{QStringLiteral("list:SelectDevice uuid:c-nvr")});
}

TEST_F(MainViewNumberEntryTest,
       TheMonitorKeyMovesToTheNumberedMonitorReloadingTheNumbersAndBacksOutOfAFailedMove) {
  const int locals = s_view->m_nNumLocalMonitors;
  if (locals < 2) GTEST_SKIP() << "needs the display's two screens";
  // Board 1's monitor has number 7 in the device list, which the wall learns only on a reload.
  auto* monitor =
      new COnlineMonitorDeviceObj(QStringLiteral("uuid:board-1"), QString(),
                                  {{QStringLiteral("MonitorNumber"), QStringLiteral("7")},
                                   {QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Desk")}},
                                  {});
  CDataStore::Instance()->AddOnlineDevice(1, monitor);
  CDataStore::Instance()->SetDeviceState(monitor, ONLINE);
  m_devices.push_back(monitor);
  ASSERT_FALSE(s_view->m_MonitorIndex.contains(7));
  s_view->HandleNumberAndKey(7, Ostrel::Key_Monitor, false);
  EXPECT_EQ(s_view->m_nNavCurrIndex, 1);
  EXPECT_EQ(CDataStore::Instance()->GetCurrentBoard(), 1);
  EXPECT_EQ(CDataStore::Instance()->GetCurrentMediaWidget(), s_view->GetMediaWidget(1, 0));
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
  // Back by board 0's own number.
  s_view->HandleNumberAndKey(1, Ostrel::Key_Monitor, false);
  EXPECT_EQ(s_view->m_nNavCurrIndex, 0);
  // A number no monitor has, even after the reload: nothing moves, the number goes.
  s_view->HandleNumberAndKey(42, Ostrel::Key_Monitor, false);
  EXPECT_EQ(s_view->m_nNavCurrIndex, 0);
  EXPECT_EQ(s_view->m_nNumberEntered, -1);

  // A wall monitor that cannot be reached: the move leaves the index on it, the key restores it.
  DUI_MONITOR_INFO& wall = s_view->m_MonitorWall[5];
  const DUI_MONITOR_INFO saved = wall;
  wall.strUID = QStringLiteral("uuid:unreachable");
  s_view->m_MonitorIndex[33] = 5;
  s_view->HandleNumberAndKey(33, Ostrel::Key_Monitor, false);
  EXPECT_EQ(s_view->m_nNavCurrIndex, 0);
  EXPECT_EQ(CDataStore::Instance()->GetCurrentBoard(), 0);
  EXPECT_EQ(CDataStore::Instance()->GetCurrentMediaWidget(), Tile());
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
  // Only indices of the wall are tried; a tried move ends on the current tile again, which counts
  // as the operator's request.
  DUI_MONITOR_INFO& last = s_view->m_MonitorWall[255];
  const QString lastUid = last.strUID;
  last.strUID = QStringLiteral("uuid:unreachable-too");
  const struct {
    int index;
    bool tried;
  } kIndices[] = {{-1, false}, {0, true}, {255, true}, {256, false}};
  for (const auto& c : kIndices) {
    SCOPED_TRACE(c.index);
    s_view->m_MonitorIndex[34] = c.index;
    const int triggers = CDataStore::Instance()->FirstTriggerCount();
    s_view->HandleNumberAndKey(34, Ostrel::Key_Monitor, false);
    EXPECT_EQ(CDataStore::Instance()->FirstTriggerCount() > triggers, c.tried);
    EXPECT_EQ(s_view->m_nNavCurrIndex, 0);
    EXPECT_EQ(s_view->m_nNumberEntered, -1);
  }
  last.strUID = lastUid;
  s_view->m_MonitorIndex.remove(33);
  s_view->m_MonitorIndex.remove(34);
  wall.strUID = saved.strUID;

  // Without a number: the board identifies itself, by the name the device list gives once the
  // board is still unnamed.
  s_view->TakeCalls();
  s_view->m_MonitorWall[1].strMonitorName = QStringLiteral("<Monitor 2>");
  ASSERT_TRUE(s_view->MoveToBoard(1, 0, false, false));
  EXPECT_TRUE(s_view->handleKeyMonitor());
  EXPECT_EQ(s_view->TakeCalls(), QStringList{QStringLiteral("Identify 1 Desk")});
  s_view->m_MonitorWall[1].strMonitorName = QStringLiteral("Named");
  EXPECT_TRUE(s_view->handleKeyMonitor());
  EXPECT_EQ(s_view->TakeCalls(), QStringList{QStringLiteral("Identify 1 Named")});
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, false, false));
}

TEST_F(MainViewNumberEntryTest, IrisFocusAndQuickExportNeedTheirRights) {
  ASSERT_TRUE(s_view->StartStreaming(AddCamera(QStringLiteral("uuid:l-1")), false, false, Tile()));
  GuiTestHost::TakeEvents();
  const QString lens = QStringLiteral("grant ") + kLens + QStringLiteral(" uuid:l-1");
  const QString exportRight = QStringLiteral("grant ") + kExport + QLatin1Char(' ');
  auto shown = [] {
    QStringList out;
    for (const QString& e : GuiTestHost::TakeEvents()) {
      if (e.startsWith(QLatin1String("camctrl:")) || e.startsWith(QLatin1String("export:"))) out << e;
    }
    return out;
  };
  EXPECT_TRUE(s_view->handleKeyIris());
  EXPECT_TRUE(s_view->handleKeyFocus());
  EXPECT_TRUE(s_view->handleKeyQuickExport());
  EXPECT_TRUE(shown().isEmpty());
  Answer(lens, 1);
  Answer(exportRight, 1);
  EXPECT_TRUE(s_view->handleKeyIris());
  EXPECT_TRUE(s_view->handleKeyFocus());
  EXPECT_TRUE(s_view->handleKeyQuickExport());
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("camctrl:ShowFeedbackDlg 0"),
                                  QStringLiteral("camctrl:ShowFeedbackDlg 1"),
                                  QStringLiteral("export:ShowQuickExportDialog")}));
  // The right of another camera does not count; an empty tile has no lens.
  Answer(lens, 0);
  Answer(QStringLiteral("grant ") + kLens + QStringLiteral(" uuid:other"), 1);
  EXPECT_TRUE(s_view->handleKeyIris());
  s_view->StopStreaming(Tile());
  Answer(lens, 1);
  EXPECT_TRUE(s_view->handleKeyFocus());
  EXPECT_TRUE(shown().isEmpty());
  // Without a current tile there is no export; a busy command lock lets it wait for the lock.
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  EXPECT_TRUE(s_view->handleKeyQuickExport());
  CDataStore::Instance()->SetCurrentMediaWidget(Tile());
  EXPECT_TRUE(shown().isEmpty());
  Answer(exportRight, 1);
  s_view->m_eventMutex.lock();
  EXPECT_TRUE(s_view->handleKeyQuickExport());
  EXPECT_TRUE(shown().isEmpty());
  s_view->m_eventMutex.unlock();
  QStringList later;
  EXPECT_TRUE(WaitFor([&] {
    later << shown();
    return !later.isEmpty();
  }));
  EXPECT_EQ(later, QStringList{QStringLiteral("export:ShowQuickExportDialog")});
}

TEST_F(MainViewNumberEntryTest, TheSinglePurposeKeysCycleLayoutsShowHelpAndToggleTheToolbar) {
  // 1, 2, 3, 4 and back to 1; from a layout above 4 also to 1.
  s_view->ChangeMode(1, false);
  GuiTestHost::TakeEvents();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(s_view->handleKeyCycleLayout());
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "ws:slot"),
            (QStringList{QStringLiteral("ws:slot 2x2"), QStringLiteral("ws:slot 3x3"),
                         QStringLiteral("ws:slot 4x4"), QStringLiteral("ws:slot 1x1")}));
  s_view->ChangeMode(5, false);
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(s_view->handleKeyCycleLayout());
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "ws:slot"), QStringList{QStringLiteral("ws:slot 1x1")});
  // Under a busy command lock the keys wait for it, in the order pressed, as many as may wait: a
  // key beyond them is dropped.
  s_view->ChangeMode(1, false);
  GuiTestHost::TakeEvents();
  s_view->m_eventMutex.lock();
  for (std::size_t i = 0; i + 2 < CDUIMainWindowPlugin::kKeysAfterLock; ++i)
    EXPECT_TRUE(s_view->handleKeyCycleLayout());
  EXPECT_TRUE(s_view->handleKeyHelp());
  EXPECT_TRUE(s_view->handleKeyLMenuRMenu());
  EXPECT_TRUE(s_view->handleKeyCycleLayout());
  QStringList events = GuiTestHost::TakeEvents();
  EXPECT_TRUE(Only(events, "ws:slot").isEmpty());
  EXPECT_TRUE(Only(events, "opt:").isEmpty());
  EXPECT_TRUE(Only(events, "toolbar:").isEmpty());
  s_view->m_eventMutex.unlock();
  EXPECT_TRUE(WaitFor([&] {
    events << GuiTestHost::TakeEvents();
    return !Only(events, "toolbar:").isEmpty();
  }));
  events << GuiTestHost::TakeEvents();
  QStringList order;
  for (const QString& e : events)
    if (e.startsWith(QLatin1String("ws:slot")) || e.startsWith(QLatin1String("opt:ShowDVRHelpDlgs")) ||
        e.startsWith(QLatin1String("toolbar:")))
      order << e;
  EXPECT_EQ(order,
            (QStringList{
                QStringLiteral("ws:slot 2x2"), QStringLiteral("ws:slot 3x3"), QStringLiteral("ws:slot 4x4"),
                QStringLiteral("ws:slot 1x1"), QStringLiteral("ws:slot 2x2"), QStringLiteral("ws:slot 3x3"),
                QStringLiteral("opt:ShowDVRHelpDlgs 10"), QStringLiteral("toolbar:ToogleVisibility")}));

  EXPECT_TRUE(s_view->handleKeyHelp());
  EXPECT_TRUE(s_view->handleKeyLMenuRMenu());
  events = GuiTestHost::TakeEvents();
  EXPECT_EQ(Only(events, "opt:"), QStringList{QStringLiteral("opt:ShowDVRHelpDlgs 10")});
  EXPECT_EQ(Only(events, "toolbar:"), QStringList{QStringLiteral("toolbar:ToogleVisibility")});
  // Record and live count as handled even where they cannot act (an empty tile).
  EXPECT_TRUE(s_view->handleKeyRecord());
  EXPECT_TRUE(s_view->handleKeyLive());
}
