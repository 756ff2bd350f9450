// AlarmArrayConfigurationAgentTest.cpp: the alarm array configuration agent: its entry, table order, sink
// check, own factory and reply dispatch, and every call against the bench's scripted device.
#include "System/AlarmArrayConfigurationAgent.h"

#include "AgentBench/AgentBench.h"
#include "AlarmArraySink.h"
#include "System/DeviceAgent.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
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

typedef int (*AlarmArrayEntry)(DeviceAgent*, const char*, AlarmArrayConfigurationAgent**);

AlarmArrayConfigurationAgent* NewAgent() {
  const AlarmArrayEntry entry = reinterpret_cast<AlarmArrayEntry>(const_cast<void*>(
      ZentorrLoader::LoadEntryProc("AlarmArrayConfigurationAgent.so", "NewAlarmArrayConfiguration", 1)));
  AlarmArrayConfigurationAgent* agent = nullptr;
  EXPECT_EQ(entry(nullptr, kAlarmArrayType, &agent), 1);
  return agent;
}

/// A reply handed to the agent as the control point hands it.
void Deliver(AlarmArrayConfigurationAgent& agent, const char* action, const Arguments& reply,
             const Arguments& sent, int errorCode = 0) {
  UpnpActionResponse response;
  BuildReply(response, kAlarmArrayType, action, "0", errorCode);
  for (const auto& arg : reply) response.AddRespStr(arg.first.c_str(), arg.second.c_str());
  AddSentRequest(response, kAlarmArrayType, action, sent);
  agent.OnActionResponse(response);
}

const Arguments kConfigReply = {{"alarmConfig", "<severity>3</severity><physicalInput>2</physicalInput>"}};
const Arguments kStatesReply = {{"alarmStates", "<offset>8</offset><length>4</length>"}};

/// The bench, its device agent and the alarm array agent it loaded and
/// started.
class AlarmArrayNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kAlarmArrayType);
    ASSERT_NE(service.ptr, nullptr);
    alarms = static_cast<AlarmArrayConfigurationAgent*>(service.ptr);
    alarms->SetUserID("op-6");
    alarms->SetControlAsync(sink.ptr);
  }
  /// A new value of the agent's own factory, as the GUI makes one.
  template <class T>
  T* NewValue(int objectId) {
    Held<ZentorrFactory> factory(alarms->GetFactory());
    Zentorr<DynamicRef<MultiLock>>* value = nullptr;
    factory->CreateObject(objectId, &value);
    return static_cast<T*>(value);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  AlarmArrayConfigurationAgent* alarms = nullptr;
  Held<AlarmArraySink> sink{new AlarmArraySink()};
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
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  typedef IAlarmArrayConfigurationAsync S;
  const std::vector<long> sinkSlots = {
      zttest::SlotOf(&S::OnGetArraySizeAsync),     zttest::SlotOf(&S::OnGetAlarmStatesAsync),
      zttest::SlotOf(&S::OnSetAlarmStateAsync),    zttest::SlotOf(&S::OnGetConfigurationAsync),
      zttest::SlotOf(&S::OnSetConfigurationAsync), zttest::SlotOf(&S::OnResetConfigurationAsync),
  };
  for (size_t i = 0; i < sinkSlots.size(); ++i) EXPECT_EQ(sinkSlots[i], static_cast<long>(2 + i)) << i;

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
  // Every reply says "asyncId" 0, two generations back.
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
  alarms->GetArraySizeSync(&size);
  ASSERT_EQ(size, 3u);
  Held<AlarmConfig> config(NewValue<AlarmConfig>(360));
  for (int i = 0; i < static_cast<int>(size); ++i) alarms->GetConfigurationSync(i, config.ptr);
  EXPECT_EQ(config->GetPhysicalInput(), 2);
  config->SetDwellTime(9);
  alarms->SetConfigurationSync(1, config.ptr);
  alarms->ResetConfigurationSync(-1);
  alarms->GetConfigurationSync(0, config.ptr);
  alarms->SetAlarmStateSync(2, 5);
  Held<AlarmStates> states(NewValue<AlarmStates>(990));
  alarms->GetAlarmStatesSync(states.ptr);
  EXPECT_EQ(states->GetLength(), 4);
  // A count the device gives negative, or not at all, reads 0: wrapped
  // unsigned it would have the GUI read billions of inputs.
  board.Script("GetArraySize", Row{{{"size", "-3"}}});
  alarms->GetArraySizeSync(&size);
  EXPECT_EQ(size, 0u);
  size = 99;
  board.Script("GetArraySize", Row());
  alarms->GetArraySizeSync(&size);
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
  alarms->GetArraySizeAsync();
  alarms->GetAlarmStatesAsync();
  // The device answers SetAlarmState bare: the index and the state come
  // back from the request.
  alarms->SetAlarmStateAsync(3, 1);
  alarms->GetConfigurationAsync(7);
  alarms->SetConfigurationAsync(2, config.ptr);
  alarms->ResetConfigurationAsync(-1);
  ASSERT_TRUE(sink->WaitLines(6, 10));
  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard,
            (std::vector<std::string>{"OnGetAlarmStatesAsync offset=8 length=4", "OnGetArraySizeAsync 12",
                                      "OnGetConfigurationAsync 7 input=2", "OnResetConfigurationAsync -1",
                                      "OnSetAlarmStateAsync 3 1", "OnSetConfigurationAsync 2"}));
  // The agent let its own reference go when the callback returned.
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
  alarms->SetConfigurationAsync(2, config.ptr);
  for (int i = 0; i < 500 && board.Holding() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(board.Holding(), 1);
  Held<AlarmArraySink> second(new AlarmArraySink());
  alarms->SetControlAsync(second.ptr);
  board.Release();
  ASSERT_TRUE(second->WaitLines(1, 10));
  EXPECT_EQ(second->Lines(), (std::vector<std::string>{"OnSetConfigurationAsync 2"}));
  EXPECT_TRUE(sink->Lines().empty());

  board.Script("GetAlarmStates", Row{{}, 501, -33});
  EXPECT_EQ(zttest::FaultFrom([&] { alarms->GetAlarmStatesSync(nullptr); }).code, -33);
  alarms->GetAlarmStatesAsync();
  ASSERT_TRUE(second->WaitLines(2, 10));
  EXPECT_EQ(second->Lines().back(), "error -33 GetAlarmStates");
}
