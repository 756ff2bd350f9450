// VarnoConfigurationAgentTest.cpp: the Varno configuration agent's entry, table orders, sink check, own
// factory, the system send's refusals and reply dispatch.
#include "System/VarnoConfigurationAgent.h"

#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrSecurity.h"
#include "VarnoSink.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using agenttest::Held;

constexpr const char* kUrn = "urn:schemas-varno-com:service:VarnoConfiguration:1";

VarnoConfigurationAgent* NewAgent() {
  typedef int (*VarnoEntry)(DeviceAgent*, const char*, ServiceAgent**);
  const VarnoEntry entry = reinterpret_cast<VarnoEntry>(const_cast<void*>(
      ZentorrLoader::LoadEntryProc("VarnoConfigurationAgent.so", "NewVarnoConfiguration", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, kUrn, &agentBase), 1);
  VarnoConfigurationAgent* agent = static_cast<VarnoConfigurationAgent*>(agentBase);
  return agent;
}

void Deliver(ServiceAgent& agent, const char* action, const char* asyncId, const agenttest::Arguments& args) {
  UpnpActionResponse response;
  agenttest::BuildReply(response, kUrn, action, asyncId);
  for (const auto& arg : args) response.AddRespStr(arg.first.c_str(), arg.second.c_str());
  agent.OnActionResponse(response);
}

}  // namespace

TEST(VarnoConfigurationAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("VarnoConfigurationAgent.so", "NewVarnoConfiguration", "VarnoConfiguration",
                        {
                            {"urn:schemas-varno-com:service:VarnoConfiguration:3", 1, "1"},
                            {"urn:schemas-varno-com:service:VarnoConfiguration", 1, "0"},
                            {"urn:schemas-other-com:service:VarnoConfiguration:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:varnoConfiguration:1", -14, nullptr},
                            {"urn:schemas-varno-com", -11, nullptr},
                        });
}

TEST(VarnoConfigurationAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  typedef VarnoConfigurationAgent A;
  const std::vector<long> classSlots = {
      zttest::SlotOf(&A::GetLocationSync),        zttest::SlotOf(&A::GetLocationAsync),
      zttest::SlotOf(&A::SetDescriptionSync),     zttest::SlotOf(&A::SetDescriptionAsync),
      zttest::SlotOf(&A::GetConfigurationSync),   zttest::SlotOf(&A::GetConfigurationAsync),
      zttest::SlotOf(&A::SetConfigurationSync),   zttest::SlotOf(&A::SetConfigurationAsync),
      zttest::SlotOf(&A::ResetConfigurationSync), zttest::SlotOf(&A::ResetConfigurationAsync),
      zttest::SlotOf(&A::SetSystemConfiguration), zttest::SlotOf(&A::RestartSync),
      zttest::SlotOf(&A::RestartAsync),           zttest::SlotOf(&A::GetModelNameSync),
      zttest::SlotOf(&A::GetModelNameAsync),      zttest::SlotOf(&A::GetModelNumberSync),
      zttest::SlotOf(&A::GetModelNumberAsync),    zttest::SlotOf(&A::ResetSyncedSync),
      zttest::SlotOf(&A::ResetSyncedAsync),       zttest::SlotOf(&A::GetPublicKeySync),
  };
  // After ServiceAgent's 49 operations.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&A::Start), 9);
  EXPECT_EQ(zttest::SlotOf(&A::Stop), 10);
  EXPECT_EQ(zttest::SlotOf(&A::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&A::GetFactory), 35);
  EXPECT_EQ(zttest::SlotOf(&A::OnActionResponse), 46);

  typedef IVarnoConfigurationAgent I;
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&I::Start),
      zttest::SlotOf(&I::Stop),
      zttest::SlotOf(&I::SetControlAsync),
      zttest::SlotOf(&I::GetLocationSync),
      zttest::SlotOf(&I::GetLocationAsync),
      zttest::SlotOf(&I::SetDescriptionSync),
      zttest::SlotOf(&I::SetDescriptionAsync),
      zttest::SlotOf(&I::GetConfigurationSync),
      zttest::SlotOf(&I::GetConfigurationAsync),
      zttest::SlotOf(&I::SetConfigurationSync),
      zttest::SlotOf(&I::SetConfigurationAsync),
      zttest::SlotOf(&I::ResetConfigurationSync),
      zttest::SlotOf(&I::ResetConfigurationAsync),
      zttest::SlotOf(&I::SetSystemConfiguration),
      zttest::SlotOf(&I::RestartSync),
      zttest::SlotOf(&I::RestartAsync),
      zttest::SlotOf(&I::GetModelNameSync),
      zttest::SlotOf(&I::GetModelNameAsync),
      zttest::SlotOf(&I::GetModelNumberSync),
      zttest::SlotOf(&I::GetModelNumberAsync),
      zttest::SlotOf(&I::ResetSyncedSync),
      zttest::SlotOf(&I::ResetSyncedAsync),
      zttest::SlotOf(&I::GetPublicKeySync),
      zttest::SlotOf(&I::GetFactory),
  };
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;

  typedef IVarnoConfigurationAsync S;
  const std::vector<long> sinkSlots = {
      zttest::SlotOf(&S::OnGetLocationAsync),        zttest::SlotOf(&S::OnSetDescriptionAsync),
      zttest::SlotOf(&S::OnGetConfigurationAsync),   zttest::SlotOf(&S::OnSetConfigurationAsync),
      zttest::SlotOf(&S::OnResetConfigurationAsync), zttest::SlotOf(&S::OnRestartAsync),
      zttest::SlotOf(&S::OnGetModelNameAsync),       zttest::SlotOf(&S::OnGetModelNumberAsync),
      zttest::SlotOf(&S::OnResetSyncedAsync),
  };
  for (size_t i = 0; i < sinkSlots.size(); ++i) EXPECT_EQ(sinkSlots[i], static_cast<long>(2 + i)) << i;
}

