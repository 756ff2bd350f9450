// LensControlAgentTest.cpp: the lens control agent's entry, table orders, views and sink checks.
#include "System/LensControlAgent.h"

#include "AgentBench/AgentBench.h"
#include "LensSink.h"
#include "System/IResponse.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::Held;

typedef int (*LensEntry)(DeviceAgent*, const char*, ServiceAgent**);
typedef LensSinkOf<agenttest::RecordingSink> LensSink;

LensEntry Entry() {
  return reinterpret_cast<LensEntry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("LensControlAgent.so", "NewLensControl", 1)));
}

/// A counted pointer of the test.

LensControlAgent* NewAgent(const char* urn = "urn:schemas-varno-com:service:LensControl:1") {
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(Entry()(nullptr, urn, &agentBase), 1);
  LensControlAgent* agent = static_cast<LensControlAgent*>(agentBase);
  return agent;
}

}  // namespace

TEST(LensControlAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("LensControlAgent.so", "NewLensControl", "LensControl",
                        {
                            {"urn:schemas-varno-com:service:LensControl:2", 1, "1"},
                            {"urn:schemas-varno-com:service:LensControl:1", 1, "1"},
                            {"urn:schemas-varno-com:service:LensControl:0", 1, "0"},
                            {"urn:schemas-varno-com:service:LensControl", 1, "0"},
                            {"urn:schemas-varno-com:service:LensControl:x", 1, "0"},
                            // The kind is not compared; the type is, letter case included.
                            {"urn:schemas-varno-com:device:LensControl:1", 1, "1"},
                            {"urn:schemas-other-com:service:LensControl:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:lenscontrol:1", -14, nullptr},
                            {"urn:schemas-varno-com:service:CameraConfiguration:1", -14, nullptr},
                            {"urn:schemas-varno-com", -11, nullptr},
                        });
}

TEST(LensControlAgentTest, TheClassAndTheInterfaceKeepTheirOwnOrders) {
  // The class: ServiceAgent's 49 operations, then its own order, AutoIris
  // before AutoFocus; the interface: SetControlAsync first, AutoFocus
  // before AutoIris.
  const std::vector<std::pair<long, long>> classSlots = {
      {zttest::SlotOf(&ServiceAgent::OnCancellationResponse), 48},
      {zttest::SlotOf(&LensControlAgent::IrisSync), 49},
      {zttest::SlotOf(&LensControlAgent::IrisAsync), 50},
      {zttest::SlotOf(&LensControlAgent::FocusSync), 51},
      {zttest::SlotOf(&LensControlAgent::FocusAsync), 52},
      {zttest::SlotOf(&LensControlAgent::ZoomSync), 53},
      {zttest::SlotOf(&LensControlAgent::ZoomAsync), 54},
      {zttest::SlotOf(&LensControlAgent::StopSync), 55},
      {zttest::SlotOf(&LensControlAgent::StopAsync), 56},
      {zttest::SlotOf(&LensControlAgent::AutoIrisSync), 57},
      {zttest::SlotOf(&LensControlAgent::AutoIrisAsync), 58},
      {zttest::SlotOf(&LensControlAgent::AutoFocusSync), 59},
      {zttest::SlotOf(&LensControlAgent::AutoFocusAsync), 60},
      {zttest::SlotOf(&LensControlAgent::GetMaxAOVSync), 61},
      {zttest::SlotOf(&LensControlAgent::GetMaxAOVAsync), 62},
      {zttest::SlotOf(&LensControlAgent::SetMagSync), 63},
      {zttest::SlotOf(&LensControlAgent::SetMagAsync), 64},
      {zttest::SlotOf(&LensControlAgent::GetMagSync), 65},
      {zttest::SlotOf(&LensControlAgent::GetMagAsync), 66},
      {zttest::SlotOf(&LensControlAgent::SetMaxMagSync), 67},
      {zttest::SlotOf(&LensControlAgent::SetMaxMagAsync), 68},
      {zttest::SlotOf(&LensControlAgent::GetMaxMagSync), 69},
      {zttest::SlotOf(&LensControlAgent::GetMaxMagAsync), 70},
      {zttest::SlotOf(&LensControlAgent::GetMaxOpticalMagSync), 71},
      {zttest::SlotOf(&LensControlAgent::GetMaxOpticalMagAsync), 72},
      {zttest::SlotOf(&LensControlAgent::GetMaxDigitalMagSync), 73},
      {zttest::SlotOf(&LensControlAgent::GetMaxDigitalMagAsync), 74},
      // Overriders of ServiceAgent's operations keep its slots.
      {zttest::SlotOf(static_cast<E_RESULT (LensControlAgent::*)(const CRkGuid&, INTERFACE_ZT*)>(
           &LensControlAgent::QueryInterface)),
       5},
      {zttest::SlotOf(&LensControlAgent::SetControlAsync), 32},
      {zttest::SlotOf(&LensControlAgent::OnActionResponse), 46},
  };
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i].first, classSlots[i].second) << i;
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&ILensControlAgent::SetControlAsync),
      zttest::SlotOf(&ILensControlAgent::IrisSync),
      zttest::SlotOf(&ILensControlAgent::IrisAsync),
      zttest::SlotOf(&ILensControlAgent::FocusSync),
      zttest::SlotOf(&ILensControlAgent::FocusAsync),
      zttest::SlotOf(&ILensControlAgent::ZoomSync),
      zttest::SlotOf(&ILensControlAgent::ZoomAsync),
      zttest::SlotOf(&ILensControlAgent::StopSync),
      zttest::SlotOf(&ILensControlAgent::StopAsync),
      zttest::SlotOf(&ILensControlAgent::AutoFocusSync),
      zttest::SlotOf(&ILensControlAgent::AutoFocusAsync),
      zttest::SlotOf(&ILensControlAgent::AutoIrisSync),
      zttest::SlotOf(&ILensControlAgent::AutoIrisAsync),
      zttest::SlotOf(&ILensControlAgent::GetMaxAOVSync),
      zttest::SlotOf(&ILensControlAgent::GetMaxAOVAsync),
      zttest::SlotOf(&ILensControlAgent::SetMagSync),
      zttest::SlotOf(&ILensControlAgent::SetMagAsync),
      zttest::SlotOf(&ILensControlAgent::GetMagSync),
      zttest::SlotOf(&ILensControlAgent::GetMagAsync),
      zttest::SlotOf(&ILensControlAgent::SetMaxMagSync),
      zttest::SlotOf(&ILensControlAgent::SetMaxMagAsync),
      zttest::SlotOf(&ILensControlAgent::GetMaxMagSync),
      zttest::SlotOf(&ILensControlAgent::GetMaxMagAsync),
      zttest::SlotOf(&ILensControlAgent::GetMaxOpticalMagSync),
      zttest::SlotOf(&ILensControlAgent::GetMaxOpticalMagAsync),
      zttest::SlotOf(&ILensControlAgent::GetMaxDigitalMagSync),
      zttest::SlotOf(&ILensControlAgent::GetMaxDigitalMagAsync),
  };
  // After the two destructors.
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(i + 2)) << i;
  const std::vector<long> sinkSlots = {
      zttest::SlotOf(&ILensControlAsync::OnIrisAsync),
      zttest::SlotOf(&ILensControlAsync::OnFocusAsync),
      zttest::SlotOf(&ILensControlAsync::OnZoomAsync),
      zttest::SlotOf(&ILensControlAsync::OnStopAsync),
      zttest::SlotOf(&ILensControlAsync::OnAutoFocusAsync),
      zttest::SlotOf(&ILensControlAsync::OnAutoIrisAsync),
      zttest::SlotOf(&ILensControlAsync::OnGetMaxAOVAsync),
      zttest::SlotOf(&ILensControlAsync::OnSetMagAsync),
      zttest::SlotOf(&ILensControlAsync::OnGetMagAsync),
      zttest::SlotOf(&ILensControlAsync::OnSetMaxMagAsync),
      zttest::SlotOf(&ILensControlAsync::OnGetMaxMagAsync),
      zttest::SlotOf(&ILensControlAsync::OnGetMaxOpticalMagAsync),
      zttest::SlotOf(&ILensControlAsync::OnGetMaxDigitalMagAsync),
  };
  for (size_t i = 0; i < sinkSlots.size(); ++i) EXPECT_EQ(sinkSlots[i], static_cast<long>(i + 2)) << i;
}

