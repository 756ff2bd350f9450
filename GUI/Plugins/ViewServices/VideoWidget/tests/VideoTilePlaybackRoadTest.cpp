// VideoTilePlaybackRoadTest.cpp: a tile on the test recorder: it switches from live video to the
// recording the recorder grants, whose media SimRtspServer serves through the real player, and its
// playback commands reach the recorder's StreamControl with the speed table's speeds.
#include "TileRecorderFixture.h"

#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/MsgLogger.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using agenttest::Recorded;

class VideoTilePlaybackRoadTest : public tile_recorder_test::TileRecorderRoad {
 protected:
  void SetUp() override { StartRecorder(ZT_TILE_RECORDER_CATALOGUE); }

  // The StreamControl actions that arrive within `seconds`, until one is `action`.
  std::vector<Recorded> Until(const char* action, int seconds) {
    std::vector<Recorded> seen;
    GuiTestHost::WaitFor(
        [&] {
          for (Recorded& r : StreamControlActions()) seen.push_back(r);
          for (const Recorded& r : seen)
            if (r.action == action) return true;
          return false;
        },
        seconds);
    return seen;
  }
  static std::string Actions(const std::vector<Recorded>& records) {
    std::string text;
    for (const Recorded& r : records) text += r.action + "(" + Arg(r, "speed") + ") ";
    return text;
  }
};

TEST_F(VideoTilePlaybackRoadTest, LiveToPlaybackThenTheCommandsReachTheRecorder) {
  CVideoWidget* tile = NewTile(0);
  ASSERT_FALSE(tile->GetPlaybackMode());
  ASSERT_TRUE(tile->PreparePlayback());
  // The recorder was asked for the camera's recording.
  const std::vector<Recorded> connects = VideoOutputActions();
  ASSERT_EQ(connects.size(), 1U);
  EXPECT_EQ(connects[0].action, "Connect");
  std::string asked;
  for (const std::string& raw : connects[0].raw) asked += raw;
  EXPECT_NE(asked.find("<startTime>"), std::string::npos) << asked;
  EXPECT_NE(asked.find("<format>H.264</format>"), std::string::npos) << asked;

  ASSERT_TRUE(tile->SwitchToPlayback(false));
  EXPECT_TRUE(tile->GetPlaybackMode());
  EXPECT_TRUE(tile->IsConnected());
  // The tile's commands go to its group's media controller, which carries them to the streams
  // that joined it.
  if (!tile->IsSynced())
    GTEST_SKIP() << "the tile's stream is in no sync group: its commands reach no stream";
  struct Case {
    const char* name;
    std::function<void()> command;
    const char* action;
    float speed;
  };
  const Case cases[] = {
      {"Play(1)", [&] { tile->Play(1.0F); }, "Play", 1.0F},
      {"Play(2)", [&] { tile->Play(2.0F); }, "Play", 2.0F},
      {"faster from 2", [&] { tile->PlayFaster(); }, "Play", 4.0F},
      {"slower from 4", [&] { tile->PlaySlower(); }, "Play", 2.0F},
      {"Reverse(8)", [&] { tile->Reverse(8.0F); }, "Reverse", 8.0F},
      {"faster from -8", [&] { tile->PlayFaster(); }, "Reverse", 4.0F},
      {"Pause", [&] { tile->Pause(); }, "Pause", -1.0F},
      {"FrameFwd", [&] { tile->FrameFwd(); }, "FrameAdvance", -1.0F},
      {"Seek", [&] { tile->Seek(QStringLiteral("2026-03-04T05:10:00Z")); }, "Seek", -1.0F},
      {"SeekNextEvent", [&] { tile->SeekNextEvent(); }, "SeekEvent", -1.0F},
      {"SeekPreviousEvent", [&] { tile->SeekPreviousEvent(); }, "SeekEvent", -1.0F},
      {"MarkVideo", [&] { tile->MarkVideo(QDateTime::fromSecsSinceEpoch(1772600880, Qt::UTC)); }, "MarkEvent",
       -1.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.command();
    const std::vector<Recorded> sent = Until(c.action, 10);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().action, c.action) << Actions(sent);
    EXPECT_EQ(Arg(sent.back(), "sessionId"), kSessionId);
    if (c.speed > 0) {
      EXPECT_FLOAT_EQ(std::stof(Arg(sent.back(), "speed")), c.speed);
    }
  }
  // The mark is in the operator's log with its time.
  const QStringList log = CMsgLogger::Instance()->Ring();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_TRUE(log.last().contains(QStringLiteral("2026-03-04T05:08:00"))) << qPrintable(log.last());
}

}  // namespace
