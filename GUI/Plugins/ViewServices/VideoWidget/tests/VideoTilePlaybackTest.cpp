// VideoTilePlaybackTest.cpp: playback control against the stand-in player, whose sync group hands
// the tile a media controller that records every command: the speed table's walks, the play
// rules, live-mode commands, the shuttle's positions and burst with its hint and right, marks and
// their log line, seeks, and the VCR and speed-change messages.
#include "VideoWidget.h"

#include "VideoWidgetMessages.h"
#include "VideoWidgetPlaybackEvents.h"

#include "RecordingPlayer.h"
#include "RecordingSyncGroup.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/InfoBar.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using video_tile_test::GroupPlayer;
using video_tile_test::RecordingController;
using video_tile_test::RecordingStream;

// AMarkIsSentAndLogged lists a second device under this same name, and TearDown takes the name out
// of the list again, so a device listed by one test is not found by the next.
constexpr const char* kCameraUdn = "uuid:camera-playback-1";
// The script grants this right to number 31, which is the searcher. The watcher, number 32, can
// log on but has no grant, so the two users differ in this one right.
constexpr const char* kSearchRight = "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";

// The tile's own stream, with the pipeline states the play rules read.
class PipelineStream : public RecordingStream {
 public:
  bool IsSynced() override { return synced; }
  // A question about video is answered false whatever the flags say; audioSynced speaks for the
  // audio pipeline alone, and the overload without a type reads synced.
  bool IsSynced(AVPLAYER::MEDIA_TYPE type) override { return type == AVPLAYER::AUDIO && audioSynced; }
  // Speeds played straight on the stream are kept apart from the controller's calls, so a test can
  // tell a command that went through the group from one that went round it.
  void Play(float speed, RK_INT32 /*reserved*/, const TIME_INFO* /*start*/) override {
    ownPlays.push_back(speed);
  }
  bool synced = false;
  std::vector<float> ownPlays;
  // The answer is a number, not a yes or no, because the play rules tell its values apart: at
  // speed 2 a video frozen at 1 rejoins its group, while one frozen at 2 plays.
  int IsFrozen(AVPLAYER::MEDIA_TYPE type) override {
    return type == AVPLAYER::VIDEO ? videoFrozen : (type == AVPLAYER::AUDIO ? audioFrozen : 0);
  }
  bool HasVideoAndAudioPipelines() override { return bothPipelines; }
  bool audioSynced = false;
  int videoFrozen = 0;
  int audioFrozen = 0;
  bool bothPipelines = false;
};

// Borrowed from the fixture's m_host. SetUp points it at the new player before it builds a tile,
// and TearDown clears it before that player is destroyed with the fixture.
GroupPlayer* g_host = nullptr;

}  // namespace

// C linkage keeps the name unmangled and default visibility exports it, so it can be looked up by
// name from another library. It stands outside the unnamed namespace, which would give it internal
// linkage. Between tests it returns null.
extern "C" __attribute__((visibility("default"))) IAVPlayer* VideoTileHostPlayer() { return g_host; }

/// What the tests set and read of the tile that only the player, the frame events and the timers give.
class CVideoWidgetTestAccess {
 public:
  static void SetStream(CVideoWidget* tile, IAVStream* stream) { tile->m_pAVStream.RawPtrAssign(stream, 1); }
  // Drops the stream and the group together. It has to be callable on a tile that holds neither,
  // because ThePlayRulesInOrder detaches its tile and TearDown then does so again.
  static void Detach(CVideoWidget* tile) {
    tile->m_pAVStream.Clear();
    tile->_pAVSyncGroup.Clear();
  }
  static void SetShuttleWindow(CVideoWidget* tile, int ms) { tile->m_shuttleUpdateTimeout = ms; }
  // Returned by reference, so one accessor lets a test both plant a frame time and check what the
  // tile left there.
  static TIME_INFO& LastFrameTime(CVideoWidget* tile) { return tile->m_lastFrameTime; }
  static TIME_INFO& LastLiveFrameTime(CVideoWidget* tile) { return tile->m_lastLiveFrameTime; }
  // Both members are set from one instant so that they can't disagree. An invalid QDateTime makes
  // both invalid, which is how a test says that no frame time is known.
  static void SetFrameTime(CVideoWidget* tile, const QDateTime& utc) {
    tile->m_frameTimeUTC = utc;
    tile->m_frameTimeLocal = utc.toLocalTime();
  }
  static int InfoBar(CVideoWidget* tile) { return tile->m_InfoBar; }
  static QTimer* SeekAndPlayTimer(CVideoWidget* tile) { return tile->m_pSeekAndPlayTimer; }
  static time_t SeekAndPlayTarget(CVideoWidget* tile) { return tile->m_SeekAndPlayDestFrameTime; }
  static int SeekAndPlayAttempts(CVideoWidget* tile) { return tile->m_SeekAndPlayAttempts; }
  // The handler is called directly with a message on the stack, so its effect is there to check as
  // soon as this returns and no event loop has to run.
  static void VcrClicked(CVideoWidget* tile, int button, float speed) {
    CGenericMsg msg(ZT_GENERIC_VCR_CLICKED);
    msg.m_nValue = button;
    msg.m_fValue = speed;
    tile->_VcrClickedHandler(&msg);
  }
  static void SpeedChanged(CVideoWidget* tile, float speed, bool forward, PlayState state) {
    CPlaybackSpeedChanged change(speed, forward ? 1 : 0, state);
    tile->PlaybackSpeedChangeEvent(&change);
  }
};

