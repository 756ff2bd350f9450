// MotionDetectionAgentTest.cpp: the motion detection agent's entry, table orders, sink check, own factory
// and reply dispatch, without a network.
#include "System/MotionDetectionAgent.h"

#include "MotionSink.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::Held;

constexpr const char* kUrn = "urn:schemas-varno-com:service:MotionDetection:1";

typedef int (*MotionEntry)(DeviceAgent*, const char*, ServiceAgent**);

MotionDetectionAgent* NewAgent() {
  const MotionEntry entry = reinterpret_cast<MotionEntry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("MotionDetectionAgent.so", "NewMotionDetection", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, kUrn, &agentBase), 1);
  MotionDetectionAgent* agent = static_cast<MotionDetectionAgent*>(agentBase);
  return agent;
}

constexpr const char* kRegion =
    "<region><coordinate position=\"upperLeft\"><row>0</row><column>0</column></coordinate>"
    "<coordinate "
    "position=\"lowerRight\"><row>1</row><column>8</column></coordinate><mask>/w==</mask></region>";

}  // namespace

TEST(MotionDetectionAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("MotionDetectionAgent.so", "NewMotionDetection", "MotionDetection",
                        {
                            {"urn:schemas-varno-com:service:MotionDetection:2", 1, "1"},
                            {"urn:schemas-varno-com:service:MotionDetection", 1, "0"},
                            {"urn:schemas-varno-com:service", -11, nullptr},
                            {"urn:schemas-other-com:service:MotionDetection:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:motionDetection:1", -14, nullptr},
                        });
}

TEST(MotionDetectionAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  typedef MotionDetectionAgent A;
  const std::vector<long> classSlots = {
      zttest::SlotOf(&A::SetEnabledAsync),          zttest::SlotOf(&A::SetEnabledSync),
      zttest::SlotOf(&A::GetEnabledAsync),          zttest::SlotOf(&A::GetEnabledSync),
      zttest::SlotOf(&A::SetMDRegionsAsync),        zttest::SlotOf(&A::SetMDRegionsSync),
      zttest::SlotOf(&A::GetMDRegionsAsync),        zttest::SlotOf(&A::GetMDRegionsSync),
      zttest::SlotOf(&A::ClearMDRegionsAsync),      zttest::SlotOf(&A::ClearMDRegionsSync),
      zttest::SlotOf(&A::GetMaxRegionsSync),        zttest::SlotOf(&A::GetMaxRegionsAsync),
      zttest::SlotOf(&A::GetGridSizeAsync),         zttest::SlotOf(&A::GetGridSizeSync),
      zttest::SlotOf(&A::GetMaxSensitivityAsync),   zttest::SlotOf(&A::GetMaxSensitivitySync),
      zttest::SlotOf(&A::GetAlarmStateSync),        zttest::SlotOf(&A::GetAlarmStateAsync),
      zttest::SlotOf(&A::GetMDConfigurationSync),   zttest::SlotOf(&A::GetMDConfigurationAsync),
      zttest::SlotOf(&A::SetMDConfigurationSync),   zttest::SlotOf(&A::SetMDConfigurationAsync),
      zttest::SlotOf(&A::ResetMDConfigurationSync), zttest::SlotOf(&A::ResetMDConfigurationAsync),
  };
  // After ServiceAgent's 49 operations.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&A::Start), 9);
  EXPECT_EQ(zttest::SlotOf(&A::Stop), 10);
  EXPECT_EQ(zttest::SlotOf(&A::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&A::GetFactory), 35);
  EXPECT_EQ(zttest::SlotOf(&A::OnActionResponse), 46);
  typedef IMotionDetectionAgent I;
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&I::SetControlAsync),
      zttest::SlotOf(&I::Start),
      zttest::SlotOf(&I::Stop),
      zttest::SlotOf(&I::SetEnabledAsync),
      zttest::SlotOf(&I::SetEnabledSync),
      zttest::SlotOf(&I::GetEnabledAsync),
      zttest::SlotOf(&I::GetEnabledSync),
      zttest::SlotOf(&I::SetMDRegionsAsync),
      zttest::SlotOf(&I::SetMDRegionsSync),
      zttest::SlotOf(&I::GetMDRegionsAsync),
      zttest::SlotOf(&I::GetMDRegionsSync),
      zttest::SlotOf(&I::ClearMDRegionsAsync),
      zttest::SlotOf(&I::ClearMDRegionsSync),
      zttest::SlotOf(&I::GetGridSizeAsync),
      zttest::SlotOf(&I::GetGridSizeSync),
      zttest::SlotOf(&I::GetMaxSensitivityAsync),
      zttest::SlotOf(&I::GetMaxSensitivitySync),
      zttest::SlotOf(&I::GetMaxRegionsSync),
      zttest::SlotOf(&I::GetMaxRegionsAsync),
      zttest::SlotOf(&I::SetMDConfigurationSync),
      zttest::SlotOf(&I::SetMDConfigurationAsync),
      zttest::SlotOf(&I::GetMDConfigurationSync),
      zttest::SlotOf(&I::GetMDConfigurationAsync),
      zttest::SlotOf(&I::ResetMDConfigurationSync),
      zttest::SlotOf(&I::ResetMDConfigurationAsync),
      zttest::SlotOf(&I::GetAlarmStateSync),
      zttest::SlotOf(&I::GetAlarmStateAsync),
      zttest::SlotOf(&I::GetFactory),
  };
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;
  typedef IMotionDetectionAsync S;
  const std::vector<long> sinkSlots = {
      zttest::SlotOf(&S::OnSetEnabledAsync),           zttest::SlotOf(&S::OnGetEnabledAsync),
      zttest::SlotOf(&S::OnSetMDRegionsAsync),         zttest::SlotOf(&S::OnGetMDRegionsAsync),
      zttest::SlotOf(&S::OnClearMDRegionsAsync),       zttest::SlotOf(&S::OnGetGridSizeAsync),
      zttest::SlotOf(&S::OnGetMaxSensitivityAsync),    zttest::SlotOf(&S::OnGetMaxRegionsAsync),
      zttest::SlotOf(&S::OnGetMDConfigurationAsync),   zttest::SlotOf(&S::OnSetMDConfigurationAsync),
      zttest::SlotOf(&S::OnResetMDConfigurationAsync), zttest::SlotOf(&S::OnGetAlarmStateAsync),
  };
  for (size_t i = 0; i < sinkSlots.size(); ++i) EXPECT_EQ(sinkSlots[i], static_cast<long>(2 + i)) << i;
}

