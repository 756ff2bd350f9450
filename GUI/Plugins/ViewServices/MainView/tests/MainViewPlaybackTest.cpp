// MainViewPlaybackTest.cpp: play, pause and toggle by the tile's mode and state, back to live or to
// a typed time of day or to the previous camera, manual recording, and frame and speed steps, on the
// current tile of a main view of its own.
#include "DUIMainWindowPlugin.h"
#include "VideoWidget.h"
#include "MainViewSuite.h"
#include "MainViewTestFiles.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace mainviewtest;  // NOLINT(google-build-using-namespace)

// The action names inside the permission questions the cases answer. AddCamera(uuid:p-1) sets
// "grant ", then kLive, a space and uuid:p-1 to 1, so a grant holds for one action on one device.
const QString kLive = QStringLiteral("urn:schemas-varno-com#action#Camera#VideoOutput#Connect");
const QString kPlayback = QStringLiteral("urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback");

/// The tile's reports among the events.
QStringList TileCalls(const QStringList& events) {
  // Frame colour reports are dropped because they follow mode changes and would blur the
  // comparison. The order of the other reports is kept, since some cases check that recording ends
  // before play or pause.
  QStringList out;
  for (const QString& e : events) {
    if (e.startsWith(QLatin1String("tile:")) && !e.startsWith(QLatin1String("tile:SetActiveFrameColor"))) {
      out.append(e);
    }
  }
  return out;
}

}  // namespace

/// One main view per process, built by this suite when it runs first (as ctest runs each case alone).
class MainViewPlaybackTest : public MainViewSuite<MainViewPlaybackTest> {
 protected:
  // The view is shared by the cases, so what an earlier one may have left is reset here: the typed
  // number (-1 stands for none) and the video mode. The playback question ends in a space with no
  // device after it, which is the form the play and pause presses ask. The events taken last are
  // those of the set-up itself.
  void SetUp() override {
    EnterView();
    if (!Entered()) return;
    ASSERT_EQ(CDataStore::Instance()->GetCurrentMediaWidget(), Tile());
    MainViewSetAnswer(QStringLiteral("grant ") + kPlayback + QStringLiteral(" "), 1);
    s_view->m_nNumberEntered = -1;
    s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_UI;
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    // s_view is null when the view could not be built, and Tile() would dereference it.
    if (s_view == nullptr) return;
    Tile()->SetRecording(false);
    Tile()->setProperty("videoState", 0);
    // Streaming ends before the cameras leave the data store, so the tile is not showing a device
    // while it is being removed. Work queued by the removal then runs before the next case starts.
    s_view->StopStreaming(Tile());
    for (COnlineDeviceObj* camera : m_cameras) CDataStore::Instance()->RemoveOnlineDevice(camera);
    QCoreApplication::processEvents();
  }

  // The static_cast is unchecked: it relies on the view holding a CVideoWidget at this position.
  static CVideoWidget* Tile() { return static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0)); }
  // Makes a camera that StartStreaming will accept: listed in the data store, online, and with the
  // live right for its own udn. It is remembered so that TearDown can take it out again.
  COnlineDeviceObj* AddCamera(const QString& udn) {
    auto* camera = new COnlineCameraDeviceObj(udn, QString(), ZtStringMap(), {});
    camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera:1"));
    CDataStore::Instance()->AddOnlineDevice(1, camera);
    CDataStore::Instance()->SetDeviceState(camera, ONLINE);
    MainViewSetAnswer(QStringLiteral("grant ") + kLive + QLatin1Char(' ') + udn, 1);
    m_cameras.push_back(camera);
    return camera;
  }
  // A tile without a device gives an empty string, so a failed comparison prints a readable
  // difference instead of dereferencing null.
  static QString Shown() {
    COnlineDeviceObj* device = Tile()->GetDevice();
    return device != nullptr ? device->GetUdn() : QString();
  }

  // Cameras this case added. Each case has a fixture object of its own, so the list starts empty.
  std::vector<COnlineDeviceObj*> m_cameras;
};

