// MotionDetectionAgentNetworkTest.cpp: the motion detection agent against the bench's scripted camera
// service: every action both ways, its arguments, time-out and decoded replies.
#include "System/MotionDetectionAgent.h"

#include "AgentBench/AgentBench.h"
#include "MotionSink.h"
#include "System/DeviceAgent.h"
#include "System/ZentorrFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// The bench with its device agent and the motion agent the device agent
/// loaded, configured and started; its control point records the sends.
class MotionNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kMotionType);
    ASSERT_NE(service.ptr, nullptr);
    agent = static_cast<MotionDetectionAgent*>(service.ptr);
    recorder.ptr = new RecordingControlPoint(bench.ControlPoint());
    agent->SetControlPoint(recorder.ptr);
    agent->SetUserID("op-1");
    agent->SetControlAsync(sink.ptr);
  }

  template <class T>
  T* NewValue(int objectId) {
    Held<ZentorrFactory> factory(agent->GetFactory());
    Zentorr<DynamicRef<MultiLock>>* value = nullptr;
    factory->CreateObject(objectId, &value);
    return static_cast<T*>(value);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  Held<RecordingControlPoint> recorder{nullptr};
  MotionDetectionAgent* agent = nullptr;
  Held<MotionSink> sink{new MotionSink()};
};

struct Case {
  const char* action;
  std::function<std::string(MotionDetectionAgent*)> sync;
  std::function<void(MotionDetectionAgent*)> async;
  Arguments sent;
  Arguments reply;
  std::string out;
  const char* heard;
};

}  // namespace

