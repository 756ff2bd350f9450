// RelayControlAgentTest.cpp: the relay control agent: its entry, table orders, sink check and reply
// dispatch, and every call against the bench's scripted device.
#include "System/RelayControlAgent.h"

#include "AgentBench/AgentBench.h"
#include "RelaySink.h"
#include "System/DeviceAgent.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

// Tests the relay control agent first alone, then against a scripted device. The plain tests check
// the plug-in entry, the table positions callers depend on, the sink check, and the decoding of
// replies handed straight to the agent. The RelayNetworkTest cases script replies on the
// ScriptBoard, make calls through a started agent and compare the recorded requests with what was
// meant to be sent. Asynchronous results are collected as text lines in a RelaySink, which is
// waited on before its lines are read.
RelayControlAgent* NewAgent() {
  return NewAgentFromEntry<RelayControlAgent>("RelayControlAgent.so", "NewRelayControl", kRelayType);
}

void Deliver(RelayControlAgent& agent, const char* action, const char* asyncId, const Arguments& reply,
             const Arguments& sent) {
  // `asyncId` is the sink generation the reply claims to belong to; null stands for a reply
  // without one.
  DeliverReply(agent, kRelayType, action, asyncId, reply, sent);
}

/// The bench with the relay agent its device agent loaded and started.
class RelayNetworkTest : public AgentOnBenchTest<RelayControlAgent, RelaySink> {
 protected:
  // "op-5" is the user id expected on the recorded requests.
  RelayNetworkTest() : AgentOnBenchTest(kRelayType, "op-5") {}
  /// A new RelayConfig of the control point's factory, as the GUI makes it.
  RelayConfig* NewConfig() { return NewValueOf<RelayConfig>(bench.ControlPoint()->GetFactory(), 380); }
};

// The pulses are 3 here, so the 9 set later by the GUI sequence cannot be mistaken for the
// device's value.
const Arguments kConfigReply = {{"relayConfig",
                                 "<mode>5</mode><period>2</period><dutyCycle>50</dutyCycle><pulses>3</pulses>"
                                 "<physicalOutput>2</physicalOutput>"}};

}  // namespace

TEST(RelayControlAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  // The service name is compared with case, so "relayControl" is refused with -14 like a foreign
  // type. A URN that stops after the domain fails with -11, and version 2 is lowered to "1".
  CheckEntry("RelayControlAgent.so", "NewRelayControl", "RelayControl",
             {
                 {"urn:schemas-varno-com:service:RelayControl:2", 1, "1"},
                 {"urn:schemas-varno-com:service:RelayControl:1", 1, "1"},
                 {"urn:schemas-other-com:service:RelayControl:1", -13, nullptr},
                 {"urn:schemas-varno-com:service:relayControl:1", -14, nullptr},
                 {"urn:schemas-varno-com", -11, nullptr},
             });
}