TEST(MotionDetectionAgentTest, TheSinkCheckAndTheOwnFactoryFromStartToDestruction) {
  Held<MotionDetectionAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(IMotionDetectionAgent::Guid(), &view), 1);
  EXPECT_EQ(view, static_cast<IMotionDetectionAgent*>(agent.ptr));

  Held<MotionSink> first(new MotionSink());
  Held<MotionSink> noSink(new MotionSink());
  noSink->answersSink = false;
  zttest::Fault refusal;
  refusal.code = -7;
  refusal.catalogue = "System/MsgSystemGen";
  refusal.msg = 0x23007530u;
  refusal.params = {"zentorrPtr", "MotionDetectionAgent::SetControlAsync"};
  refusal.throwFile = "MotionDetectionAgent";
  agenttest::ExpectSinkRefused(*agent.ptr, first.ptr, noSink.ptr, refusal);

  EXPECT_EQ(agent->GetFactory(), nullptr);
  agent->Start();
  Held<ZentorrFactory> loaded(agent->GetFactory());
  ASSERT_NE(loaded.ptr, nullptr);
  agent->Stop();
  Held<ZentorrFactory> kept(agent->GetFactory());
  EXPECT_EQ(kept.ptr, loaded.ptr);
  // A second Start swaps in a new factory and lets the first go: only the
  // test's two references to it remain.
  agent->Start();
  Held<ZentorrFactory> swapped(agent->GetFactory());
  EXPECT_NE(swapped.ptr, loaded.ptr);
  EXPECT_EQ(loaded->AddRef(0), 2);
  // Through the interface, the same factory.
  Held<ZentorrFactory> viaView(static_cast<IMotionDetectionAgent*>(view)->GetFactory());
  EXPECT_EQ(viaView.ptr, swapped.ptr);
  EXPECT_EQ(swapped->AddRef(0), 3);
  agent->Stop();
}

