// MainViewTickTest.cpp: the console keyboard's lights for the tile and monitor under navigation,
// and the view's 500 ms tick: the record light's blink, the navigation mode's time-out, the flag
// files and the workspaces' save on their periods, the identify overlays' count-down and the
// border colour's re-send. The tick is driven directly, except where its timing is the point.
#include "DUIMainWindowPlugin.h"
#include "VideoWidget.h"
#include "MainViewIdentifyStub.h"
#include "MainViewInternal.h"
#include "MainViewTestFiles.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MainViewNeighbours.h"
#include "System/OstrelKeys.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace mainviewtest;  // NOLINT(google-build-using-namespace)

// The key is written in hexadecimal without a prefix and the value in decimal, the form of the
// recorded events: key 0x1a with value 7 gives "hid:SetLightOn 1a 7".
QString Light(int key, int value) {
  return QStringLiteral("hid:SetLightOn %1 %2").arg(key, 0, 16).arg(value);
}

/// The last value each key was lit with in these events; -1 for a key left alone.
int LastLight(const QStringList& events, int key) {
  // The trailing space ends the key, so that key 1 does not also match the events of key 1a.
  const QString prefix = QStringLiteral("hid:SetLightOn %1 ").arg(key, 0, 16);
  int value = -1;
  for (const QString& e : events) {
    // Later events overwrite earlier ones, because one refresh may light the same key more than
    // once and the last value is the one that stands.
    if (e.startsWith(prefix)) value = e.mid(prefix.size()).toInt();
  }
  return value;
}

/// An identify overlay that counts what it is asked; the view's reference is only counted.
class FakeIdentify : public QuietIdentify {
 public:
  // The test's own object is handed out, so the counts can be read afterwards from the instance on
  // the test's stack.
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  // Nothing is deleted here: the overlay is a local of its test case, and a release shows up only
  // as a lower count.
  RK_INT32 Release(RK_INT32 /*n*/) override { return --refs; }
  void ShowDlg(int /*board*/, QString /*text*/) override {}
  void HideDlg(int board) override { hidden.push_back(board); }
  // Starts at the one reference the test gives to the view, so a single release brings it to 0.
  int refs = 1;
  std::vector<int> hidden;
};

}  // namespace

