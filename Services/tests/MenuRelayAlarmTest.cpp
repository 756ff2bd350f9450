// MenuRelayAlarmTest.cpp: the menu, relay and alarm control services through the device's dispatch.
#include "ServicesTestSupport.h"
#include "System/AlarmConfig.h"
#include "System/MenuSimulation.h"
#include "System/RelayAlarmSimulation.h"
#include "System/RelayConfig.h"

#include <gtest/gtest.h>

using namespace servicestest;
using devsim::AlarmSimulation;
using devsim::MenuSimulation;
using devsim::RelaySimulation;
using devsim::Simulation;

namespace {

// All three simulations sit on one manager and are taken off singly by the Guid of their
// interface. The fixture's own pointers keep a simulation readable after it has been detached.
class MenuRelayAlarmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.dir.Ok());
    bench.manager->Attach(menu);
    bench.manager->Attach(relay);
    bench.manager->Attach(alarm);
  }
  ServiceDevice bench;
  std::shared_ptr<MenuSimulation> menu = std::make_shared<MenuSimulation>();
  std::shared_ptr<RelaySimulation> relay = std::make_shared<RelaySimulation>();
  std::shared_ptr<AlarmSimulation> alarm = std::make_shared<AlarmSimulation>();
};

// One accepted action: the arguments sent as text, then the operation number and arguments the
// simulation must have recorded.
struct Row {
  const char* action;
  zttest::ServiceRequest::Arguments arguments;
  int operation;
  std::vector<std::string> passed;
};

}  // namespace

TEST_F(MenuRelayAlarmTest, EveryMenuMoveReachesTheMenu) {
  // Both scroll directions share an operation and differ only in the argument passed on. The extra
  // argument of EnterMenu must not show up in the recorded call.
  const Row kRows[] = {
      {"EnterMenu", {{"extra", "ignored"}}, 1, {}},
      {"ExitMenu", {}, 2, {}},
      {"VScroll", {{"upDown", "1"}}, 3, {"1"}},
      {"VScroll", {{"upDown", "0"}}, 3, {"0"}},
      {"HScroll", {{"leftRight", "1"}}, 4, {"1"}},
      {"Select", {}, 5, {}},
      {"Escape", {}, 6, {}},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.action);
    menu->ClearCalls();
    auto reply = bench.Call(kMenu, r.action, r.arguments);
    EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
    EXPECT_EQ(reply->ResponseName(), std::string(r.action) + "Response");
    EXPECT_TRUE(menu->CalledWith(r.operation, r.passed));
    EXPECT_EQ(menu->Calls().size(), 1u);
  }
  // The last row left a call behind, which would spoil the emptiness check after the three refused
  // requests.
  menu->ClearCalls();
  EXPECT_EQ(bench.Call(kMenu, "VScroll", {{"upDown", "true"}})->FaultOfReply().code, -7);
  EXPECT_EQ(bench.Call(kMenu, "HScroll")->FaultOfReply().code, -30);
  EXPECT_EQ(bench.Call(kMenu, "select")->ErrorCode(), 401);
  EXPECT_TRUE(menu->Calls().empty());
  // The comma operator guarantees that the menu is detached before the action runs, and only the
  // fault from the right side is kept.
  const zttest::Fault missing =
      (bench.manager->Detach(IMenuControlManager::Guid()), bench.Throw(kMenu, "Select"));
  EXPECT_EQ(missing.params, (std::vector<std::string>{"IMenuControlManager", "managerPtr"}));
  EXPECT_EQ(missing.throwLine, 104u);
}

TEST_F(MenuRelayAlarmTest, TheRelayAnswersItsStateAndConfiguration) {
  // A state the relay never set reads as 0.
  auto state = bench.Call(kRelay, "GetRelayState");
  EXPECT_EQ(state->Response("relayState"), "0");
  EXPECT_TRUE(relay->CalledWith(1, {"0"})) << "preset to 0";
  // The relay state is signed all the way through, so -5 must come back as "-5". The second field
  // is the configuration text.
  relay->Set({-5, ""});
  EXPECT_EQ(bench.Call(kRelay, "GetRelayState")->Response("relayState"), "-5");

  // The mode takes negative numbers, unlike the lens arguments. Text that is no number gives -7
  // and a missing mode -30.
  EXPECT_EQ(bench.Call(kRelay, "TriggerRelay", {{"mode", "-1"}})->ErrorCode(), 0);
  EXPECT_TRUE(relay->CalledWith(2, {"-1"}));
  EXPECT_EQ(bench.Call(kRelay, "TriggerRelay", {{"mode", "x"}})->FaultOfReply().code, -7);
  EXPECT_EQ(bench.Call(kRelay, "TriggerRelay")->FaultOfReply().code, -30);

  Held<RelayConfig> config(new RelayConfig());
  config->SetPulses(3);
  const std::string text = Simulation::XmlOf(config.ptr);
  EXPECT_EQ(bench.Call(kRelay, "SetConfiguration", {{"relayConfig", text}})->ErrorCode(), 0);
  // The simulation must hold exactly the XML that was sent, so the service may neither lose nor
  // reorder anything on the way.
  EXPECT_EQ(relay->Get().config, text);
  auto got = bench.Call(kRelay, "GetConfiguration");
  EXPECT_EQ(got->ResponseArgumentNames(), std::vector<std::string>{"relayConfig"});
  Held<RelayConfig> back(new RelayConfig());
  // The reply is parsed into a second, new object, so the 3 pulses below can only come from the
  // answer.
  ASSERT_EQ(got->request.GetResponseArgument("relayConfig", back.ptr), 1);
  EXPECT_EQ(back->GetPulses(), 3u);
  EXPECT_EQ(bench.Call(kRelay, "ResetConfiguration")->ErrorCode(), 0);
  EXPECT_TRUE(relay->CalledWith(5, {}));
}