namespace {

// Counts the operations that belong to later work of the tile, so that the cases see they ran.
class PlaybackTile : public CVideoWidget {
 public:
  explicit PlaybackTile(QWidget* parent, const char* name)
      : CVideoWidget(nullptr, parent, name, Qt::WindowFlags()) {}
  // Counts instead of stepping, so a tile in live video stays live after the call. Tests that go
  // on sending live commands, or that switch to playback themselves, depend on this.
  void FrameRev() override { ++frameRevs; }
  int frameRevs = 0;
};

// Each test drives m_tile and reads what reached the group's controller through Calls(). The
// script, catalogue and application are made once for the suite; the player, stream and tile are
// new for each test, while the logger, data store and info bars are shared by the process and need
// cleaning or counting.
class VideoTilePlaybackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, so the directory outlives this function: every SetUp loads the catalogue from it
    // later on.
    static zttest::TempDir dir;
    const std::string script = dir.Write("script",
                                         "credential searcher secret 31 en\n"
                                         "credential watcher secret 32 en\n"
                                         "grant 31 " +
                                             std::string(kSearchRight) + "\n");
    // The engine reads only a script no one else may read or write.
    ASSERT_EQ(chmod(script.c_str(), 0600), 0);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts any thread
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
    s_catalogue = QString::fromStdString(dir.Write(
        "Private/GuiCatalogue.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
        "  <Plugin name=\"DMAbstract\" type=\"DeviceManager\" library=\"libVideoTileFixtureDM.so\"/>\n"
        "  <Plugin name=\"AVPlayer\" type=\"\" library=\"libVideoTileFakeAVPlayer.so\"/>\n"
        "</GuiCatalogue>\n"));
    // A QWidget needs a QApplication, and the fixture holds a QFrame by value that is built before
    // SetUp runs. The application must therefore exist from here on.
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    CUtility::SetRunningFlag();
  }

  void SetUp() override {
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(s_catalogue));
    GuiTestHost::SetDMAnswer(1);
    m_host = std::make_unique<GroupPlayer>();
    // Must come before MakeTile, so that a player asked for while the tile is built is this test's
    // own and not null.
    g_host = m_host.get();
    MakeTile("VideoWidget_Cell0");
  }

  void TearDown() override {
    // The order matters: the tile gives up its stream and group, then is destroyed, and after that
    // the counts must be zero. The counts live in m_host, which is still alive here because the
    // fixture releases it later.
    CVideoWidgetTestAccess::Detach(m_tile.get());
    m_tile.reset();
    EXPECT_EQ(m_host->group.refs, 0) << "the tile gave its group back";
    EXPECT_EQ(m_host->group.controller.refs, 0) << "every controller reference given back";
    g_host = nullptr;
    // Info bars, the logon and the device list belong to the process, not to the fixture. Left in
    // place, a searcher's logon or an open hint would change what the next test sees.
    LMXInfoBar::closeAll();
    CDataStore::Instance()->Logout();
    CDataStore::Instance()->RemoveDeviceFromList(QString::fromLatin1(kCameraUdn));
  }

  /// A tile showing the online camera, active, connected, in playback unless told, with its stream.
  void MakeTile(const char* name, bool playback = true) {
    // The new tile is built before the assignment destroys the old one, so for a moment both
    // exist. Detaching first makes the old tile let go of the shared stream and group before the
    // new one takes them.
    if (m_tile) CVideoWidgetTestAccess::Detach(m_tile.get());
    m_tile = std::make_unique<PlaybackTile>(&m_cell, name);
    // This camera is destroyed when MakeTile returns, so the tests reach the tile's device through
    // GetDevice() and not through this pointer.
    std::unique_ptr<COnlineDeviceObj> camera(
        COnlineCameraDeviceObj::CreateCameraDevice(QString::fromLatin1(kCameraUdn), QString(), {}, {}));
    camera->SetState(ONLINE);
    // The qualified name calls the IZtMediaWidget version itself, passing by any override in the
    // tile class.
    m_tile->IZtMediaWidget::SetNewDevice(camera.get(), false);
    ASSERT_NE(m_tile->GetDevice(), nullptr);
    m_tile->SetActive(true);
    m_tile->MetaData().SetConnected(true);
    m_tile->MetaData().SetPlaybackMode(playback);
    CVideoWidgetTestAccess::SetStream(m_tile.get(), &m_stream);
  }

  // Reading empties the record, so each comparison sees just the commands sent since the last
  // read. A bare Calls() throws away commands a test doesn't want to compare.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls = m_host->group.controller.calls;
    m_host->group.controller.calls.clear();
    return calls;
  }
  QString Label() { return m_tile->GetOverlays()->GetLabelText(CVW_Overlays::RECORDING_LABEL); }
  // A failed ASSERT returns from this helper, not from the test that called it; the test is marked
  // as failed but runs on.
  void Login(const char* user) {
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QString::fromLatin1(user), QStringLiteral("secret")));
  }
  // Runs the event loop in slices of up to 10 ms, because the tile's timers can't fire while a
  // test merely sleeps. The condition is asked once more after the time is up, so it must be
  // repeatable: callers look at controller.calls rather than Calls(), which would empty it.
  static bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  }

  static QString s_catalogue;
  // Members are destroyed in reverse order, so the tile goes before its parent frame and its
  // stream. If the frame went first, Qt would delete the tile as its child and m_tile would delete
  // it a second time.
  QFrame m_cell;
  PipelineStream m_stream;
  std::unique_ptr<GroupPlayer> m_host;
  std::unique_ptr<PlaybackTile> m_tile;
};

