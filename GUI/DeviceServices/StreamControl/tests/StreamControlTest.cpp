// StreamControlTest.cpp: the stream control service on the real main window: each control action's
// event for the monitor's active tile and what the tile is asked, the monitor its service id names,
// the refusals, the stream parameters and the frame time.
#include "ConsoleServiceBench.h"

#include "System/AVPlayerEvents.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace consoletest;  // NOLINT(google-build-using-namespace)
using Event = CRemoteUiMonitor;

constexpr const char* kUrn = "urn:schemas-varno-com:service:StreamControl:1";
const std::string kIdPrefix = "urn:varno-com:serviceId:";

class StreamControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(ConsoleBench::Load());
    // The active tile of monitor 1 (in a 2x2 layout) is its third; only it plays back, so a play
    // that reaches another tile is not reported.
    ASSERT_TRUE(ConsoleBench::View()->SetMonitorLayout(0, 2, false));
    ASSERT_TRUE(ConsoleBench::View()->SetActiveChannel(0, 2, true, false));
    ConsoleBench::Tile(0, 2)->setProperty("playback", true);
    service = ConsoleBench::LoadService(kUrn, kIdPrefix + "StreamControl-1");
    ASSERT_NE(service, nullptr);
    ConsoleBench::Recorder().Take();
    TileCalls();
  }
  void TearDown() override {
    if (service != nullptr) service->Release(-1);
    if (ConsoleBench::View() != nullptr) ConsoleBench::Tile(0, 2)->setProperty("playback", false);
  }
  /// The devices are listed: the main window carries remote actions out from now on.
  static void DevicesLoaded() { CUtility::SetDevicesLoadedFlag(); }

  ZentorrService* service = nullptr;
};

TEST_F(StreamControlTest, EachControlActionPostsItsEventForTheActiveTileAndAnswersEmpty) {
  DevicesLoaded();
  const struct {
    const char* action;
    zttest::ServiceRequest::Arguments arguments;
    int event;
    std::function<void(const Seen&)> check;
    std::vector<std::string> calls;
  } kCases[] = {
      {"FrameReverse", {{"sessionId", "s-1"}}, Event::ZT_REMOTEUI_FRAMEREV, nullptr, {"tile:FrameRev"}},
      // Fractions and signs pass as float; text that is no number is speed 0.
      {"Play",
       {{"sessionId", "s-1"}, {"speed", "2.5"}, {"maxBytes", "100"}},
       Event::ZT_REMOTEUI_PLAY,
       [](const Seen& s) { EXPECT_FLOAT_EQ(s.playSpeed, 2.5F); },
       {"tile:Play 2.5"}},
      {"Play",
       {{"speed", "0.25"}},
       Event::ZT_REMOTEUI_PLAY,
       [](const Seen& s) { EXPECT_FLOAT_EQ(s.playSpeed, 0.25F); },
       {"tile:Play 0.25"}},
      {"Play",
       {{"speed", "fast"}},
       Event::ZT_REMOTEUI_PLAY,
       [](const Seen& s) { EXPECT_FLOAT_EQ(s.playSpeed, 0.0F); },
       {"tile:Play 0"}},
      // A session that no tile carries still pauses the active tile.
      {"Pause", {{"sessionId", "nobody"}}, Event::ZT_REMOTEUI_PAUSE, nullptr, {"tile:Pause 0"}},
      {"Reverse",
       {{"speed", "-1"}},
       Event::ZT_REMOTEUI_REVERSE,
       [](const Seen& s) { EXPECT_FLOAT_EQ(s.reverseSpeed, -1.0F); },
       {"tile:Reverse -1"}},
      {"Reverse",
       {{"speed", "-0.5"}, {"maxBytes", "x"}},
       Event::ZT_REMOTEUI_REVERSE,
       [](const Seen& s) { EXPECT_FLOAT_EQ(s.reverseSpeed, -0.5F); },
       {"tile:Reverse -0.5"}},
      // The time passes as received, a time or not.
      {"Seek",
       {{"startTime", "2026-12-20T01:00:00"}},
       Event::ZT_REMOTEUI_SEEK,
       [](const Seen& s) { EXPECT_EQ(s.seekTime, QStringLiteral("2026-12-20T01:00:00")); },
       {"tile:SeekAndPlay 2026-12-20T01:00:00"}},
      {"Seek",
       {{"startTime", "yesterday"}},
       Event::ZT_REMOTEUI_SEEK,
       [](const Seen& s) { EXPECT_EQ(s.seekTime, QStringLiteral("yesterday")); },
       {"tile:SeekAndPlay yesterday"}},
      // "next" is an integer: any non-zero one is the next event; "12abc" reads as 12.
      {"SeekEvent",
       {{"next", "1"}},
       Event::ZT_REMOTEUI_SEEKEVENT,
       [](const Seen& s) { EXPECT_TRUE(s.next); },
       {"tile:SeekNextEvent"}},
      {"SeekEvent",
       {{"next", "-3"}},
       Event::ZT_REMOTEUI_SEEKEVENT,
       [](const Seen& s) { EXPECT_TRUE(s.next); },
       {"tile:SeekNextEvent"}},
      {"SeekEvent",
       {{"next", "12abc"}},
       Event::ZT_REMOTEUI_SEEKEVENT,
       [](const Seen& s) { EXPECT_TRUE(s.next); },
       {"tile:SeekNextEvent"}},
      {"SeekEvent",
       {{"next", "0"}},
       Event::ZT_REMOTEUI_SEEKEVENT,
       [](const Seen& s) { EXPECT_FALSE(s.next); },
       {"tile:SeekPreviousEvent"}},
      {"SeekEvent",
       {{"next", "true"}},
       Event::ZT_REMOTEUI_SEEKEVENT,
       [](const Seen& s) { EXPECT_FALSE(s.next); },
       {"tile:SeekPreviousEvent"}},
      {"SeekEvent",
       {},
       Event::ZT_REMOTEUI_SEEKEVENT,
       [](const Seen& s) { EXPECT_FALSE(s.next); },
       {"tile:SeekPreviousEvent"}},
      {"FrameAdvance", {}, Event::ZT_REMOTEUI_FRAMEFWD, nullptr, {"tile:FrameFwd"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.action) + (c.arguments.empty() ? "" : " " + c.arguments.back().second));
    auto reply = Call(service, c.action, c.arguments, "remote-1", "ucn-7");
    EXPECT_EQ(reply->ErrorCode(), 0);
    EXPECT_TRUE(reply->HasResponse());
    EXPECT_EQ(reply->ResponseName(), std::string(c.action) + "Response");
    EXPECT_EQ(reply->ResponseNamespace(), kUrn);
    EXPECT_TRUE(reply->ResponseArgumentNames().empty());
    const std::vector<Seen> seen = ConsoleBench::Recorder().Take();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].action, c.event);
    EXPECT_EQ(seen[0].board, 0);
    EXPECT_EQ(seen[0].channel, 2);
    EXPECT_FALSE(seen[0].focus);
    EXPECT_EQ(seen[0].userId, QStringLiteral("remote-1"));
    EXPECT_EQ(seen[0].ucn, QStringLiteral("ucn-7"));
    if (c.check) c.check(seen[0]);
    EXPECT_EQ(TileCalls(), c.calls);
  }
}

