// AlarmArrayConfigurationAgentTest.cpp: the alarm array configuration agent: its entry, table order, sink
// check, own factory and reply dispatch, and every call against the bench's scripted device.
#include "System/AlarmArrayConfigurationAgent.h"

#include "AgentBench/AgentBench.h"
#include "AlarmArraySink.h"
#include "System/DeviceAgent.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

AlarmArrayConfigurationAgent* NewAgent() {
  return NewAgentFromEntry<AlarmArrayConfigurationAgent>("AlarmArrayConfigurationAgent.so",
                                                         "NewAlarmArrayConfiguration", kAlarmArrayType);
}

/// Every reply says "asyncId" 0.
void Deliver(AlarmArrayConfigurationAgent& agent, const char* action, const Arguments& reply,
             const Arguments& sent, int errorCode = 0) {
  DeliverReply(agent, kAlarmArrayType, action, "0", reply, sent, errorCode);
}

const Arguments kConfigReply = {{"alarmConfig", "<severity>3</severity><physicalInput>2</physicalInput>"}};
const Arguments kStatesReply = {{"alarmStates", "<offset>8</offset><length>4</length>"}};

/// The bench with the alarm array agent its device agent loaded and started.
class AlarmArrayNetworkTest : public AgentOnBenchTest<AlarmArrayConfigurationAgent, AlarmArraySink> {
 protected:
  AlarmArrayNetworkTest() : AgentOnBenchTest(kAlarmArrayType, "op-6") {}
  /// A new value of the agent's own factory, as the GUI makes one.
  template <class T>
  T* NewValue(int objectId) {
    return NewValueOf<T>(agent->GetFactory(), objectId);
  }
};

}  // namespace

TEST(AlarmArrayConfigurationAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  CheckEntry("AlarmArrayConfigurationAgent.so", "NewAlarmArrayConfiguration", "AlarmArrayConfiguration",
             {
                 {"urn:schemas-varno-com:service:AlarmArrayConfiguration:2", 1, "1"},
                 {"urn:schemas-varno-com:service:AlarmArrayConfiguration", 1, "0"},
                 {"urn:schemas-other-com:service:AlarmArrayConfiguration:1", -13, nullptr},
                 {"urn:schemas-varno-com:service:AlarmControl:1", -14, nullptr},
             });
}

TEST(AlarmArrayConfigurationAgentTest, TheClassKeepsItsOrderAndAnswersAsTheBase) {
  typedef AlarmArrayConfigurationAgent A;
  const std::vector<long> classSlots = {
      zttest::SlotOf(&A::GetArraySizeSync),       zttest::SlotOf(&A::GetArraySizeAsync),
      zttest::SlotOf(&A::GetAlarmStatesSync),     zttest::SlotOf(&A::GetAlarmStatesAsync),
      zttest::SlotOf(&A::SetAlarmStateSync),      zttest::SlotOf(&A::SetAlarmStateAsync),
      zttest::SlotOf(&A::GetConfigurationSync),   zttest::SlotOf(&A::GetConfigurationAsync),
      zttest::SlotOf(&A::SetConfigurationSync),   zttest::SlotOf(&A::SetConfigurationAsync),
      zttest::SlotOf(&A::ResetConfigurationSync), zttest::SlotOf(&A::ResetConfigurationAsync),
  };
  ExpectSlotsFrom(classSlots, 49);
  typedef IAlarmArrayConfigurationAsync S;
  const std::vector<long> sinkSlots = {
      zttest::SlotOf(&S::OnGetArraySizeAsync),     zttest::SlotOf(&S::OnGetAlarmStatesAsync),
      zttest::SlotOf(&S::OnSetAlarmStateAsync),    zttest::SlotOf(&S::OnGetConfigurationAsync),
      zttest::SlotOf(&S::OnSetConfigurationAsync), zttest::SlotOf(&S::OnResetConfigurationAsync),
  };
  ExpectSlotsFrom(sinkSlots, 2);

  Held<AlarmArrayConfigurationAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(30, &view), 1);
  EXPECT_EQ(view, static_cast<IResponse*>(agent.ptr));
  EXPECT_EQ(agent->QueryInterface(IAlarmArrayConfigurationAsync::kInterfaceId, &view), -2);
  EXPECT_EQ(view, nullptr);

  Held<AlarmArraySink> first(new AlarmArraySink());
  Held<AlarmArraySink> noSink(new AlarmArraySink());
  noSink->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  expected.params = {"zentorrPtr", "AlarmArrayConfigurationAgent::SetControlAsync"};
  expected.throwFile = "AlarmArrayConfigurationAgent";
  ExpectSinkRefused(*agent.ptr, first.ptr, noSink.ptr, expected);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(noSink.ptr); }).throwLine, 111u);
}

