// VideoAnalyticsAgentNetworkTest.cpp: the video analytics agent against the bench's scripted analytics
// service: every action both ways, its arguments and time-outs, and the strict read of the active profile.
#include "System/VideoAnalyticsAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/DeviceAgent.h"
#include "System/StringList.h"
#include "System/ZentorrFactory.h"
#include "VideoSink.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// The bench with its device agent and the analytics agent the device
/// agent loaded, configured and started; its control point records the
/// sends.
class AnalyticsNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kAnalyticsType);
    ASSERT_NE(service.ptr, nullptr);
    agent = static_cast<VideoAnalyticsAgent*>(service.ptr);
    recorder.ptr = new RecordingControlPoint(bench.ControlPoint());
    agent->SetControlPoint(recorder.ptr);
    agent->SetUserID("op-1");
    agent->SetControlAsync(sink.ptr);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  Held<RecordingControlPoint> recorder{nullptr};
  VideoAnalyticsAgent* agent = nullptr;
  Held<VideoSink> sink{new VideoSink()};
};

struct Case {
  const char* action;
  std::function<std::string(VideoAnalyticsAgent*)> sync;
  std::function<void(VideoAnalyticsAgent*)> async;
  Arguments sent;
  Arguments reply;
  std::string out;
  const char* heard;
  int timeout;
};

}  // namespace

TEST_F(AnalyticsNetworkTest, EveryActionGoesBothWaysWithItsArgumentsAndTimeOut) {
  Held<AlgorithmConfig> config(NewAnalyticsValue<AlgorithmConfig>());
  config->SetModeId("vmd");
  Held<AlgorithmConfig> read(NewAnalyticsValue<AlgorithmConfig>());
  Held<AlgorithmModes> modes(NewAnalyticsValue<AlgorithmModes>());
  modes->AddMode("vmd", "vmd.ui", "Motion", "http://127.0.0.1/vmd");
  Held<AlgorithmModes> readModes(NewAnalyticsValue<AlgorithmModes>());
  Held<AlgorithmProfileList> list(NewAnalyticsValue<AlgorithmProfileList>());
  Held<StringList> urls(NewAnalyticsValue<StringList>());
  urls->Push("http://127.0.0.1/a.pkg");
  urls->Push("http://127.0.0.1/b.pkg");
  typedef VideoAnalyticsAgent A;
  const auto plain = [](const char* action, void (A::*s)(), void (A::*a)(), const char* heard) {
    return Case{action,
                [s](A* x) {
                  (x->*s)();
                  return std::string();
                },
                [a](A* x) { (x->*a)(); },
                {},
                {},
                "",
                heard,
                15};
  };
  const auto numbered = [](const char* action, void (A::*s)(int), void (A::*a)(int), int id,
                           const char* heard) {
    return Case{action,
                [s, id](A* x) {
                  (x->*s)(id);
                  return std::string();
                },
                [a, id](A* x) { (x->*a)(id); },
                {{"id", std::to_string(id)}},
                {},
                "",
                heard,
                15};
  };
  const std::vector<Case> rows = {
      {"GetProfile",
       [&](A* x) {
         x->GetProfileSync(7, *read.ptr);
         return ModeOf(read.ptr);
       },
       [](A* x) { x->GetProfileAsync(7); },
       {{"id", "7"}},
       {{"config", "<analyticConfig type=\"trip\"/>"}},
       "trip",
       "OnGetProfileAsync trip",
       15},
      {"GetActiveProfile",
       [](A* x) {
         int id = 0;
         x->GetActiveProfileSync(id);
         return std::to_string(id);
       },
       [](A* x) { x->GetActiveProfileAsync(); },
       {},
       {{"id", "-4"}},
       "-4",
       "OnGetActiveProfileAsync -4",
       15},
      {"SetProfile",
       [&](A* x) {
         x->SetProfileSync(3, *config.ptr);
         return std::string();
       },
       [&](A* x) { x->SetProfileAsync(3, *config.ptr); },
       {{"id", "3"}, {"config", "<analyticConfig type=\"vmd\""}},
       {},
       "",
       "OnSetProfileAsync",
       15},
      numbered("DeleteProfile", &A::DeleteProfileSync, &A::DeleteProfileAsync, -1, "OnDeleteProfileAsync"),
      {"GetSupportedModes",
       [&](A* x) {
         x->GetSupportModesSync(*readModes.ptr);
         return std::to_string(readModes->GetSize());
       },
       [](A* x) { x->GetSupportModesAsync(); },
       {},
       {{"supportedModes", "<mode><type>vmd</type><userName>Motion</userName></mode>"}},
       "1",
       "OnGetSupportModesAsync 1",
       15},
      {"GetDefaultConfiguration",
       [&](A* x) {
         x->GetDefaultConfigurationSync("vmd", *read.ptr);
         return ModeOf(read.ptr);
       },
       [](A* x) { x->GetDefaultConfigurationAsync("vmd"); },
       {{"modeId", "vmd"}},
       {{"config", "<analyticConfig type=\"vmd\"/>"}},
       "vmd",
       "OnGetDefaultConfigurationAsync vmd",
       15},
      {"GetProfileList",
       [&](A* x) {
         x->GetProfileListSync(*list.ptr);
         return std::to_string(list->GetActiveProfile());
       },
       [](A* x) { x->GetProfileListAsync(); },
       {},
       {{"profileList", "<profile id=\"3\" active=\"true\">door</profile>"}},
       "3",
       "OnGetProfileListAsync 3",
       15},
      numbered("ExecuteProfile", &A::ExecuteSync, &A::ExecuteAsync, 3, "OnExecuteAsync"),
      plain("StopProfile", &A::StopProfileSync, &A::StopProfileAsync, "OnStopProfileAsync"),
      {"InstallAlgorithms",
       [&](A* x) {
         x->InstallAlgorithmSync(*urls.ptr, 60);
         return std::string();
       },
       [&](A* x) { x->InstallAlgorithmAsync(*urls.ptr, 60); },
       {{"algorithmUrl", "<url>http://127.0.0.1/b.pkg</url>"}},
       {},
       "",
       "OnInstallAlgorithmAsync",
       60},
      {"RemoveAlgorithms",
       [&](A* x) {
         x->RemoveAlgorithmSync(*modes.ptr, 45);
         return std::string();
       },
       [&](A* x) { x->RemoveAlgorithmAsync(*modes.ptr, 45); },
       {{"modeIds", "<type>vmd</type>"}},
       {},
       "",
       "OnRemoveAlgorithmAsync",
       45},
      {"AlgorithmControl",
       [](A* x) {
         x->AlgorithmControlSync(VIDEO_ANALYTICS::ALGORITHM_RESTART);
         return std::string();
       },
       [](A* x) { x->AlgorithmControlAsync(static_cast<VIDEO_ANALYTICS::ALGORITHM_CONTROL>(-7)); },
       {{"command", "2"}},
       {},
       "",
       "OnAlgorithmControlAsync",
       15},
  };
  ScriptBoard& board = ScriptBoard::Instance();
  for (const Case& row : rows) {
    SCOPED_TRACE(row.action);
    board.Clear();
    board.Script(row.action, Row{row.reply, 0, 0, 0, false});
    const size_t sendsBefore = recorder->Sends().size();
    EXPECT_EQ(row.sync(agent), row.out);
    const size_t before = sink->Lines().size();
    row.async(agent);
    ASSERT_TRUE(board.WaitRecords(2, 10));
    const std::vector<Recorded> seen = board.Records();
    EXPECT_EQ(seen[0].action, row.action);
    EXPECT_EQ(seen[0].ns, kAnalyticsType);
    EXPECT_EQ(seen[0].userID, "op-1");
    ExpectArguments(seen[0], row.sent, false);
    if (std::string(row.action) == "AlgorithmControl") {
      // No range is checked: the caller's number goes out as it is.
      EXPECT_EQ(ArgOf(seen[1], "command"), "-7");
    } else {
      ExpectArguments(seen[1], row.sent, true);
    }
    ASSERT_TRUE(sink->WaitLines(before + 1, 10));
    EXPECT_EQ(sink->Lines()[before], row.heard);
    const std::vector<RecordingControlPoint::Send> sends = recorder->Sends();
    ASSERT_EQ(sends.size(), sendsBefore + 2);
    EXPECT_EQ(sends[sendsBefore].timeout, row.timeout);
    EXPECT_FALSE(sends[sendsBefore].async);
    EXPECT_EQ(sends[sendsBefore + 1].timeout, row.timeout);
    EXPECT_TRUE(sends[sendsBefore + 1].async);
  }
  // The caller's list keeps the tag it was sent with.
  EXPECT_EQ(urls->GetItemTag(), "url");
}