/// The main view on the shared display, built here; its own timer is stopped so that the cases drive
/// the tick. A process whose view another suite built (and closed) skips these cases.
class MainViewTickTest : public ::testing::Test {
 protected:
  // Files first, then the current directory, the catalogue and the view, which is loaded from
  // them. On an early return s_builtHere stays false and the cases are skipped. The check of
  // s_view keeps a repeated run in the same process from building the view a second time.
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp() || s_view != nullptr) return;
    s_view = CDUIMainWindowPlugin::Instance();
    if (s_view->m_pMainWindow != nullptr) return;
    s_dir = std::make_unique<QTemporaryDir>();
    const QString root = s_dir->path();
    WriteFile(root + QStringLiteral("/Packages/ViewServices/DUIMainWindow.xml"), "<MainWindow/>\n");
    // Two monitors, board-0 and board-1, listed by a decoder that sits directly under the console.
    WriteFile(root + QStringLiteral("/Public/Decoder.xml"),
              "<root><device><deviceType>urn:schemas-varno-com:device:Console:1</deviceType><deviceList>"
              "<device><deviceType>urn:schemas-varno-com:device:Decoder:1</deviceType><deviceList>"
              "<device><deviceType>urn:schemas-varno-com:device:Monitor:1</deviceType>"
              "<UDN>uuid:board-0</UDN></device>"
              "<device><deviceType>urn:schemas-varno-com:device:Monitor:1</deviceType>"
              "<UDN>uuid:board-1</UDN></device>"
              "</deviceList></device></deviceList></device></root>");
    // From here on relative names, such as the flag files', lie in the temporary directory.
    QDir::setCurrent(root);
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MAINVIEW_DEVICE_DIR "/Private/GuiCatalogue.xml"));
    GuiTestHost::TakeEvents();
    s_window = s_view->LoadView();
    s_builtHere = true;
    // The timer must be looked up before it is killed, since the dispatcher lists running timers
    // only. Its interval and type are kept for the case that checks the real timing.
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(s_view);
    for (const auto& timer : timers) {
      if (timer.timerId == s_view->m_nLightTimer) s_timer = timer;
    }
    // The member keeps the old number after the kill; Tick puts that number in its events so that
    // the view takes them for its own timer's.
    s_view->killTimer(s_view->m_nLightTimer);
  }
  // The view lives through the whole suite, so what earlier cases leave in it is reset here: the
  // number entry case, for one, ends with m_nNumberEntered at 5. The events of showing and
  // activating the window are dropped last, so that a case reads only its own.
  void SetUp() override {
    GUI_APP_OR_SKIP();
    if (!s_builtHere)
      GTEST_SKIP() << "the view of this process was built by another suite: run the case alone";
    ASSERT_NE(s_window, nullptr);
    s_window->show();
    s_window->activateWindow();
    ASSERT_TRUE(WaitFor([] { return s_window->isActiveWindow(); }));
    s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_UI;
    s_view->m_nNumberEntered = -1;
    s_view->m_nNavCurrIndex = 0;
    s_view->m_MonitorConfig[0].nLayoutList.clear();
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    // TearDown runs after a skipped SetUp too, when s_view may be null or a view that this suite
    // did not build.
    if (!s_builtHere) return;
    CVideoWidget* tile = static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0));
    // All cases use this same tile, so a recording or playback mode left on it would change the
    // lights in the next one.
    if (tile != nullptr) tile->SetFrameColorMode(FRAME_COLOR_MODE_NOT_SELECTED, false);
    SetVideoState(VIDEO_STATE_UNKNOWN);
    s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_UI;
  }

  /// One tick of the view's timer; the focus repair, which the display's focus would drive, is off.
  static void Tick(int timerId = 0) {
    // With 0 the event carries the view's own timer number; any other number is passed on as it
    // is, to show that foreign timers are ignored.
    QTimerEvent e(timerId != 0 ? timerId : s_view->m_nLightTimer);
    qputenv("DUI_DEVEL", "1");
    s_view->timerEvent(&e);
    qunsetenv("DUI_DEVEL");
    // Counts calls, including those the view ignores. The flag file case uses it to tell whether
    // it is the first to tick.
    ++s_ticks;
  }
  // Puts the tile of board 0, channel 0 into the given mode and makes it the current one. Null
  // comes back when the view has no such tile, and the current tile is then left alone, so callers
  // assert on the result.
  static CVideoWidget* CurrentTile(FRAME_COLOR_MODE mode) {
    CVideoWidget* tile = static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0));
    if (tile != nullptr) {
      tile->SetFrameColorMode(mode, false);
      CDataStore::Instance()->SetCurrentMediaWidget(tile);
    }
    return tile;
  }

  // Sets the state on the tile that CurrentTile uses, whether or not it is current at the time;
  // without a tile it does nothing.
  static void SetVideoState(int state) {
    CVideoWidget* tile = static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0));
    if (tile != nullptr) static_cast<QLabel*>(tile)->setProperty("videoState", state);
  }

  static inline CDUIMainWindowPlugin* s_view = nullptr;
  static inline QWidget* s_window = nullptr;
  // Removed when the process ends, after the view it held the files of.
  static inline std::unique_ptr<QTemporaryDir> s_dir;
  // True only once LoadView has run here; SetUp and TearDown both depend on it before they touch
  // the view.
  static inline bool s_builtHere = false;
  static inline int s_ticks = 0;
  /// The view's own timer as it was started.
  static inline QAbstractEventDispatcher::TimerInfo s_timer{0, 0, Qt::CoarseTimer};
};

TEST(MainViewBorderResendTest, AlternateResendsSetOrClearTheLowestBitsOfAllThreeColours) {
  // With the toggle off the colour is sent unchanged. With it on, one lowest bit set in any of the
  // three bytes clears all three, and otherwise all three are set. 0x010000 therefore becomes
  // 0x000000, while 0x123456, whose bytes are all even, becomes 0x133557. Either way the toggled
  // colour differs from the plain one.
  const struct {
    RK_UINT32 colour;
    bool toggle;
    RK_UINT32 sent;
  } kCases[] = {{0xFFFFFF, true, 0xFEFEFE}, {0xFFFFFF, false, 0xFFFFFF}, {0x000000, true, 0x010101},
                {0x010101, true, 0x000000}, {0x010000, true, 0x000000},  {0x000100, true, 0x000000},
                {0x000001, true, 0x000000}, {0x123456, true, 0x133557},  {0x123456, false, 0x123456}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.colour << " " << c.toggle);
    EXPECT_EQ(mainview::BorderResendColour(c.colour, c.toggle), c.sent);
  }
}

