// QVRControlAgentTest.cpp: the storage device control agent's entry, table orders, sink check, own factory
// and reply dispatch.
#include "System/QVRControlAgent.h"

#include "QvrSink.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::Held;

constexpr const char* kUrn = "urn:schemas-varno-com:service:QVRControl:1";

QVRControlAgent* NewAgent() {
  typedef int (*QvrEntry)(DeviceAgent*, const char*, ServiceAgent**);
  const QvrEntry entry = reinterpret_cast<QvrEntry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("QVRControlAgent.so", "NewQVRControl", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, kUrn, &agentBase), 1);
  QVRControlAgent* agent = static_cast<QVRControlAgent*>(agentBase);
  return agent;
}

}  // namespace

TEST(QVRControlAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("QVRControlAgent.so", "NewQVRControl", "QVRControl",
                        {
                            {"urn:schemas-varno-com:service:QVRControl:2", 1, "1"},
                            {"urn:schemas-varno-com:service:QVRControl", 1, "0"},
                            {"urn:schemas-other-com:service:QVRControl:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:QvrControl:1", -14, nullptr},
                            {"urn:schemas-varno-com", -11, nullptr},
                        });
}

TEST(QVRControlAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  const std::vector<long> classSlots = {
      zttest::SlotOf(&QVRControlAgent::AssignDevicesSync),
      zttest::SlotOf(&QVRControlAgent::RevokeDevicesSync),
      zttest::SlotOf(&QVRControlAgent::CollectSync),
      zttest::SlotOf(&QVRControlAgent::SetCollectionWindowSync),
      zttest::SlotOf(&QVRControlAgent::SetCollectionWindowAsync),
  };
  // After ServiceAgent's 49 operations.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&QVRControlAgent::Start), 9);
  EXPECT_EQ(zttest::SlotOf(&QVRControlAgent::Stop), 10);
  EXPECT_EQ(zttest::SlotOf(&QVRControlAgent::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&QVRControlAgent::GetFactory), 35);
  EXPECT_EQ(zttest::SlotOf(&QVRControlAgent::OnActionResponse), 46);
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&IQVRControlAgent::SetControlAsync),
      zttest::SlotOf(&IQVRControlAgent::Start),
      zttest::SlotOf(&IQVRControlAgent::Stop),
      zttest::SlotOf(&IQVRControlAgent::AssignDevicesSync),
      zttest::SlotOf(&IQVRControlAgent::RevokeDevicesSync),
      zttest::SlotOf(&IQVRControlAgent::CollectSync),
      zttest::SlotOf(&IQVRControlAgent::SetCollectionWindowSync),
      zttest::SlotOf(&IQVRControlAgent::SetCollectionWindowAsync),
  };
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&IQVRControlAsync::OnSetCollectionWindowAsync), 2);
}

TEST(QVRControlAgentTest, TheSinkCheckAndTheOwnFactory) {
  Held<QVRControlAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(CRkGuid("C9E48690-2F22-4F30-8EFF-7C6F0F1E2CD5"), &view), 1);
  EXPECT_EQ(view, static_cast<IQVRControlAgent*>(agent.ptr));
  EXPECT_EQ(IQVRControlAsync::Guid().IsEqual(CRkGuid("C254B06A-3865-4204-BFF4-8E23B0AADF4D")), 1);

  Held<QvrSink> first(new QvrSink());
  Held<QvrSink> refused(new QvrSink());
  refused->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  expected.params = {"zentorrPtr", "QVRControlAgent::SetControlAsync"};
  expected.throwFile = "QVRControlAgent";
  agenttest::ExpectSinkRefused(*agent.ptr, first.ptr, refused.ptr, expected);

  // No factory before Start; each Start loads a new one, each call adds a
  // reference; Stop keeps it.
  EXPECT_EQ(agent->GetFactory(), nullptr);
  agent->Start();
  Held<ZentorrFactory> loaded(agent->GetFactory());
  ASSERT_NE(loaded.ptr, nullptr);
  Held<ZentorrFactory> same(agent->GetFactory());
  EXPECT_EQ(same.ptr, loaded.ptr);
  agent->Start();
  Held<ZentorrFactory> again(agent->GetFactory());
  EXPECT_NE(again.ptr, loaded.ptr);
  agent->Stop();
  Held<ZentorrFactory> kept(agent->GetFactory());
  EXPECT_EQ(kept.ptr, again.ptr);
  EXPECT_EQ(agent->IsActive(), 0);
}

TEST(QVRControlAgentTest, OnlySetCollectionWindowCallsBackAndAFrameworkFailureOfTheSinkReachesItsErrors) {
  Held<QVRControlAgent> agent(NewAgent());
  Held<QvrSink> sink(new QvrSink());
  auto deliver = [&](const char* action) {
    UpnpActionResponse response;
    agenttest::BuildReply(response, kUrn, action, nullptr);
    agent->OnActionResponse(response);
  };
  // No sink yet: dropped.
  deliver("SetCollectionWindow");
  agent->SetControlAsync(sink.ptr);
  for (const char* action : {"SetCollectionWindow", "Collect", "AssignDevices", "RevokeDevices", "Other"})
    deliver(action);
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OnSetCollectionWindowAsync"}));

  sink->throwFramework = true;
  deliver("SetCollectionWindow");
  sink->throwFramework = false;
  sink->ThrowFromCallbacks(true);
  deliver("SetCollectionWindow");
  // The standard exception is dropped; the framework one is reported.
  EXPECT_EQ(sink->Lines(),
            (std::vector<std::string>{"OnSetCollectionWindowAsync", "error -42 SetCollectionWindow",
                                      "OnSetCollectionWindowAsync"}));
}