TEST_F(AnalyticsNetworkTest, TheActiveProfileIsReadStrictlyAndARefusedProfileIsThrown) {
  ScriptBoard& board = ScriptBoard::Instance();
  struct Case {
    Arguments reply;
    int code;
  };
  // -30 for a missing "id", -7 for one that is no number; `id` stays.
  const std::vector<Case> cases = {{{}, -30}, {{{"id", "five"}}, -7}};
  for (const Case& c : cases) {
    board.Script("GetActiveProfile", Row{c.reply, 0, 0, 0, false});
    int id = 42;
    const zttest::Fault f = zttest::FaultFrom([&] { agent->GetActiveProfileSync(id); });
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(id, 42);
  }
  agent->GetActiveProfileAsync();
  ASSERT_TRUE(board.WaitRecords(3, 10));

  // ExecuteSync waits: a profile the device refuses is the caller's failure,
  // and the sink hears nothing of it.
  board.Script("ExecuteProfile", Row{{}, 714, 0, 0, false});
  const zttest::Fault refused = zttest::FaultFrom([&] { agent->ExecuteSync(9); });
  EXPECT_EQ(refused.code, -19);
  EXPECT_EQ(recorder->Sends().back().async, false);
  // The asynchronous form's refusal reaches the sink's error callback.
  agent->ExecuteAsync(9);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  EXPECT_EQ(sink->Lines(), std::vector<std::string>{"error 714 ExecuteProfile"});
}