TEST(AlarmArrayConfigurationAgentTest, TheFactoryComesWithTheFirstStartAndOutlivesStop) {
  Held<AlarmArrayConfigurationAgent> agent(NewAgent());
  Held<AlarmArraySink> sink(new AlarmArraySink());
  agent->SetControlAsync(sink.ptr);
  EXPECT_EQ(agent->GetFactory(), nullptr);
  // No factory yet: the configuration has no object and no callback.
  Deliver(*agent.ptr, "GetConfiguration", kConfigReply, {{"alarmID", "7"}});
  agent->Start();
  agent->Stop();
  Held<ZentorrFactory> one(agent->GetFactory());
  Held<ZentorrFactory> two(agent->GetFactory());
  ASSERT_NE(one.ptr, nullptr);
  EXPECT_EQ(one.ptr, two.ptr);
  // The agent's, the loader's and these two.
  EXPECT_GE(one->AddRef(0), 3);
  Deliver(*agent.ptr, "GetConfiguration", kConfigReply, {{"alarmID", "7"}});
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OnGetConfigurationAsync 7 input=2"}));
}

TEST(AlarmArrayConfigurationAgentTest, RepliesOfAnyGenerationReachTheSinkAndErrorsOnlyWithOne) {
  Held<AlarmArrayConfigurationAgent> agent(NewAgent());
  Held<AlarmArraySink> sink(new AlarmArraySink());
  // With no sink an error reply goes nowhere.
  Deliver(*agent.ptr, "ResetConfiguration", {}, {{"alarmID", "1"}}, 402);
  agent->SetControlAsync(sink.ptr);
  agent->SetControlAsync(sink.ptr);
  // Two generations on from the replies' "asyncId" 0.
  Deliver(*agent.ptr, "GetArraySize", {{"size", " 12 inputs"}}, {});
  Deliver(*agent.ptr, "GetArraySize", {{"size", "-3"}}, {});
  // The reply's state counts only as exactly "1"; without one, the state
  // the request sent.
  Deliver(*agent.ptr, "SetAlarmState", {{"alarmState", "1"}}, {{"alarmID", "3"}, {"alarmState", "0"}});
  Deliver(*agent.ptr, "SetAlarmState", {{"alarmState", "5"}}, {{"alarmID", "3"}, {"alarmState", "5"}});
  Deliver(*agent.ptr, "SetAlarmState", {}, {{"alarmID", "-2"}, {"alarmState", "5"}});
  Deliver(*agent.ptr, "SetConfiguration", {}, {{"alarmID", "2"}});
  Deliver(*agent.ptr, "ResetConfiguration", {}, {{"alarmID", "-1"}});
  Deliver(*agent.ptr, "ResetConfiguration", {}, {{"alarmID", "1"}}, 402);
  Deliver(*agent.ptr, "GetAlarmStatesNow", {}, {});
  EXPECT_EQ(sink->Lines(),
            (std::vector<std::string>{"OnGetArraySizeAsync 12", "OnGetArraySizeAsync -3",
                                      "OnSetAlarmStateAsync 3 1", "OnSetAlarmStateAsync 3 0",
                                      "OnSetAlarmStateAsync -2 5", "OnSetConfigurationAsync 2",
                                      "OnResetConfigurationAsync -1", "error 402 ResetConfiguration"}));
}

