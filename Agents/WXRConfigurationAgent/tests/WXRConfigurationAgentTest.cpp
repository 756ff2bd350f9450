// WXRConfigurationAgentTest.cpp: the decoder-display configuration agent's entry, table orders, sink check
// and its refusal of a null file name.
#include "System/TXRConfigurationAgent.h"

#include "System/ITXRConfigurationAsync.h"
#include "System/ZentorrLoader.h"
#include "TxrSink.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

namespace {

using agenttest::Held;

typedef int (*TxrEntry)(DeviceAgent*, const char*, ServiceAgent**);

TXRConfigurationAgent* NewAgent() {
  const TxrEntry entry = reinterpret_cast<TxrEntry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("WXRConfigurationAgent.so", "NewWXRConfiguration", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, "urn:schemas-varno-com:service:WXRConfiguration:1", &agentBase), 1);
  TXRConfigurationAgent* agent = static_cast<TXRConfigurationAgent*>(agentBase);
  return agent;
}

}  // namespace

TEST(WXRConfigurationAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("WXRConfigurationAgent.so", "NewWXRConfiguration", "WXRConfiguration",
                        {
                            {"urn:schemas-varno-com:service:WXRConfiguration:2", 1, "1"},
                            {"urn:schemas-varno-com:service:WXRConfiguration", 1, "0"},
                            {"urn:schemas-other-com:service:WXRConfiguration:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:TXRConfiguration:1", -14, nullptr},
                            {"urn:schemas-varno-com", -11, nullptr},
                        });
}

TEST(WXRConfigurationAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  // After ServiceAgent's 49 operations.
  EXPECT_EQ(zttest::SlotOf(&TXRConfigurationAgent::SetConfigurationSync), 49);
  EXPECT_EQ(zttest::SlotOf(&TXRConfigurationAgent::Start), 9);
  EXPECT_EQ(zttest::SlotOf(&TXRConfigurationAgent::Stop), 10);
  EXPECT_EQ(zttest::SlotOf(&TXRConfigurationAgent::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&TXRConfigurationAgent::OnActionResponse), 46);
  EXPECT_EQ(zttest::SlotOf(&ITXRConfigurationAgent::SetControlAsync), 2);
  EXPECT_EQ(zttest::SlotOf(&ITXRConfigurationAgent::Start), 3);
  EXPECT_EQ(zttest::SlotOf(&ITXRConfigurationAgent::Stop), 4);
  EXPECT_EQ(zttest::SlotOf(&ITXRConfigurationAgent::SetConfigurationSync), 5);
}

TEST(WXRConfigurationAgentTest, TheInterfacesAnswerByGuidAndIdAndTheSinkIsChecked) {
  Held<TXRConfigurationAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(CRkGuid("916100D8-7AE3-41f0-8605-167572F6B8E5"), &view), 1);
  EXPECT_EQ(view, static_cast<ITXRConfigurationAgent*>(agent.ptr));
  view = nullptr;
  EXPECT_EQ(agent->QueryInterface(3170, &view), 1);
  EXPECT_EQ(view, static_cast<ITXRConfigurationAgent*>(agent.ptr));
  EXPECT_EQ(ITXRConfigurationAsync::Guid().IsEqual(CRkGuid("63369088-5B60-4a96-93AB-00EE0C0A1836")), 1);

  Held<TxrSink> first(new TxrSink());
  Held<TxrSink> refused(new TxrSink());
  refused->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  expected.params = {"zentorrPtr", "TXRConfigurationAgent::SetControlAsync"};
  expected.throwFile = "TXRConfigurationAgent";
  agenttest::ExpectSinkRefused(*agent.ptr, first.ptr, refused.ptr, expected);

  // Start and Stop are the base's.
  agent->Start();
  EXPECT_NE(agent->IsActive(), 0);
  agent->Stop();
  EXPECT_EQ(agent->IsActive(), 0);
}

TEST(WXRConfigurationAgentTest, ANullFileNameFailsFirst) {
  // Without a control point: the refusal comes before anything needs one.
  Held<TXRConfigurationAgent> agent(NewAgent());
  const zttest::Fault f = zttest::FaultFrom([&] { agent->SetConfigurationSync(nullptr); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.catalogue, "System/MsgSystemGen");
  EXPECT_EQ(f.msg, 0x23007530u);
  EXPECT_EQ(f.params, (std::vector<std::string>{"filename", "TXRConfigurationAgent::SetConfigurationSync"}));
  EXPECT_EQ(f.throwFile, "TXRConfigurationAgent");
  EXPECT_EQ(f.throwLine, 137u);
}
