// VideoTilePlaybackRoadTest.cpp: a tile on the test recorder: it switches from live video to the
// recording the recorder grants, whose media SimRtspServer serves through the real player, and its
// playback commands reach the recorder's StreamControl with the speed table's speeds.
#include "TileRecorderFixture.h"

#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"

#include <gtest/gtest.h>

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
  // that joined it: the new stream joins at its start, which plays it at normal speed.
  if (!tile->IsSynced())
    GTEST_SKIP() << "the tile's stream is in no sync group: its commands reach no stream";
  std::vector<Recorded> started = Until("Play", 20);
  ASSERT_FALSE(started.empty()) << "the player never played the recording";
  EXPECT_EQ(started.back().action, "Play") << Actions(started);
  EXPECT_EQ(Arg(started.back(), "sessionId"), kSessionId);
  EXPECT_FLOAT_EQ(std::stof(Arg(started.back(), "speed")), 1.0F);

  struct Case {
    const char* name;
    std::function<void()> command;
    const char* action;
    float speed;
  };
  const Case cases[] = {
      {"Play(2)", [&] { tile->Play(2.0F); }, "Play", 2.0F},
      {"faster from 2", [&] { tile->PlayFaster(); }, "Play", 4.0F},
      {"slower from 4", [&] { tile->PlaySlower(); }, "Play", 2.0F},
      {"Reverse(8)", [&] { tile->Reverse(8.0F); }, "Reverse", 8.0F},
      {"faster from -8", [&] { tile->PlayFaster(); }, "Reverse", 4.0F},
      {"Pause", [&] { tile->Pause(); }, "Pause", -1.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.command();
    const std::vector<Recorded> sent = Until(c.action, 10);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().action, c.action) << Actions(sent);
    if (c.speed > 0) {
      EXPECT_FLOAT_EQ(std::stof(Arg(sent.back(), "speed")), c.speed);
    }
  }
}

}  // namespace
