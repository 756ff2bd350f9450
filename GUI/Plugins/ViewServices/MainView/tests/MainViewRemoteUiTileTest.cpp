// MainViewRemoteUiTileTest.cpp: the remote playback and digital-zoom commands on a tile of a main
// view of its own, the tile a remote action lands on, and pictures of both boards under navigation
// and with their identify overlays.
#include "DUIMainWindowPlugin.h"
#include "VideoWidget.h"
#include "MainViewInternal.h"
#include "MainViewSuite.h"
#include "MainViewTestFiles.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/RemoteUiMonitor.h"
#include "System/Utility.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// The fixtures' event log (GuiTesting).
extern "C" int GuiFixtureHook(const char* event);

namespace {

using namespace mainviewtest;  // NOLINT(google-build-using-namespace)

/// The remote play's pause, in the tile's log between its calls; nothing sleeps.
void LoggedSleep(int ms) { GuiFixtureHook(QStringLiteral("sleep %1").arg(ms).toUtf8().constData()); }

}  // namespace

/// One main view per process, built by this suite when it runs first (as ctest runs each case alone).
class MainViewRemoteUiTileTest : public MainViewSuite<MainViewRemoteUiTileTest> {
 protected:
  // The two flags are set once for the whole suite and stay set between cases. Without a view
  // there is nothing to run, so a null s_view skips them.
  static void SetUpTestSuite() {
    LoadInstanceOnce();
    if (s_view == nullptr) return;
    CUtility::SetRunningFlag();
    CUtility::SetDevicesLoadedFlag();
  }
  // LoggedSleep stands in for the remote play's wait, so a pause of 500 ms shows up as "sleep 500"
  // in the log and costs no time. The log is emptied last, so what entering the view wrote does
  // not count as a case's own calls.
  void SetUp() override {
    EnterView();
    if (!Entered()) return;
    s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_UI;
    mainview::SetRemoteUiSleepForTests(&LoggedSleep);
    GuiTestHost::TakeEvents();
  }
  // The sleep hook is put back before the null check, so it is undone even when there is no view.
  // The cases share one view, so the playback property, the zoom, the stream and the zoom answer
  // all go back to their resting state. The stream stops before the cameras leave the data store,
  // so that the tile is not still streaming a device being removed.
  void TearDown() override {
    mainview::SetRemoteUiSleepForTests(nullptr);
    if (s_view == nullptr) return;
    Tile()->setProperty("playback", false);
    Tile()->DigitalZoomReset();
    s_view->StopStreaming(Tile());
    MainViewSetAnswer(QStringLiteral("zoom"), 0);
    for (COnlineDeviceObj* camera : m_cameras) CDataStore::Instance()->RemoveOnlineDevice(camera);
    QCoreApplication::processEvents();
  }

  static CVideoWidget* Tile(int channel = 0) {
    return static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, channel));
  }
  /// The tile's reports (and the pauses between them) since the last take.
  static QStringList TileCalls() {
    // Taking the events empties the whole log, so entries filtered out here are gone for later
    // checks too. Frame colour reports are left out because they tell of painting, not of a
    // command: "tile:Pause 0", "tile:SetActiveFrameColor 00ff00", "tile:Play 1" comes back as the
    // first and the last.
    QStringList out;
    for (const QString& e : GuiTestHost::TakeEvents()) {
      if ((e.startsWith(QLatin1String("tile:")) &&
           !e.startsWith(QLatin1String("tile:SetActiveFrameColor"))) ||
          e.startsWith(QLatin1String("sleep "))) {
        out.append(e);
      }
    }
    return out;
  }
  // The camera is listed, set online and granted the connect right before streaming starts. It
  // joins m_cameras ahead of the assertion, so TearDown removes it even when the start fails. A
  // failed assertion leaves just this helper, and the calling test goes on.
  void StreamCamera() {
    auto* camera = new COnlineCameraDeviceObj(QStringLiteral("uuid:r-1"), QString(), ZtStringMap(), {});
    camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera:1"));
    CDataStore::Instance()->AddOnlineDevice(1, camera);
    CDataStore::Instance()->SetDeviceState(camera, ONLINE);
    MainViewSetAnswer(
        QStringLiteral("grant urn:schemas-varno-com#action#Camera#VideoOutput#Connect uuid:r-1"), 1);
    m_cameras.push_back(camera);
    ASSERT_TRUE(s_view->StartStreaming(camera, false, false, Tile()));
    GuiTestHost::TakeEvents();
  }
  // The handler is called directly with the light timer's id, so ticks follow each other without
  // waiting. DUI_DEVEL is set for the length of that call alone.
  static void Tick() {
    QTimerEvent e(s_view->m_nLightTimer);
    qputenv("DUI_DEVEL", "1");
    s_view->timerEvent(&e);
    qunsetenv("DUI_DEVEL");
  }

  std::vector<COnlineDeviceObj*> m_cameras;
};