QString VideoTilePlaybackTest::s_catalogue;

using Lines = std::vector<std::string>;

TEST_F(VideoTilePlaybackTest, FasterAndSlowerWalkTheSpeedTable) {
  struct Case {
    bool faster;
    float from;
    const char* command;
    float last;
  };
  // The table is one signed scale, from -300 through 0 to 300. Faster moves up it and slower moves
  // down, so faster from -2 gives Reverse 1 and from -1 a pause. The ends hold: faster from 300
  // sends Play 300 again. A speed of 0.5 goes to 2 when faster and to -1 when slower, skipping
  // both 1 and 0.
  const Case cases[] = {
      {true, 1, "Play 2", 2},
      {true, 120, "Play 300", 300},
      {true, 300, "Play 300", 300},
      {true, -1, "Pause 1", 0},
      {true, -300, "Reverse 120", -120},
      {true, 0.5F, "Play 2", 2},
      {true, 0, "Play 1", 1},
      {true, -2, "Reverse 1", -1},
      {true, 60, "Play 120", 120},
      {false, 1, "Pause 1", 0},
      {false, 0, "Reverse 1", -1},
      {false, -120, "Reverse 300", -300},
      {false, -300, "Reverse 300", -300},
      {false, 300, "Play 120", 120},
      {false, -60, "Reverse 120", -120},
      {false, 2, "Play 1", 1},
      {false, 0.5F, "Reverse 1", -1},
      {false, 16, "Play 8", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.faster ? "faster from " : "slower from ") << c.from);
    // The walk starts from the last play speed, so planting it here makes every row independent of
    // the one before.
    m_tile->MetaData().SetLastPlaySpeed(c.from);
    if (c.faster)
      m_tile->PlayFaster();
    else
      m_tile->PlaySlower();
    EXPECT_EQ(Calls(), Lines{c.command});
    EXPECT_FLOAT_EQ(m_tile->MetaData().GetLastPlaySpeed(), c.last) << "the sign tells the direction";
  }
}