TEST_F(MainViewTickTest, EachTickLightsTheKeysForTheTileAndTheLayoutsTheMonitorOffers) {
  // -1: no tile. Layout keys Single, Quad, Nine, Hex.
  const struct {
    int frameMode;
    int videoState;
    int layouts;
    // Play is 6 for the two paused states and 3 otherwise. Playback mode alone takes Iris and
    // Focus to 0 and Live to 2.
    int play, iris, focus, live;
    // The layout keys follow the length of the offered list: one entry lights Single, two add
    // Quad, three add Nine, four or more add Hex. An empty list lights all four, as the first row
    // expects.
    int single, quad, nine, hex;
  } kCases[] = {
      {-1, 0, 0, 3, 7, 7, 7, 2, 2, 2, 2},
      {FRAME_COLOR_MODE_SELECTED, VIDEO_STATE_PAUSED, 1, 6, 7, 7, 7, 2, 0, 0, 0},
      {FRAME_COLOR_MODE_SELECTED, VIDEO_STATE_EXP_PAUSED, 2, 6, 7, 7, 7, 2, 2, 0, 0},
      {FRAME_COLOR_MODE_PLAYBACK, VIDEO_STATE_PLAYING, 3, 3, 0, 0, 2, 2, 2, 2, 0},
      {FRAME_COLOR_MODE_PLAYBACK, VIDEO_STATE_STOPPED, 4, 3, 0, 0, 2, 2, 2, 2, 2},
      {FRAME_COLOR_MODE_PTZ, VIDEO_STATE_REVERSE, 5, 3, 7, 7, 7, 2, 2, 2, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.frameMode << " state " << c.videoState << " layouts "
                                    << c.layouts);
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    if (c.frameMode >= 0) {
      ASSERT_NE(CurrentTile(static_cast<FRAME_COLOR_MODE>(c.frameMode)), nullptr);
    }
    // A reference into the view's own configuration, so the next tick sees the entries; three
    // layouts fill it with 1, 2 and 3.
    QList<int>& offered = s_view->m_MonitorConfig[0].nLayoutList;
    offered.clear();
    for (int i = 0; i < c.layouts; ++i) offered.append(i + 1);
    SetVideoState(c.videoState);
    // Whatever setting the mode and the state recorded is dropped, so the list below holds this
    // one tick.
    GuiTestHost::TakeEvents();
    Tick();
    const QStringList hid = Only(GuiTestHost::TakeEvents(), "hid:");
    ASSERT_FALSE(hid.isEmpty());
    EXPECT_EQ(hid.last(), QStringLiteral("hid:Apply"));
    // A tick renews single keys and does not start from the default template, unlike the full
    // refresh further down.
    EXPECT_FALSE(hid.contains(QStringLiteral("hid:ApplyLightTemplate 0")));
    EXPECT_EQ(LastLight(hid, Ostrel::Key_Play), c.play);
    EXPECT_EQ(LastLight(hid, Ostrel::Key_Record), 1);
    EXPECT_EQ(LastLight(hid, Ostrel::Key_Plus), 7);
    EXPECT_EQ(LastLight(hid, Ostrel::Key_Minus), 7);
    EXPECT_EQ(LastLight(hid, Ostrel::Key_Iris), c.iris);
    EXPECT_EQ(LastLight(hid, Ostrel::Key_Focus), c.focus);
    EXPECT_EQ(LastLight(hid, Ostrel::Key_Live), c.live);
    EXPECT_EQ(LastLight(hid, Ostrel::Key_Single), c.single);
    EXPECT_EQ(LastLight(hid, Ostrel::Key_Quad), c.quad);
    EXPECT_EQ(LastLight(hid, Ostrel::Key_Nine), c.nine);
    EXPECT_EQ(LastLight(hid, Ostrel::Key_Hex), c.hex);
  }
  SetVideoState(VIDEO_STATE_UNKNOWN);
  // A full refresh starts from the default template and sets the brightness of every device.
  s_view->UpdateKeyBoardBtns(true, true, 175);
  const QStringList hid = Only(GuiTestHost::TakeEvents(), "hid:");
  ASSERT_GE(hid.size(), 2);
  EXPECT_EQ(hid.mid(0, 2), (QStringList{QStringLiteral("hid:SetDeviceBrightness 175 -1"),
                                        QStringLiteral("hid:ApplyLightTemplate 0")}));
  // Only the view's own timer is a tick.
  Tick(s_view->m_nLightTimer + 1000);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "hid:").isEmpty());
}

