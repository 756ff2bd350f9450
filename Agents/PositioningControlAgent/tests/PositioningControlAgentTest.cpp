// PositioningControlAgentTest.cpp: the positioning control agent's entry, table orders, sink check and own
// factory, without a network.
#include "System/PositioningControlAgent.h"

#include "PositionSink.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::Held;

typedef int (*PositioningEntry)(DeviceAgent*, const char*, ServiceAgent**);

PositioningControlAgent* NewAgent() {
  const PositioningEntry entry = reinterpret_cast<PositioningEntry>(const_cast<void*>(
      ZentorrLoader::LoadEntryProc("PositioningControlAgent.so", "NewPositioningControl", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, "urn:schemas-varno-com:service:PositioningControl:1", &agentBase), 1);
  PositioningControlAgent* agent = static_cast<PositioningControlAgent*>(agentBase);
  return agent;
}

}  // namespace

TEST(PositioningControlAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("PositioningControlAgent.so", "NewPositioningControl", "PositioningControl",
                        {
                            {"urn:schemas-varno-com:service:PositioningControl:2", 1, "1"},
                            {"urn:schemas-varno-com:service:PositioningControl", 1, "0"},
                            {"urn:schemas-other-com:service:PositioningControl:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:PositioningControl2:1", -14, nullptr},
                        });
}

TEST(PositioningControlAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  typedef PositioningControlAgent A;
  const std::vector<long> classSlots = {
      zttest::SlotOf(&A::SetPositionSync),
      zttest::SlotOf(&A::SetPositionAsync),
      zttest::SlotOf(&A::GetPositionSync),
      zttest::SlotOf(&A::GetPositionAsync),
      zttest::SlotOf(&A::SetPositionEventIntervalSync),
      zttest::SlotOf(&A::SetPositionEventIntervalAsync),
      zttest::SlotOf(&A::GetPositionEventIntervalSync),
      zttest::SlotOf(&A::GetPositionEventIntervalAsync),
      zttest::SlotOf(&A::SetPositionLimitsSync),
      zttest::SlotOf(&A::SetPositionLimitsAsync),
      zttest::SlotOf(&A::GetPositionLimitsSync),
      zttest::SlotOf(&A::GetPositionLimitsAsync),
      zttest::SlotOf(&A::SetVelocitySync),
      zttest::SlotOf(&A::SetVelocityAsync),
      zttest::SlotOf(&A::SetVelocityUDP),
      zttest::SlotOf(&A::InitializeUDPSync),
      zttest::SlotOf(&A::InitializeUDPAsync),
      zttest::SlotOf(&A::CloseUDPConnection),
      zttest::SlotOf(&A::GetVelocitySync),
      zttest::SlotOf(&A::GetVelocityAsync),
      zttest::SlotOf(&A::SetVelocityLimitsSync),
      zttest::SlotOf(&A::SetVelocityLimitsAsync),
      zttest::SlotOf(&A::GetVelocityLimitsSync),
      zttest::SlotOf(&A::GetVelocityLimitsAsync),
      zttest::SlotOf(&A::InitializePositionSync),
      zttest::SlotOf(&A::InitializePositionAsync),
      zttest::SlotOf(&A::ViewObjectSync),
      zttest::SlotOf(&A::ViewObjectAsync),
  };
  // After ServiceAgent's 49 operations.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&A::Start), 9);
  EXPECT_EQ(zttest::SlotOf(&A::Stop), 10);
  EXPECT_EQ(zttest::SlotOf(&A::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&A::GetFactory), 35);
  EXPECT_EQ(zttest::SlotOf(&A::OnActionResponse), 46);
  typedef IPositioningControlAgent I;
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&I::SetControlAsync),
      zttest::SlotOf(&I::Start),
      zttest::SlotOf(&I::Stop),
      zttest::SlotOf(&I::GetFactory),
      zttest::SlotOf(&I::SetPositionSync),
      zttest::SlotOf(&I::SetPositionAsync),
      zttest::SlotOf(&I::GetPositionSync),
      zttest::SlotOf(&I::GetPositionAsync),
      zttest::SlotOf(&I::SetPositionEventIntervalSync),
      zttest::SlotOf(&I::SetPositionEventIntervalAsync),
      zttest::SlotOf(&I::GetPositionEventIntervalSync),
      zttest::SlotOf(&I::GetPositionEventIntervalAsync),
      zttest::SlotOf(&I::SetPositionLimitsSync),
      zttest::SlotOf(&I::SetPositionLimitsAsync),
      zttest::SlotOf(&I::GetPositionLimitsSync),
      zttest::SlotOf(&I::GetPositionLimitsAsync),
      zttest::SlotOf(&I::SetVelocitySync),
      zttest::SlotOf(&I::SetVelocityAsync),
      zttest::SlotOf(&I::GetVelocitySync),
      zttest::SlotOf(&I::GetVelocityAsync),
      zttest::SlotOf(&I::SetVelocityLimitsSync),
      zttest::SlotOf(&I::SetVelocityLimitsAsync),
      zttest::SlotOf(&I::GetVelocityLimitsSync),
      zttest::SlotOf(&I::GetVelocityLimitsAsync),
      zttest::SlotOf(&I::InitializePositionSync),
      zttest::SlotOf(&I::InitializePositionAsync),
      zttest::SlotOf(&I::ViewObjectSync),
      zttest::SlotOf(&I::ViewObjectAsync),
      zttest::SlotOf(&I::SetVelocityUDP),
      zttest::SlotOf(&I::InitializeUDPSync),
      zttest::SlotOf(&I::InitializeUDPAsync),
      zttest::SlotOf(&I::CloseUDPConnection),
  };
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&IPositioningControlAsync::OnSetPositionAsync), 2);
  EXPECT_EQ(zttest::SlotOf(&IPositioningControlAsync::OnInitializeUDPAsync), 12);
  EXPECT_EQ(zttest::SlotOf(&IPositioningControlAsync::OnViewObjectAsync), 14);
}