TEST(RelayControlAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  typedef RelayControlAgent A;
  const std::vector<long> classSlots = {
      zttest::SlotOf(&A::GetRelayStateSync),      zttest::SlotOf(&A::GetRelayStateAsync),
      zttest::SlotOf(&A::TriggerRelaySync),       zttest::SlotOf(&A::TriggerRelayAsync),
      zttest::SlotOf(&A::GetConfigurationSync),   zttest::SlotOf(&A::GetConfigurationAsync),
      zttest::SlotOf(&A::SetConfigurationSync),   zttest::SlotOf(&A::SetConfigurationAsync),
      zttest::SlotOf(&A::ResetConfigurationSync), zttest::SlotOf(&A::ResetConfigurationAsync),
  };
  // Ten operations follow the base's 49, so they must fill slots 49 to 58.
  ExpectSlotsFrom(classSlots, 49);
  // Overrides keep the slot the base gave them, so these two lie below 49, apart from the agent's
  // own ten.
  EXPECT_EQ(zttest::SlotOf(&A::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&A::OnActionResponse), 46);
  typedef IRelayControlAgent I;
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&I::SetControlAsync),         zttest::SlotOf(&I::GetRelayStateSync),
      zttest::SlotOf(&I::GetRelayStateAsync),      zttest::SlotOf(&I::TriggerRelaySync),
      zttest::SlotOf(&I::TriggerRelayAsync),       zttest::SlotOf(&I::GetConfigurationSync),
      zttest::SlotOf(&I::GetConfigurationAsync),   zttest::SlotOf(&I::SetConfigurationSync),
      zttest::SlotOf(&I::SetConfigurationAsync),   zttest::SlotOf(&I::ResetConfigurationSync),
      zttest::SlotOf(&I::ResetConfigurationAsync),
  };
  // The virtual destructor takes the first two slots, so the eleven methods run from 2 to 12.
  ExpectSlotsFrom(interfaceSlots, 2);
  typedef IRelayControlAsync S;
  const std::vector<long> sinkSlots = {
      zttest::SlotOf(&S::OnGetRelayStateAsync),      zttest::SlotOf(&S::OnTriggerRelayAsync),
      zttest::SlotOf(&S::OnGetConfigurationAsync),   zttest::SlotOf(&S::OnSetConfigurationAsync),
      zttest::SlotOf(&S::OnResetConfigurationAsync),
  };
  // The same destructor pair comes first here, leaving slots 2 to 6 for the five callbacks.
  ExpectSlotsFrom(sinkSlots, 2);
}

TEST(RelayControlAgentTest, QueryInterfaceAndTheSinkCheck) {
  Held<RelayControlAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(IRelayControlAgent::kInterfaceId, &view), 1);
  // The pointer must be that of the IRelayControlAgent base, which differs from the address of the
  // agent itself.
  EXPECT_EQ(view, static_cast<IRelayControlAgent*>(agent.ptr));
  // Adding 0 only reads the count. It is still 1, so QueryInterface hands out the view without
  // taking a reference.
  EXPECT_EQ(agent->AddRef(0), 1);

  Held<RelaySink> first(new RelaySink());
  Held<RelaySink> noSink(new RelaySink());
  // Makes the object deny the sink interface, so it is refused although it is not null.
  noSink->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  expected.params = {"zentorrPtr", "RelayControlAgent::SetControlAsync"};
  expected.throwFile = "RelayControlAgent";
  ExpectSinkRefused(*agent.ptr, first.ptr, noSink.ptr, expected);
  // A null sink reports the same fixed throw point, 94, which must not change when the code moves.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); }).throwLine, 94u);
}

TEST(RelayControlAgentTest, TheDispatchDecodesEachReplyAndDropsStaleAndUnknownOnes) {
  Held<RelayControlAgent> agent(NewAgent());
  Held<RelaySink> sink(new RelaySink());
  agent->SetControlAsync(sink.ptr);
  // One SetControlAsync after construction: generation 1.
  Deliver(*agent.ptr, "GetRelayState", "1", {{"relayState", " 7x"}}, {});
  // Text without digits reads as 0, while " 7x" before it reads as 7.
  Deliver(*agent.ptr, "GetRelayState", "1", {{"relayState", "on"}}, {});
  // The reply's mode wins; without one, the mode the request sent.
  Deliver(*agent.ptr, "TriggerRelay", "1", {{"mode", "3"}}, {{"mode", "-1"}});
  Deliver(*agent.ptr, "TriggerRelay", "1", {}, {{"mode", "-1"}});
  // Generation 0 is older than the current 1, so this reply is dropped.
  Deliver(*agent.ptr, "SetConfiguration", "0", {}, {});
  Deliver(*agent.ptr, "Unknown", "1", {}, {});
  // A reply without any "asyncId" counts as current and still reaches the sink.
  Deliver(*agent.ptr, "ResetConfiguration", nullptr, {}, {});
  // Seven replies give five lines; the stale one and the unknown action leave no trace.
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OnGetRelayStateAsync 7", "OnGetRelayStateAsync 0",
                                                     "OnTriggerRelayAsync 3", "OnTriggerRelayAsync -1",
                                                     "OnResetConfigurationAsync"}));
}

