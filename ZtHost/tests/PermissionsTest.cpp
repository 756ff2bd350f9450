// PermissionsTest.cpp: who may run an action: the caches, the strict user id, arbitration, the clean thread,
// and the dispatcher's use of the verified signer.
#include "HostTestSupport.h"
#include "System/DmUserAndRoleServiceAgent.h"
#include "System/DmdAttr.h"
#include "System/Types/DmdPermToken.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrPermissions.h"
#include "System/ZentorrSecurity.h"
#include "ZtTesting/SigningKeys.h"
#include "System/ZentorrService.h"
#include "UpnpSdk.h"
#include "UpnpSdkBuffer.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"

#include <chrono>
#include <ctime>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace hosttest;

namespace {

constexpr const char* kUdn = "uuid:perm-dev";
constexpr const char* kToken = "^urn:a#b$";

/// Rules a host could install: a priority per user id, counted queries.
class TableQuery : public IPermissionQuery {
 public:
  std::map<std::string, int> priorities;
  int queries = 0;
  int GetPermission(const char* user, const char*, const char*, int* priority) override {
    ++queries;
    auto found = priorities.find(user);
    if (found == priorities.end()) return 0;
    *priority = found->second;
    return 1;
  }
  int CheckPermission(int priority) override { return ZentorrPermissions::DefaultCheckPermission(priority); }
  int CheckPriority(int caller, int holder) override {
    return ZentorrPermissions::DefaultCheckPriority(caller, holder);
  }
};

/// The system manager's user-and-role agent, answering from a fixed value.
class FakeUserAndRole : public DmUserAndRoleServiceAgent {
 public:
  FakeUserAndRole() : DmUserAndRoleServiceAgent(nullptr, "schemas-varno-com", "UserAndRole", "1") {}
  int answer = -1;
  bool fail = false;
  int calls = 0;
  int loginId = -1;
  int askedAs = -1;
  std::string attrName, attrValue, tokenName;
  void UserHasAccessSync(int login, AttrList* context, CDmdPermToken* token, int* priority,
                         const int* userId) override {
    ++calls;
    loginId = login;
    askedAs = userId != nullptr ? *userId : -1;
    if (context != nullptr && context->Size() == 1) {
      attrName = (*context)[0]->GetName();
      attrValue = (*context)[0]->GetValue();
    }
    tokenName = token != nullptr ? token->GetName() : "";
    if (fail) throw std::runtime_error("unreachable");
    *priority = answer;
  }
};

/// The agent of a system manager that holds its answers for user 7 until the test lets them go.
class SlowUserAndRole : public FakeUserAndRole {
 public:
  std::promise<void> asked;
  std::promise<void> gate;
  std::shared_future<void> released = gate.get_future().share();
  void UserHasAccessSync(int login, AttrList* context, CDmdPermToken* token, int* priority,
                         const int* userId) override {
    if (login == 7) {
      asked.set_value();
      released.wait();
    }
    FakeUserAndRole::UserHasAccessSync(login, context, token, priority, userId);
  }
};

int Refusal(ZentorrPermissions& p, const char* user, const char* udn = kUdn, const char* token = kToken) {
  return zttest::FaultFrom([&] { p.CheckPermissionAndPriority(user, udn, token); }).code;
}

bool Passes(ZentorrPermissions& p, const char* user, const char* udn = kUdn, const char* token = kToken) {
  try {
    p.CheckPermissionAndPriority(user, udn, token);
    return true;
  } catch (const CRkException&) {
    return false;
  }
}

class PermissionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.Ok()); }
  void TearDown() override { perms.Disable(0); }
  HostDir dir;
  zttest::LogCapture log;
  ZentorrPermissions perms;
};

}  // namespace