TEST_F(AlarmArrayNetworkTest, TheGuiSequenceReadsEachInputWritesOneAndResetsAll) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetArraySize", Row{{{"size", "3"}}});
  board.Script("GetConfiguration", Row{kConfigReply});
  board.Script("GetAlarmStates", Row{kStatesReply});
  unsigned int size = 99;
  agent->GetArraySizeSync(&size);
  ASSERT_EQ(size, 3u);
  Held<AlarmConfig> config(NewValue<AlarmConfig>(360));
  for (int i = 0; i < static_cast<int>(size); ++i) agent->GetConfigurationSync(i, config.ptr);
  EXPECT_EQ(config->GetPhysicalInput(), 2);
  config->SetDwellTime(9);
  agent->SetConfigurationSync(1, config.ptr);
  agent->ResetConfigurationSync(-1);
  agent->GetConfigurationSync(0, config.ptr);
  agent->SetAlarmStateSync(2, 5);
  Held<AlarmStates> states(NewValue<AlarmStates>(990));
  agent->GetAlarmStatesSync(states.ptr);
  EXPECT_EQ(states->GetLength(), 4);
  // A count the device gives negative, or not at all, reads 0: wrapped
  // unsigned it would have the GUI read billions of inputs.
  board.Script("GetArraySize", Row{{{"size", "-3"}}});
  agent->GetArraySizeSync(&size);
  EXPECT_EQ(size, 0u);
  size = 99;
  board.Script("GetArraySize", Row());
  agent->GetArraySizeSync(&size);
  EXPECT_EQ(size, 0u);

  const std::vector<std::pair<std::string, Arguments>> expected = {
      {"GetArraySize", {}},
      {"GetConfiguration", {{"alarmID", "0"}}},
      {"GetConfiguration", {{"alarmID", "1"}}},
      {"GetConfiguration", {{"alarmID", "2"}}},
      {"SetConfiguration", {{"alarmID", "1"}, {"alarmConfig", "<dwellTime>9</dwellTime>"}}},
      {"ResetConfiguration", {{"alarmID", "-1"}}},
      {"GetConfiguration", {{"alarmID", "0"}}},
      {"SetAlarmState", {{"alarmID", "2"}, {"alarmState", "5"}}},
      {"GetAlarmStates", {}},
      {"GetArraySize", {}},
      {"GetArraySize", {}},
  };
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i].action, expected[i].first);
    ExpectArguments(seen[i], expected[i].second, false);
    EXPECT_EQ(seen[i].userID, "op-6");
  }
}

TEST_F(AlarmArrayNetworkTest, AsynchronousCallsComeBackWithTheIndexTheyWereSentFor) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetArraySize", Row{{{"size", "12"}}});
  board.Script("GetConfiguration", Row{kConfigReply});
  board.Script("GetAlarmStates", Row{kStatesReply});
  Held<AlarmConfig> config(NewValue<AlarmConfig>(360));
  sink->keep = true;
  agent->GetArraySizeAsync();
  agent->GetAlarmStatesAsync();
  // The device answers SetAlarmState bare: the index and the state come
  // back from the request.
  agent->SetAlarmStateAsync(3, 1);
  agent->GetConfigurationAsync(7);
  agent->SetConfigurationAsync(2, config.ptr);
  agent->ResetConfigurationAsync(-1);
  ASSERT_TRUE(sink->WaitLines(6, 10));
  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard,
            (std::vector<std::string>{"OnGetAlarmStatesAsync offset=8 length=4", "OnGetArraySizeAsync 12",
                                      "OnGetConfigurationAsync 7 input=2", "OnResetConfigurationAsync -1",
                                      "OnSetAlarmStateAsync 3 1", "OnSetConfigurationAsync 2"}));
  // Replies are handed on one at a time: once a later one is in, the
  // agent has let its own reference go.
  agent->ResetConfigurationAsync(-1);
  ASSERT_TRUE(sink->WaitLines(7, 10));
  ASSERT_NE(sink->kept, nullptr);
  EXPECT_EQ(sink->kept->Release(-1), 0);
  sink->kept = nullptr;
  for (const Recorded& r : board.Records()) {
    EXPECT_EQ(r.asyncId, "1") << r.action;
    if (r.action == "SetAlarmState") ExpectArguments(r, {{"alarmID", "3"}, {"alarmState", "1"}}, true);
  }
}

TEST_F(AlarmArrayNetworkTest, AReplySentUnderAnEarlierSinkReachesTheCurrentOne) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("SetConfiguration", Row{{}, 0, 0, 0, true});
  Held<AlarmConfig> config(NewValue<AlarmConfig>(360));
  agent->SetConfigurationAsync(2, config.ptr);
  for (int i = 0; i < 500 && board.Holding() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(board.Holding(), 1);
  Held<AlarmArraySink> second(new AlarmArraySink());
  agent->SetControlAsync(second.ptr);
  board.Release();
  ASSERT_TRUE(second->WaitLines(1, 10));
  EXPECT_EQ(second->Lines(), (std::vector<std::string>{"OnSetConfigurationAsync 2"}));
  EXPECT_TRUE(sink->Lines().empty());

  board.Script("GetAlarmStates", Row{{}, 501, -33});
  EXPECT_EQ(zttest::FaultFrom([&] { agent->GetAlarmStatesSync(nullptr); }).code, -33);
  agent->GetAlarmStatesAsync();
  ASSERT_TRUE(second->WaitLines(2, 10));
  EXPECT_EQ(second->Lines().back(), "error -33 GetAlarmStates");
}