TEST_F(MainViewTickTest, ARecordingTilesLightBlinksOneTickOnAndOneOffAndRestartsOnWhenItStops) {
  ASSERT_NE(CurrentTile(FRAME_COLOR_MODE_RECORDING), nullptr);
  std::vector<int> phases;
  for (int i = 0; i < 4; ++i) {
    Tick();
    phases.push_back(LastLight(Only(GuiTestHost::TakeEvents(), "hid:"), Ostrel::Key_Record));
  }
  // The first tick of a recording turns the light off, so the blink shows at once against the
  // steady 1 of a tile that is not recording.
  EXPECT_EQ(phases, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_TRUE(s_view->m_bRecording);
  // A full refresh leaves the blinking light as it is.
  s_view->UpdateKeyBoardBtns(true, false, 255);
  EXPECT_EQ(LastLight(Only(GuiTestHost::TakeEvents(), "hid:"), Ostrel::Key_Record), -1);
  // The refresh above did not use up a phase: after 0, 1, 0, 1 this tick gives 0 again.
  Tick();
  EXPECT_EQ(LastLight(Only(GuiTestHost::TakeEvents(), "hid:"), Ostrel::Key_Record), 0);
  EXPECT_FALSE(s_view->m_bRecordLightOn);
  // Recording stopped: the light is steady on, and the next recording starts with the off phase.
  static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0))
      ->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
  Tick();
  EXPECT_EQ(LastLight(Only(GuiTestHost::TakeEvents(), "hid:"), Ostrel::Key_Record), 1);
  // Back at true, the flag makes the first tick of another recording an off phase, as in the
  // sequence above.
  EXPECT_TRUE(s_view->m_bRecordLightOn);
  EXPECT_FALSE(s_view->m_bRecording);
}

TEST_F(MainViewTickTest, UnderTheRunningTimerTheRecordLightChangesEveryHalfSecond) {
  ASSERT_NE(CurrentTile(FRAME_COLOR_MODE_RECORDING), nullptr);
  // The view counts ticks, so its timer is a precise one.
  EXPECT_EQ(s_timer.timerId, s_view->m_nLightTimer);
  EXPECT_EQ(s_timer.interval, 500);
  EXPECT_EQ(s_timer.timerType, Qt::PreciseTimer);
  // The number of the stopped timer is put back at the end, so the view is left as the suite's
  // set-up left it, with no timer running.
  const int stopped = s_view->m_nLightTimer;
  s_view->m_nLightTimer = s_view->startTimer(s_timer.interval, s_timer.timerType);
  // Real timer events do not pass through Tick, so the variable has to stay set for the whole
  // wait.
  qputenv("DUI_DEVEL", "1");
  QElapsedTimer clock;
  clock.start();
  std::vector<qint64> changes;
  int last = -1;
  WaitFor(
      [&] {
        const int now = LastLight(Only(GuiTestHost::TakeEvents(), "hid:"), Ostrel::Key_Record);
        // Most polls fall between two ticks and find no light event, which reads as -1 and must
        // not count as a change.
        if (now >= 0 && now != last) {
          changes.push_back(clock.elapsed());
          last = now;
        }
        // Seven changes give six gaps and take about 3.5 seconds at 500 ms each, well inside the
        // 15 second limit.
        return changes.size() >= 7;
      },
      15000);
  qunsetenv("DUI_DEVEL");
  s_view->killTimer(s_view->m_nLightTimer);
  s_view->m_nLightTimer = stopped;
  // Checked only after the timer is killed and the variable removed, because a failed assertion
  // leaves the case here.
  ASSERT_GE(changes.size(), 7U);
  std::vector<qint64> gaps;
  for (size_t i = 1; i < changes.size(); ++i) gaps.push_back(changes[i] - changes[i - 1]);
  std::sort(gaps.begin(), gaps.end());
  // The median phase, loose for a loaded machine: one tick, not two.
  EXPECT_GE(gaps[gaps.size() / 2], 400);
  EXPECT_LE(gaps[gaps.size() / 2], 800);
}

