// PresentationAgentTest.cpp: the wireless and gateway presentation address agents' guarded entries, table
// orders, QueryInterface and sink checks.
#include "PresentationAgents.h"
#include "System/IControlAsync.h"
#include "System/ZentorrURN.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using agenttest::Held;

template <class Kind>
class PresentationAgentTest : public ::testing::Test {
 protected:
  typedef typename Kind::Agent Agent;

  Agent* NewAgent() {
    ServiceAgent* agent = nullptr;
    EXPECT_EQ(CallEntry<Kind>(StandInOwner(), UrnOf<Kind>("1").c_str(), &agent), 1);
    return static_cast<Agent*>(agent);
  }
};

TYPED_TEST_SUITE(PresentationAgentTest, PresentationKinds);

TYPED_TEST(PresentationAgentTest, TheGuardedEntryRefusesNullsFirstAndPassesTheParsersAnswer) {
  typedef typename TypeParam::Agent Agent;
  struct Case {
    std::string urn;
    int result;
    const char* version;
  };
  std::string d, k, t, v;
  const int parsed = ZentorrURN::ParseURN("urn", d, k, t, v);
  ASSERT_LT(parsed, 0);
  const std::vector<Case> cases = {
      {UrnOf<TypeParam>("3"), 1, "1"},
      {std::string("urn:schemas-varno-com:service:") + TypeParam::kType, 1, "0"},
      {std::string("urn:schemas-other-com:service:") + TypeParam::kType + ":1", -13, nullptr},
      {std::string("urn:schemas-varno-com:service:x") + TypeParam::kType + ":1", -14, nullptr},
      {"urn", parsed, nullptr},
  };
  for (const Case& c : cases) {
    ServiceAgent* agent = reinterpret_cast<ServiceAgent*>(0x1);
    EXPECT_EQ(CallEntry<TypeParam>(StandInOwner(), c.urn.c_str(), &agent), c.result) << c.urn;
    if (c.version == nullptr) {
      EXPECT_EQ(agent, nullptr) << c.urn;
      continue;
    }
    Held<Agent> made(static_cast<Agent*>(agent));
    EXPECT_EQ(made->GetURN(),
              std::string("urn:schemas-varno-com:service:") + TypeParam::kType + ":" + c.version);
  }
  ServiceAgent* agent = reinterpret_cast<ServiceAgent*>(0x1);
  EXPECT_EQ(CallEntry<TypeParam>(nullptr, UrnOf<TypeParam>("1").c_str(), &agent), -9);
  EXPECT_EQ(CallEntry<TypeParam>(StandInOwner(), nullptr, &agent), -9);
  EXPECT_EQ(agent, reinterpret_cast<ServiceAgent*>(0x1));
  EXPECT_EQ(CallEntry<TypeParam>(StandInOwner(), UrnOf<TypeParam>("1").c_str(), nullptr), -9);
}

TYPED_TEST(PresentationAgentTest, TheClassAndTheInterfacesKeepTheirOrders) {
  typedef typename TypeParam::Agent Agent;
  typedef typename TypeParam::Interface Interface;
  // After ServiceAgent's 49 operations.
  EXPECT_EQ(zttest::SlotOf(&Agent::GetPresentationUrlSync), 49);
  EXPECT_EQ(zttest::SlotOf(&Agent::GetPresentationUrlAsync), 50);
  EXPECT_EQ(zttest::SlotOf(&Agent::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&Agent::OnActionResponse), 46);
  EXPECT_EQ(zttest::SlotOf(&Interface::SetControlAsync), 2);
  EXPECT_EQ(zttest::SlotOf(&Interface::GetPresentationUrlSync), 3);
  EXPECT_EQ(zttest::SlotOf(&Interface::GetPresentationUrlAsync), 4);
  EXPECT_EQ(zttest::SlotOf(&TypeParam::Async::OnGetPresentationUrlAsync), 2);
}

TYPED_TEST(PresentationAgentTest, BothAnswerTheOneAgentGuidWithTheirOwnInterface) {
  Held<typename TypeParam::Agent> agent(this->NewAgent());
  void* view = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(agent->QueryInterface(CRkGuid("A158A079-A263-4870-97E3-D319F7249CFB"), &view), 1);
  EXPECT_EQ(view, static_cast<typename TypeParam::Interface*>(agent.ptr));
  EXPECT_EQ(agent->QueryInterface(CRkGuid("A158A079-A263-4870-97E3-D319F7249CFB"), nullptr), -9);
  view = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(agent->QueryInterface(CRkGuid(TypeParam::kSinkGuid), &view), -2);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(TypeParam::Async::Guid().IsEqual(CRkGuid(TypeParam::kSinkGuid)), 1);
}

TYPED_TEST(PresentationAgentTest, TheSinkCheckRefusesInItsOwnTwoWaysAndTheBaseInItsThird) {
  Held<typename TypeParam::Agent> agent(this->NewAgent());
  typedef UrlSink<typename TypeParam::Async> Sink;
  Held<Sink> first(new Sink());
  agent->SetControlAsync(first.ptr);

  const zttest::Fault null = zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); });
  EXPECT_EQ(null.code, -9);
  EXPECT_EQ(null.catalogue, "System/MsgSystemGen");
  EXPECT_EQ(null.msg, 0x23007531u);
  EXPECT_EQ(null.params, (std::vector<std::string>{"pZentorr", TypeParam::kClassText}));
  EXPECT_EQ(null.throwFile, TypeParam::kThrowFile);
  EXPECT_EQ(null.throwLine, 247u);

  Held<Sink> refusing(new Sink());
  refusing->answersSink = false;
  const zttest::Fault refused = zttest::FaultFrom([&] { agent->SetControlAsync(refusing.ptr); });
  EXPECT_EQ(refused.code, -10);
  EXPECT_EQ(refused.catalogue, "System/MsgSystemUpnp");
  EXPECT_EQ(refused.msg, 0x13007922u);
  EXPECT_EQ(refused.params, (std::vector<std::string>{UrnOf<TypeParam>("1")}));
  EXPECT_EQ(refused.throwFile, TypeParam::kThrowFile);
  EXPECT_EQ(refused.throwLine, 259u);

  // The agent's sink interface without IControlAsync: the base refuses.
  Held<Sink> noControl(new Sink());
  noControl->answersControl = false;
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(noControl.ptr); }).code, -7);

  Held<IZentorr> kept(agent->GetControlAsync());
  EXPECT_EQ(kept.ptr, static_cast<IZentorr*>(first.ptr));
}
