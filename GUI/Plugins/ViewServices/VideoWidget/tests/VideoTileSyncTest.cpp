// VideoTileSyncTest.cpp: how a tile joins and leaves its sync group, freezes its stream, restores
// the group's play state and asks the sync-playback plug-in, through recording stand-ins of the
// player (its groups and their controller) and of the plug-in, from catalogues this test writes:
// one with the plug-in's stand-in, one without any sync-playback plug-in.
#include "VideoWidget.h"

#include "HostSyncPlayback.h"
#include "RecordingPlayer.h"

#include "System/Factory.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/SyncPlaybackPlugin.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QFrame>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

/// What the player would give a tile, and the flags its own work sets.
class CVideoWidgetTestAccess {
 public:
  static void SetStream(CVideoWidget* tile, IAVStream* stream) { tile->m_pAVStream.RawPtrAssign(stream, 1); }
  static void Detach(CVideoWidget* tile) { tile->m_pAVStream.Clear(); }
  static void SetUpdatingIFrameOnly(CVideoWidget* tile, bool on) {
    tile->m_bUpdatingIFrameOnlyFlag = on ? 1 : 0;
  }
};

namespace {

using Log = std::vector<std::string>;

std::string Flag(RK_BOOL b) { return b != 0 ? "1" : "0"; }

// The tile's stream: which pipelines it has and are in a group, what it is told to freeze, and the
// last speed its parameters are given.
class SyncStream : public video_tile_test::RecordingStream {
 public:
  explicit SyncStream(Log* log) : m_log(log) {}
  class Params : public IAVStreamParams {
   public:
    RK_INT32 AddRef(RK_INT32 n) override { return refs += n; }
    RK_INT32 Release(RK_INT32 n) override { return refs += n; }
    float GetLastSpeed() override { return speed; }
    void SetLastSpeed(float s) override { speed = s; }
    AVPLAYER::PLAY_DIRECTION GetPlayDirection() override { return direction; }
    void SetPlayDirection(AVPLAYER::PLAY_DIRECTION d) override { direction = d; }
    TIME_INFO* GetLastFrameTime() override { return &last; }
    RK_BOOL GetSyncPlaybackMode() override { return 0; }
    void SetSyncPlaybackMode(RK_BOOL /*on*/) override {}
    IZtComm* GetEventHandler() override { return nullptr; }
    AVPLAYER::STREAM_POS GetStreamPosition() override { return AVPLAYER::RESPONSE_MID_OF_STREAM; }
    void SetStreamPosition(AVPLAYER::STREAM_POS& /*p*/) override {}
    double GetPlayoutFrameRate() override { return 30.0; }
    void SetPlayoutFrameRate(double& /*r*/) override {}
    AVPLAYER::MEDIA_TYPE GetMediaType() override { return AVPLAYER::VIDEO; }
    QString GetPipelineId() override { return QString(); }
    int refs = 0;
    float speed = -7.0F;
    AVPLAYER::PLAY_DIRECTION direction = AVPLAYER::kForward;
    TIME_INFO last{1000, 5, 0, 0};
  };

  IAVStreamParams* GetAVStreamParams() override {
    params.AddRef(1);
    return &params;
  }
  bool HasPipelineType(AVPLAYER::MEDIA_TYPE type) override { return type == AVPLAYER::VIDEO || hasAudio; }
  bool IsSynced() override { return videoSynced || audioSynced; }
  bool IsSynced(AVPLAYER::MEDIA_TYPE type) override {
    return type == AVPLAYER::VIDEO ? videoSynced : audioSynced;
  }
  void Freeze(RK_UINT16 pipelines) override {
    m_log->push_back("stream.Freeze " + std::to_string(pipelines));
  }
  void Disconnect() override { m_log->push_back("stream.Disconnect"); }

  Params params;
  bool hasAudio = true;
  bool videoSynced = false;
  bool audioSynced = false;

