// ArrayConfigurationTest.cpp: the relay-array and alarm-array configuration services through the device's
// dispatch.
#include "ServicesTestSupport.h"
#include "System/AlarmConfig.h"
#include "System/AlarmStates.h"
#include "System/ArraySimulation.h"
#include "System/RelayConfig.h"
#include "System/RelayStates.h"

#include <gtest/gtest.h>

using namespace servicestest;
using devsim::AlarmArraySimulation;
using devsim::RelayArraySimulation;
using devsim::Simulation;

namespace {

class ArrayConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.dir.Ok());
    bench.manager->Attach(relays);
    bench.manager->Attach(alarms);
    relays->Set({4, "", {}, {}});
    alarms->Set({4, "", {}, {}});
  }
  ServiceDevice bench{true, StorageAndConfigurationServices()};
  std::shared_ptr<RelayArraySimulation> relays = std::make_shared<RelayArraySimulation>();
  std::shared_ptr<AlarmArraySimulation> alarms = std::make_shared<AlarmArraySimulation>();
};

}  // namespace

TEST_F(ArrayConfigurationTest, BothBanksAnswerTheirSizeInUnsignedDecimal) {
  for (RK_UINT32 size : {0u, 16u, 4294967295u}) {
    SCOPED_TRACE(size);
    relays->Set({size, "", {}, {}});
    alarms->Set({size, "", {}, {}});
    for (const ServiceOf& s : {kRelayArray, kAlarmArray}) {
      auto reply = bench.Call(s, "GetArraySize");
      EXPECT_EQ(reply->ResponseArgumentNames(), std::vector<std::string>{"size"});
      EXPECT_EQ(reply->Response("size"), std::to_string(size));
    }
  }
}

TEST_F(ArrayConfigurationTest, TheStatesSnapshotsComeBackWhole) {
  Held<RelayStates> relayStates(new RelayStates());
  relayStates->SetLength(4);
  relayStates->SetEnabled(1, 1);
  relays->Set({4, Simulation::XmlOf(relayStates.ptr), {}, {}});
  Held<RelayStates> relayBack(new RelayStates());
  ASSERT_EQ(
      bench.Call(kRelayArray, "GetRelayStates")->request.GetResponseArgument("relayStates", relayBack.ptr),
      1);
  EXPECT_EQ(Simulation::XmlOf(relayBack.ptr), Simulation::XmlOf(relayStates.ptr));

  Held<AlarmStates> alarmStates(new AlarmStates());
  alarmStates->SetLength(3);
  alarmStates->SetEnabled(2, 1);
  alarms->Set({4, Simulation::XmlOf(alarmStates.ptr), {}, {}});
  Held<AlarmStates> alarmBack(new AlarmStates());
  ASSERT_EQ(
      bench.Call(kAlarmArray, "GetAlarmStates")->request.GetResponseArgument("alarmStates", alarmBack.ptr),
      1);
  EXPECT_EQ(Simulation::XmlOf(alarmBack.ptr), Simulation::XmlOf(alarmStates.ptr));

  // Each twin refuses the other's action.
  EXPECT_EQ(bench.Call(kAlarmArray, "GetRelayStates")->ErrorCode(), 401);
  EXPECT_EQ(bench.Call(kRelayArray, "GetAlarmStates")->ErrorCode(), 401);
}

TEST_F(ArrayConfigurationTest, TriggerRelayPassesSignedNumbersByPointer) {
  auto reply = bench.Call(kRelayArray, "TriggerRelay", {{"relayID", "3"}, {"mode", "-2"}});
  EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
  EXPECT_EQ(reply->ResponseName(), "TriggerRelayResponse");
  EXPECT_TRUE(reply->ResponseArgumentNames().empty());
  EXPECT_EQ(relays->Get().elementStates.at(3), -2);

  // -1 reaches the manager as -1, which refuses a relay outside its bank,
  // as it does the first number past the end.
  for (const char* outside : {"-1", "4"}) {
    SCOPED_TRACE(outside);
    relays->ClearCalls();
    EXPECT_EQ(
        bench.Call(kRelayArray, "TriggerRelay", {{"relayID", outside}, {"mode", "1"}})->FaultOfReply().code,
        -7);
    EXPECT_TRUE(relays->CalledWith(3, {outside, "1"}));
  }
  relays->ClearCalls();
  EXPECT_EQ(bench.Call(kRelayArray, "TriggerRelay", {{"relayID", "1"}})->FaultOfReply().code, -30);
  EXPECT_EQ(bench.Call(kRelayArray, "TriggerRelay", {{"relayID", "2147483648"}, {"mode", "1"}})
                ->FaultOfReply()
                .code,
            -7);
  EXPECT_TRUE(relays->Calls().empty());
}

