// QVRInformationAgentTest.cpp: the QVR information agent's entry, table orders, guarded QueryInterface,
// sink check and reply dispatch.
#include "System/QVRInformationAgent.h"

#include "QvrSink.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::Held;

constexpr const char* kUrn = "urn:schemas-varno-com:service:QVRInformation:1";

QVRInformationAgent* NewAgent() {
  typedef int (*QvrEntry)(DeviceAgent*, const char*, ServiceAgent**);
  const QvrEntry entry = reinterpret_cast<QvrEntry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("QVRInformationAgent.so", "NewQVRInformation", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, kUrn, &agentBase), 1);
  QVRInformationAgent* agent = static_cast<QVRInformationAgent*>(agentBase);
  return agent;
}

/// A sink that answers its interface with 0 and no view: only the answer's
/// sign is the check's business.
class HollowSink : public QvrSink {
 public:
  using QvrSink::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IQVRInformationAsync::Guid())) {
      *out = nullptr;
      return 0;
    }
    return QvrSink::QueryInterface(iid, out);
  }
};

}  // namespace

TEST(QVRInformationAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("QVRInformationAgent.so", "NewQVRInformation", "QVRInformation",
                        {
                            {"urn:schemas-varno-com:service:QVRInformation:3", 1, "1"},
                            {"urn:schemas-varno-com:service:QVRInformation", 1, "0"},
                            {"urn:schemas-other-com:service:QVRInformation:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:QvrInformation:1", -14, nullptr},
                            {"urn:schemas-varno-com", -11, nullptr},
                        });
}

TEST(QVRInformationAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  const std::vector<long> classSlots = {
      zttest::SlotOf(&QVRInformationAgent::GetQVRInfoSync),
      zttest::SlotOf(&QVRInformationAgent::GetQVRInfoAsync),
      zttest::SlotOf(&QVRInformationAgent::GetQVRStatusSync),
      zttest::SlotOf(&QVRInformationAgent::GetQVRStatusAsync),
  };
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&IQVRInformationAgent::GetQVRInfoSync),
      zttest::SlotOf(&IQVRInformationAgent::GetQVRInfoAsync),
      zttest::SlotOf(&IQVRInformationAgent::GetQVRStatusSync),
      zttest::SlotOf(&IQVRInformationAgent::GetQVRStatusAsync),
      zttest::SlotOf(&IQVRInformationAgent::OnActionResponse),
  };
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&IQVRInformationAsync::OnGetQVRInfoAsync), 2);
  EXPECT_EQ(zttest::SlotOf(&IQVRInformationAsync::OnGetQVRStatusAsync), 3);
}

TEST(QVRInformationAgentTest, TheGuardedQueryInterfaceAndTheSinkCheck) {
  Held<QVRInformationAgent> agent(NewAgent());
  EXPECT_EQ(agent->QueryInterface(IQVRInformationAgent::Guid(), nullptr), -9);
  void* view = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(agent->QueryInterface(IQVRInformationAsync::Guid(), &view), -2);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(agent->QueryInterface(CRkGuid("3C528A93-183B-4079-B8DF-FA0725726A2C"), &view), 1);
  EXPECT_EQ(view, static_cast<IQVRInformationAgent*>(agent.ptr));

  Held<QvrSink> first(new QvrSink());
  agent->SetControlAsync(first.ptr);
  const zttest::Fault null = zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); });
  EXPECT_EQ(null.code, -9);
  EXPECT_EQ(null.catalogue, "System/MsgSystemGen");
  EXPECT_EQ(null.msg, 0x23007531u);
  EXPECT_EQ(null.params, (std::vector<std::string>{"pZentorr", "QVRInformationAgent::SetControlAsync()"}));
  EXPECT_EQ(null.throwLine, 111u);
  Held<QvrSink> refused(new QvrSink());
  refused->answersSink = false;
  const zttest::Fault other = zttest::FaultFrom([&] { agent->SetControlAsync(refused.ptr); });
  EXPECT_EQ(other.code, -10);
  EXPECT_EQ(other.catalogue, "System/MsgSystemUpnp");
  EXPECT_EQ(other.msg, 0x13007922u);
  EXPECT_EQ(other.params, std::vector<std::string>{kUrn});
  EXPECT_EQ(other.throwFile, "QVRInformationAgent");
  EXPECT_EQ(other.throwLine, 123u);
  IZentorr* kept = agent->GetControlAsync();
  EXPECT_EQ(kept, static_cast<IZentorr*>(first.ptr));
  kept->Release(-1);
  Held<HollowSink> hollow(new HollowSink());
  agent->SetControlAsync(hollow.ptr);
  kept = agent->GetControlAsync();
  EXPECT_EQ(kept, static_cast<IZentorr*>(hollow.ptr));
  kept->Release(-1);
}

TEST(QVRInformationAgentTest, TheDispatchReadsTheStatusAsUnsignedAndMakesAFreshInfo) {
  Held<QVRInformationAgent> agent(NewAgent());
  Held<QvrSink> sink(new QvrSink());
  agent->SetControlAsync(sink.ptr);
  // A 32-bit strtol's answer kept as its unsigned value; no status reads 0.
  const std::vector<std::pair<const char*, const char*>> statuses = {
      {"7", "7"}, {"-1", "4294967295"}, {" 12ab", "12"},
      {"", "0"},  {nullptr, "0"},       {"99999999999", "2147483647"},
  };
  std::vector<std::string> expected;
  for (const auto& s : statuses) {
    UpnpActionResponse response;
    agenttest::BuildReply(response, kUrn, "GetQVRStatus", "1");
    if (s.first != nullptr) response.AddRespStr("status", s.first);
    agent->OnActionResponse(response);
    expected.push_back(std::string("OnGetQVRStatusAsync ") + s.second);
  }
  // No "info" in the reply: still a fresh object, from the loader.
  for (const char* action : {"GetQVRInfo", "Unknown"}) {
    UpnpActionResponse response;
    agenttest::BuildReply(response, kUrn, action, "1");
    agent->OnActionResponse(response);
  }
  expected.emplace_back("OnGetQVRInfoAsync value");
  UpnpActionResponse failed;
  agenttest::BuildReply(failed, kUrn, "GetQVRStatus", "1", 501);
  agent->OnActionResponse(failed);
  expected.emplace_back("error 501 GetQVRStatus");
  EXPECT_EQ(sink->Lines(), expected);
}