 private:
  Log* m_log;
};

// The group's controller: the commands it is given; its parameters are what RestoreSyncPlayState
// reads.
class Controller : public video_tile_test::RecordingStream {
 public:
  explicit Controller(Log* log) : m_log(log) {}
  IAVStreamParams* GetAVStreamParams() override {
    params.AddRef(1);
    return &params;
  }
  void Play(float speed, RK_INT32 /*r*/, const TIME_INFO* start) override {
    m_log->push_back("group.Play " + std::to_string(static_cast<int>(speed)) + At(start));
  }
  void Reverse(float speed, RK_INT32 /*r*/, const TIME_INFO* start) override {
    m_log->push_back("group.Reverse " + std::to_string(static_cast<int>(speed)) + At(start));
  }
  void Pause(RK_BOOL bSetSpeed) override { m_log->push_back("group.Pause " + Flag(bSetSpeed)); }
  void Stop() override { m_log->push_back("group.Stop"); }
  void FrameAdvance() override { m_log->push_back("group.FrameAdvance"); }
  void FrameReverse() override { m_log->push_back("group.FrameReverse"); }
  void RepaintLastFrame() override { m_log->push_back("group.RepaintLastFrame"); }

  SyncStream::Params params;

 private:
  static std::string At(const TIME_INFO* t) { return t != nullptr ? " at " + std::to_string(t->time) : ""; }
  Log* m_log;
};

// A sync group: the joins and leaves it is given, with their arguments, and the answers of the test.
class Group : public IAVSyncGroup {
 public:
  Group(const char* name, Log* log) : controller(log), m_name(name), m_log(log) {}
  RK_INT32 AddRef(RK_INT32 n) override { return refs += n; }
  RK_INT32 Release(RK_INT32 n) override { return refs += n; }
  RK_BOOL Join(IAVStream* /*s*/, RK_BOOL bRestore, RK_BOOL bPrimary, RK_UINT16 pipelines,
               RK_BOOL bSyncPlayback) override {
    if (throws) RkThrowUnexpected(__LINE__, "VideoTileSyncTest");
    m_log->push_back(m_name + ".Join restore " + Flag(bRestore) + " primary " + Flag(bPrimary) + " flags " +
                     std::to_string(pipelines) + " sp " + Flag(bSyncPlayback));
    return joinAnswer;
  }
  RK_BOOL Leave(IAVStream* /*s*/, RK_BOOL bRestore, RK_UINT16 leaving, RK_UINT16 frozen,
                RK_BOOL bSyncPlayback) override {
    if (throws) RkThrowUnexpected(__LINE__, "VideoTileSyncTest");
    m_log->push_back(m_name + ".Leave restore " + Flag(bRestore) + " leaving " + std::to_string(leaving) +
                     " frozen " + std::to_string(frozen) + " sp " + Flag(bSyncPlayback));
    return leaveAnswer;
  }
  void RestoreState() override { m_log->push_back(m_name + ".RestoreState"); }
  void RemoveStreamFromCollection(IAVStream* /*s*/) override { m_log->push_back(m_name + ".Remove"); }
  bool IsPlaying() override { return false; }
  void LeaveAll() override {}
  RK_UINT32 ReconfigureStream(IAVStream* /*s*/, unsigned short& /*f*/) override { return 0; }
  RK_INT32 QueryInterface(const char* iid, void** out) override {
    if (std::strcmp(iid, AVPLAYER::kMediaControllerIid) != 0) return 0;
    controller.AddRef(1);
    *out = static_cast<IAVStream*>(&controller);
    return 1;
  }

  Controller controller;
  int refs = 0;
  RK_BOOL joinAnswer = 1;
  RK_BOOL leaveAnswer = 1;
  bool throws = false;