TEST_F(VideoTilePlaybackTest, PlayAndPauseLabelsAndStates) {
  m_tile->Play(4);
  EXPECT_EQ(Calls(), Lines{"Play 4"});
  EXPECT_EQ(Label(), QStringLiteral(">> x4"));
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_PLAYING);
  m_tile->Play(1);
  EXPECT_EQ(Label(), QStringLiteral(">"));
  // Discards the Play 1 just sent, so that the next comparison holds the pause alone.
  Calls();

  m_tile->Pause();
  EXPECT_EQ(Calls(), Lines{"Pause 1"});
  EXPECT_EQ(Label(), QStringLiteral("||"));
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_EXP_PAUSED);
  EXPECT_FLOAT_EQ(m_tile->GetLastPlaySpeed(), 0);

  m_tile->Reverse(2);
  EXPECT_EQ(Calls(), Lines{"Reverse 2"});
  EXPECT_EQ(Label(), QStringLiteral("<< x2"));
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_PLAYING);
  EXPECT_EQ(m_tile->MetaData().GetNextVideoState(), VIDEO_STATE_UNKOWN);

  m_tile->FrameFwd();
  EXPECT_EQ(Calls(), Lines{"FrameAdvance"});
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_EXP_PAUSED);

  // An explicit pause stays: the device pause only zeroes the speed.
  m_tile->PauseDevice(false);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_EXP_PAUSED);
  m_tile->SetVideoState(VIDEO_STATE_PLAYING);
  m_tile->PauseDevice(false);
  // The number tells the two pauses apart: Pause() is recorded as Pause 1, the device pause as
  // Pause 0.
  EXPECT_EQ(Calls(), Lines{"Pause 0"});
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_PAUSED);
  // In playback and connected the group is paused even when the state says paused already.
  m_tile->PauseDevice(false);
  EXPECT_EQ(Calls(), Lines{"Pause 0"});
  // Not connected, live: an already paused tile is left alone.
  m_tile->MetaData().SetConnected(false);
  // Both flags are cleared, since a connected tile in playback pauses its group whatever its
  // state, as the step above shows.
  m_tile->MetaData().SetPlaybackMode(false);
  m_tile->PauseDevice(false);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(VideoTilePlaybackTest, LiveVideoOnlyPausesIntoPlayback) {
  MakeTile("VideoWidget_Cell0", false);
  m_tile->MetaData().SetLastPlaySpeed(1);
  m_tile->Play(2);
  EXPECT_TRUE(Calls().empty());
  EXPECT_FLOAT_EQ(m_tile->GetLastPlaySpeed(), 1) << "a forward speed in live video does nothing";
  EXPECT_EQ(m_tile->frameRevs, 0);
  m_tile->Play(0);
  // The counting FrameRev leaves the tile in live video, so the commands that follow are still
  // tested as live ones.
  EXPECT_EQ(m_tile->frameRevs, 1) << "speed 0 pauses, which enters playback one frame back";
  // Live commands that need a recording do nothing.
  m_tile->FrameFwd();
  m_tile->Seek(QStringLiteral("2026-12-20T10:00:00.000"));
  m_tile->SeekNextEvent();
  EXPECT_FALSE(m_tile->MarkVideo());
  EXPECT_TRUE(Calls().empty());
  // An offline device takes no command.
  MakeTile("VideoWidget_Cell0", true);
  // The rebuilt tile is connected and in playback, which leaves the offline state as the one
  // reason for silence.
  m_tile->GetDevice()->SetState(OFFLINE);
  m_tile->Play(2);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(VideoTilePlaybackTest, ThePlayRulesInOrder) {
  struct Case {
    const char* name;
    float speed;
    bool audioSynced;
    int videoFrozen;
    int audioFrozen;
    bool both;
    bool current;
    bool played;  // the controller plays; otherwise the stream rejoins its group
  };
  // Rows fit more than one rule on purpose, to fix the order. In the first, the video is frozen at
  // 1 at speed 2, which alone would make it rejoin as in the second row, yet the tile plays
  // because the synced audio is looked at first.
  const Case cases[] = {
      {"a: the audio leaves, then plays", 2, true, 1, 1, true, true, true},
      {"b: a frozen video rejoins", 2, false, 1, 0, false, false, false},
      {"b: frozen at 2 is not frozen at 1", 2, false, 2, 0, false, false, true},
      {"c: a frozen audio rejoins at 1", 1, false, 0, 1, false, false, false},
      {"c: but not at 2", 2, false, 0, 1, false, false, true},
      {"d: the current tile's audio joins", 1, false, 0, 0, true, true, false},
      {"d: not for another tile", 1, false, 0, 0, true, false, true},
      {"e: otherwise it plays", 1, false, 0, 0, false, true, true},
  };
  m_tile->SetCanBeCurrentMediaWidget(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_stream.audioSynced = c.audioSynced;
    m_stream.videoFrozen = c.videoFrozen;
    m_stream.audioFrozen = c.audioFrozen;
    m_stream.bothPipelines = c.both;
    m_tile->IZtMediaWidget::SetCurrent(c.current);
    m_tile->Play(c.speed);
    // A rejoin sends the controller nothing, so the number of calls tells the two outcomes apart.
    // The tile counts as playing in both.
    EXPECT_EQ(Calls().size(), c.played ? 1U : 0U);
    EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_PLAYING);
  }
  // A tile that is not active stops its stream instead.
  m_stream.audioSynced = false;
  m_stream.videoFrozen = m_stream.audioFrozen = 0;
  m_stream.bothPipelines = false;
  // With every stream flag cleared above, being inactive is what keeps the command from the
  // controller.
  m_tile->SetActive(false);
  m_tile->Play(2);
  EXPECT_TRUE(Calls().empty());
  m_tile->SetActive(true);
  // Without a stream nothing reaches a controller.
  CVideoWidgetTestAccess::Detach(m_tile.get());
  m_tile->Play(2);
  m_tile->Reverse(2);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(VideoTilePlaybackTest, TheLiveFrameTimeIsAOneTimeStart) {
  RecordingController& controller = m_host->group.controller;
  // The second field is not zero either, so the checks below can see that the whole time was
  // cleared and not just its seconds.
  CVideoWidgetTestAccess::LastLiveFrameTime(m_tile.get()) = TIME_INFO{1766224800, 5, 0, 0};
  m_tile->Play(2);
  ASSERT_EQ(controller.starts.size(), 1U);
  EXPECT_EQ(controller.starts[0].time, 1766224800) << "no frame shown yet: from where live video was";
  EXPECT_EQ(CVideoWidgetTestAccess::LastLiveFrameTime(m_tile.get()).time, 0);
  EXPECT_EQ(CVideoWidgetTestAccess::LastLiveFrameTime(m_tile.get()).microtm, 0U);
  // A frame shown wins; and the live time is cleared even when the command throws.
  CVideoWidgetTestAccess::LastFrameTime(m_tile.get()) = TIME_INFO{1766224900, 0, 0, 0};
  CVideoWidgetTestAccess::LastLiveFrameTime(m_tile.get()) = TIME_INFO{1766224800, 0, 0, 0};
  // The start is still recorded, as the count of 2 shows. Nothing here catches the exception, so
  // the tile must keep it from reaching its caller.
  controller.throws = true;
  m_tile->Reverse(4);
  ASSERT_EQ(controller.starts.size(), 2U);
  EXPECT_EQ(controller.starts[1].time, 1766224900);
  EXPECT_EQ(CVideoWidgetTestAccess::LastLiveFrameTime(m_tile.get()).time, 0);
  EXPECT_FLOAT_EQ(m_tile->GetLastPlaySpeed(), -4) << "the speed change before the failing call stays";
}

TEST_F(VideoTilePlaybackTest, ShuttlePositions) {
  struct Case {
    float custom;
    int position;
    Lines commands;
    float cur;
  };
  // The two sides are not mirror images: position 7 plays at 120, but it takes -8 to reverse at
  // 120. Position 0 applies the automatic speed, so -4 gives Reverse 4. Position 2 at automatic
  // speed 4, and -2 at -4, send nothing.
  const Case cases[] = {
      {1, 3, {"Play 2"}, 2},
      {1, -3, {"Reverse 1"}, -1},
      {1, 1, {"Play 0.25"}, 0.25F},
      {1, -8, {"Reverse 120"}, -120},
      {1, 7, {"Play 120"}, 120},
      {1, 8, {"Pause 1"}, 0},
      {1, 9, {"Pause 1"}, 0},
      {1, -9, {"Reverse 0"}, 0},
      {-4, 0, {"Reverse 4"}, -4},
      {2, 0, {"Play 2"}, 2},
      {4, 2, {}, 9},
      {4, 5, {"Play 16"}, 16},
      {-4, -2, {}, 9},
      {-4, -6, {"Reverse 16"}, -16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " at automatic speed " << c.custom);
    m_tile->MetaData().SetCustomPlaySpeed(c.custom);
    // A marker that no row reaches by a command, so a row that expects 9 proves the current speed
    // was left alone.
    m_tile->MetaData().SetCurPlaySpeed(9);
    m_tile->ShuttleUpdate(c.position);
    // Called by hand in place of the timer, so the table runs without waiting for the window.
    m_tile->ShuttleUpdateTimeout();
    EXPECT_EQ(Calls(), c.commands);
    if (c.position != 0) {
      EXPECT_FLOAT_EQ(m_tile->MetaData().GetCurPlaySpeed(), c.cur);
    } else {
      EXPECT_FLOAT_EQ(m_tile->MetaData().GetCustomPlaySpeed(), 1) << "the centre resets the automatic speed";
    }
  }
  // The automatic speed is the one the shuttle set last.
  m_tile->MetaData().SetCurPlaySpeed(-4);
  // Takes the current speed of -4 as the automatic one. The centre then sends Reverse 4 and sets
  // the automatic speed back to 1.
  m_tile->SetAutoPlaySpeed();
  m_tile->ShuttleUpdate(0);
  m_tile->ShuttleUpdateTimeout();
  EXPECT_EQ(Calls(), Lines{"Reverse 4"});
  EXPECT_FLOAT_EQ(m_tile->MetaData().GetCustomPlaySpeed(), 1);
}

TEST_F(VideoTilePlaybackTest, AShuttleBurstIsAppliedOnceAtItsLastPosition) {
  CVideoWidgetTestAccess::SetShuttleWindow(m_tile.get(), 60);
  m_tile->MetaData().SetCustomPlaySpeed(1);
  // No events are processed inside this loop, so the timer can't fire between two positions. The
  // last position is 4, hence the single Play 8, although the burst went as far as 7.
  for (int p : {1, 2, 3, 4, 5, 6, 7, 6, 5, 4}) m_tile->ShuttleUpdate(p);
  EXPECT_TRUE(Calls().empty()) << "nothing before the window ends";
  ASSERT_TRUE(WaitFor([&] { return !m_host->group.controller.calls.empty(); }, 2000));
  EXPECT_EQ(Calls(), Lines{"Play 8"});
  // The window restarts with each position: two positions a window apart are two commands.
  m_tile->ShuttleUpdate(3);
  ASSERT_TRUE(WaitFor([&] { return !m_host->group.controller.calls.empty(); }, 2000));
  // Moved only after the first command has arrived. Any earlier, the window would restart and Play
  // 16 alone would go out.
  m_tile->ShuttleUpdate(5);
  ASSERT_TRUE(WaitFor([&] { return m_host->group.controller.calls.size() >= 2; }, 2000));
  EXPECT_EQ(Calls(), (Lines{"Play 2", "Play 16"}));
}

TEST_F(VideoTilePlaybackTest, TheShuttleHintNeedsTheSearchRight) {
  Login("watcher");
  m_tile->MetaData().SetCustomPlaySpeed(1);
  m_tile->ShuttleUpdate(4);
  m_tile->ShuttleUpdateTimeout();
  EXPECT_EQ(CVideoWidgetTestAccess::InfoBar(m_tile.get()), LMXInfoBar::INVALID_INFO_BAR_ID);
  EXPECT_TRUE(LMXInfoBar::entries().isEmpty()) << "no search right, no hint";
  CDataStore::Instance()->Logout();

  Login("searcher");
  m_tile->ShuttleUpdate(4);
  m_tile->ShuttleUpdateTimeout();
  // Kept so that the next move can be shown to leave the same bar open, rather than to close it
  // and open another.
  const int shown = CVideoWidgetTestAccess::InfoBar(m_tile.get());
  EXPECT_NE(shown, LMXInfoBar::INVALID_INFO_BAR_ID);
  EXPECT_EQ(LMXInfoBar::entries().size(), 1);
  // One hint while it is open.
  m_tile->ShuttleUpdate(5);
  m_tile->ShuttleUpdateTimeout();
  EXPECT_EQ(CVideoWidgetTestAccess::InfoBar(m_tile.get()), shown);
  EXPECT_EQ(LMXInfoBar::entries().size(), 1);
  // The centre closes it.
  m_tile->ShuttleUpdate(0);
  m_tile->ShuttleUpdateTimeout();
  EXPECT_EQ(CVideoWidgetTestAccess::InfoBar(m_tile.get()), LMXInfoBar::INVALID_INFO_BAR_ID);
  EXPECT_TRUE(LMXInfoBar::entries().isEmpty());
  // An offline device gets no hint.
  m_tile->GetDevice()->SetState(OFFLINE);
  m_tile->ShuttleUpdate(4);
  m_tile->ShuttleUpdateTimeout();
  EXPECT_TRUE(LMXInfoBar::entries().isEmpty());
}

TEST_F(VideoTilePlaybackTest, AMarkIsSentAndLogged) {
  // The tile's own camera was created without a friendly name. "Gate 3" exists just on this listed
  // device, so finding it in the log line shows that the name came from the list.
  COnlineDeviceObj* listed = COnlineCameraDeviceObj::CreateCameraDevice(
      QString::fromLatin1(kCameraUdn), QString(),
      {{QStringLiteral("friendlyName"), QStringLiteral("Gate 3")}}, {});
  CDataStore::Instance()->AddOnlineDevice(1, listed);
  CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
  CZtAutoRef<StreamSession> session(new StreamSession(), 0);
  session->SetSourceURI(kCameraUdn, "urn:video:recorded");
  params->SetStreamSession(session.Raw());
  m_tile->GetDevice()->SetStreamParameters(params.Raw());

  // The log is shared by the process and may hold lines from earlier tests, so the test compares
  // sizes and not absolute counts.
  const auto before = CMsgLogger::Instance()->Ring().size();
  TIME_INFO zero{0, 0, 0, 0};
  EXPECT_FALSE(m_tile->MarkVideo(&zero));
  EXPECT_FALSE(m_tile->MarkVideo(static_cast<TIME_INFO*>(nullptr)));
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(CMsgLogger::Instance()->Ring().size(), before) << "no mark, no log line";

  // 250000 microseconds show up as .250 in the log line, while the recorded command shows whole
  // seconds.
  TIME_INFO at{1766224805, 250000, 0, 0};
  EXPECT_TRUE(m_tile->MarkVideo(&at));
  EXPECT_EQ(Calls(), Lines{"MarkEvent 1766224805"});
  const QStringList ring = CMsgLogger::Instance()->Ring();
  ASSERT_EQ(ring.size(), before + 1);
  EXPECT_TRUE(ring.last().contains(QStringLiteral("Gate 3"))) << qPrintable(ring.last());
  EXPECT_TRUE(ring.last().contains(QStringLiteral("2025-12-20T10:00:05.250"))) << qPrintable(ring.last());

  // A date-time is marked as the UTC instant it names.
  const QDateTime local = QDateTime::fromSecsSinceEpoch(1766224805, Qt::OffsetFromUTC, 3600);
  EXPECT_TRUE(m_tile->MarkVideo(local));
  EXPECT_EQ(Calls(), Lines{"MarkEvent 1766224805"});
  // In live video nothing is marked.
  m_tile->MetaData().SetPlaybackMode(false);
  EXPECT_FALSE(m_tile->MarkVideo(&at));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(VideoTilePlaybackTest, SeeksAndEvents) {
  m_tile->Seek(QStringLiteral("2025-12-20T10:00:00.000"));
  EXPECT_EQ(Calls(), Lines{"Seek 2025-12-20T10:00:00.000"});
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_EXP_PAUSED);
  m_tile->SeekAndPlay(nullptr);
  EXPECT_TRUE(Calls().empty());

  // Starts from 4 so that the return to speed 1 can be seen.
  m_tile->MetaData().SetLastPlaySpeed(4);
  m_tile->SeekNextEvent();
  EXPECT_EQ(Calls(), Lines{"SeekNextEvent"});
  EXPECT_FLOAT_EQ(m_tile->GetLastPlaySpeed(), 1);
  EXPECT_FLOAT_EQ(m_tile->MetaData().GetCurPlaySpeed(), 1);

  // No frame seen yet: the search runs back from now.
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  m_tile->SeekPreviousEvent();
  EXPECT_EQ(Calls(), Lines{"SeekPreviousEvent"});
  const TIME_INFO from = m_host->group.controller.starts.back();
  EXPECT_GE(from.time, now);
  EXPECT_LE(from.time, now + 5);
}

TEST_F(VideoTilePlaybackTest, ASeekToAClockTimeOfTheShownDay) {
  MakeTile("VideoWidget_Cell0", false);
  const QDateTime shown = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 10);
  CVideoWidgetTestAccess::SetFrameTime(m_tile.get(), shown.toUTC());
  const QDateTime local = shown.toLocalTime();
  // A later clock time than the shown frame in live video does nothing.
  const QTime later = local.time().addSecs(120);
  // Adding two minutes wraps round at midnight and gives a smaller time, so near the end of the
  // day this part is skipped. The guard further down does the same for the first hour of the day.
  if (later > local.time()) {
    m_tile->UserSeek(later.hour(), later.minute());
    EXPECT_EQ(m_tile->frameRevs, 0);
    EXPECT_FALSE(CVideoWidgetTestAccess::SeekAndPlayTimer(m_tile.get())->isActive());
  }
  // An earlier one pauses into playback and starts the seek-and-play retries.
  const QTime earlier = local.time().addSecs(-3600);
  if (earlier < local.time()) {
    m_tile->UserSeek(earlier.hour(), earlier.minute());
    EXPECT_EQ(m_tile->frameRevs, 1);
    QTimer* timer = CVideoWidgetTestAccess::SeekAndPlayTimer(m_tile.get());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_EQ(CVideoWidgetTestAccess::SeekAndPlayAttempts(m_tile.get()), 4);
    QDateTime target = local;
    // UserSeek takes hours and minutes, so the seconds drop to zero: with 10:47:23 shown, an hour
    // earlier aims at 09:47:00 of the same day.
    target.setTime(QTime(earlier.hour(), earlier.minute()));
    EXPECT_EQ(CVideoWidgetTestAccess::SeekAndPlayTarget(m_tile.get()), target.toSecsSinceEpoch());
    // Keeps a pending retry from firing into the playback steps below.
    timer->stop();
  }
  // In playback the seek goes straight to the controller.
  m_tile->MetaData().SetPlaybackMode(true);
  QDateTime target = local;
  target.setTime(QTime(earlier.hour(), earlier.minute()));
  m_tile->UserSeek(earlier.hour(), earlier.minute());
  EXPECT_EQ(Calls(), Lines{"SeekAndPlay " +
                           target.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz")).toStdString()});
  // Without a frame time nothing happens.
  CVideoWidgetTestAccess::SetFrameTime(m_tile.get(), QDateTime());
  m_tile->UserSeek(earlier.hour(), earlier.minute());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(VideoTilePlaybackTest, TheVcrButtons) {
  struct Case {
    int button;
    Lines commands;
    int frameRevs;
  };
  const Case cases[] = {
      {VCR_PAUSE, {"Pause 1"}, 0},
      {VCR_PLAY, {"Play 1"}, 0},
      {VCR_FAST_FORWARD, {"Play 8"}, 0},
      {VCR_FAST_REVERSE, {"Reverse 8"}, 0},
      {VCR_FRAME_REVERSE, {}, 1},
      {VCR_FRAME_FORWARD, {"FrameAdvance"}, 0},
      {VCR_SLOW_REVERSE, {}, 0},
      {VCR_SLOW_FORWARD, {}, 0},
      {VCR_MARK, {"MarkEvent 1766224805"}, 0},
      {VCR_PREVIOUS_EVENT, {"SeekPreviousEvent"}, 0},
      {VCR_NEXT_EVENT, {"SeekNextEvent"}, 0},
      {0, {}, 0},
      {10, {}, 0},
      {16, {}, 0},
  };
  // The mark button carries no time of its own; the expected MarkEvent takes it from this last
  // shown frame.
  CVideoWidgetTestAccess::LastFrameTime(m_tile.get()) = TIME_INFO{1766224805, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    m_tile->frameRevs = 0;
    const float speed = c.button == VCR_PLAY ? 1.0F : 8.0F;
    // No button in the table leads to 3, so finding it unchanged shows that the button did
    // nothing.
    m_tile->MetaData().SetLastPlaySpeed(3);
    CVideoWidgetTestAccess::VcrClicked(m_tile.get(), c.button, speed);
    EXPECT_EQ(Calls(), c.commands);
    EXPECT_EQ(m_tile->frameRevs, c.frameRevs);
    // Frame reverse sends no command either, but it has an effect and shows it in frameRevs, so it
    // is left out here.
    if (c.commands.empty() && c.frameRevs == 0) {
      EXPECT_FLOAT_EQ(m_tile->GetLastPlaySpeed(), 3) << "an unlisted button changes nothing";
    }
  }
}

TEST_F(VideoTilePlaybackTest, TheSpeedChangeLabel) {
  struct Case {
    float speed;
    bool forward;
    // Held as an int so that the table can also pass -1, which then gets the plain speed label
    // like the undefined state.
    int state;
    const char* label;
  };
  const Case cases[] = {
      {4, true, PS_PLAY, ">> x4"}, {2, false, PS_PLAY, "<< x2"},      {1, true, PS_PLAY, ">"},
      {4, true, PS_PAUSED, "||"},  {4, true, PS_FRAME_ADVANCE, "||"}, {4, false, PS_FRAME_REVERSE, "||"},
      {4, true, PS_SEEK, ">> x4"}, {4, true, PS_UNDEFINED, ">> x4"},  {4, true, -1, ">> x4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    CVideoWidgetTestAccess::SpeedChanged(m_tile.get(), c.speed, c.forward, static_cast<PlayState>(c.state));
    EXPECT_EQ(Label(), QString::fromLatin1(c.label));
  }
  EXPECT_TRUE(Calls().empty()) << "the label only: the bar drives the stream itself";
}

TEST_F(VideoTilePlaybackTest, OnlyTheSoundTilePlaysAudioAlone) {
  m_tile->PlayAudioOnly();
  EXPECT_TRUE(Calls().empty());
  // The name is the difference: as VideoWidget_Cell0 the tile ignored the call, and under this
  // name it plays at speed 1.
  MakeTile("VideoWidget");
  m_tile->PlayAudioOnly();
  EXPECT_EQ(Calls(), Lines{"Play 1"});
}

}  // namespace

// A live tile hidden by a full screen is frozen out of its group, and plays again when shown: its
// stream rejoins the group, which thaws it. Stopping the group first would end its pipelines for
// good, and the stream's own play would leave a frozen pipeline frozen.
TEST_F(VideoTilePlaybackTest, ATileFrozenWhileHiddenRejoinsItsGroupWhenShownAgain) {
  MakeTile("VideoWidget_Cell0", false);
  m_stream.synced = true;
  m_tile->SetVideoState(VIDEO_STATE_PLAYING);
  m_tile->PauseDevice(true);
  EXPECT_EQ(m_host->group.controller.stops, 0);
  EXPECT_EQ(m_host->group.membership, Lines{"Leave 3 3"});
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_PAUSED);

  m_host->group.membership.clear();
  m_stream.synced = false;
  m_stream.videoFrozen = 1;
  m_tile->InitDevice(false);
  EXPECT_EQ(m_host->group.membership, Lines{"Join 1 1 1"});
  EXPECT_TRUE(m_stream.ownPlays.empty());
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_PLAYING);

  // Not frozen (a tile that was not hidden), live video plays on through the group at speed 1.
  m_stream.videoFrozen = 0;
  m_host->group.membership.clear();
  Calls();
  m_tile->InitDevice(false);
  EXPECT_EQ(Calls(), Lines{"Play 1"});
  EXPECT_TRUE(m_host->group.membership.empty());
}