TEST(VarnoConfigurationAgentTest, QueryInterfaceTheSinkCheckAndTheOwnFactory) {
  Held<VarnoConfigurationAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(CRkGuid("11019A96-BD18-403d-B849-7B5E3920330B"), &view), 1);
  EXPECT_EQ(view, static_cast<IVarnoConfigurationAgent*>(agent.ptr));
  IVarnoConfigurationAgent* face = static_cast<IVarnoConfigurationAgent*>(view);

  Held<VarnoSink> first(new VarnoSink());
  Held<VarnoSink> refused(new VarnoSink());
  refused->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  expected.params = {"zentorrPtr", "VarnoConfigurationAgent::SetControlAsync"};
  expected.throwFile = "VarnoConfigurationAgent";
  agenttest::ExpectSinkRefused(*agent.ptr, first.ptr, refused.ptr, expected);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); }).throwLine, 104u);

  // No factory before Start; each Start loads a new one; Stop keeps it.
  EXPECT_EQ(face->GetFactory(), nullptr);
  face->Start();
  EXPECT_EQ(agent->IsActive(), 1);
  Held<ZentorrFactory> loaded(face->GetFactory());
  ASSERT_NE(loaded.ptr, nullptr);
  face->Start();
  Held<ZentorrFactory> again(face->GetFactory());
  EXPECT_NE(again.ptr, nullptr);
  face->Stop();
  EXPECT_EQ(agent->IsActive(), 0);
  Held<ZentorrFactory> kept(face->GetFactory());
  EXPECT_EQ(kept.ptr, again.ptr);
}

// Nothing needs a VarnoConfig but "GetConfiguration": its reply makes no
// callback while the agent has no factory, and the others still do.
TEST(VarnoConfigurationAgentTest, TheDispatchKeepsEachCallbackAndSkipsAConfigurationWithoutAFactory) {
  Held<VarnoConfigurationAgent> agent(NewAgent());
  Held<VarnoSink> sink(new VarnoSink());
  agent->SetControlAsync(sink.ptr);
  Deliver(*agent.ptr, "GetConfiguration", "1", {{"varnoConfig", ""}});
  Deliver(*agent.ptr, "GetModelName", "1", {{"modelName", "VX-200"}});
  Deliver(*agent.ptr, "GetModelNumber", "1", {{"modelNumber", "42b"}});
  Deliver(*agent.ptr, "GetLocation", nullptr, {{"location", "Gate 2"}});
  for (const char* action : {"SetDescription", "SetConfiguration", "ResetConfiguration", "Restart",
                             "ResetSynced", "GetPublicKey", "Unknown"})
    Deliver(*agent.ptr, action, "1", {});
  Deliver(*agent.ptr, "Restart", "0", {});
  agent->Start();
  Deliver(*agent.ptr, "GetConfiguration", "1", {{"varnoConfig", ""}});
  EXPECT_EQ(sink->Lines(),
            (std::vector<std::string>{
                "OnGetModelNameAsync VX-200", "OnGetModelNumberAsync 42b", "OnGetLocationAsync Gate 2",
                "OnSetDescriptionAsync", "OnSetConfigurationAsync", "OnResetConfigurationAsync",
                "OnRestartAsync", "OnResetSyncedAsync", "OnGetConfigurationAsync value"}));
}

namespace {

/// A security whose mode the test sets.
class ModeSecurity : public ZentorrSecurity {
 public:
  ModeSecurity() : ZentorrSecurity(false) {}
  unsigned int GetMode() override { return mode; }
  unsigned int mode = 2;
};

/// A control point that hands out that security and counts system sends.
class CountingControlPoint : public ZentorrControlPoint {
 public:
  ZentorrSecurity* GetSecurity() override { return &security; }
  void SendSystemActionRequest(const char*, UpnpActionRequest&, unsigned int) override { ++systemSends; }
  ModeSecurity security;
  std::atomic<int> systemSends{0};
};

}  // namespace

TEST(VarnoConfigurationAgentTest, TheSystemConfigurationGoesOnlySigned) {
  Held<VarnoConfigurationAgent> agent(NewAgent());
  Held<CountingControlPoint> cp(new CountingControlPoint());
  agent->SetControlPoint(cp.ptr);
  // Not signing: refused before anything else is looked at.
  for (const unsigned int mode : {0u, 1u}) {
    cp->security.mode = mode;
    const zttest::Fault f = zttest::FaultFrom([&] { agent->SetSystemConfiguration("VX-200", nullptr); });
    EXPECT_EQ(f.code, -1) << mode;
    EXPECT_EQ(f.catalogue, "System/MsgSystemGen");
    EXPECT_EQ(f.msg, 0x030075F8u) << mode;
    EXPECT_TRUE(f.params.empty());
    EXPECT_EQ(f.throwFile, "VarnoConfigurationAgent");
    EXPECT_EQ(f.throwLine, 299u);
  }
  EXPECT_EQ(cp->systemSends.load(), 0);
  for (const unsigned int mode : {2u, 3u}) {
    cp->security.mode = mode;
    // Signing, with no owner: not refused, so only the missing
    // configuration stops it.
    EXPECT_EQ(zttest::FaultFrom([&] { agent->SetSystemConfiguration("VX-200", nullptr); }).code, -7) << mode;
  }
  EXPECT_EQ(cp->systemSends.load(), 0);
}