 private:
  std::string m_name;
  Log* m_log;
};

// The player: the tile's own group and the player's sync-playback group, and how often each is
// asked for.
class SyncPlayer : public video_tile_test::HostPlayer {
 public:
  SyncPlayer() : local("local", &log), shared("syncplayback", &log) {}
  IAVSyncGroup* GetSyncGroup(AVPLAYER::SYNC_GROUP_TYPE kind) override {
    if (kind != AVPLAYER::kSyncPlayback) return nullptr;
    shared.AddRef(1);
    return &shared;
  }
  IAVSyncGroup* CreateSyncGroup() override {
    ++created;
    if (!givesGroups) return nullptr;
    local.AddRef(1);
    return &local;
  }
  Log log;
  Group local;
  Group shared;
  int created = 0;
  bool givesGroups = true;
};

SyncPlayer* g_player = nullptr;
video_tile_test::HostSync* g_sync = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) IAVPlayer* VideoTileHostPlayer() { return g_player; }
extern "C" __attribute__((visibility("default"))) CVSrvSyncPlaybackPlugin* VideoTileHostSyncPlayback() {
  return g_sync;
}

namespace {

// The tile with its synchronised-playback internals in reach.
class SyncTile : public CVideoWidget {
 public:
  explicit SyncTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Cell0", Qt::WindowFlags()) {}
  using CVideoWidget::_Freeze;
  using CVideoWidget::_GetLocalSyncGroup;
  using CVideoWidget::_GetSyncGroup;
  using CVideoWidget::_RemoveStreamFromSyncGroup;
  using CVideoWidget::_UnSync;
  /// Current or not, without the tile's own reaction to becoming current (its audio and timers).
  void MakeCurrent(bool on) {
    IZtMediaWidget::SetCurrent(on);  // NOLINT(bugprone-parent-virtual-call): only the engine base's flag
  }
};

std::string WriteCatalogue(const zttest::TempDir& dir, bool withSyncPlayback) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
      "  <Plugin name=\"AVPlayer\" type=\"\" library=\"libVideoTileFakeAVPlayer.so\"/>\n";
  if (withSyncPlayback)
    xml +=
        "  <Plugin name=\"VSrvSyncPlaybackPlugin\" type=\"Utility\" "
        "library=\"libVideoTileFakeSyncPlayback.so\"/>\n";
  xml += "</GuiCatalogue>\n";
  return dir.Write(withSyncPlayback ? "with/Private/GuiCatalogue.xml" : "without/Private/GuiCatalogue.xml",
                   xml);
}

class VideoTileSyncTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static zttest::TempDir dir;
    s_with = QString::fromStdString(WriteCatalogue(dir, true));
    s_without = QString::fromStdString(WriteCatalogue(dir, false));
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    CUtility::SetRunningFlag();
  }
  void SetUp() override { Start(s_with); }
  void TearDown() override { Stop(); }

  void Start(const QString& catalogue) {
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(catalogue));
    m_player = std::make_unique<SyncPlayer>();
    m_sync = std::make_unique<video_tile_test::HostSync>();
    g_player = m_player.get();
    g_sync = m_sync.get();
    m_stream = std::make_unique<SyncStream>(&m_player->log);
    m_tile = std::make_unique<SyncTile>(&m_cell);
    CVideoWidgetTestAccess::SetStream(m_tile.get(), m_stream.get());
  }
  void Stop() {
    CVideoWidgetTestAccess::Detach(m_tile.get());
    m_tile.reset();
    EXPECT_EQ(m_stream->refs, 0) << "the tile gave its stream back";
    EXPECT_EQ(m_player->local.refs, 0) << "the tile's own group goes with the tile";
    EXPECT_EQ(m_player->shared.refs, 0) << "every use of the player's group gave it back";
    EXPECT_EQ(m_player->local.controller.refs + m_player->shared.controller.refs, 0);
    EXPECT_EQ(m_stream->params.refs + m_player->shared.controller.params.refs, 0);
    g_player = nullptr;
    g_sync = nullptr;
    CFactory::Instance()->UnloadAll();
  }
  // Synchronised playback as the plug-in runs it, at `speed`.
  void RunSyncPlayback(float speed) {
    m_tile->SetVideoMode(MODE_PLAYBACK_SYNC);
    m_sync->running = true;
    m_sync->speed = speed;
  }
  // What the player was told since the last call.
  Log Told() {
    Log log;
    log.swap(m_player->log);
    return log;
  }

  static QString s_with;
  static QString s_without;
  QFrame m_cell;
  std::unique_ptr<SyncPlayer> m_player;
  std::unique_ptr<video_tile_test::HostSync> m_sync;
  std::unique_ptr<SyncStream> m_stream;
  std::unique_ptr<SyncTile> m_tile;
};

