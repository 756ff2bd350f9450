// ScriptControlTest.cpp: the script control service through the device's dispatch and called directly with a
// user id.
#include "MoreServicesSupport.h"
#include "System/IScriptControlManager.h"
#include "System/ScriptAction.h"
#include "System/ScriptActionList.h"
#include "System/ScriptControlSimulation.h"
#include "System/ScriptList.h"
#include "System/ScriptListObj.h"
#include "System/ScriptQuery.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrPermissions.h"
#include "System/ZentorrSecurity.h"
#include "ZtTesting/SigningKeys.h"

#include <gtest/gtest.h>

using namespace servicestest;
using devsim::ScriptControlSimulation;
using devsim::Simulation;

namespace {

class ScriptControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.dir.Ok());
    bench.manager->Attach(scripts);
  }

  /// Hands the action straight to the service with `userId` in its header,
  /// as the runtime does once it verified the request for that user; what
  /// the service threw (code 999 for nothing).
  zttest::Fault Direct(const std::string& action, const zttest::ServiceRequest::Arguments& arguments,
                       const std::string& userId) {
    zttest::ServiceRequest request(kRootUdn, kScriptControl.type, kScriptControl.id, action, arguments,
                                   userId);
    ZentorrService* service = bench.device->GetService(kScriptControl.id, 0, 1);
    zttest::Fault fault = request.FaultFromService(*service);
    service->Release(-1);
    lastError = request.ErrorCode();
    return fault;
  }

  ServiceDevice bench{true, MoreServices()};
  std::shared_ptr<ScriptControlSimulation> scripts = std::make_shared<ScriptControlSimulation>();
  int lastError = 0;
};

}  // namespace

TEST_F(ScriptControlTest, TheLoginIdIsTheVerifiedUsersNumber) {
  const struct {
    const char* userId;
    const char* login;  // null: refused
  } kCases[] = {
      {"", "0"},
      {"42", "42"},
      {"  -7", "-7"},
      {"+5", "5"},
      {"2147483647", "2147483647"},
      {"-2147483648", "-2147483648"},
      {"2147483648", nullptr},
      {"-2147483649", nullptr},
      {"99999999999999999999", nullptr},
      {"12a", nullptr},
      {"12 ", nullptr},
      {" ", nullptr},
      {"-", nullptr},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("user id \"") + c.userId + "\"");
    scripts->ClearCalls();
    const std::string name = "s" + std::to_string(++n);
    const zttest::Fault fault = Direct("BeginScript", {{"scriptName", name}}, c.userId);
    if (c.login != nullptr) {
      EXPECT_EQ(fault.code, 999);
      EXPECT_TRUE(scripts->CalledWith(1, {name, c.login}));
      continue;
    }
    EXPECT_EQ(fault.code, -7);
    EXPECT_EQ(fault.msg, 0x23007530u);
    EXPECT_EQ(fault.params, (std::vector<std::string>{"loginId", "ScriptControl::OnActionRequest"}));
    EXPECT_EQ(fault.throwFile, "ScriptControl");
    EXPECT_EQ(fault.throwLine, 107u);
    // Before the name is compared: an unknown action fails the same way.
    EXPECT_EQ(Direct("NoSuchAction", {}, c.userId).params[0], "loginId");
    EXPECT_EQ(lastError, 0);
    EXPECT_TRUE(scripts->Calls().empty());
  }
}

TEST_F(ScriptControlTest, AUserIdTheRuntimeDidNotVerifyRunsAsLoginZero) {
  // Without the network no request carries a verified sender: the header's
  // user id is emptied before the service runs.
  zttest::ServiceRequest request(kRootUdn, kScriptControl.type, kScriptControl.id, "BeginScript",
                                 {{"scriptName", "claimed"}}, "42");
  request.Dispatch(*bench.device);
  EXPECT_EQ(request.ErrorCode(), 0) << request.ErrorText();
  EXPECT_TRUE(scripts->CalledWith(1, {"claimed", "0"}));
  EXPECT_EQ(scripts->Get().scripts.at("claimed").owner, 0);
}