TEST(LensControlAgentTest, QueryInterfaceLendsTheInterfaceViewAndLeavesTheRestToTheBase) {
  Held<LensControlAgent> agent(NewAgent());
  ASSERT_NE(agent.ptr, nullptr);
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(ILensControlAgent::Guid(), &view), 1);
  EXPECT_EQ(view, static_cast<ILensControlAgent*>(agent.ptr));
  EXPECT_EQ(agent->QueryInterface(ILensControlAgent::kInterfaceId, &view), 1);
  EXPECT_EQ(view, static_cast<ILensControlAgent*>(agent.ptr));
  // No reference was added.
  EXPECT_EQ(agent->AddRef(0), 1);
  EXPECT_EQ(agent->QueryInterface(ILensControlAgent::Guid(), nullptr), -9);
  EXPECT_EQ(agent->QueryInterface(IResponse::Guid(), &view), 1);
  EXPECT_EQ(view, static_cast<IResponse*>(agent.ptr));
  EXPECT_EQ(agent->QueryInterface(ILensControlAsync::Guid(), &view), -2);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(agent->QueryInterface(CRkGuid(), &view), -7);
}

TEST(LensControlAgentTest, SetControlAsyncRefusesSinksWithoutEitherInterfaceAndKeepsTheOldOne) {
  Held<LensControlAgent> agent(NewAgent());
  Held<LensSink> first(new LensSink());
  agent->SetControlAsync(first.ptr);
  EXPECT_EQ(first->AddRef(0), 2);

  const zttest::Fault none = zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); });
  EXPECT_EQ(none.code, -7);
  EXPECT_EQ(none.catalogue, "System/MsgSystemGen");
  EXPECT_EQ(none.msg, 0x23007537u);
  EXPECT_EQ(none.params, (std::vector<std::string>{" ILensControlAsync", " lensPtr"}));
  EXPECT_EQ(none.throwFile, "LensControlAgent");
  EXPECT_EQ(none.throwLine, 60u);

  Held<LensSink> noLens(new LensSink());
  noLens->answersSink = false;
  const zttest::Fault lens = zttest::FaultFrom([&] { agent->SetControlAsync(noLens.ptr); });
  EXPECT_EQ(lens.msg, 0x23007537u);
  Held<LensSink> noControl(new LensSink());
  noControl->answersControl = false;
  const zttest::Fault control = zttest::FaultFrom([&] { agent->SetControlAsync(noControl.ptr); });
  EXPECT_EQ(control.code, -7);
  EXPECT_EQ(control.msg, 0x23007530u);
  EXPECT_EQ(control.params, (std::vector<std::string>{"zentorrPtr", "ServiceAgent::SetControlAsync"}));

  IZentorr* kept = agent->GetControlAsync();
  EXPECT_EQ(kept, static_cast<IZentorr*>(first.ptr));
  kept->Release(-1);
  EXPECT_EQ(noLens->AddRef(0), 1);
  EXPECT_EQ(noControl->AddRef(0), 1);
}