TEST_F(ArrayConfigurationTest, SetAlarmStateTakesAnUnsignedNumberAndABoolean) {
  EXPECT_EQ(bench.Call(kAlarmArray, "SetAlarmState", {{"alarmID", "3"}, {"alarmState", "1"}})->ErrorCode(),
            0);
  EXPECT_TRUE(alarms->CalledWith(3, {"3", "1"}));
  EXPECT_EQ(alarms->Get().elementStates.at(3), 1);
  alarms->ClearCalls();
  const struct {
    const char* id;
    const char* state;
    int code;
  } kCases[] = {
      {"1", "true", -7}, {"1", "2", -7}, {"-1", "1", -7}, {"4294967296", "1", -7}, {"1", nullptr, -30}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.id) + "/" + (c.state != nullptr ? c.state : "missing"));
    zttest::ServiceRequest::Arguments arguments{{"alarmID", c.id}};
    if (c.state != nullptr) arguments.emplace_back("alarmState", c.state);
    EXPECT_EQ(bench.Call(kAlarmArray, "SetAlarmState", arguments)->FaultOfReply().code, c.code);
  }
  EXPECT_TRUE(alarms->Calls().empty());
  // By value and unsigned: the largest number reaches the manager whole.
  EXPECT_EQ(bench.Call(kAlarmArray, "ResetConfiguration", {{"alarmID", "4294967295"}})->FaultOfReply().code,
            -7);
  EXPECT_TRUE(alarms->CalledWith(6, {"4294967295"}));
}

TEST_F(ArrayConfigurationTest, EachElementKeepsItsOwnConfiguration) {
  Held<RelayConfig> relayConfig(new RelayConfig());
  relayConfig->SetPulses(7);
  const std::string relayText = Simulation::XmlOf(relayConfig.ptr);
  EXPECT_EQ(bench.Call(kRelayArray, "SetConfiguration", {{"relayID", "2"}, {"relayConfig", relayText}})
                ->ErrorCode(),
            0);
  EXPECT_EQ(relays->Get().configs, (std::map<long long, std::string>{{2, relayText}}));
  auto got = bench.Call(kRelayArray, "GetConfiguration", {{"relayID", "2"}});
  EXPECT_EQ(got->ResponseArgumentNames(), std::vector<std::string>{"relayConfig"});
  Held<RelayConfig> relayBack(new RelayConfig());
  ASSERT_EQ(got->request.GetResponseArgument("relayConfig", relayBack.ptr), 1);
  EXPECT_EQ(relayBack->GetPulses(), 7u);
  EXPECT_EQ(bench.Call(kRelayArray, "ResetConfiguration", {{"relayID", "2"}})->ErrorCode(), 0);
  EXPECT_TRUE(relays->Get().configs.empty());

  Held<AlarmConfig> alarmConfig(new AlarmConfig());
  alarmConfig->SetDwellTime(11);
  const std::string alarmText = Simulation::XmlOf(alarmConfig.ptr);
  EXPECT_EQ(bench.Call(kAlarmArray, "SetConfiguration", {{"alarmConfig", alarmText}, {"alarmID", "0"}})
                ->ErrorCode(),
            0);
  auto alarmGot = bench.Call(kAlarmArray, "GetConfiguration", {{"alarmID", "0"}});
  EXPECT_EQ(alarmGot->ResponseArgumentNames(), std::vector<std::string>{"alarmConfig"});
  Held<AlarmConfig> alarmBack(new AlarmConfig());
  ASSERT_EQ(alarmGot->request.GetResponseArgument("alarmConfig", alarmBack.ptr), 1);
  EXPECT_EQ(alarmBack->GetDwellTime(), 11);
  EXPECT_TRUE(alarms->CalledWith(5, {"0"}));
}

TEST_F(ArrayConfigurationTest, TheConfigurationIsReadBeforeTheElementNumber) {
  const struct {
    ServiceOf service;
    const char* argument;
    const char* idName;
    const char* function;
    const char* source;
    unsigned line;
  } kCases[] = {
      {kRelayArray, "relayConfig", "relayID", "RelayArrayConfiguration::OnActionRequest",
       "RelayArrayConfiguration", 147},
      {kAlarmArray, "alarmConfig", "alarmID", "AlarmArrayConfiguration::OnActionRequest",
       "AlarmArrayConfiguration", 145},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.source);
    // Neither argument: the configuration's fault, not the number's.
    const zttest::Fault fault = bench.Throw(c.service, "SetConfiguration");
    EXPECT_EQ(fault.code, -7);
    EXPECT_EQ(fault.msg, 0x23007530u);
    EXPECT_EQ(fault.params, (std::vector<std::string>{c.argument, c.function}));
    EXPECT_EQ(fault.throwFile, c.source);
    EXPECT_EQ(fault.throwLine, c.line);
    // A readable configuration without the number: the reader's own fault.
    EXPECT_EQ(bench.Call(c.service, "SetConfiguration", {{c.argument, "<x/>"}})->FaultOfReply().code, -30);
    EXPECT_EQ(bench.Call(c.service, "GetConfiguration")->FaultOfReply().code, -30);
  }
  EXPECT_TRUE(relays->Calls().empty());
  EXPECT_TRUE(alarms->Calls().empty());
}