TEST(RelayControlAgentTest, AConfigurationTheFactoryDoesNotMakeGetsNoCallback) {
  Held<RelayControlAgent> agent(NewAgent());
  Held<EmptyFactoryControlPoint> cp(new EmptyFactoryControlPoint());
  // This agent makes its reply values with the control point's factory, so a control point whose
  // factory makes nothing leaves it without a configuration object.
  agent->SetControlPoint(cp.ptr);
  Held<RelaySink> sink(new RelaySink());
  agent->SetControlAsync(sink.ptr);
  Deliver(*agent.ptr, "GetConfiguration", "1", kConfigReply, {});
  // A second reply that needs no object shows that the sink is still connected, so the silence
  // before it was due to the missing configuration.
  Deliver(*agent.ptr, "SetConfiguration", "1", {}, {});
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OnSetConfigurationAsync"}));
}

TEST_F(RelayNetworkTest, TheGuiSequenceTriggersReadsWritesAndResets) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetConfiguration", Row{kConfigReply});
  Held<RelayConfig> config(NewConfig());
  agent->TriggerRelaySync(4);
  agent->GetConfigurationSync(config.ptr);
  EXPECT_EQ(config->GetMode(), 5u);
  EXPECT_EQ(config->GetPhysicalOutput(), 2);
  // Changes the 3 that was just read, so the request must carry the caller's value and not an echo
  // of the reply.
  config->SetPulses(9);
  agent->SetConfigurationSync(config.ptr);
  agent->ResetConfigurationSync();
  // A reply without "relayConfig" leaves the caller's object as it was, and
  // a null one only drops it.
  board.Script("GetConfiguration", Row());
  agent->GetConfigurationSync(config.ptr);
  // Still the caller's 9: an empty reply neither clears the object nor restores the 3 read
  // earlier.
  EXPECT_EQ(config->GetPulses(), 9u);
  agent->GetConfigurationSync(nullptr);

  const std::vector<Recorded> seen = board.Records();
  // The read into a null object is counted too, since its request is sent like the others.
  // Asserting the count keeps the loop below inside `seen`.
  ASSERT_EQ(seen.size(), 6u);
  const std::vector<std::pair<std::string, Arguments>> expected = {
      {"TriggerRelay", {{"mode", "4"}}},
      {"GetConfiguration", {}},
      {"SetConfiguration", {{"relayConfig", "<pulses>9</pulses>"}}},
      {"ResetConfiguration", {}},
      {"GetConfiguration", {}},
      {"GetConfiguration", {}},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i].action, expected[i].first);
    ExpectArguments(seen[i], expected[i].second, false);
    EXPECT_EQ(seen[i].userID, "op-5");
    EXPECT_EQ(seen[i].type, "RelayControl");
  }
}

TEST_F(RelayNetworkTest, GetRelayStateSyncIsOneOnlyForTheExactTextOne) {
  ScriptBoard& board = ScriptBoard::Instance();
  // " 1" and "01" would be 1 if read as numbers, so they prove that the text itself is compared.
  const std::vector<std::pair<Arguments, int>> cases = {
      {{{"relayState", "1"}}, 1},
      {{{"relayState", "0"}}, 0},
      {{{"relayState", "2"}}, 0},
      {{{"relayState", "true"}}, 0},
      {{{"relayState", " 1"}}, 0},
      {{{"relayState", "01"}}, 0},
      {{}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first.empty() ? "(none)" : c.first[0].second);
    board.Script("GetRelayState", Row{c.first});
    // Starting from -5 shows that 0 is really written, also when the reply has no state.
    int state = -5;
    agent->GetRelayStateSync(&state);
    EXPECT_EQ(state, c.second);
  }
  for (const Recorded& r : board.Records()) {
    EXPECT_EQ(r.userID, "op-5");
    EXPECT_TRUE(r.args.empty());
  }
}