TEST_F(MainViewPlaybackTest, PlayPauseAndToggleFollowTheTilesModeAndState) {
  ASSERT_TRUE(s_view->StartStreaming(AddCamera(QStringLiteral("uuid:p-1")), false, false, Tile()));
  enum Press { kToggle, kPlay, kPause };
  // Each row sets mode, state and recording, presses once and lists the tile's calls. For example,
  // play on a selected tile that records gives "tile:record 0, tile:Play 1" and leaves recording
  // off, while pause in recording mode gives just "tile:Pause 1" and recording goes on. An empty
  // string means no call.
  const struct {
    const char* name;
    FRAME_COLOR_MODE mode;
    VIDEO_STATE state;
    bool recording;
    Press press;
    const char* calls;  // the tile's calls, in order
    bool stillRecording;
  } kCases[] = {
      {"not selected", FRAME_COLOR_MODE_NOT_SELECTED, VIDEO_STATE_PAUSED, false, kToggle, "", false},
      {"zoom of interest", FRAME_COLOR_MODE_ZOI, VIDEO_STATE_PLAYING, false, kPlay, "", false},
      {"toggle unknown", FRAME_COLOR_MODE_SELECTED, VIDEO_STATE_UNKNOWN, false, kToggle, "tile:Pause 1",
       false},
      {"toggle playing", FRAME_COLOR_MODE_PLAYBACK, VIDEO_STATE_PLAYING, false, kToggle, "tile:Pause 1",
       false},
      {"toggle paused", FRAME_COLOR_MODE_PLAYBACK, VIDEO_STATE_PAUSED, false, kToggle, "tile:Play 1", false},
      {"toggle explicitly paused", FRAME_COLOR_MODE_SELECTED, VIDEO_STATE_EXP_PAUSED, false, kToggle,
       "tile:Play 1", false},
      {"play while paused", FRAME_COLOR_MODE_PTZ, VIDEO_STATE_PAUSED, false, kPlay, "tile:Play 1", false},
      {"pause while paused", FRAME_COLOR_MODE_DIGITAL_ZOOM, VIDEO_STATE_PAUSED, false, kPause, "tile:Pause 1",
       false},
      {"play stops a selected recording", FRAME_COLOR_MODE_SELECTED, VIDEO_STATE_PLAYING, true, kPlay,
       "tile:record 0, tile:Play 1", false},
      {"pause stops a zoomed recording", FRAME_COLOR_MODE_DIGITAL_ZOOM, VIDEO_STATE_PLAYING, true, kPause,
       "tile:record 0, tile:Pause 1", false},
      {"recording mode records on", FRAME_COLOR_MODE_RECORDING, VIDEO_STATE_PLAYING, true, kPause,
       "tile:Pause 1", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The tile is brought into the row's condition first and the events of doing so are thrown
    // away, so what is compared below comes from the press alone.
    Tile()->SetFrameColorMode(c.mode, false);
    Tile()->setProperty("videoState", static_cast<int>(c.state));
    Tile()->SetRecording(c.recording);
    GuiTestHost::TakeEvents();
    const bool result = c.press == kToggle ? s_view->PlayPauseButtonPressed()
                        : c.press == kPlay ? s_view->PlayButtonPressed()
                                           : s_view->PauseButtonPressed();
    // True is expected even in the rows where the tile is not called: a mode that ignores the
    // press still counts as handled.
    EXPECT_TRUE(result);
    EXPECT_EQ(TileCalls(GuiTestHost::TakeEvents()).join(QStringLiteral(", ")), QLatin1String(c.calls));
    EXPECT_EQ(Tile()->IsRecording(), c.stillRecording);
  }

  // Without the playback right, with another command in hand, or without a tile: nothing, false.
  Tile()->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
  // The last row leaves the tile recording. On a selected tile that would put a "tile:record 0"
  // before the pause expected below.
  Tile()->SetRecording(false);
  MainViewSetAnswer(QStringLiteral("grant ") + kPlayback + QStringLiteral(" "), 0);
  EXPECT_FALSE(s_view->PlayButtonPressed());
  MainViewSetAnswer(QStringLiteral("grant ") + kPlayback + QStringLiteral(" "), 1);
  // The lock is held by this very thread, so the press has to give up at once; waiting for it
  // would hang the case.
  s_view->m_eventMutex.lock();
  EXPECT_FALSE(s_view->PauseButtonPressed());
  EXPECT_TRUE(s_view->VideoPlayPauseNoLock(false, false));  // the caller holds the lock
  s_view->m_eventMutex.unlock();
  // One pause for three calls: the press without the right and the press against the held lock
  // left nothing behind.
  EXPECT_EQ(TileCalls(GuiTestHost::TakeEvents()), QStringList{QStringLiteral("tile:Pause 1")});
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  EXPECT_FALSE(s_view->PlayPauseButtonPressed());
  // The data store outlives the case, and SetUp asserts that this tile is the current one, so it
  // is put back.
  CDataStore::Instance()->SetCurrentMediaWidget(Tile());
  EXPECT_TRUE(TileCalls(GuiTestHost::TakeEvents()).isEmpty());
}

TEST_F(MainViewPlaybackTest, LiveWithATypedTimeOfDaySeeksThereAndClearsTheNumber) {
  ASSERT_TRUE(s_view->StartStreaming(AddCamera(QStringLiteral("uuid:t-1")), false, false, Tile()));
  // The number reads as hours times 100 plus minutes: 930 is hour 9, minute 30, and 5 is hour 0,
  // minute 5. 1260 fails on minute 60 and 2400 on hour 24; neither is rounded or wrapped.
  const struct {
    int number;
    const char* seek;  // none: the number is only cleared
  } kTimes[] = {
      {1230, "tile:UserSeek 12 30"},
      {2359, "tile:UserSeek 23 59"},
      {2400, nullptr},  // hour 23 / 24
      {1259, "tile:UserSeek 12 59"},
      {1260, nullptr},  // minute 59 / 60
      {0, "tile:UserSeek 0 0"},
      {5, "tile:UserSeek 0 5"},
      {930, "tile:UserSeek 9 30"},
      {9999, nullptr},
      {10000, nullptr},
      {123000, nullptr},  // too long
  };
  for (const auto& t : kTimes) {
    SCOPED_TRACE(t.number);
    s_view->m_nNumberEntered = t.number;
    GuiTestHost::TakeEvents();
    // The result is false whether or not a seek was made, so it cannot be used to tell the two
    // apart. The seek shows in the tile's calls instead.
    EXPECT_FALSE(s_view->LiveButtonPressed());
    const QStringList expected = t.seek != nullptr ? QStringList{QLatin1String(t.seek)} : QStringList();
    EXPECT_EQ(TileCalls(GuiTestHost::TakeEvents()), expected);
    // A rejected number is cleared too; otherwise it would be taken up again by the next press.
    EXPECT_EQ(s_view->m_nNumberEntered, -1);
    EXPECT_EQ(Shown(), QStringLiteral("uuid:t-1"));
  }
  // Another command in hand: the number stays for later.
  s_view->m_nNumberEntered = 1230;
  // With the lock taken the press must leave before it touches the number, so 1230 is still there
  // for a later try.
  s_view->m_eventMutex.lock();
  EXPECT_FALSE(s_view->LiveButtonPressed());
  s_view->m_eventMutex.unlock();
  EXPECT_EQ(s_view->m_nNumberEntered, 1230);
  EXPECT_TRUE(TileCalls(GuiTestHost::TakeEvents()).isEmpty());
}

TEST_F(MainViewPlaybackTest, LiveOnALiveTileGoesBackToThePreviousCamera) {
  COnlineDeviceObj* first = AddCamera(QStringLiteral("uuid:v-1"));
  COnlineDeviceObj* second = AddCamera(QStringLiteral("uuid:v-2"));
  // No previous camera: the tile's own camera is asked for again, which changes nothing.
  ASSERT_TRUE(s_view->StartStreaming(first, false, false, Tile()));
  // Streaming may have noted a camera that the shared view showed earlier, so the previous camera
  // is emptied by hand.
  Tile()->SetUdnPrev(QString());
  EXPECT_FALSE(s_view->LiveButtonPressed());
  EXPECT_EQ(Shown(), QStringLiteral("uuid:v-1"));

  ASSERT_TRUE(s_view->StartStreaming(second, false, false, Tile()));
  // Starting the second camera noted the first as the previous one. The presses below depend on
  // that, hence the ASSERT.
  ASSERT_EQ(Tile()->GetUdnPrev(), QStringLiteral("uuid:v-1"));
  // Going back swaps the two: v-2 shown with v-1 behind it becomes v-1 shown with v-2 behind it,
  // which is why a second press returns to v-2. The result stays false although the camera
  // changed.
  EXPECT_FALSE(s_view->LiveButtonPressed());
  EXPECT_EQ(Shown(), QStringLiteral("uuid:v-1"));
  EXPECT_EQ(Tile()->GetUdnPrev(), QStringLiteral("uuid:v-2"));
  // And back again.
  EXPECT_FALSE(s_view->LiveButtonPressed());
  EXPECT_EQ(Shown(), QStringLiteral("uuid:v-2"));

  // A paused tile without stream parameters stays as it is.
  Tile()->setProperty("videoState", static_cast<int>(VIDEO_STATE_PAUSED));
  // v-1 is still there to go back to at this point, so it is the paused state that keeps the tile
  // on v-2.
  EXPECT_FALSE(s_view->LiveButtonPressed());
  EXPECT_EQ(Shown(), QStringLiteral("uuid:v-2"));

  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  EXPECT_FALSE(s_view->LiveButtonPressed());
  CDataStore::Instance()->SetCurrentMediaWidget(Tile());
}

TEST_F(MainViewPlaybackTest, RecordTogglesManualRecordingInTheModesThatAllowIt) {
  // A selected tile without a device is not recorded.
  Tile()->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
  // The press reports true though nothing was recorded, so true does not mean that a recording
  // runs.
  EXPECT_TRUE(s_view->RecordButtonPressed());
  EXPECT_FALSE(Tile()->IsRecording());
  EXPECT_TRUE(TileCalls(GuiTestHost::TakeEvents()).isEmpty());

  ASSERT_TRUE(s_view->StartStreaming(AddCamera(QStringLiteral("uuid:r-1")), false, false, Tile()));
  // The mode is set again after streaming has started, so that the press does not depend on what
  // starting a stream does to it.
  Tile()->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
  GuiTestHost::TakeEvents();
  // Without an argument the press toggles; with one it asks for that state. Starting also moves
  // the view into recording mode, and stopping brings it back to selected.
  EXPECT_TRUE(s_view->RecordButtonPressed());
  EXPECT_TRUE(Tile()->IsRecording());
  EXPECT_EQ(s_view->GetFrameColorMode(), FRAME_COLOR_MODE_RECORDING);
  EXPECT_EQ(TileCalls(GuiTestHost::TakeEvents()), QStringList{QStringLiteral("tile:record 1")});
  // Asked to record again while recording: nothing more.
  EXPECT_TRUE(s_view->RecordButtonPressed(true));
  EXPECT_TRUE(TileCalls(GuiTestHost::TakeEvents()).isEmpty());

  // Another command in hand: refused, the recording goes on.
  s_view->m_eventMutex.lock();
  // The lock is tested without waiting, as in the play and pause presses.
  EXPECT_FALSE(s_view->RecordButtonPressed());
  s_view->m_eventMutex.unlock();
  EXPECT_TRUE(Tile()->IsRecording());
  EXPECT_TRUE(TileCalls(GuiTestHost::TakeEvents()).isEmpty());

  EXPECT_TRUE(s_view->RecordButtonPressed());
  EXPECT_FALSE(Tile()->IsRecording());
  EXPECT_EQ(TileCalls(GuiTestHost::TakeEvents()), QStringList{QStringLiteral("tile:record 0")});
  EXPECT_EQ(s_view->GetFrameColorMode(), FRAME_COLOR_MODE_SELECTED);

  // Playback, zoom and unselected tiles are neither started nor stopped; the press still counts.
  for (const FRAME_COLOR_MODE mode :
       {FRAME_COLOR_MODE_PLAYBACK, FRAME_COLOR_MODE_DIGITAL_ZOOM, FRAME_COLOR_MODE_NOT_SELECTED}) {
    SCOPED_TRACE(mode);
    // The camera is still on the tile here, so it is the mode that stops the recording from
    // starting, not a missing device.
    Tile()->SetFrameColorMode(mode, false);
    EXPECT_TRUE(s_view->RecordButtonPressed(true));
    EXPECT_FALSE(Tile()->IsRecording());
    EXPECT_TRUE(TileCalls(GuiTestHost::TakeEvents()).isEmpty());
  }
  // The PTZ mode records.
  Tile()->SetFrameColorMode(FRAME_COLOR_MODE_PTZ, false);
  EXPECT_TRUE(s_view->RecordButtonPressed(true));
  EXPECT_TRUE(Tile()->IsRecording());
  EXPECT_TRUE(s_view->RecordButtonPressed(false));
  EXPECT_FALSE(Tile()->IsRecording());

  // Without a current tile the press fails, unlike a mode that does not allow recording, where it
  // still returns true.
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  EXPECT_FALSE(s_view->RecordButtonPressed());
  EXPECT_FALSE(s_view->RecordButtonPressed(true));
  CDataStore::Instance()->SetCurrentMediaWidget(Tile());
}

TEST_F(MainViewPlaybackTest, FrameAndSpeedStepsNeedThePlaybackRightOnTheTilesDevice) {
  // With no device there is nothing to ask the right for, and the call has to return without
  // reaching the tile.
  s_view->playRecordedVideo(true, true);  // no device on the tile
  EXPECT_TRUE(TileCalls(GuiTestHost::TakeEvents()).isEmpty());
  ASSERT_TRUE(s_view->StartStreaming(AddCamera(QStringLiteral("uuid:f-1")), false, false, Tile()));
  // This question names the tile's device, so the grant from SetUp, which ends without one, does
  // not answer it.
  const QString right = QStringLiteral("grant ") + kPlayback + QStringLiteral(" uuid:f-1");
  // The first flag chooses the direction, the second a single frame or a change of speed: forward
  // with onFrame false is PlayFaster, backward with onFrame false is PlaySlower.
  const struct {
    bool forward;
    bool onFrame;
    const char* call;
  } kSteps[] = {{true, true, "tile:FrameFwd"},
                {true, false, "tile:PlayFaster"},
                {false, true, "tile:FrameRev"},
                {false, false, "tile:PlaySlower"}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.call);
    // Each step is tried without the right and then with it on the same tile, so the right is the
    // one thing that differs between no call and one call.
    MainViewSetAnswer(right, 0);
    GuiTestHost::TakeEvents();
    s_view->playRecordedVideo(s.forward, s.onFrame);
    EXPECT_TRUE(TileCalls(GuiTestHost::TakeEvents()).isEmpty());
    MainViewSetAnswer(right, 1);
    s_view->playRecordedVideo(s.forward, s.onFrame);
    EXPECT_EQ(TileCalls(GuiTestHost::TakeEvents()), QStringList{QLatin1String(s.call)});
  }
  // Takes back the right granted in the loop.
  MainViewSetAnswer(right, 0);
}