TEST(PositioningControlAgentTest, TheSinkCheckTheOwnFactoryAndAChannelNeverOpened) {
  Held<PositioningControlAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(IPositioningControlAgent::Guid(), &view), 1);
  EXPECT_EQ(view, static_cast<IPositioningControlAgent*>(agent.ptr));

  Held<PositionSink> first(new PositionSink());
  Held<PositionSink> noSink(new PositionSink());
  noSink->answersSink = false;
  zttest::Fault refusal;
  refusal.code = -7;
  refusal.catalogue = "System/MsgSystemGen";
  refusal.msg = 0x23007537u;
  refusal.params = {" IPositioningControlAsync", " positionPtr"};
  refusal.throwFile = "PositioningControlAgent";
  agenttest::ExpectSinkRefused(*agent.ptr, first.ptr, noSink.ptr, refusal);

  EXPECT_EQ(agent->GetFactory(), nullptr);
  agent->Start();
  Held<ZentorrFactory> loaded(agent->GetFactory());
  ASSERT_NE(loaded.ptr, nullptr);
  agent->Stop();
  Held<ZentorrFactory> kept2(agent->GetFactory());
  EXPECT_EQ(kept2.ptr, loaded.ptr);

  // No channel, no control point: nothing to send on. Closing what was
  // never opened does nothing, twice.
  agent->CloseUDPConnection();
  agent->CloseUDPConnection();
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  loaded->CreateObject(130, &made);
  Held<AxisParameters> velocity(static_cast<AxisParameters*>(made));
  // Without a control URL the request cannot be rendered: the renderer's
  // failure, never a text it did not render.
  const zttest::Fault unrendered = zttest::FaultFrom([&] { agent->SetVelocityUDP(velocity.ptr); });
  EXPECT_EQ(unrendered.code, -19);
  EXPECT_EQ(unrendered.catalogue, "System/MsgSystemUpnp");
  EXPECT_EQ(unrendered.msg, 0x23007923u);
  EXPECT_EQ(unrendered.params, (std::vector<std::string>{"UpnpGetActionMessageStr", "0"}));
  agent->SetControlURL("http://127.0.0.1:9/control/x");
  const zttest::Fault f = zttest::FaultFrom([&] { agent->SetVelocityUDP(velocity.ptr); });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.catalogue, "System/MsgSystemGen");
  EXPECT_EQ(f.msg, 0x0300753Bu);
  EXPECT_TRUE(f.params.empty());
}