TEST_F(RelayNetworkTest, AsynchronousCallsComeBackToTheirCallbacks) {
  ScriptBoard& board = ScriptBoard::Instance();
  // The value 2 tells the two paths apart: the callback reports 2, where the synchronous call
  // would give 0.
  board.Script("GetRelayState", Row{{{"relayState", "2"}}});
  board.Script("GetConfiguration", Row{kConfigReply});
  Held<RelayConfig> config(NewConfig());
  // Has the sink keep the configuration with a reference of its own, for the count check further
  // down.
  sink->keep = true;
  agent->GetRelayStateAsync();
  // The device answers TriggerRelay bare: the sink hears the mode sent.
  agent->TriggerRelayAsync(-1);
  agent->GetConfigurationAsync();
  agent->SetConfigurationAsync(config.ptr);
  agent->ResetConfigurationAsync();
  ASSERT_TRUE(sink->WaitLines(5, 10));
  std::vector<std::string> heard = sink->Lines();
  // Arrival order is not fixed, so the lines are sorted before they are compared.
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"OnGetConfigurationAsync mode=5", "OnGetRelayStateAsync 2",
                                             "OnResetConfigurationAsync", "OnSetConfigurationAsync",
                                             "OnTriggerRelayAsync -1"}));
  // Replies are handed on one at a time: once a later one is in, the
  // agent has let its own reference go.
  agent->ResetConfigurationAsync();
  ASSERT_TRUE(sink->WaitLines(6, 10));
  ASSERT_NE(sink->kept, nullptr);
  // The count drops to 0, so the sink's reference was the last and the agent kept none.
  EXPECT_EQ(sink->kept->Release(-1), 0);
  // Keeps the sink from releasing the same object a second time.
  sink->kept = nullptr;
  for (const Recorded& r : board.Records()) {
    // One sink has been set since the agent was made, so its calls carry generation 1.
    EXPECT_EQ(r.asyncId, "1") << r.action;
    if (r.action == "TriggerRelay") ExpectArguments(r, {{"mode", "-1"}}, true);
  }
}

TEST_F(RelayNetworkTest, FaultsReachTheCallerUnchangedAndTheSinkAsErrors) {
  ScriptBoard& board = ScriptBoard::Instance();
  // This failure brings an error code of the device's own, -33, besides 501; the next one has only
  // 402.
  board.Script("TriggerRelay", Row{{}, 501, -33});
  board.Script("ResetConfiguration", Row{{}, 402});
  EXPECT_EQ(zttest::FaultFrom([&] { agent->TriggerRelaySync(4); }).code, -33);
  const zttest::Fault plain = zttest::FaultFrom([&] { agent->ResetConfigurationSync(); });
  // Without a code from the device the control point's -19 is thrown, naming the failed SDK call
  // and the 402.
  EXPECT_EQ(plain.code, -19);
  EXPECT_EQ(plain.params, (std::vector<std::string>{"UpnpSendActionRequestEx", "402"}));
  agent->ResetConfigurationAsync();
  ASSERT_TRUE(sink->WaitLines(1, 10));
  // The sink hears the plain 402, where the synchronous caller got -19 with 402 as a parameter.
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"error 402 ResetConfiguration"}));
  const size_t before = board.Records().size();
  const zttest::Fault null = zttest::FaultFrom([&] { agent->SetConfigurationAsync(nullptr); });
  EXPECT_EQ(null.code, -7);
  // The parameters name the argument adder, so the null was caught while the request was being
  // built.
  EXPECT_EQ(null.params, (std::vector<std::string>{"value", "UpnpAction::AddArgObj"}));
  // An unchanged record count confirms that the device saw no request.
  EXPECT_EQ(board.Records().size(), before);
}