QString VideoTileSyncTest::s_with;
QString VideoTileSyncTest::s_without;

TEST_F(VideoTileSyncTest, SharedSyncJoinsTheAudioOnlyForTheCurrentTileAtNormalSpeedOrPaused) {
  struct Case {
    bool current;
    float speed;
    int flags;
  };
  const Case cases[] = {
      {false, 1.0F, 1}, {false, 0.0F, 1}, {true, 1.0F, 3}, {true, -1.0F, 3}, {true, 0.0F, 3},
      {true, 2.0F, 1},  {true, -2.0F, 1}, {true, 0.5F, 1}, {true, 1.01F, 1},
  };
  for (const Case& c : cases) {
    m_tile->MakeCurrent(c.current);
    m_tile->MetaData().SetLastPlaySpeed(c.speed);
    EXPECT_TRUE(m_tile->Sync(1, 1));
    EXPECT_EQ(Told(), Log{"local.Join restore 1 primary 1 flags " + std::to_string(c.flags) + " sp 0"})
        << "current " << c.current << " speed " << c.speed;
    EXPECT_EQ(m_stream->params.speed, c.speed < 0 ? -c.speed : c.speed)
        << "the video's speed without its sign";
  }
  EXPECT_EQ(m_player->created, 1) << "the tile's own group is made once and kept";

  // A secondary member; a refused join puts the group back only when asked to.
  m_player->local.joinAnswer = 0;
  EXPECT_FALSE(m_tile->Sync(0, 1));
  EXPECT_EQ(Told(), (Log{"local.Join restore 1 primary 0 flags 1 sp 0", "local.RestoreState"}));
  EXPECT_FALSE(m_tile->Sync(0, 0));
  EXPECT_EQ(Told(), Log{"local.Join restore 1 primary 0 flags 1 sp 0"});
}

TEST_F(VideoTileSyncTest, SyncPlaybackJoinsThePlayersGroupAtThePlugInsSpeed) {
  struct Case {
    bool current;
    float speed;
    Log told;
    float lastSpeed;
  };
  const Case cases[] = {
      {false, 4.0F, {"syncplayback.Join restore 0 primary 1 flags 1 sp 1"}, 9.0F},
      {false, 1.0F, {"syncplayback.Join restore 0 primary 1 flags 1 sp 1"}, 9.0F},
      {true, 1.0F, {"syncplayback.Join restore 0 primary 1 flags 3 sp 1"}, 9.0F},
      // At any other speed the audio stays out, frozen, and the tile takes the common speed.
      {true, 4.0F, {"stream.Freeze 2", "syncplayback.Join restore 0 primary 1 flags 1 sp 1"}, 4.0F},
      {true, 2.0F, {"stream.Freeze 2", "syncplayback.Join restore 0 primary 1 flags 1 sp 1"}, 2.0F},
      {true, -2.0F, {"stream.Freeze 2", "syncplayback.Join restore 0 primary 1 flags 1 sp 1"}, 2.0F},
  };
  m_sync->playAllowed = false;  // no restore of the play state: only the flags and the freeze
  for (const Case& c : cases) {
    RunSyncPlayback(c.speed);
    m_tile->MakeCurrent(c.current);
    m_tile->MetaData().SetLastPlaySpeed(9.0F);
    EXPECT_TRUE(m_tile->Sync(1, 1));
    EXPECT_EQ(Told(), c.told) << "current " << c.current << " speed " << c.speed;
    EXPECT_EQ(m_tile->GetLastPlaySpeed(), c.lastSpeed);
  }
  EXPECT_EQ(m_player->created, 0) << "no group of the tile's own while synchronised playback runs";

  // A stream without audio has nothing to freeze.
  m_stream->hasAudio = false;
  EXPECT_TRUE(m_tile->Sync(1, 1));
  EXPECT_EQ(Told(), Log{"syncplayback.Join restore 0 primary 1 flags 1 sp 1"});
}