TEST_F(ScriptControlTest, TheScriptManagerSeesTheUserTheRuntimeVerified) {
  // This process's identity and a peer's known key; the runtime's record of
  // a message the peer signed is left on this thread, as the SDK's server
  // thread leaves it before the device's dispatch runs.
  ZentorrSecurity& security = ZentorrControlPoint::security;
  struct Restore {
    ~Restore() {
      ZentorrSecurity::ClearVerifiedSender();
      ZentorrControlPoint::security.Reset();
    }
  } restore;
  zttest::UseOwnKeyAsPeers(security, "uuid:script-own", "uuid:script-peer");
  security.Disable();
  security.SetUUID("uuid:script-peer");
  std::string message = "POST /control HTTP/1.1\r\nHOST: 127.0.0.1\r\nCONTENT-LENGTH: 0\r\n\r\n";
  ASSERT_EQ(security.InsertSecurityPragma(message), 1);
  security.SetUUID("uuid:script-own");
  security.Enable(1);
  ASSERT_EQ(security.ValidateSecurityPragma(message.c_str()), 1);

  zttest::ServiceRequest verified(kRootUdn, kScriptControl.type, kScriptControl.id, "BeginScript",
                                  {{"scriptName", "verified"}}, "42");
  verified.Dispatch(*bench.device);
  EXPECT_EQ(verified.ErrorCode(), 0) << verified.ErrorText();
  EXPECT_TRUE(scripts->CalledWith(1, {"verified", "42"}));
  EXPECT_EQ(scripts->Get().scripts.at("verified").owner, 42);

  // While permissions are enforced, an unverified user never reaches the
  // service.
  ZentorrSecurity::ClearVerifiedSender();
  scripts->ClearCalls();
  bench.device->GetPermissions()->Enable();
  zttest::ServiceRequest unverified(kRootUdn, kScriptControl.type, kScriptControl.id, "BeginScript",
                                    {{"scriptName", "unverified"}}, "42");
  unverified.Dispatch(*bench.device);
  bench.device->GetPermissions()->Disable(0);
  EXPECT_EQ(unverified.ErrorCode(), 500);
  EXPECT_TRUE(scripts->Calls().empty());
}

TEST_F(ScriptControlTest, EveryActionReachesTheScriptManager) {
  auto uploaded = bench.Call(kScriptControl, "UploadScript",
                             {{"scriptName", "tour"},
                              {"description", "night tour"},
                              {"scriptURL", "http://127.0.0.1/tour.xml"},
                              {"timeOut", "30"},
                              {"overWrite", "0"}});
  EXPECT_EQ(uploaded->ErrorCode(), 0) << uploaded->ErrorText();
  EXPECT_EQ(uploaded->ResponseArgumentNames(), std::vector<std::string>{"scriptId"});
  EXPECT_EQ(uploaded->Response("scriptId"), "1");
  EXPECT_TRUE(
      scripts->CalledWith(8, {"tour", "night tour", "http://127.0.0.1/tour.xml", "30", "0", "0", "0"}));

  auto downloaded = bench.Call(kScriptControl, "DownloadScript", {{"scriptName", "tour"}});
  EXPECT_EQ(downloaded->ResponseArgumentNames(), (std::vector<std::string>{"scriptURL", "timeOut"}));
  EXPECT_EQ(downloaded->Response("scriptURL"), "http://127.0.0.1/tour.xml");
  EXPECT_EQ(downloaded->Response("timeOut"), "30");

  ScriptControlSimulation::State state = scripts->Get();
  state.nextPid = 4294967295u;
  state.actionNames[3] = "GotoPreset";
  scripts->Set(state);
  auto executed = bench.Call(kScriptControl, "ExecuteScript", {{"scriptName", "tour"}});
  EXPECT_EQ(executed->ResponseArgumentNames(), std::vector<std::string>{"pid"});
  EXPECT_EQ(executed->Response("pid"), "4294967295");

  Held<ScriptQuery> query(new ScriptQuery());
  query->SetName("tour");
  auto listed = bench.Call(kScriptControl, "QueryScripts", {{"scriptQuery", Simulation::XmlOf(query.ptr)}});
  EXPECT_EQ(listed->ResponseArgumentNames(), std::vector<std::string>{"scriptList"});
  Held<ScriptList> list(new ScriptList());
  ASSERT_EQ(listed->request.GetResponseArgument("scriptList", list.ptr), 1);
  ASSERT_EQ(list->GetNumberOfScripts(), 1);
  Held<ScriptListObj> script(list->GetScript(0));  // a reference of the caller's
  EXPECT_EQ(script->GetName(), "tour");
  EXPECT_EQ(script->GetNumberOfPids(), 1);
  EXPECT_TRUE(scripts->Called(5));

  // The process id goes back as a signed number.
  EXPECT_EQ(bench.Call(kScriptControl, "HaltScript", {{"scriptName", "tour"}, {"pid", "-1"}})->ErrorCode(),
            0);
  EXPECT_TRUE(scripts->Get().scripts.at("tour").pids.empty());
  EXPECT_EQ(
      bench.Call(kScriptControl, "SetScriptOwner", {{"scriptName", "tour"}, {"userId", "9"}})->ErrorCode(),
      0);
  EXPECT_EQ(scripts->Get().scripts.at("tour").owner, 9);

  Held<ScriptActionList> actions(new ScriptActionList());
  Held<ScriptAction> action(new ScriptAction());
  action->SetId(3);
  actions->AddAction(action.ptr);
  auto completed =
      bench.Call(kScriptControl, "QueryActions", {{"scriptActionList", Simulation::XmlOf(actions.ptr)}});
  EXPECT_EQ(completed->ResponseArgumentNames(), std::vector<std::string>{"scriptActionList"});
  Held<ScriptActionList> back(new ScriptActionList());
  ASSERT_EQ(completed->request.GetResponseArgument("scriptActionList", back.ptr), 1);
  ASSERT_EQ(back->GetNumberOfActions(), 1);
  Held<ScriptAction> named(back->GetAction(0));
  EXPECT_EQ(named->GetName(), "GotoPreset");

  for (const char* recording : {"BeginScript", "EndScript"}) {
    auto reply = bench.Call(kScriptControl, recording, {{"scriptName", "rec"}});
    EXPECT_EQ(reply->ErrorCode(), 0) << recording;
    EXPECT_TRUE(reply->ResponseArgumentNames().empty());
  }
  EXPECT_EQ(bench.Call(kScriptControl, "DeleteScript", {{"scriptName", "rec"}})->ErrorCode(), 0);
  bench.Call(kScriptControl, "BeginScript", {{"scriptName", "rec2"}});
  EXPECT_EQ(bench.Call(kScriptControl, "CancelScript", {{"scriptName", "rec2"}})->ErrorCode(), 0);
  EXPECT_EQ(scripts->Get().scripts.size(), 1u);

  // A negative script id keeps its sign.
  state = scripts->Get();
  state.nextId = -5;
  scripts->Set(state);
  auto negative = bench.Call(kScriptControl, "UploadScript",
                             {{"scriptName", "other"},
                              {"description", ""},
                              {"scriptURL", ""},
                              {"timeOut", "0"},
                              {"overWrite", "1"}});
  EXPECT_EQ(negative->Response("scriptId"), "-5");
}