TEST_F(MainViewTickTest, NoLightChangesWhileTheNumberEntryWindowIsOpenOrTheJoystickNavigates) {
  // -2 is the value under which the view holds back its lights, both on a tick and on a full
  // refresh; with an entered number such as 5 they are sent again.
  s_view->m_nNumberEntered = -2;
  Tick();
  s_view->UpdateKeyBoardBtns(true, true, 175);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "hid:").isEmpty());
  s_view->m_nNumberEntered = 5;
  Tick();
  EXPECT_FALSE(Only(GuiTestHost::TakeEvents(), "hid:").isEmpty());
  for (auto mode :
       {CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE, CDUIMainWindowPlugin::VIDEO_MODE_RAW_ZOOM}) {
    s_view->m_nVideoMode = mode;
    // The refresh is called directly here, since ticks would also count towards the end of the
    // navigation mode.
    s_view->UpdateKeyBoardBtns(true, true, 175);
    EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "hid:").isEmpty());
  }
}

TEST_F(MainViewTickTest, CameraControlLightsTheNumbersPlusMinusAndAux) {
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_RAW_CONTROL;
  // The brightness in this step is 175 whatever the caller passes: the calls below pass 255 and
  // 200 and expect the same list.
  const QStringList first{QStringLiteral("hid:SetDeviceBrightness 175 527"),
                          QStringLiteral("hid:ApplyLightTemplate 5"),
                          QStringLiteral("hid:ApplyLightTemplate 2"),
                          Light(Ostrel::Key_Plus, 1),
                          Light(Ostrel::Key_Minus, 2),
                          Light(Ostrel::Key_Aux, 7),
                          QStringLiteral("hid:Apply")};
  // With a tile only the first step runs.
  ASSERT_NE(CurrentTile(FRAME_COLOR_MODE_PTZ), nullptr);
  s_view->UpdateKeyBoardBtns(false, false, 255);
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "hid:"), first);

  // Without one the refresh goes on with the pads off and the keys for the tile.
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  // The passed 200 appears only in the command for device -1; the camera control step then follows
  // again with its own 175.
  s_view->UpdateKeyBoardBtns(false, true, 200);
  const QStringList hid = Only(GuiTestHost::TakeEvents(), "hid:");
  // More than the two compared stretches must be there, because the refresh still has to light the
  // tile's keys and apply them.
  ASSERT_GT(hid.size(), first.size() + 7);
  EXPECT_EQ(hid.mid(0, first.size()), first);
  EXPECT_EQ(hid.mid(first.size(), 7),
            (QStringList{
                QStringLiteral("hid:SetDeviceBrightness 200 -1"),
                QStringLiteral("hid:SetDeviceBrightness 175 527"), QStringLiteral("hid:ApplyLightTemplate 7"),
                QStringLiteral("hid:ApplyLightTemplate 9"), QStringLiteral("hid:ApplyLightTemplate 5"),
                QStringLiteral("hid:ApplyLightTemplate 2"), Light(Ostrel::Key_Plus, 1)}));
  // Plus and Minus keep their camera control values 1 and 2 to the end, where the tick in UI mode
  // lights both with 7.
  EXPECT_EQ(LastLight(hid, Ostrel::Key_Plus), 1);
  EXPECT_EQ(LastLight(hid, Ostrel::Key_Minus), 2);
  EXPECT_EQ(LastLight(hid, Ostrel::Key_Play), 3);
  EXPECT_EQ(hid.last(), QStringLiteral("hid:Apply"));
}

TEST_F(MainViewTickTest, TheJoystickNavigationEndsOnTheThirdTickAndABusyTickIsNotCounted) {
  // A tick in UI mode sets the navigation count back to zero, whatever an earlier case left in it.
  Tick();
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE;
  Tick();
  Tick();
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE);
  GuiTestHost::TakeEvents();
  // The tick runs on the very thread that holds this lock, so it has to give up at once; waiting
  // for the lock would hang the case.
  s_view->m_timerMutex.lock();
  Tick();
  s_view->m_timerMutex.unlock();
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "hid:").isEmpty());
  // Two ticks were counted before the busy one and none during it, so this is the third.
  Tick();
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_UI);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "hid:").contains(QStringLiteral("hid:SetMode UI")));

  // Leaving the mode otherwise starts the count again.
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE;
  Tick();
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_UI;
  // This tick outside the mode clears the count of one. Had it been kept, the second of the next
  // two ticks would be the third and end the navigation too early.
  Tick();
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE;
  Tick();
  Tick();
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE);
  Tick();
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_UI);
}