TEST_F(VideoTileSyncTest, SyncPlaybackRestoresThePlayStateOnlyWhenAllowedAndNotAlreadyWhollyIn) {
  struct Case {
    const char* what;
    bool restoreAsked;
    bool playAllowed;
    bool videoSynced;
    bool audioSynced;
    Log told;
  };
  const Case cases[] = {
      {"allowed, not in", true, true, false, false, {"syncplayback.Join restore 1 primary 0 flags 3 sp 1"}},
      {"allowed, video in", true, true, true, false, {"syncplayback.Join restore 1 primary 0 flags 3 sp 1"}},
      {"allowed, audio in only",
       true,
       true,
       false,
       true,
       {"syncplayback.Join restore 1 primary 0 flags 3 sp 1"}},
      {"wholly in", true, true, true, true, {"syncplayback.Join restore 0 primary 0 flags 3 sp 1"}},
      {"play not allowed", true, false, false, false, {"syncplayback.Join restore 0 primary 0 flags 3 sp 1"}},
      {"no restore asked: the group pauses",
       false,
       true,
       false,
       false,
       {"group.Pause 0", "syncplayback.Join restore 0 primary 0 flags 3 sp 1"}},
  };
  RunSyncPlayback(1.0F);
  m_tile->MakeCurrent(true);
  for (const Case& c : cases) {
    m_sync->playAllowed = c.playAllowed;
    m_stream->videoSynced = c.videoSynced;
    m_stream->audioSynced = c.audioSynced;
    EXPECT_TRUE(m_tile->Sync(0, c.restoreAsked ? 1 : 0));
    EXPECT_EQ(Told(), c.told) << c.what;
  }
  // A refused join with a restore puts the group back; without one it does not.
  m_player->shared.joinAnswer = 0;
  m_stream->videoSynced = m_stream->audioSynced = false;
  EXPECT_FALSE(m_tile->Sync(0, 1));
  EXPECT_EQ(Told(), (Log{"syncplayback.Join restore 1 primary 0 flags 3 sp 1", "syncplayback.RestoreState"}));
  m_sync->playAllowed = false;
  EXPECT_FALSE(m_tile->Sync(0, 1));
  EXPECT_EQ(Told(), Log{"syncplayback.Join restore 0 primary 0 flags 3 sp 1"});
}

TEST_F(VideoTileSyncTest, AtSpeedTwoTheAudioLeavesAndIsFrozen) {
  // The current tile plays its own recording at 2: its audio leaves the tile's group, frozen, and a
  // later join brings the video only.
  m_tile->MakeCurrent(true);
  m_stream->videoSynced = m_stream->audioSynced = true;
  m_tile->MetaData().SetLastPlaySpeed(2.0F);
  m_tile->_UnSync(1);
  EXPECT_EQ(Told(), Log{"local.Leave restore 1 leaving 2 frozen 2 sp 0"});
  m_stream->audioSynced = false;
  EXPECT_TRUE(m_tile->Sync(1, 1));
  EXPECT_EQ(Told(), Log{"local.Join restore 1 primary 1 flags 1 sp 0"});

  // The same in synchronised playback: the group pauses first, and the leave is the player's
  // sync-playback group's.
  RunSyncPlayback(2.0F);
  m_stream->audioSynced = true;
  m_tile->_UnSync(0);
  EXPECT_EQ(Told(), (Log{"group.Pause 0", "syncplayback.Leave restore 0 leaving 2 frozen 2 sp 1"}));
}