TEST(MotionDetectionAgentTest, TheDispatchDecodesEachReplyOrReportsTheMissingArgument) {
  Held<MotionDetectionAgent> agent(NewAgent());
  agent->Start();
  Held<MotionSink> sink(new MotionSink());
  agent->SetControlAsync(sink.ptr);
  struct Case {
    const char* action;
    agenttest::Arguments reply;
    const char* heard;
  };
  const std::string regions = std::string(kRegion) + kRegion;
  const std::vector<Case> cases = {
      {"SetEnabled", {}, "OnSetEnabledAsync"},
      {"GetEnabled", {{"enabled", "1"}}, "OnGetEnabledAsync 1"},
      {"GetEnabled", {{"enabled", "true"}}, "OnGetEnabledAsync 0"},
      {"GetEnabled", {}, "error -7 GetEnabled enabled MotionDetectionAgent::OnActionResponse 556"},
      {"SetMDRegions", {}, "OnSetMDRegionsAsync"},
      {"GetMDRegions", {{"regionList", regions}}, "OnGetMDRegionsAsync 2"},
      {"GetMDRegions", {}, "error -7 GetMDRegions regionList MotionDetectionAgent::OnActionResponse 569"},
      {"ClearMDRegions", {}, "OnClearMDRegionsAsync"},
      {"GetGridSize", {{"rows", "30"}, {"columns", "45"}}, "OnGetGridSizeAsync 30 45"},
      {"GetGridSize",
       {{"rows", "30"}},
       "error -7 GetGridSize columns MotionDetectionAgent::OnActionResponse 586"},
      // Rows are read first.
      {"GetGridSize", {}, "error -7 GetGridSize rows MotionDetectionAgent::OnActionResponse 583"},
      {"GetMaxSensitivity", {{"maxSensitivity", "-1"}}, "OnGetMaxSensitivityAsync 4294967295"},
      {"GetMaxSensitivity",
       {},
       "error -7 GetMaxSensitivity maxSensitivity MotionDetectionAgent::OnActionResponse 597"},
      {"GetMaxRegions", {{"maxRegions", "12ab"}}, "OnGetMaxRegionsAsync 12"},
      {"GetMaxRegions", {{"maxRegions", ""}}, "OnGetMaxRegionsAsync 0"},
      {"GetMaxRegions", {}, "error -7 GetMaxRegions maxRegions MotionDetectionAgent::OnActionResponse 607"},
      {"GetAlarmState", {{"alarmState", "1"}}, "OnGetAlarmStateAsync 1"},
      {"GetAlarmState", {}, "error -7 GetAlarmState alarmState MotionDetectionAgent::OnActionResponse 617"},
      {"GetMDConfiguration",
       {{"mdConfig",
         "<rows>3</rows><columns>4</columns><maxSensitivity>1</maxSensitivity>"
         "<maxRegions>1</maxRegions><alarmEnabled>1</alarmEnabled>"}},
       "OnGetMDConfigurationAsync 3 4"},
      // Without "mdConfig": a callback all the same, with a new value's zeros.
      {"GetMDConfiguration", {}, "OnGetMDConfigurationAsync 0 0"},
      {"SetMDConfiguration", {}, "OnSetMDConfigurationAsync"},
      {"ResetMDConfiguration", {}, "OnResetMDConfigurationAsync"},
      {"GetMotion", {{"enabled", "1"}}, nullptr},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    UpnpActionResponse response;
    agenttest::BuildReply(response, kUrn, c.action, nullptr);
    for (const auto& arg : c.reply) response.AddRespStr(arg.first.c_str(), arg.second.c_str());
    agent->OnActionResponse(response);
    if (c.heard != nullptr) expected.emplace_back(c.heard);
  }
  EXPECT_EQ(sink->Lines(), expected);

  // A sink's own framework exception goes to its error callback; anything
  // else it throws is dropped.
  sink->throwCode = -42;
  UpnpActionResponse thrown;
  agenttest::BuildReply(thrown, kUrn, "SetEnabled", nullptr);
  agent->OnActionResponse(thrown);
  sink->throwCode = 0;
  sink->ThrowFromCallbacks(true);
  UpnpActionResponse foreign;
  agenttest::BuildReply(foreign, kUrn, "ClearMDRegions", nullptr);
  agent->OnActionResponse(foreign);
  const std::vector<std::string> lines = sink->Lines();
  ASSERT_EQ(lines.size(), expected.size() + 3);
  EXPECT_EQ(lines[expected.size()], "OnSetEnabledAsync");
  EXPECT_EQ(lines[expected.size() + 1].rfind("error -42 SetEnabled", 0), 0u) << lines[expected.size() + 1];
  EXPECT_EQ(lines[expected.size() + 2], "OnClearMDRegionsAsync");
  agent->Stop();
}

TEST(MotionDetectionAgentTest, WithoutStartNothingIsSentAndANullValueIsTheAddersOwnFault) {
  Held<MotionDetectionAgent> agent(NewAgent());
  agent->GetEnabledAsync();
  agent->SetEnabledAsync(1);
  const zttest::Fault null = zttest::FaultFrom([&] { agent->SetMDRegionsSync(nullptr); });
  EXPECT_EQ(null.code, -7);
  EXPECT_EQ(null.params, (std::vector<std::string>{"value", "UpnpAction::AddArgObj"}));
  const zttest::Fault nullConfig = zttest::FaultFrom([&] { agent->SetMDConfigurationAsync(nullptr); });
  EXPECT_EQ(nullConfig.code, -7);
}