TEST_F(MainViewRemoteUiTileTest, PlaybackCommandsReachThePlaybackTileAndPlayAtNormalSpeedAfterARest) {
  CVideoWidget* tile = Tile();
  // A live tile plays nothing.
  s_view->RemoteUiPlay(tile, 1.0F);
  EXPECT_EQ(TileCalls(), QStringList());
  // From here on the same tile counts as a playback tile; TearDown clears the property again.
  tile->setProperty("playback", true);
  // The cases run in order on one tile, and each check drains the log for the next. Normal speed
  // pauses, rests 500 ms and then plays, while 2.0 plays at once. For a shift the sign picks the
  // direction and the size the number of steps: -2 and 3 give two pans left, then three down. Text
  // that is no number, or empty, pans nowhere.
  const struct {
    const char* name;
    std::function<void()> command;
    QStringList calls;
  } kCases[] = {
      {"play 1.0",
       [&] { s_view->RemoteUiPlay(tile, 1.0F); },
       {QStringLiteral("tile:Pause 0"), QStringLiteral("sleep 500"), QStringLiteral("tile:Play 1")}},
      {"play 2.0", [&] { s_view->RemoteUiPlay(tile, 2.0F); }, {QStringLiteral("tile:Play 2")}},
      {"pause", [&] { s_view->RemoteUiPause(tile); }, {QStringLiteral("tile:Pause 0")}},
      {"seek",
       [&] { s_view->RemoteUiSeek(tile, QStringLiteral("2026-12-20T01:00:00")); },
       {QStringLiteral("tile:SeekAndPlay 2026-12-20T01:00:00")}},
      {"next event", [&] { s_view->RemoteUiSeekEvent(tile, true); }, {QStringLiteral("tile:SeekNextEvent")}},
      {"previous event",
       [&] { s_view->RemoteUiSeekEvent(tile, false); },
       {QStringLiteral("tile:SeekPreviousEvent")}},
      {"reverse", [&] { s_view->RemoteUiReverse(tile, 2.0F); }, {QStringLiteral("tile:Reverse 2")}},
      {"frame forward", [&] { s_view->RemoteUiFrameFwd(tile); }, {QStringLiteral("tile:FrameFwd")}},
      {"frame back", [&] { s_view->RemoteUiFrameRev(tile); }, {QStringLiteral("tile:FrameRev")}},
      {"shift -2 3",
       [&] { s_view->RemoteUiShiftZoom(tile, QStringLiteral("-2"), QStringLiteral("3")); },
       {QStringLiteral("tile:DigitalZoomPanLeft"), QStringLiteral("tile:DigitalZoomPanLeft"),
        QStringLiteral("tile:DigitalZoomPanDown"), QStringLiteral("tile:DigitalZoomPanDown"),
        QStringLiteral("tile:DigitalZoomPanDown")}},
      {"shift 1 -1",
       [&] { s_view->RemoteUiShiftZoom(tile, QStringLiteral("1"), QStringLiteral("-1")); },
       {QStringLiteral("tile:DigitalZoomPanRight"), QStringLiteral("tile:DigitalZoomPanUp")}},
      {"shift abc ''", [&] { s_view->RemoteUiShiftZoom(tile, QStringLiteral("abc"), QString()); }, {}},
      // No tile: nothing, for every command.
      {"no tile",
       [&] {
         // The empty list expected below is compared after the last of these calls, so a report
         // from any one of them fails the case.
         s_view->RemoteUiPlay(nullptr, 1.0F);
         s_view->RemoteUiPause(nullptr);
         s_view->RemoteUiSeek(nullptr, QStringLiteral("x"));
         s_view->RemoteUiSeekEvent(nullptr, true);
         s_view->RemoteUiReverse(nullptr, 1.0F);
         s_view->RemoteUiFrameFwd(nullptr);
         s_view->RemoteUiFrameRev(nullptr);
         s_view->RemoteUiShiftZoom(nullptr, QStringLiteral("1"), QStringLiteral("1"));
         s_view->RemoteUiZoom(nullptr, QStringLiteral("1"));
         s_view->ClearAlertText(nullptr);
       },
       {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    c.command();
    EXPECT_EQ(TileCalls(), c.calls);
  }
}

TEST_F(MainViewRemoteUiTileTest, ZoomEntersTheTilesZoomWhenItCanAndResetsOtherwise) {
  CVideoWidget* tile = Tile();
  // Neither zooming nor able to: nothing.
  s_view->RemoteUiZoom(tile, QStringLiteral("2"));
  EXPECT_EQ(TileCalls(), QStringList());
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_UI);
  // Not zooming, 0: reset and back to the UI mode.
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_RAW_CONTROL;
  s_view->RemoteUiZoom(tile, QStringLiteral("0"));
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_UI);
  EXPECT_FALSE(tile->GetDigitalZoomMode());

  // StreamCamera also empties the log, so anything the reset above reported stays out of the next
  // comparison.
  StreamCamera();
  MainViewSetAnswer(QStringLiteral("zoom"), 1);
  s_view->RemoteUiZoom(tile, QStringLiteral("2"));
  // A value of 2 first switches the tile's zoom on and then zooms in twice. The -1 that follows
  // finds the zoom already on, so it logs one step out and no mode change.
  EXPECT_EQ(TileCalls(),
            (QStringList{QStringLiteral("tile:DigitalZoomMode"), QStringLiteral("tile:DigitalZoomIn"),
                         QStringLiteral("tile:DigitalZoomIn")}));
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_ZOOM);
  s_view->RemoteUiZoom(tile, QStringLiteral("-1"));
  EXPECT_EQ(TileCalls(), QStringList{QStringLiteral("tile:DigitalZoomOut")});
  // 0 while zooming toggles the tile's zoom.
  s_view->RemoteUiZoom(tile, QStringLiteral("0"));
  EXPECT_EQ(TileCalls(), QStringList{QStringLiteral("tile:DigitalZoomMode")});
  EXPECT_FALSE(tile->GetDigitalZoomMode());
  // Unlike the 0 sent to a tile that was not zooming, this one leaves the view in the raw zoom
  // mode, so the test sets the UI mode back by hand.
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_ZOOM);
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_UI;
}