TEST_F(VideoTileSyncTest, LeavingNeedsSyncedAudio) {
  // Nothing, not even a pause, for a stream whose audio is not in a group.
  m_stream->videoSynced = true;
  EXPECT_FALSE(m_tile->UnSync(1));
  m_tile->_UnSync(1);
  RunSyncPlayback(1.0F);
  m_tile->_UnSync(1);
  EXPECT_TRUE(Told().empty());

  // The public form pauses, then both pipelines leave and none is frozen.
  m_tile->SetVideoMode(MODE_PLAYBACK);
  m_stream->audioSynced = true;
  EXPECT_TRUE(m_tile->UnSync(1));
  EXPECT_EQ(Told(), (Log{"group.Pause 0", "local.Leave restore 1 leaving 3 frozen 0 sp 0"}));
  // A refused leave of the audio puts the group back when asked to.
  m_player->local.leaveAnswer = 0;
  m_tile->_UnSync(1);
  EXPECT_EQ(Told(), (Log{"local.Leave restore 1 leaving 2 frozen 2 sp 0", "local.RestoreState"}));
  m_tile->_UnSync(0);
  EXPECT_EQ(Told(), Log{"local.Leave restore 0 leaving 2 frozen 2 sp 0"});

  // The public form lets the group's failure through; the inner one swallows it.
  m_player->local.throws = true;
  EXPECT_THROW(m_tile->UnSync(1), CRkException);
  EXPECT_NO_THROW(m_tile->_UnSync(1));
  EXPECT_FALSE(m_tile->Sync(1, 1));
}

TEST_F(VideoTileSyncTest, FreezeLeavesTheGroupOrFreezesTheStreamItself) {
  // In no group and no synchronised playback: the stream's own freeze.
  m_tile->_Freeze(3, 1);
  EXPECT_EQ(Told(), Log{"stream.Freeze 3"});
  // In a group: the named pipelines leave with both frozen. The group is not stopped first: the
  // player's stop would end the pipelines of every member, this one's included, for good.
  m_stream->videoSynced = true;
  m_tile->_Freeze(3, 1);
  EXPECT_EQ(Told(), (Log{"local.Leave restore 0 leaving 1 frozen 3 sp 0"}));
  // Synchronised playback counts as a group even before the stream is in.
  m_stream->videoSynced = false;
  RunSyncPlayback(1.0F);
  m_tile->_Freeze(2, 3);
  EXPECT_EQ(Told(), (Log{"syncplayback.Leave restore 0 leaving 3 frozen 3 sp 0"}));
  // The stop path's removal from the sync-playback collection, only while it runs.
  m_tile->_RemoveStreamFromSyncGroup();
  EXPECT_EQ(Told(), Log{"syncplayback.Remove"});
  m_sync->running = false;
  m_tile->_RemoveStreamFromSyncGroup();
  EXPECT_TRUE(Told().empty());
}

TEST_F(VideoTileSyncTest, WithoutAGroupTheTileDoesNothing) {
  m_player->givesGroups = false;
  EXPECT_EQ(m_tile->_GetSyncGroup(), nullptr);
  try {
    m_tile->_GetLocalSyncGroup();
    ADD_FAILURE() << "no group is a failure of the tile's own";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -9);
  }
  m_stream->videoSynced = m_stream->audioSynced = true;
  EXPECT_FALSE(m_tile->Sync(1, 1));
  EXPECT_FALSE(m_tile->UnSync(1));
  m_tile->_UnSync(1);
  m_tile->_Freeze(3, 3);
  EXPECT_TRUE(Told().empty()) << "no freeze of its own either: the stream is a group's";
}

