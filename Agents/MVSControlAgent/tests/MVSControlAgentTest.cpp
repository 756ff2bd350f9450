// MVSControlAgentTest.cpp: the storage manager control agent's entry, table orders, sink check, own factory
// and its reply handling, which does nothing.
#include "System/MVSControlAgent.h"

#include "MvsSink.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using agenttest::Held;

constexpr const char* kUrn = "urn:schemas-varno-com:service:MVSControl:1";

MVSControlAgent* NewAgent() {
  typedef int (*MvsEntry)(DeviceAgent*, const char*, ServiceAgent**);
  const MvsEntry entry = reinterpret_cast<MvsEntry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("MVSControlAgent.so", "NewMVSControl", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, kUrn, &agentBase), 1);
  MVSControlAgent* agent = static_cast<MVSControlAgent*>(agentBase);
  return agent;
}

}  // namespace

TEST(MVSControlAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("MVSControlAgent.so", "NewMVSControl", "MVSControl",
                        {
                            {"urn:schemas-varno-com:service:MVSControl:2", 1, "1"},
                            {"urn:schemas-varno-com:service:MVSControl", 1, "0"},
                            {"urn:schemas-other-com:service:MVSControl:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:MvsControl:1", -14, nullptr},
                            {"urn:schemas-varno-com", -11, nullptr},
                        });
}

TEST(MVSControlAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  // After ServiceAgent's 49 operations.
  EXPECT_EQ(zttest::SlotOf(&MVSControlAgent::ReportStorageStatus), 49);
  EXPECT_EQ(zttest::SlotOf(&MVSControlAgent::RequestCollect), 50);
  EXPECT_EQ(zttest::SlotOf(&MVSControlAgent::Start), 9);
  EXPECT_EQ(zttest::SlotOf(&MVSControlAgent::Stop), 10);
  EXPECT_EQ(zttest::SlotOf(&MVSControlAgent::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&MVSControlAgent::GetFactory), 35);
  EXPECT_EQ(zttest::SlotOf(&MVSControlAgent::OnActionResponse), 46);
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&IMVSControlAgent::SetControlAsync),
      zttest::SlotOf(&IMVSControlAgent::Start),
      zttest::SlotOf(&IMVSControlAgent::Stop),
      zttest::SlotOf(&IMVSControlAgent::ReportStorageStatus),
      zttest::SlotOf(&IMVSControlAgent::RequestCollect),
  };
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;
}

TEST(MVSControlAgentTest, TheSinkCheckTheOwnFactoryAndRepliesThatDoNothing) {
  Held<MVSControlAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(CRkGuid("bb1cb470-efb2-11dc-95ff-0800200c9a66"), &view), 1);
  EXPECT_EQ(view, static_cast<IMVSControlAgent*>(agent.ptr));
  // Held in lower case, compared by value.
  EXPECT_EQ(IMVSControlAsync::Guid().IsEqual(CRkGuid("65773D50-EFB3-11DC-95FF-0800200C9A66")), 1);

  Held<MvsSink> first(new MvsSink());
  Held<MvsSink> refused(new MvsSink());
  refused->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  expected.params = {"zentorrPtr", "MVSControlAgent::SetControlAsync"};
  expected.throwFile = "MVSControlAgent";
  agenttest::ExpectSinkRefused(*agent.ptr, first.ptr, refused.ptr, expected);

  EXPECT_EQ(agent->GetFactory(), nullptr);
  agent->Start();
  Held<ZentorrFactory> loaded(agent->GetFactory());
  EXPECT_NE(loaded.ptr, nullptr);
  agent->Stop();
  Held<ZentorrFactory> kept(agent->GetFactory());
  EXPECT_EQ(kept.ptr, loaded.ptr);

  // Not even an error reply reaches the sink.
  for (int error : {0, 501}) {
    UpnpActionResponse response;
    agenttest::BuildReply(response, kUrn, "RequestCollect", nullptr, error);
    agent->OnActionResponse(response);
  }
  EXPECT_TRUE(first->Lines().empty());
}