TEST_F(MainViewTickTest, FlagFilesSwitchTheDebugMembersOnTheFirstTickAndEvery120Ticks) {
  const char* const kFiles[] = {"debug_focus", "debug_border", "debug_remote", "debug_remote_all",
                                "f_wait_for_session_id"};
  auto members = [] {
    return std::vector<bool>{s_view->IsDebugFocus(), s_view->IsDebugBorder(), s_view->IsDebugRemote(),
                             s_view->IsDebugRemoteAll(), s_view->IsWaitForSessionId()};
  };
  const std::vector<bool> on(5, true);
  const std::vector<bool> off(5, false);
  // Read before the loop below starts ticking, since Tick raises the counter.
  const bool first = s_ticks == 0;
  for (const char* f : kFiles) WriteFile(QString::fromLatin1(f), "");
  int ticks = 0;
  // The loop stops on the very tick that read the files, at most one period away, which fixes the
  // start for the exact counts that follow. At 500 ms a tick, 120 ticks are one minute.
  while (members() != on && ticks < 120) {
    Tick();
    ++ticks;
  }
  GuiTestHost::TakeEvents();
  EXPECT_EQ(members(), on);
  if (first) {
    EXPECT_EQ(ticks, 1) << "the first tick of the process reads the files";
  }
  for (const char* f : kFiles) QFile::remove(QString::fromLatin1(f));
  // With the files gone the members still hold for 119 ticks; the 120th reads again and clears
  // them.
  for (int i = 0; i < 119; ++i) Tick();
  GuiTestHost::TakeEvents();
  EXPECT_EQ(members(), on);
  Tick();
  EXPECT_EQ(members(), off);
  // One file alone switches only its own member.
  WriteFile(QStringLiteral("debug_remote"), "");
  // One full period from the last read contains exactly one new read, on its last tick.
  for (int i = 0; i < 120; ++i) Tick();
  GuiTestHost::TakeEvents();
  QFile::remove(QStringLiteral("debug_remote"));
  EXPECT_EQ(members(), (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(MainViewTickTest, TheBoardsWorkspacesAreSavedEvery1200Ticks) {
  auto saves = [] {
    // Taking the events also empties them, so each call counts the saves since the call before.
    return static_cast<int>(GuiTestHost::TakeEvents().count(QStringLiteral("ws:SaveConfiguration")));
  };
  int ticks = 0;
  int saved = 0;
  // Ticks up to the first save, wherever earlier cases left the period, so that the next 1200 can
  // be counted exactly. They stand for ten minutes at 500 ms each.
  while (saved == 0 && ticks < 1200) {
    Tick();
    ++ticks;
    saved = saves();
  }
  // One save is expected for each local board, two at the most.
  const int boards = std::min(s_view->m_nNumLocalMonitors, 2);
  EXPECT_EQ(saved, boards);
  for (int i = 0; i < 1199; ++i) {
    Tick();
    // Any early save would raise the sum above the first one's count.
    saved += saves();
  }
  EXPECT_EQ(saved, boards);
  Tick();
  EXPECT_EQ(saves(), boards);
}

TEST_F(MainViewTickTest, AnIdentifyOverlayIsTakenDownOnTheTenthTick) {
  FakeIdentify overlay;
  CDUIMainWindowPlugin::MonitorIdentifyInfo& info = s_view->m_MonitorIdentifyInfo[0];
  info.isVisible = true;
  info.timeVisible = 10;
  // The view holds a plain pointer to this local object, so it has to let go of it before the case
  // ends; the null check below covers that.
  info.pMonitorIdDlg = &overlay;
  s_view->m_nIdentifyMonitor = 1;
  // Nine ticks use up nine of the ten and leave the overlay standing.
  for (int i = 0; i < 9; ++i) Tick();
  EXPECT_TRUE(overlay.hidden.empty());
  EXPECT_TRUE(info.isVisible);
  Tick();
  // Hidden once, for board index 0, and released once, which takes the count from 1 to 0.
  EXPECT_EQ(overlay.hidden, std::vector<int>{0});
  EXPECT_EQ(overlay.refs, 0);
  EXPECT_FALSE(info.isVisible);
  EXPECT_EQ(info.pMonitorIdDlg, nullptr);
  EXPECT_EQ(s_view->m_nIdentifyMonitor, 0);
  // A further tick finds nothing visible and must not hide the overlay a second time.
  Tick();
  EXPECT_EQ(overlay.hidden.size(), 1U);
}