TEST_F(ScriptControlTest, MissingArgumentsFailOnTheirOwnLinesWithoutCallingTheManager) {
  const zttest::ServiceRequest::Arguments upload = {
      {"scriptName", "a"}, {"description", "d"}, {"scriptURL", "u"}, {"timeOut", "1"}, {"overWrite", "0"}};
  const auto without = [&](std::initializer_list<const char*> names) {
    zttest::ServiceRequest::Arguments kept;
    for (const auto& a : upload) {
      bool dropped = false;
      for (const char* n : names) dropped = dropped || a.first == n;
      if (!dropped) kept.push_back(a);
    }
    return kept;
  };
  const struct {
    const char* action;
    zttest::ServiceRequest::Arguments arguments;
    const char* argument;
    unsigned line;
  } kCases[] = {
      {"BeginScript", {}, "scriptName", 114},
      {"EndScript", {}, "scriptName", 121},
      {"CancelScript", {}, "scriptName", 128},
      {"DeleteScript", {}, "scriptName", 135},
      {"QueryScripts", {{"scriptQuery", "<broken"}}, "scriptQuery", 145},
      {"ExecuteScript", {}, "scriptName", 156},
      {"HaltScript", {{"pid", "1"}}, "scriptName", 168},
      {"UploadScript", without({"scriptName"}), "scriptName", 181},
      {"UploadScript", without({"description", "scriptURL"}), "description", 183},
      {"UploadScript", without({"scriptURL"}), "scriptURL", 185},
      {"DownloadScript", {}, "scriptName", 200},
      {"SetScriptOwner", {{"userId", "1"}}, "scriptName", 211},
      {"QueryActions", {}, "scriptActionList", 222},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.argument);
    const zttest::Fault fault = bench.Throw(kScriptControl, c.action, c.arguments);
    EXPECT_EQ(fault.code, -7);
    EXPECT_EQ(fault.params, (std::vector<std::string>{c.argument, "ScriptControl::OnActionRequest"}));
    EXPECT_EQ(fault.throwFile, "ScriptControl");
    EXPECT_EQ(fault.throwLine, c.line);
  }
  const struct {
    const char* action;
    zttest::ServiceRequest::Arguments arguments;
    int code;
  } kNumbers[] = {
      {"HaltScript", {{"scriptName", "a"}}, -30},
      {"HaltScript", {{"scriptName", "a"}, {"pid", "2147483648"}}, -7},
      {"UploadScript", without({"timeOut"}), -30},
      {"UploadScript", without({"overWrite"}), -30},
      {"SetScriptOwner", {{"scriptName", "a"}, {"userId", "x"}}, -7},
  };
  for (const auto& c : kNumbers) {
    SCOPED_TRACE(c.action);
    EXPECT_EQ(bench.Call(kScriptControl, c.action, c.arguments)->FaultOfReply().code, c.code);
  }
  EXPECT_EQ(bench.Call(kScriptControl, "executeScript", {{"scriptName", "a"}})->ErrorCode(), 401);
  EXPECT_TRUE(scripts->Calls().empty());

  bench.manager->Detach(IScriptControlManager::Guid());
  const zttest::Fault missing = bench.Throw(kScriptControl, "QueryActions");
  EXPECT_EQ(missing.params, (std::vector<std::string>{"IScriptControlManager", "managerPtr"}));
  EXPECT_EQ(missing.throwLine, 100u);
}