TEST_F(MotionNetworkTest, EveryActionGoesBothWaysWithItsArgumentsAndValues) {
  Held<MDRegionList> regions(NewValue<MDRegionList>(70));
  Held<MDConfig> config(NewValue<MDConfig>(970));
  config->SetDefaults();
  Held<MDConfig> readConfig(NewValue<MDConfig>(970));
  Held<MDRegionList> readRegions(NewValue<MDRegionList>(70));
  typedef MotionDetectionAgent A;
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
                heard};
  };
  const auto number = [](const char* action, void (A::*s)(unsigned int*), void (A::*a)(), const char* name,
                         const char* text, const char* heard) {
    return Case{action,
                [s](A* x) {
                  unsigned int v = 7;
                  (x->*s)(&v);
                  return std::to_string(v);
                },
                [a](A* x) { (x->*a)(); },
                {},
                {{name, text}},
                "12",
                heard};
  };
  const std::vector<Case> rows = {
      {"SetEnabled",
       [](A* x) {
         x->SetEnabledSync(5);
         return std::string();
       },
       [](A* x) { x->SetEnabledAsync(5); },
       {{"enabled", "1"}},
       {},
       "",
       "OnSetEnabledAsync"},
      {"GetEnabled",
       [](A* x) {
         int v = 7;
         x->GetEnabledSync(&v);
         return std::to_string(v);
       },
       [](A* x) { x->GetEnabledAsync(); },
       {},
       {{"enabled", "1"}},
       "1",
       "OnGetEnabledAsync 1"},
      {"SetMDRegions",
       [&](A* x) {
         x->SetMDRegionsSync(regions.ptr);
         return std::string();
       },
       [&](A* x) { x->SetMDRegionsAsync(regions.ptr); },
       {{"regionList", ""}},
       {},
       "",
       "OnSetMDRegionsAsync"},
      {"GetMDRegions",
       [&](A* x) {
         x->GetMDRegionsSync(readRegions.ptr);
         return std::to_string(readRegions->regions.size());
       },
       [](A* x) { x->GetMDRegionsAsync(); },
       {},
       {{"regionList", ""}},
       "0",
       "OnGetMDRegionsAsync 0"},
      plain("ClearMDRegions", &A::ClearMDRegionsSync, &A::ClearMDRegionsAsync, "OnClearMDRegionsAsync"),
      {"GetGridSize",
       [](A* x) {
         unsigned int r = 7, c = 7;
         x->GetGridSizeSync(&r, &c);
         return std::to_string(r) + " " + std::to_string(c);
       },
       [](A* x) { x->GetGridSizeAsync(); },
       {},
       {{"rows", "30"}, {"columns", "45"}},
       "30 45",
       "OnGetGridSizeAsync 30 45"},
      number("GetMaxSensitivity", &A::GetMaxSensitivitySync, &A::GetMaxSensitivityAsync, "maxSensitivity",
             "12", "OnGetMaxSensitivityAsync 12"),
      number("GetMaxRegions", &A::GetMaxRegionsSync, &A::GetMaxRegionsAsync, "maxRegions", "12xy",
             "OnGetMaxRegionsAsync 12"),
      {"GetAlarmState",
       [](A* x) {
         int v = 7;
         x->GetAlarmStateSync(&v);
         return std::to_string(v);
       },
       [](A* x) { x->GetAlarmStateAsync(); },
       {},
       {{"alarmState", " 1"}},
       "0",
       "OnGetAlarmStateAsync 0"},
      {"GetMDConfiguration",
       [&](A* x) {
         x->GetMDConfigurationSync(readConfig.ptr);
         return std::to_string(readConfig->GetRows(nullptr));
       },
       [](A* x) { x->GetMDConfigurationAsync(); },
       {},
       {{"mdConfig", "<rows>3</rows><columns>4</columns>"}},
       "3",
       "OnGetMDConfigurationAsync 3 4"},
      {"SetMDConfiguration",
       [&](A* x) {
         x->SetMDConfigurationSync(config.ptr);
         return std::string();
       },
       [&](A* x) { x->SetMDConfigurationAsync(config.ptr); },
       {{"mdConfig", "<maxSensitivity>100</maxSensitivity>"}},
       {},
       "",
       "OnSetMDConfigurationAsync"},
      plain("ResetMDConfiguration", &A::ResetMDConfigurationSync, &A::ResetMDConfigurationAsync,
            "OnResetMDConfigurationAsync"),
  };
  ScriptBoard& board = ScriptBoard::Instance();
  for (const Case& row : rows) {
    SCOPED_TRACE(row.action);
    board.Clear();
    board.Script(row.action, Row{row.reply, 0, 0, 0, false});
    EXPECT_EQ(row.sync(agent), row.out);
    const size_t before = sink->Lines().size();
    row.async(agent);
    ASSERT_TRUE(board.WaitRecords(2, 10));
    const std::vector<Recorded> seen = board.Records();
    EXPECT_EQ(seen[0].action, row.action);
    EXPECT_EQ(seen[0].ns, kMotionType);
    EXPECT_EQ(seen[0].userID, "op-1");
    if (std::string(row.action) == "SetMDRegions") {
      // An empty list: the element alone.
      EXPECT_EQ(NamesOf(seen[0]), std::vector<std::string>{"regionList"});
    } else {
      ExpectArguments(seen[0], row.sent, false);
      ExpectArguments(seen[1], row.sent, true);
    }
    ASSERT_TRUE(sink->WaitLines(before + 1, 10));
    EXPECT_EQ(sink->Lines()[before], row.heard);
  }
  for (const RecordingControlPoint::Send& send : recorder->Sends()) EXPECT_EQ(send.timeout, 15);

  // Synchronous reads never ask whether a value came: an absent one is 0.
  board.Clear();
  board.Script("GetGridSize", Row{{{"rows", "30"}}, 0, 0, 0, false});
  unsigned int r = 7, c = 7;
  agent->GetGridSizeSync(&r, &c);
  EXPECT_EQ(r, 30u);
  EXPECT_EQ(c, 0u);
  board.Script("SetEnabled", Row{{}, 0, 0, 0, false});
  agent->SetEnabledSync(0);
  EXPECT_EQ(ArgOf(board.Records().back(), "enabled"), "0");
}

TEST_F(MotionNetworkTest, AnErrorReplyIsThrownOrReportedAndAMissingValueReachesTheErrorCallback) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetMaxRegions", Row{{}, 501, 0, 0, false});
  const zttest::Fault f = zttest::FaultFrom([&] {
    unsigned int v = 0;
    agent->GetMaxRegionsSync(&v);
  });
  EXPECT_NE(f.code, 999);
  agent->GetMaxRegionsAsync();
  ASSERT_TRUE(sink->WaitLines(1, 10));
  EXPECT_EQ(sink->Lines()[0].rfind("error ", 0), 0u) << sink->Lines()[0];
  // On the bench, as the GUI service sees it: a reply without "columns".
  board.Script("GetGridSize", Row{{{"rows", "30"}}, 0, 0, 0, false});
  agent->GetGridSizeAsync();
  ASSERT_TRUE(sink->WaitLines(2, 10));
  EXPECT_EQ(sink->Lines()[1], "error -7 GetGridSize columns MotionDetectionAgent::OnActionResponse 586");
}