TEST_F(MainViewRemoteUiTileTest, ARemoteActionLandsOnTheTileAtItsBoardAndChannelOrOnTheCurrentTile) {
  // The poster waits in real time here.
  mainview::SetRemoteUiSleepForTests(nullptr);
  // Both tiles carry the alert, so clearing one also shows that the other was left alone.
  for (int channel = 0; channel < 2; ++channel)
    Tile(channel)->GetOverlays()->SetAlertText(QStringLiteral("Alarm"));
  auto clear = [](int channel) {
    auto* event = new CRemoteUiMonitor(CRemoteUiMonitor::ZT_REMOTEUI_CLEARALERT);
    event->SetActiveChannel(0, channel, false);
    std::atomic<bool> done{false};
    ZT_REMOTEUI_RESULT result = ZT_REMOTEUI_QUEUED;
    // The post comes from a second thread while this one stays in WaitFor. The result is written
    // before done is set and read after the join, so it needs no atomic of its own.
    std::thread poster([&] {
      result = s_view->PostUpnpEvent(event);
      done = true;
    });
    // A timeout is recorded without leaving the lambda, because destroying a thread that was not
    // joined would end the process.
    EXPECT_TRUE(WaitFor([&] { return done.load(); }, 20000));
    poster.join();
    return result;
  };
  const auto alert = [](int channel) {
    return Tile(channel)->GetOverlays()->GetLabelText(CVW_Overlays::ALERT_LABEL);
  };
  EXPECT_EQ(clear(1), ZT_REMOTEUI_HANDLED);
  EXPECT_EQ(alert(1), QString());
  EXPECT_EQ(alert(0), QStringLiteral("Alarm"));
  // No tile there: the current one (channel 0).
  EXPECT_EQ(clear(99), ZT_REMOTEUI_HANDLED);
  EXPECT_EQ(alert(0), QString());
}