TEST_F(VideoTileSyncTest, RestoringThePlayStateFollowsTheGroupsLastCommand) {
  Controller& controller = m_player->shared.controller;
  struct Case {
    float speed;
    AVPLAYER::PLAY_DIRECTION direction;
    Log told;
  };
  const Case cases[] = {
      {0.0F, AVPLAYER::kForward, {"group.RepaintLastFrame"}},
      {0.0F, AVPLAYER::kReverse, {"group.RepaintLastFrame"}},
      {4.0F, AVPLAYER::kReverse, {"group.Reverse 4 at 1000"}},
      {2.0F, AVPLAYER::kForward, {"group.Play 2 at 1000"}},
      {2.0F, AVPLAYER::kFrameForward, {}},
      {2.0F, AVPLAYER::kFrameReverse, {}},
  };
  RunSyncPlayback(1.0F);
  m_tile->MakeCurrent(true);
  for (const Case& c : cases) {
    controller.params.speed = c.speed;
    controller.params.direction = c.direction;
    m_tile->RestoreSyncPlayState();
    EXPECT_EQ(Told(), c.told) << c.speed << " " << c.direction;
  }
  // Only the current tile, and only in synchronised playback.
  controller.params.speed = 1.0F;
  controller.params.direction = AVPLAYER::kForward;
  m_tile->MakeCurrent(false);
  m_tile->RestoreSyncPlayState();
  m_tile->MakeCurrent(true);
  m_sync->running = false;
  m_tile->RestoreSyncPlayState();
  EXPECT_TRUE(Told().empty());
}

TEST_F(VideoTileSyncTest, ThePlugInsAnswersOnlyInSyncPlaybackModeWhileItRuns) {
  struct Case {
    const char* what;
    VIDEO_MODE mode;
    bool running;
    bool synchronised;
  };
  const Case cases[] = {
      {"running, sync-playback mode", MODE_PLAYBACK_SYNC, true, true},
      {"not running", MODE_PLAYBACK_SYNC, false, false},
      {"another mode", MODE_PLAYBACK, true, false},
      {"live", MODE_LIVE, true, false},
  };
  m_sync->connectAllowed = false;
  m_sync->playAllowed = false;
  m_sync->speed = 4.0F;
  for (const Case& c : cases) {
    m_tile->SetVideoMode(c.mode);
    m_sync->running = c.running;
    EXPECT_EQ(m_tile->IsSyncPlaybackRunning(), c.synchronised) << c.what;
    EXPECT_EQ(m_tile->IsSyncPlaybackConnectAllowed(), !c.synchronised) << c.what;
    EXPECT_EQ(m_tile->IsSyncPlaybackPlayAllowed(), !c.synchronised) << c.what;
    EXPECT_EQ(m_tile->GetSyncPlaybackSpeed(), c.synchronised ? 4.0F : 1.0F) << c.what;
    EXPECT_EQ(m_tile->StartSyncPlaybackStream(), c.synchronised) << c.what;
  }
  EXPECT_EQ(m_sync->record.streamStarts, 1);
  EXPECT_EQ(m_sync->record.lastStreamTile.data(), m_tile.get()) << "the plug-in is given the tile's widget";

  // While the I-frame-only setting changes, the tile may reconnect whatever the plug-in says.
  m_tile->SetVideoMode(MODE_PLAYBACK_SYNC);
  m_sync->running = true;
  CVideoWidgetTestAccess::SetUpdatingIFrameOnly(m_tile.get(), true);
  EXPECT_TRUE(m_tile->IsSyncPlaybackConnectAllowed());
  EXPECT_FALSE(m_tile->IsSyncPlaybackPlayAllowed());
  CVideoWidgetTestAccess::SetUpdatingIFrameOnly(m_tile.get(), false);
  m_sync->connectAllowed = true;
  m_sync->playAllowed = true;
  EXPECT_TRUE(m_tile->IsSyncPlaybackConnectAllowed());
  EXPECT_TRUE(m_tile->IsSyncPlaybackPlayAllowed());
}