TEST(PermissionsParse, UserIdsAreDigitsOnlyWithinRange) {
  const struct {
    const char* text;
    int ok;
    int value;
  } kCases[] = {{"0", 1, 0},          {"00", 1, 0},
                {"17", 1, 17},        {"2147483647", 1, 2147483647},
                {"2147483648", 0, 0}, {"99999999999999", 0, 0},
                {"", 0, 0},           {" 0", 0, 0},
                {"-0", 0, 0},         {"+0", 0, 0},
                {"12x", 0, 0},        {"0 ", 0, 0}};
  for (const auto& c : kCases) {
    int value = -5;
    EXPECT_EQ(ZentorrPermissions::ParseLoginId(c.text, &value), c.ok) << c.text;
    if (c.ok != 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_EQ(ZentorrPermissions::ParseLoginId(nullptr, nullptr), 0);
}

TEST_F(PermissionsTest, InertObjectAllowsEverythingWithoutAsking) {
  TableQuery query;
  perms.SetPermissionQuery(&query);
  for (const char* user : {"", "5", "12x", "0"}) EXPECT_TRUE(Passes(perms, user)) << user;
  EXPECT_EQ(query.queries, 0);
  EXPECT_EQ(perms.GetUserCache().UserCount(), 0u);
  EXPECT_EQ(perms.GetTokenCache().GetTokenPriority(std::string(kUdn) + kToken, nullptr), 0);
}

TEST_F(PermissionsTest, DefaultRulesAskTheSystemManagerOnceAndCacheRefusals) {
  FakeUserAndRole* agent = new FakeUserAndRole();
  perms.SetServiceAgent(agent);
  agent->Release(-1);
  perms.Enable();
  ASSERT_EQ(perms.IsEnabled(), 1);

  // The system login needs nobody; no user and a malformed id are refused unasked.
  EXPECT_TRUE(Passes(perms, "0"));
  EXPECT_EQ(agent->calls, 0);
  EXPECT_EQ(Refusal(perms, ""), -3);
  const zttest::Fault malformed =
      zttest::FaultFrom([&] { perms.CheckPermissionAndPriority("12x", kUdn, kToken); });
  EXPECT_EQ(malformed.code, -3);
  EXPECT_EQ(malformed.params, (std::vector<std::string>{"12x", kToken, kUdn}));
  std::string user12x = "12x";
  EXPECT_EQ(perms.GetUserCache().HasUser(user12x), 0);
  EXPECT_EQ(agent->calls, 0);

  // A refusal is cached: asked once, refused twice; ClearCache asks again.
  agent->answer = -1;
  EXPECT_EQ(Refusal(perms, "7"), -3);
  EXPECT_EQ(Refusal(perms, "7"), -3);
  EXPECT_EQ(agent->calls, 1);
  EXPECT_EQ(agent->loginId, 7);
  EXPECT_EQ(agent->askedAs, 0);
  EXPECT_EQ(agent->attrName, "SYS_PERM_DeviceUdn");
  EXPECT_EQ(agent->attrValue, kUdn);
  EXPECT_EQ(agent->tokenName, kToken);
  perms.ClearCache();
  agent->answer = 2;
  EXPECT_TRUE(Passes(perms, "7"));
  EXPECT_EQ(agent->calls, 2);

  // A failed query is not an answer and is not cached.
  agent->fail = true;
  EXPECT_EQ(Refusal(perms, "8"), -3);
  EXPECT_EQ(Refusal(perms, "8"), -3);
  EXPECT_EQ(agent->calls, 4);
}

// The check of an action that may change something asks each time and keeps nothing: a login that
// has ended is refused by the next one, while the plain check answers from its cache as before.
// Holders still arbitrate.
TEST_F(PermissionsTest, AnAfreshCheckAsksEachTimeAndKeepsNothing) {
  FakeUserAndRole* agent = new FakeUserAndRole();
  perms.SetServiceAgent(agent);
  agent->Release(-1);
  perms.Enable();
  const auto afresh = [&](const char* user, const char* udn = kUdn) {
    return zttest::FaultFrom([&] { perms.CheckPermissionAndPriorityAfresh(user, udn, kToken); }).code;
  };
  constexpr int kPassed = 999;  // FaultFrom's code when nothing was thrown

  agent->answer = 2;
  EXPECT_EQ(afresh("7"), kPassed);
  EXPECT_EQ(afresh("7"), kPassed);
  EXPECT_EQ(agent->calls, 2);
  EXPECT_EQ(agent->loginId, 7);
  EXPECT_EQ(agent->tokenName, kToken);
  EXPECT_EQ(perms.GetUserCache().KeyCount("7"), 0u);
  EXPECT_TRUE(Passes(perms, "7"));
  EXPECT_EQ(agent->calls, 3);

  // The login ends: the manager answers -1 from now on.
  agent->answer = -1;
  EXPECT_EQ(afresh("7"), -3);
  EXPECT_EQ(agent->calls, 4);
  EXPECT_TRUE(Passes(perms, "7"));
  EXPECT_EQ(agent->calls, 4);
  EXPECT_EQ(perms.GetUserCache().KeyCount("7"), 1u);

  // An unreachable manager lets nothing through afresh; the system login needs nobody.
  agent->fail = true;
  EXPECT_EQ(afresh("7"), -3);
  EXPECT_EQ(afresh("0", "uuid:perm-other"), kPassed);
  EXPECT_EQ(afresh(""), -3);
  EXPECT_EQ(agent->calls, 5);

  // The holder (7 at 2, recorded by the first check) keeps a lower priority out.
  agent->fail = false;
  agent->answer = 1;
  EXPECT_EQ(afresh("8"), -4);
}

// A fresh answer is asked with the caches unlocked: while the manager keeps one check waiting, the
// checks of other users go on, and the waiting one still ends with its answer.
TEST_F(PermissionsTest, AManagerSlowToAnswerAfreshHoldsUpNoOtherCheck) {
  SlowUserAndRole* agent = new SlowUserAndRole();
  perms.SetServiceAgent(agent);
  agent->Release(-1);
  perms.Enable();
  agent->answer = 2;
  EXPECT_TRUE(Passes(perms, "8", "uuid:perm-other"));
  std::future<bool> waiting = std::async(std::launch::async, [&] {
    try {
      perms.CheckPermissionAndPriorityAfresh("7", "uuid:perm-other", kToken);
      return true;
    } catch (const CRkException&) {
      return false;
    }
  });
  // No fatal failure before the gate opens: the waiting check would never end.
  EXPECT_EQ(agent->asked.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  std::future<bool> others = std::async(std::launch::async, [&] {
    return Passes(perms, "8", "uuid:perm-other") &&
           zttest::FaultFrom([&] { perms.CheckPermissionAndPriorityAfresh("9", kUdn, kToken); }).code == 999;
  });
  const std::future_status meanwhile = others.wait_for(std::chrono::seconds(5));
  agent->gate.set_value();
  EXPECT_EQ(meanwhile, std::future_status::ready);
  EXPECT_TRUE(others.get());
  EXPECT_TRUE(waiting.get());
}

TEST_F(PermissionsTest, WithoutAnAgentOnlyTheSystemLoginPasses) {
  perms.Enable();
  EXPECT_TRUE(Passes(perms, "0"));
  EXPECT_EQ(Refusal(perms, "3"), -3);
}

TEST_F(PermissionsTest, HoldersKeepLowerPrioritiesOutUntilFreed) {
  TableQuery query;
  query.priorities = {{"1", 5}, {"2", 3}, {"3", 7}};
  perms.SetPermissionQuery(&query);
  perms.Enable();
  const std::string key = std::string(kUdn) + kToken;
  EXPECT_TRUE(Passes(perms, "1"));  // no holder: becomes the holder
  int holder = -1;
  ASSERT_EQ(perms.GetTokenCache().GetTokenPriority(key, &holder), 1);
  EXPECT_EQ(holder, 5);
  EXPECT_TRUE(Passes(perms, "1"));  // never refused against itself
  EXPECT_EQ(Refusal(perms, "2"), -4);
  EXPECT_TRUE(Passes(perms, "3"));
  ASSERT_EQ(perms.GetTokenCache().GetTokenPriority(key, &holder), 1);
  EXPECT_EQ(holder, 5);  // passing leaves the holder's entry as it is
  // Another device's action has a holder of its own.
  EXPECT_TRUE(Passes(perms, "2", "uuid:perm-other"));
  // Once freed, the lower priority passes and holds.
  perms.ClearCache();
  EXPECT_TRUE(Passes(perms, "2"));
  ASSERT_EQ(perms.GetTokenCache().GetTokenPriority(key, &holder), 1);
  EXPECT_EQ(holder, 3);
  EXPECT_EQ(Refusal(perms, "absent"), -3);
}

TEST_F(PermissionsTest, DisableKeepsTheObjectInertUntilReleased) {
  TableQuery query;
  perms.SetPermissionQuery(&query);
  perms.Enable();
  EXPECT_EQ(Refusal(perms, "4"), -3);
  perms.Disable(1);
  perms.Enable();
  EXPECT_EQ(perms.IsEnabled(), 0);
  EXPECT_TRUE(Passes(perms, "4"));
  perms.Disable(0);
  perms.Enable();
  EXPECT_EQ(perms.IsEnabled(), 1);
  EXPECT_EQ(Refusal(perms, "4"), -3);
}

TEST_F(PermissionsTest, NullSettersAreRefusedAndKeepWhatWasThere) {
  FakeUserAndRole* agent = new FakeUserAndRole();
  perms.SetServiceAgent(agent);
  const zttest::Fault noAgent = zttest::FaultFrom([&] { perms.SetServiceAgent(nullptr); });
  EXPECT_EQ(noAgent.code, -7);
  EXPECT_EQ(noAgent.params, (std::vector<std::string>{"agentPtr", "ZentorrPermissions::SetServiceAgent"}));
  EXPECT_EQ(zttest::FaultFrom([&] { perms.SetPermissionQuery(nullptr); }).code, -7);
  perms.Enable();
  agent->answer = 1;
  EXPECT_TRUE(Passes(perms, "9"));
  EXPECT_EQ(agent->calls, 1);
  agent->Release(-1);
}

TEST(PermissionCaches, FullMapsDropTheSmallestKeyFirst) {
  UserCache cache;
  // Users "10" to "41": "10" is the smallest string, "9" sorts after "41".
  for (int u = 10; u < 42; ++u) cache.SetTokenPriority(std::to_string(u), "k", 1);
  std::string first = "10", second = "11", late = "9";
  cache.SetTokenPriority(late, "k", 1);
  EXPECT_EQ(cache.UserCount(), 32u);
  EXPECT_EQ(cache.HasUser(first), 0);
  EXPECT_EQ(cache.HasUser(second), 1);
  EXPECT_EQ(cache.HasUser(late), 1);

  // Keys of one user: the 33rd drops the smallest; storing a present key
  // into a full map drops the smallest too.
  for (int k = 0; k < 32; ++k) cache.SetTokenPriority("u", "k" + std::to_string(100 + k), k);
  EXPECT_EQ(cache.KeyCount("u"), 32u);
  cache.SetTokenPriority("u", "k200", 1);
  EXPECT_EQ(cache.KeyCount("u"), 32u);
  EXPECT_EQ(cache.GetTokenPriority("u", "k100", nullptr), 0);
  EXPECT_EQ(cache.GetTokenPriority("u", "k101", nullptr), 1);
  cache.SetTokenPriority("u", "k120", 9);
  EXPECT_EQ(cache.KeyCount("u"), 31u);
  EXPECT_EQ(cache.GetTokenPriority("u", "k101", nullptr), 0);
  int value = 0;
  EXPECT_EQ(cache.GetTokenPriority("u", "k120", &value), 1);
  EXPECT_EQ(value, 9);

  // Clearing keeps the users and empties their keys.
  cache.Clear();
  std::string u = "u";
  EXPECT_EQ(cache.HasUser(u), 1);
  EXPECT_EQ(cache.KeyCount("u"), 0u);
  cache.ClearUser("never-cached");
}

TEST(PermissionCaches, CleanFreesEntriesAtTheTimeoutAndFromTheFuture) {
  TokenCache cache;
  const unsigned now = static_cast<unsigned>(time(nullptr));
  cache.SetTokenState("young", TokenState(4, now - 28));
  cache.SetTokenState("edge", TokenState(4, now - 30));
  cache.SetTokenState("future", TokenState(4, now + 100));
  cache.Clean(30);
  int priority = 0;
  ASSERT_EQ(cache.GetTokenPriority("young", &priority), 1);
  EXPECT_EQ(priority, 4);
  ASSERT_EQ(cache.GetTokenPriority("edge", &priority), 1);
  EXPECT_EQ(priority, -1);
  ASSERT_EQ(cache.GetTokenPriority("future", &priority), 1);
  EXPECT_EQ(priority, -1);
  TokenState state;
  ASSERT_EQ(cache.GetTokenState("edge", &state), 1);
  EXPECT_EQ(state.GetTimeout(), now - 30);  // freed, time kept
  cache.Clear();
  ASSERT_EQ(cache.GetTokenState("young", &state), 1);
  EXPECT_EQ(state.GetPriority(), -1);
  EXPECT_EQ(state.GetTimeout(), 0u);
  std::string young = "young";
  cache.ClearToken(young);
  EXPECT_EQ(cache.GetTokenState("young", &state), 0);
}

TEST_F(PermissionsTest, CleanThreadFreesHoldersAndStopsPromptly) {
  TableQuery query;
  query.priorities = {{"1", 5}, {"2", 3}};
  perms.SetPermissionQuery(&query);
  perms.SetUserTimeout(1);
  perms.Enable();
  EXPECT_TRUE(Passes(perms, "1"));
  EXPECT_EQ(Refusal(perms, "2"), -4);
  bool freed = false;
  for (int i = 0; i < 100 && !freed; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    freed = Passes(perms, "2");
  }
  EXPECT_TRUE(freed);

  perms.SetUserTimeout(3600);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the thread now waits an hour
  const auto start = std::chrono::steady_clock::now();
  perms.Disable(0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(perms.IsEnabled(), 0);
}

// The dispatcher takes the user id only from a request whose signature was
// verified on its thread, and the system login only from a system key.
class PermissionDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.Write(
        "Public/Device.xml", Description(Device(kRootType, "uuid:perm-root", Service(kEchoType, kEchoId))));
    device = new ZentorrDevice();
    device->Create(path.c_str(), nullptr);
    ZentorrService* service = device->GetService(kEchoId, 0, 1);
    service->Start();
    service->Release(-1);
    query.priorities = {{"7", 2}, {"0", 9}};
    device->GetPermissions()->SetPermissionQuery(&query);
    device->GetPermissions()->Enable();

    // One key pair: this process's own identity, and a peer's known key.
    ZentorrSecurity& security = ZentorrControlPoint::security;
    zttest::UseOwnKeyAsPeers(security, "uuid:perm-own", "uuid:perm-peer");
  }
  void TearDown() override {
    ZentorrControlPoint::security.Reset();
    if (device != nullptr) {
      device->GetPermissions()->Disable(0);
      device->Release(-1);
    }
  }
  /// Leaves the record of a message signed as `signer` on this thread.
  void VerifyAs(const char* signer) {
    ZentorrSecurity& security = ZentorrControlPoint::security;
    security.Disable();
    security.SetUUID(signer);
    std::string message = "POST /control HTTP/1.1\r\nHOST: 127.0.0.1\r\nCONTENT-LENGTH: 0\r\n\r\n";
    ASSERT_EQ(security.InsertSecurityPragma(message), 1);
    security.SetUUID("uuid:perm-own");
    security.Enable(1);
    ASSERT_EQ(security.ValidateSecurityPragma(message.c_str()), 1);
    ASSERT_EQ(ZentorrSecurity::GetVerifiedSender().verified, 1);
  }
  /// The fault code of the Echo action run as `user`, its answer, and the
  /// user id the service saw.
  int Run(const char* user, std::string* out = nullptr, std::string* seen = nullptr,
          const char* action = "Echo") {
    UpnpActionRequest request;
    request.Create();
    request.SetDeviceUDN("uuid:perm-root");
    request.SetServiceID(kEchoId);
    request.SetActionName(action);
    request.CreateRequest(kEchoType, action);
    request.AddRequestArgument("In", "x");
    request.SetUserID(user);
    device->OnActionRequest(request);
    if (out != nullptr) request.GetResponseArgument("Out", *out);
    if (seen != nullptr) *seen = request.GetUserID();
    if (request.GetErrorCode() != 0) {
      EXPECT_NE(std::string(request.GetUpnpMessage()->ErrStr).find("<eResult>-3</eResult>"),
                std::string::npos);
    }
    return request.GetErrorCode();
  }

  HostDir dir;
  zttest::LogCapture log;
  TableQuery query;
  ZentorrDevice* device = nullptr;
};

TEST_F(PermissionDispatchTest, OnlyVerifiedUsersAndSystemSignersPass) {
  ZentorrSecurity::ClearVerifiedSender();
  EXPECT_EQ(Run("7"), 500);  // unverified: no user
  EXPECT_EQ(Run("0"), 500);
  EXPECT_EQ(query.queries, 0);

  VerifyAs("uuid:perm-peer");
  std::string out;
  EXPECT_EQ(Run("7", &out), 0);
  EXPECT_EQ(out, "zt:x");
  EXPECT_EQ(Run(""), 500);
  EXPECT_EQ(Run("0"), 500);  // the system login, but a peer's key
  EXPECT_EQ(Run("00"), 500);

  VerifyAs("uuid:perm-own");
  EXPECT_EQ(Run("0", &out), 0);
  EXPECT_EQ(out, "zt:x");
}

// Only a read is answered from the cache; any other action asks the rules each time, so that a
// login that has ended cannot change anything.
TEST_F(PermissionDispatchTest, OnlyAReadIsAnsweredFromTheCache) {
  VerifyAs("uuid:perm-peer");
  const struct {
    const char* action;
    bool read;
  } kCases[] = {
      {"GetLayout", true},  {"GetA", true},       {"GetZ", true},     {"Query", true},
      {"Echo", false},      {"SetLayout", false}, {"Connect", false}, {"ResetConfiguration", false},
      {"Get", false},       {"Get@", false},      {"Get[", false},    {"Getaway", false},
      {"getLayout", false}, {"QueryAll", false},  {"Quer", false},    {"XGetLayout", false},
  };
  for (const auto& c : kCases) {
    const int before = query.queries;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Run("7", nullptr, nullptr, c.action), 0) << c.action;
    EXPECT_EQ(query.queries - before, c.read ? 1 : 3) << c.action;
  }
}

TEST_F(PermissionDispatchTest, ServicesSeeOnlyAVerifiedUserId) {
  device->GetPermissions()->Disable(0);
  ZentorrSecurity::ClearVerifiedSender();
  std::string out, seen = "unset";
  EXPECT_EQ(Run("7", &out, &seen), 0);
  EXPECT_EQ(out, "zt:x");
  EXPECT_EQ(seen, "");
  VerifyAs("uuid:perm-peer");
  EXPECT_EQ(Run("7", &out, &seen), 0);
  EXPECT_EQ(seen, "7");
  EXPECT_EQ(Run("0", &out, &seen), 0);
  EXPECT_EQ(seen, "");
}