TEST_F(MainViewRemoteUiTileTest, PicturesOfBothBoardsUnderNavigationAndWithTheirIdentifyOverlays) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  const int boards = std::min(static_cast<int>(screens.size()), 2);
  // The screen as shown (the overlays are windows of their own), or each board's window as drawn.
  auto shoot = [&](const char* what, bool screen) {
    // The condition is false throughout, so this is a plain delay of 300 ms that lets the windows
    // settle; its result is ignored.
    WaitFor([] { return false; }, 300);
    for (int s = 0; s < boards; ++s) {
      const QPixmap shot =
          screen ? screens.at(s)->grabWindow(0) : s_view->m_pScreenStacks.at(s)->window()->grab();
      // The pictures are for looking at: saving is checked, their content is not. The identify
      // picture of the first board ends in "identify-screen0.png".
      EXPECT_TRUE(shot.save(QStringLiteral(ZT_MAINVIEW_PNG_DIR "/MainView-remote-%1-screen%2.png")
                                .arg(QLatin1String(what))
                                .arg(s)));
    }
  };

  // The fake tiles draw nothing themselves: each shows its place, the one under navigation framed in
  // its board's active colour.
  auto label = [](int b, int channel) {
    return static_cast<QLabel*>(static_cast<CVideoWidget*>(s_view->GetMediaWidget(b, channel)));
  };
  for (int b = 0; b < boards; ++b) {
    for (int channel = 0; channel < 4; ++channel) {
      label(b, channel)->setAlignment(Qt::AlignCenter);
      label(b, channel)->setText(QStringLiteral("Board %1\nTile %2").arg(b).arg(channel + 1));
      label(b, channel)->show();
      label(b, channel)
          ->setStyleSheet(QStringLiteral("color: white; background: #303030; border: 1px solid #808080;"));
    }
  }
  s_view->setVideoMode(CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE, nullptr);
  for (int b = 0; b < boards; ++b) {
    static_cast<CVideoWidget*>(s_view->GetMediaWidget(b, 0))->Highlight(true);
    // A new style sheet replaces the old one whole, so text and background colours are repeated.
    // The border colour is padded to six hex digits: 0x00FF00 becomes 00ff00, where unpadded it
    // would shrink to ff00 and name no such colour.
    label(b, 0)->setStyleSheet(
        QStringLiteral("color: white; background: #303030; border: 3px solid #%1;")
            .arg(s_view->m_RemoteUIConfig[b].m_nActiveBorderColor, 6, 16, QLatin1Char('0')));
  }
  shoot("navigation", false);
  // The highlight and the navigation mode are dropped before the identify pictures, which start
  // from the UI mode.
  for (int b = 0; b < boards; ++b) static_cast<CVideoWidget*>(s_view->GetMediaWidget(b, 0))->Highlight(false);
  s_view->setVideoMode(CDUIMainWindowPlugin::VIDEO_MODE_UI, nullptr);

  MainViewSetAnswer(QStringLiteral("identify draws"), 1);
  for (int b = 0; b < boards; ++b) {
    EXPECT_TRUE(s_view->Identify(b, QStringLiteral("Monitor %1").arg(b + 1).toStdString()));
  }
  shoot("identify", true);
  // Ten ticks are enough for the identify display to run out, which m_nIdentifyMonitor shows by
  // being back at 0.
  for (int tick = 0; tick < 10; ++tick) Tick();
  EXPECT_EQ(s_view->m_nIdentifyMonitor, 0);
  MainViewSetAnswer(QStringLiteral("identify draws"), 0);
  // The tiles outlive this case, so the texts and style sheets are taken off again.
  for (int b = 0; b < boards; ++b) {
    for (int channel = 0; channel < 4; ++channel) {
      label(b, channel)->setText(QString());
      label(b, channel)->setStyleSheet(QString());
    }
  }
}
