// VideoTileConnectionTest.cpp: how a tile starts its stream: the query or the direct connect by
// mode, the stream preferences it records, and the wait for its audio.
#include "VideoWidget.h"

#include "VideoQualityFields.h"
#include "VideoTileFakes.h"
#include "VideoWidgetAsync.h"

#include "System/Utility.h"

#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the connect and answers the sync-playback and audio questions as told.
class StreamTile : public CVideoWidget {
 public:
  explicit StreamTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Cell0", Qt::WindowFlags()) {}

  bool ConnectToDevice() override {
    ++connects;
    return true;
  }
  bool IsSyncPlaybackConnectAllowed() override { return connectAllowed; }
  bool IsSyncPlaybackRunning() override { return syncRunning; }
  // Connecting for the first `connectingReads` reads, then connected.
  bool IsAudioConnecting() override { return reads++ < connectingReads; }

  int connects = 0;
  bool connectAllowed = true;
  bool syncRunning = false;
  int connectingReads = 0;
  int reads = 0;
};

class VideoTileConnectionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    CUtility::SetRunningFlag();
  }
  void SetUp() override { m_tile = std::make_unique<StreamTile>(&m_cell); }
  void TearDown() override { m_tile.reset(); }

  QFrame m_cell;
  std::unique_ptr<StreamTile> m_tile;
};

TEST_F(VideoTileConnectionTest, LiveAndUnsyncedSyncModeQueryPlaybackConnectsWhenAllowed) {
  struct Case {
    bool playback;
    VIDEO_MODE mode;
    bool syncRunning;
    bool allowed;
    int connects;
  };
  const Case cases[] = {
      {false, MODE_LIVE, false, true, 0},           // live: the stream query
      {false, MODE_PLAYBACK_SYNC, false, true, 0},  // sync playback not running: the query too
      {false, MODE_PLAYBACK_SYNC, true, true, 1},   // running: straight to the connect
      {true, MODE_LIVE, false, true, 1},            // recorded playback
      {true, MODE_LIVE, false, false, 0},           // not allowed now
  };
  for (const Case& c : cases) {
    StreamTile tile(&m_cell);
    tile.MetaData().SetPlaybackMode(c.playback);
    tile.SetVideoMode(c.mode);
    tile.syncRunning = c.syncRunning;
    tile.connectAllowed = c.allowed;
    tile.GetOverlays()->HideConnectingMsg();
    EXPECT_TRUE(tile.InitNetVideo(nullptr));
    EXPECT_EQ(tile.connects, c.connects) << "playback " << c.playback << " mode " << c.mode;
    EXPECT_TRUE(tile.GetOverlays()->IsConnectingMsgShown());
    EXPECT_EQ(tile.GetOverlays()->GetConnectingMsg(), tile.ConnectingMsg());
    EXPECT_TRUE(tile.GetOverlays()->GetConnectingBriefMsg().isEmpty());
  }
}

TEST_F(VideoTileConnectionTest, InitNetVideoHandsTheTileTransactionNumberToItsSink) {
  ASSERT_NE(m_tile->AsyncHandler(), nullptr);
  EXPECT_EQ(m_tile->AsyncHandler()->GetAsyncId(), 0U);
  m_tile->InitNetVideo(nullptr);
  EXPECT_EQ(m_tile->AsyncHandler()->GetAsyncId(), m_tile->AsyncId());
}

// A plug-in under the stream control or the video output agent's name that is not the agent is
// given back and taken as missing: the tile holds neither agent and asks nothing of the plug-in.
TEST_F(VideoTileConnectionTest, APluginOfAnotherClassUnderAnAgentNameIsGivenBack) {
  for (const char* name : {"GuiStreamControlAg", "GuiVideoOutputAg"}) {
    SCOPED_TRACE(name);
    StreamTile tile(&m_cell);
    tile_test::ForeignPlugin foreign(name);
    EXPECT_TRUE(tile.InitNetVideo(nullptr));
    EXPECT_EQ(foreign.handedOut, 1);
    EXPECT_EQ(foreign.RefCnt(), 1) << "the plug-in handed out was given back";
    EXPECT_FALSE(CVideoWidgetTestAccess::HoldsAgents(&tile));
  }
}

TEST_F(VideoTileConnectionTest, StreamPreferences) {
  using namespace VideoTileQuality;
  m_tile->InitStreamPreferences(true, true, 4);
  struct Want {
    const char* format;
    int size;
  };
  const Want high[] = {{"H.264", VS_CUSTOM}, {"", VS_FOURCIF}, {"", VS_TWOCIF}, {"", VS_CIF}};
  int i = 0;
  for (const Want& w : high) {
    const CZtVideoQuality* q = m_tile->GetPrefVideoQualityAt(i++);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->GetFormat(), QString::fromLatin1(w.format));
    EXPECT_EQ(MaxSizeCode(*q), w.size);
    EXPECT_EQ(MaxFrameRate(*q), 30);
    EXPECT_EQ(IFrameMode(*q), 1);
    EXPECT_EQ(SecsPerIFrame(*q), 4);
  }
  EXPECT_EQ(m_tile->GetPrefVideoQualityAt(4), nullptr);

  // A second call replaces the list.
  m_tile->InitStreamPreferences(false, false, 0);
  const int low[] = {VS_CIF, VS_TWOCIF, VS_FOURCIF};
  i = 0;
  for (int size : low) {
    const CZtVideoQuality* q = m_tile->GetPrefVideoQualityAt(i++);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->GetFormat().isEmpty());
    EXPECT_EQ(MaxSizeCode(*q), size);
    EXPECT_EQ(MaxFrameRate(*q), 30);
    EXPECT_EQ(IFrameMode(*q), 0);
  }
  EXPECT_EQ(m_tile->GetPrefVideoQualityAt(3), nullptr);
}

TEST_F(VideoTileConnectionTest, WaitingForTheAudio) {
  struct Case {
    int timeout;
    int connectingReads;
    int result;
  };
  const Case cases[] = {
      {250, 0, 0},                         // connected at once
      {250, 1000, 400},                    // still connecting after three polls
      {250, 3, 300},                       // connected at the third poll, within the limit
      {250, 2, 200},    {300, 1000, 400},  // exactly three polls
      {301, 1000, 500},                    // a partial step counts as a poll
      {0, 1000, 0},                        // no wait asked
      {-5, 1000, 0},
  };
  for (const Case& c : cases) {
    m_tile->reads = 0;
    m_tile->connectingReads = c.connectingReads;
    EXPECT_EQ(m_tile->WaitForAudioToConnect(c.timeout), c.result)
        << "timeout " << c.timeout << " connecting for " << c.connectingReads << " reads";
  }
}

TEST_F(VideoTileConnectionTest, WithoutAStreamAReconfigurationKeepsItsFlagsForLater) {
  m_tile->SetReconfigureFlags(0x0005);
  m_tile->ReconfigureSlot();
  EXPECT_EQ(m_tile->ReconfigureFlags(), 0x0005) << "nothing to rebuild yet: no bits added, none cleared";
}

TEST_F(VideoTileConnectionTest, PlaybackIsNotPreparedWithoutADevice) {
  EXPECT_FALSE(m_tile->PreparePlayback());
}

}  // namespace