TEST_F(StreamControlTest, TheServiceIdNamesTheMonitorAndAnUnknownMonitorOrActionIsRefused) {
  DevicesLoaded();
  int secondChannel = -1;
  const bool twoBoards = ConsoleBench::View()->GetActiveChannel(1, secondChannel);
  const struct {
    std::string id;
    const char* action;
    int board;  // -1: refused, nothing posted
  } kCases[] = {
      {kIdPrefix + "StreamControl-1", "Pause", 0},
      {kIdPrefix + "StreamControl-2", "Pause", twoBoards ? 1 : -1},
      {kIdPrefix + "StreamControl-3", "Pause", -1},
      {kIdPrefix + "StreamControl-0", "Pause", -1},
      {kIdPrefix + "StreamControl", "Pause", -1},
      {kIdPrefix + "VideoInput-1", "Pause", -1},
      // Names are compared exactly.
      {kIdPrefix + "StreamControl-1", "pause", -1},
      {kIdPrefix + "StreamControl-1", "PLAY", -1},
      {kIdPrefix + "StreamControl-1", "Stop", -1},
      {kIdPrefix + "StreamControl-1", "GetStreamTimes", -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id + " " + c.action);
    service->SetServiceID(c.id.c_str());
    auto reply = Call(service, c.action);
    const std::vector<Seen> seen = ConsoleBench::Recorder().Take();
    if (c.board < 0) {
      EXPECT_TRUE(Refused(*reply));
      EXPECT_TRUE(seen.empty());
      continue;
    }
    EXPECT_EQ(reply->ErrorCode(), 0);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].board, c.board);
    EXPECT_EQ(seen[0].channel, c.board == 0 ? 2 : secondChannel);
  }
}

TEST_F(StreamControlTest, AnEventTheMainWindowDropsIsRefused) {
  // The device list is not loaded yet: the main window carries nothing out.
  auto reply = Call(service, "Pause");
  EXPECT_TRUE(Refused(*reply));
  EXPECT_EQ(ConsoleBench::Recorder().Take().size(), 1U);
  EXPECT_TRUE(TileCalls().empty());
}

TEST_F(StreamControlTest, StreamParametersAreAnEmptyTextWithoutTerminator) {
  auto reply = Call(service, "GetStreamParameters", {{"sessionId", "s-1"}});
  EXPECT_EQ(reply->ErrorCode(), 0);
  EXPECT_EQ(reply->ResponseArgumentNames(), std::vector<std::string>{"streamParameters"});
  EXPECT_EQ(reply->Response("streamParameters").size(), 0U);
  EXPECT_TRUE(ConsoleBench::Recorder().Take().empty());
}

TEST_F(StreamControlTest, StreamTimeIsTheActiveTilesFrameTimeWithoutZone) {
  auto time = [&] {
    auto reply = Call(service, "GetStreamTime");
    EXPECT_EQ(reply->ErrorCode(), 0);
    EXPECT_EQ(reply->ResponseArgumentNames(), std::vector<std::string>{"timeStamp"});
    return reply->Response("timeStamp");
  };
  // No frame shown yet.
  EXPECT_EQ(time(), "");
  // A frame of the active tile's stream: 2030-01-01 00:00:00 UTC, two hours west.
  CVideoWidget* tile = ConsoleBench::Tile(0, 2);
  tile->MetaData().SetConnected(true);
  GUIMPFDateTime frame(TIME_INFO{1893456000LL, 0, 120, 0});
  QCoreApplication::sendEvent(tile, &frame);
  tile->MetaData().SetConnected(false);
  EXPECT_EQ(time(), "2030-01-01T00:00:00");
  // Another tile's frame time is not the active one's.
  ASSERT_TRUE(ConsoleBench::View()->SetActiveChannel(0, 1, true, false));
  EXPECT_EQ(time(), "");
}

}  // namespace
