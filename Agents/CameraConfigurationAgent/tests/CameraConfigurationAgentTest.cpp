// CameraConfigurationAgentTest.cpp: the camera configuration agent's entry, table orders, sink checks and
// reply dispatch.
#include "System/CameraConfigurationAgent.h"

#include "CameraSink.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::Held;

typedef int (*CameraEntry)(DeviceAgent*, const char*, ServiceAgent**);

CameraEntry Entry() {
  return reinterpret_cast<CameraEntry>(const_cast<void*>(
      ZentorrLoader::LoadEntryProc("CameraConfigurationAgent.so", "NewCameraConfiguration", 1)));
}

CameraConfigurationAgent* NewAgent() {
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(Entry()(nullptr, "urn:schemas-varno-com:service:CameraConfiguration:1", &agentBase), 1);
  CameraConfigurationAgent* agent = static_cast<CameraConfigurationAgent*>(agentBase);
  return agent;
}

}  // namespace

TEST(CameraConfigurationAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("CameraConfigurationAgent.so", "NewCameraConfiguration", "CameraConfiguration",
                        {
                            {"urn:schemas-varno-com:service:CameraConfiguration:3", 1, "1"},
                            {"urn:schemas-varno-com:service:CameraConfiguration", 1, "0"},
                            {"urn:schemas-other-com:service:CameraConfiguration:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:cameraConfiguration:1", -14, nullptr},
                            {"urn:schemas-varno-com", -11, nullptr},
                        });
}

TEST(CameraConfigurationAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  const std::vector<long> classSlots = {
      zttest::SlotOf(&CameraConfigurationAgent::GetConfigurationSync),
      zttest::SlotOf(&CameraConfigurationAgent::GetConfigurationAsync),
      zttest::SlotOf(&CameraConfigurationAgent::SetConfigurationSync),
      zttest::SlotOf(&CameraConfigurationAgent::SetConfigurationAsync),
      zttest::SlotOf(&CameraConfigurationAgent::ResetConfigurationSync),
      zttest::SlotOf(&CameraConfigurationAgent::ResetConfigurationAsync),
      zttest::SlotOf(&CameraConfigurationAgent::ResetVideoQualitySync),
      zttest::SlotOf(&CameraConfigurationAgent::ResetSystemVideoQuality),
  };
  // After ServiceAgent's 49 operations.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&CameraConfigurationAgent::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&CameraConfigurationAgent::OnActionResponse), 46);
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&ICameraConfigurationAgent::SetControlAsync),
      zttest::SlotOf(&ICameraConfigurationAgent::GetConfigurationSync),
      zttest::SlotOf(&ICameraConfigurationAgent::GetConfigurationAsync),
      zttest::SlotOf(&ICameraConfigurationAgent::SetConfigurationSync),
      zttest::SlotOf(&ICameraConfigurationAgent::SetConfigurationAsync),
      zttest::SlotOf(&ICameraConfigurationAgent::ResetConfigurationSync),
      zttest::SlotOf(&ICameraConfigurationAgent::ResetConfigurationAsync),
      zttest::SlotOf(&ICameraConfigurationAgent::ResetVideoQualitySync),
      zttest::SlotOf(&ICameraConfigurationAgent::ResetSystemVideoQuality),
  };
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&ICameraConfigurationAsync::OnGetConfigurationAsync), 2);
  EXPECT_EQ(zttest::SlotOf(&ICameraConfigurationAsync::OnSetConfigurationAsync), 3);
  EXPECT_EQ(zttest::SlotOf(&ICameraConfigurationAsync::OnResetConfigurationAsync), 4);
}

TEST(CameraConfigurationAgentTest, QueryInterfaceAndTheSinkCheck) {
  Held<CameraConfigurationAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(ICameraConfigurationAgent::kInterfaceId, &view), 1);
  EXPECT_EQ(view, static_cast<ICameraConfigurationAgent*>(agent.ptr));
  EXPECT_EQ(agent->AddRef(0), 1);
  EXPECT_EQ(agent->QueryInterface(ICameraConfigurationAsync::Guid(), &view), -2);

  Held<CameraSink> first(new CameraSink());
  agent->SetControlAsync(first.ptr);
  Held<CameraSink> noSink(new CameraSink());
  noSink->answersSink = false;
  for (IZentorr* refused : {static_cast<IZentorr*>(nullptr), static_cast<IZentorr*>(noSink.ptr)}) {
    const zttest::Fault f = zttest::FaultFrom([&] { agent->SetControlAsync(refused); });
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.catalogue, "System/MsgSystemGen");
    EXPECT_EQ(f.msg, 0x23007530u);
    EXPECT_EQ(f.params,
              (std::vector<std::string>{"zentorrPtr", "CameraConfigurationAgent::SetControlAsync"}));
    EXPECT_EQ(f.throwFile, "CameraConfigurationAgent");
    EXPECT_EQ(f.throwLine, 94u);
  }
  IZentorr* kept = agent->GetControlAsync();
  EXPECT_EQ(kept, static_cast<IZentorr*>(first.ptr));
  kept->Release(-1);
}

TEST(CameraConfigurationAgentTest, WithoutStartNothingIsSentAndANullValueIsTheAddersOwnFault) {
  Held<CameraConfigurationAgent> agent(NewAgent());
  // No control point either: an agent that is not started sends nothing
  // before it would need one.
  agent->GetConfigurationAsync(15);
  agent->ResetConfigurationAsync(15);
  const zttest::Fault null = zttest::FaultFrom([&] { agent->SetConfigurationSync(nullptr, 15); });
  EXPECT_EQ(null.code, -7);
  EXPECT_EQ(null.params, (std::vector<std::string>{"value", "UpnpAction::AddArgObj"}));
  EXPECT_NE(null.throwFile, "CameraConfigurationAgent");
}

TEST(CameraConfigurationAgentTest, TheDispatchCallsByActionNameAndDropsStaleAndUnknownReplies) {
  Held<CameraConfigurationAgent> agent(NewAgent());
  Held<CameraSink> sink(new CameraSink());
  agent->SetControlAsync(sink.ptr);
  // One SetControlAsync after construction: generation 1.
  const std::vector<std::pair<const char*, const char*>> replies = {
      {"SetConfiguration", "1"}, {"ResetConfiguration", nullptr}, {"ResetVideoQuality", "1"},
      {"Unknown", "1"},          {"SetConfiguration", "0"},
  };
  for (const auto& r : replies) {
    UpnpActionResponse response;
    agenttest::BuildReply(response, "urn:schemas-varno-com:service:CameraConfiguration:1", r.first, r.second);
    agent->OnActionResponse(response);
  }
  EXPECT_EQ(sink->Lines(),
            (std::vector<std::string>{"OnSetConfigurationAsync", "OnResetConfigurationAsync"}));
}