TEST_F(MenuRelayAlarmTest, TheAlarmInputTakesAndAnswersItsState) {
  EXPECT_EQ(bench.Call(kAlarm, "GetAlarmState")->Response("alarmState"), "0");
  EXPECT_EQ(bench.Call(kAlarm, "SetAlarmState", {{"alarmState", "1"}})->ErrorCode(), 0);
  EXPECT_TRUE(alarm->CalledWith(2, {"1"}));
  EXPECT_EQ(bench.Call(kAlarm, "GetAlarmState")->Response("alarmState"), "1");
  // The accepted SetAlarmState above already recorded operation 2, so without clearing, the check
  // that the bad value never arrived would fail.
  alarm->ClearCalls();
  EXPECT_EQ(bench.Call(kAlarm, "SetAlarmState", {{"alarmState", "yes"}})->FaultOfReply().code, -7);
  EXPECT_FALSE(alarm->Called(2));

  Held<AlarmConfig> config(new AlarmConfig());
  config->SetDwellTime(9);
  const std::string text = Simulation::XmlOf(config.ptr);
  EXPECT_EQ(bench.Call(kAlarm, "SetConfiguration", {{"alarmConfig", text}})->ErrorCode(), 0);
  Held<AlarmConfig> back(new AlarmConfig());
  // The temporary reply lives until the end of the full expression, which is long enough because
  // its content is read into the separate object there.
  ASSERT_EQ(bench.Call(kAlarm, "GetConfiguration")->request.GetResponseArgument("alarmConfig", back.ptr), 1);
  EXPECT_EQ(back->GetDwellTime(), 9);
  EXPECT_EQ(bench.Call(kAlarm, "ResetConfiguration")->ErrorCode(), 0);
  EXPECT_TRUE(alarm->CalledWith(5, {}));
}

// Both services must report identical codes, messages and line numbers, differing only in the
// names listed in the table. A change that shifts the reported lines in one of them has to be
// matched in the other.
TEST_F(MenuRelayAlarmTest, TheTwinsFaultOnTheSameLinesOfTheirOwnSources) {
  const struct {
    ServiceOf service;
    const char* argument;
    const char* function;
    const char* source;
    const char* manager;
  } kCases[] = {
      {kRelay, "relayConfig", "RelayControl::OnActionRequest", "RelayControl", "IRelayControlManager"},
      {kAlarm, "alarmConfig", "AlarmControl::OnActionRequest", "AlarmControl", "IAlarmControlManager"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.source);
    // A missing configuration gives -7 with the argument and function names, where a missing plain
    // value such as the relay's mode gives -30.
    const zttest::Fault config = bench.Throw(c.service, "SetConfiguration");
    EXPECT_EQ(config.code, -7);
    EXPECT_EQ(config.msg, 0x23007530u);
    EXPECT_EQ(config.params, (std::vector<std::string>{c.argument, c.function}));
    EXPECT_EQ(config.throwFile, c.source);
    EXPECT_EQ(config.throwLine, 137u);
    EXPECT_EQ(bench.Call(c.service, "getConfiguration")->ErrorCode(), 401);
  }
  bench.manager->Detach(IRelayControlManager::Guid());
  bench.manager->Detach(IAlarmControlManager::Guid());
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.source);
    const zttest::Fault missing = bench.Throw(c.service, "ResetConfiguration");
    EXPECT_EQ(missing.params, (std::vector<std::string>{c.manager, "managerPtr"}));
    EXPECT_EQ(missing.throwLine, 103u);
  }
  // A missing argument, an unknown action and a missing manager must all stop before a simulation
  // is called.
  EXPECT_TRUE(relay->Calls().empty());
  EXPECT_TRUE(alarm->Calls().empty());
}