TEST_F(VideoTileSyncTest, ThePlugInsCommands) {
  // Stop and init reach the plug-in in sync-playback mode only, running or not.
  m_sync->running = false;
  m_tile->SetVideoMode(MODE_PLAYBACK);
  m_tile->InitSyncPlayback();
  m_tile->StopSyncPlayback(true);
  EXPECT_EQ(m_sync->record.stops, 0);
  m_tile->SetVideoMode(MODE_PLAYBACK_SYNC);
  m_tile->InitSyncPlayback();
  EXPECT_EQ(m_sync->record.stops, 1);
  EXPECT_FALSE(m_sync->record.lastRestart);
  m_tile->SetSyncSyncPlaybackInProgress(true);
  m_tile->StopSyncPlayback(true);
  EXPECT_EQ(m_sync->record.stops, 2);
  EXPECT_TRUE(m_sync->record.lastRestart);
  EXPECT_FALSE(m_tile->IsSyncSyncPlaybackInProgress());

  // During an I-frame-only change the stop does nothing at all.
  m_tile->SetSyncSyncPlaybackInProgress(true);
  CVideoWidgetTestAccess::SetUpdatingIFrameOnly(m_tile.get(), true);
  m_tile->StopSyncPlayback(false);
  EXPECT_EQ(m_sync->record.stops, 2);
  EXPECT_TRUE(m_tile->IsSyncSyncPlaybackInProgress());
  CVideoWidgetTestAccess::SetUpdatingIFrameOnly(m_tile.get(), false);

  // The timer starts while the plug-in runs, whatever the tile's mode.
  m_tile->StartSyncPlaybackTimer();
  EXPECT_EQ(m_sync->record.timerStarts, 0) << "not running";
  m_sync->running = true;
  m_tile->SetVideoMode(MODE_LIVE);
  m_tile->StartSyncPlaybackTimer();
  EXPECT_EQ(m_sync->record.timerStarts, 1);
  EXPECT_EQ(m_sync->record.lastTimerMsec, 1000);
  EXPECT_TRUE(Told().empty()) << "the player is not involved";
}

TEST_F(VideoTileSyncTest, WithoutThePlugInASyncPlaybackTileConnectsPlaysAtNormalSpeedAndSyncsOnItsOwn) {
  Stop();
  Start(s_without);
  m_tile->SetVideoMode(MODE_PLAYBACK_SYNC);
  m_sync->running = true;  // the host would say so, but no plug-in of that name is catalogued
  EXPECT_FALSE(m_tile->IsSyncPlaybackRunning());
  EXPECT_TRUE(m_tile->IsSyncPlaybackConnectAllowed());
  EXPECT_TRUE(m_tile->IsSyncPlaybackPlayAllowed());
  EXPECT_EQ(m_tile->GetSyncPlaybackSpeed(), 1.0F);
  EXPECT_FALSE(m_tile->StartSyncPlaybackStream());
  m_tile->InitSyncPlayback();
  m_tile->StopSyncPlayback(true);
  m_tile->StartSyncPlaybackTimer();
  EXPECT_EQ(m_sync->record.stops + m_sync->record.streamStarts + m_sync->record.timerStarts, 0);

  m_tile->MakeCurrent(true);
  m_tile->MetaData().SetLastPlaySpeed(1.0F);
  EXPECT_TRUE(m_tile->Sync(1, 1));
  EXPECT_EQ(Told(), Log{"local.Join restore 1 primary 1 flags 3 sp 0"})
      << "the tile's own group, as shared sync";
}

}  // namespace
