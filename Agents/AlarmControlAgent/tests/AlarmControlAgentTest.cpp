// AlarmControlAgentTest.cpp: the alarm control agent: its entry, table orders, sink check and reply
// dispatch, and every call against the bench's scripted device.
#include "System/AlarmControlAgent.h"

#include "AgentBench/AgentBench.h"
#include "AlarmSink.h"
#include "System/DeviceAgent.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

AlarmControlAgent* NewAgent() {
  return NewAgentFromEntry<AlarmControlAgent>("AlarmControlAgent.so", "NewAlarmControl", kAlarmType);
}

void Deliver(AlarmControlAgent& agent, const char* action, const char* asyncId, const Arguments& reply) {
  DeliverReply(agent, kAlarmType, action, asyncId, reply, {});
}

const Arguments kConfigReply = {{"alarmConfig", "<severity>3</severity><physicalInput>2</physicalInput>"}};

/// The bench with the alarm agent its device agent loaded and started.
class AlarmNetworkTest : public AgentOnBenchTest<AlarmControlAgent, AlarmSink> {
 protected:
  AlarmNetworkTest() : AgentOnBenchTest(kAlarmType, "op-7") {}
  /// A new AlarmConfig of the control point's factory, as the GUI makes it.
  AlarmConfig* NewConfig() { return NewValueOf<AlarmConfig>(bench.ControlPoint()->GetFactory(), 360); }
};

}  // namespace

TEST(AlarmControlAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  CheckEntry("AlarmControlAgent.so", "NewAlarmControl", "AlarmControl",
             {
                 {"urn:schemas-varno-com:service:AlarmControl:2", 1, "1"},
                 {"urn:schemas-varno-com:service:AlarmControl:1", 1, "1"},
                 {"urn:schemas-other-com:service:AlarmControl:1", -13, nullptr},
                 {"urn:schemas-varno-com:service:AlarmArrayConfiguration:1", -14, nullptr},
             });
}

TEST(AlarmControlAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  typedef AlarmControlAgent A;
  const std::vector<long> classSlots = {
      zttest::SlotOf(&A::GetAlarmStateSync),      zttest::SlotOf(&A::GetAlarmStateAsync),
      zttest::SlotOf(&A::SetAlarmStateSync),      zttest::SlotOf(&A::SetAlarmStateAsync),
      zttest::SlotOf(&A::GetConfigurationSync),   zttest::SlotOf(&A::GetConfigurationAsync),
      zttest::SlotOf(&A::SetConfigurationSync),   zttest::SlotOf(&A::SetConfigurationAsync),
      zttest::SlotOf(&A::ResetConfigurationSync), zttest::SlotOf(&A::ResetConfigurationAsync),
  };
  ExpectSlotsFrom(classSlots, 49);
  typedef IAlarmControlAgent I;
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&I::SetControlAsync),         zttest::SlotOf(&I::GetAlarmStateSync),
      zttest::SlotOf(&I::GetAlarmStateAsync),      zttest::SlotOf(&I::SetAlarmStateSync),
      zttest::SlotOf(&I::SetAlarmStateAsync),      zttest::SlotOf(&I::GetConfigurationSync),
      zttest::SlotOf(&I::GetConfigurationAsync),   zttest::SlotOf(&I::SetConfigurationSync),
      zttest::SlotOf(&I::SetConfigurationAsync),   zttest::SlotOf(&I::ResetConfigurationSync),
      zttest::SlotOf(&I::ResetConfigurationAsync),
  };
  ExpectSlotsFrom(interfaceSlots, 2);
  typedef IAlarmControlAsync S;
  const std::vector<long> sinkSlots = {
      zttest::SlotOf(&S::OnGetAlarmStateAsync),      zttest::SlotOf(&S::OnSetAlarmStateAsync),
      zttest::SlotOf(&S::OnGetConfigurationAsync),   zttest::SlotOf(&S::OnSetConfigurationAsync),
      zttest::SlotOf(&S::OnResetConfigurationAsync),
  };
  ExpectSlotsFrom(sinkSlots, 2);
}

TEST(AlarmControlAgentTest, QueryInterfaceAndTheSinkCheck) {
  Held<AlarmControlAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(IAlarmControlAgent::kInterfaceId, &view), 1);
  EXPECT_EQ(view, static_cast<IAlarmControlAgent*>(agent.ptr));

  Held<AlarmSink> first(new AlarmSink());
  Held<AlarmSink> noSink(new AlarmSink());
  noSink->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  expected.params = {"zentorrPtr", "AlarmAgent::SetControlAsync"};
  expected.throwFile = "AlarmControlAgent";
  ExpectSinkRefused(*agent.ptr, first.ptr, noSink.ptr, expected);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); }).throwLine, 94u);
}

TEST(AlarmControlAgentTest, TheDispatchReadsOnlyTheTextOneAsOnAndDropsStaleAndUnknownReplies) {
  Held<AlarmControlAgent> agent(NewAgent());
  Held<AlarmSink> sink(new AlarmSink());
  agent->SetControlAsync(sink.ptr);
  // One SetControlAsync after construction: generation 1.
  Deliver(*agent.ptr, "GetAlarmState", "1", {{"alarmState", "1"}});
  Deliver(*agent.ptr, "GetAlarmState", "1", {{"alarmState", "2"}});
  Deliver(*agent.ptr, "SetAlarmState", "1", {{"alarmState", "1"}});
  Deliver(*agent.ptr, "SetAlarmState", "1", {});
  Deliver(*agent.ptr, "SetConfiguration", "0", {});
  Deliver(*agent.ptr, "Unknown", "1", {});
  Deliver(*agent.ptr, "ResetConfiguration", "1", {});
  // No control point, so no factory: no configuration and no callback.
  Deliver(*agent.ptr, "GetConfiguration", "1", kConfigReply);
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OnGetAlarmStateAsync 1", "OnGetAlarmStateAsync 0",
                                                     "OnSetAlarmStateAsync 1", "OnSetAlarmStateAsync 0",
                                                     "OnResetConfigurationAsync"}));
  Held<EmptyFactoryControlPoint> cp(new EmptyFactoryControlPoint());
  agent->SetControlPoint(cp.ptr);
  Deliver(*agent.ptr, "GetConfiguration", "1", kConfigReply);
  EXPECT_EQ(sink->Lines().size(), 5u);
}

TEST_F(AlarmNetworkTest, TheGuiSequenceReadsWritesResetsAndSetsTheState) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetConfiguration", Row{kConfigReply});
  Held<AlarmConfig> config(NewConfig());
  agent->GetConfigurationSync(config.ptr);
  EXPECT_EQ(config->GetPhysicalInput(), 2);
  config->SetDwellTime(9);
  agent->SetConfigurationSync(config.ptr);
  agent->ResetConfigurationSync();
  agent->GetConfigurationSync(config.ptr);
  // Any non-zero state is on.
  agent->SetAlarmStateSync(5);
  agent->SetAlarmStateSync(-1);
  agent->SetAlarmStateSync(0);

  const std::vector<std::pair<std::string, Arguments>> expected = {
      {"GetConfiguration", {}},
      {"SetConfiguration", {{"alarmConfig", "<dwellTime>9</dwellTime>"}}},
      {"ResetConfiguration", {}},
      {"GetConfiguration", {}},
      {"SetAlarmState", {{"alarmState", "1"}}},
      {"SetAlarmState", {{"alarmState", "1"}}},
      {"SetAlarmState", {{"alarmState", "0"}}},
  };
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i].action, expected[i].first);
    ExpectArguments(seen[i], expected[i].second, false);
    EXPECT_EQ(seen[i].userID, "op-7");
  }
}

TEST_F(AlarmNetworkTest, GetAlarmStateSyncIsOneOnlyForTheExactTextOne) {
  ScriptBoard& board = ScriptBoard::Instance();
  const std::vector<std::pair<Arguments, int>> cases = {
      {{{"alarmState", "1"}}, 1},
      {{{"alarmState", "0"}}, 0},
      {{{"alarmState", "5"}}, 0},
      {{{"alarmState", "on"}}, 0},
      {{{"alarmState", " 1"}}, 0},
      {{{"alarmState", "1 "}}, 0},
      {{}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first.empty() ? "(none)" : "[" + c.first[0].second + "]");
    board.Script("GetAlarmState", Row{c.first});
    int state = -5;
    agent->GetAlarmStateSync(&state);
    EXPECT_EQ(state, c.second);
  }
}

TEST_F(AlarmNetworkTest, AsynchronousCallsComeBackAndTheObjectGoesEvenWhenTheCallbackThrows) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetAlarmState", Row{{{"alarmState", "1"}}});
  board.Script("GetConfiguration", Row{kConfigReply});
  Held<AlarmConfig> config(NewConfig());
  sink->keep = true;
  agent->GetAlarmStateAsync();
  // The device answers SetAlarmState bare: off, whatever was sent.
  agent->SetAlarmStateAsync(7);
  agent->GetConfigurationAsync();
  agent->SetConfigurationAsync(config.ptr);
  agent->ResetConfigurationAsync();
  ASSERT_TRUE(sink->WaitLines(5, 10));
  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"OnGetAlarmStateAsync 1", "OnGetConfigurationAsync input=2",
                                             "OnResetConfigurationAsync", "OnSetAlarmStateAsync 0",
                                             "OnSetConfigurationAsync"}));
  for (const Recorded& r : board.Records()) {
    EXPECT_EQ(r.asyncId, "1") << r.action;
    if (r.action == "SetAlarmState") ExpectArguments(r, {{"alarmState", "1"}}, true);
  }
  // Replies are handed on one at a time: once a later one is in, the
  // agent has let its own reference go.
  agent->ResetConfigurationAsync();
  ASSERT_TRUE(sink->WaitLines(6, 10));
  ASSERT_NE(sink->kept, nullptr);
  EXPECT_EQ(sink->kept->Release(-1), 0);
  sink->kept = nullptr;

  sink->ThrowFromCallbacks(true);
  agent->GetConfigurationAsync();
  ASSERT_TRUE(sink->WaitLines(7, 10));
  sink->ThrowFromCallbacks(false);
  agent->ResetConfigurationAsync();
  ASSERT_TRUE(sink->WaitLines(8, 10));
  ASSERT_NE(sink->kept, nullptr);
  EXPECT_EQ(sink->kept->Release(-1), 0);
  sink->kept = nullptr;
}

TEST_F(AlarmNetworkTest, FaultsReachTheCallerUnchangedAndTheSinkAsErrors) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("SetAlarmState", Row{{}, 501, -33});
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetAlarmStateSync(1); }).code, -33);
  agent->SetAlarmStateAsync(1);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"error -33 SetAlarmState"}));
  const size_t before = board.Records().size();
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetConfigurationSync(nullptr); }).code, -7);
  EXPECT_EQ(board.Records().size(), before);
}
