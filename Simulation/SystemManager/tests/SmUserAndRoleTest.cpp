// SmUserAndRoleTest.cpp: logins, access checks and user creation through the user-and-role agent on the
// program.
#include "SmB64.h"
#include "SmRoad.h"
#include "SystemManagerProcess.h"

#include "System/DmUserAndRoleServiceAgent.h"
#include "System/DmdAttr.h"
#include "System/ExportedPublicKey.h"
#include "System/IDmKeyServiceAgent.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/SmStore.h"
#include "System/SmUsers.h"
#include "System/ZentorrPermissions.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <sys/wait.h>
#include <string>

namespace {

using zttest::Held;

class SmUserAndRoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A network of the case's own, where the program's own records find its
    // system log at once (see SmRoad::AnswerSystemLog).
    if (zttest::EnterPrivateNetwork()) road.AnswerSystemLog();
    ASSERT_TRUE(sm.Start()) << sm.Error();
    ASSERT_NO_FATAL_FAILURE(road.ConnectUsers(sm, &service, &agent));
    adminPassword = smtest::AdminPassword(sm);
    ASSERT_EQ(adminPassword.size(), 20U);
  }

  int Login(const std::string& name, const std::string& password) { return road.Login(name, password); }
  /// `device`, when given, is the check's "SYS_PERM_DeviceUdn".
  int Access(int login, const char* token, int asUser, const char* device = nullptr) {
    Held<CDmdPermToken> permToken(new CDmdPermToken());
    permToken->SetName(token);
    Held<CDmdAttrList> context(new CDmdAttrList("item"));
    if (device != nullptr) {
      CDmdAttr* attr = context->Push(nullptr);
      attr->SetName("SYS_PERM_DeviceUdn");
      attr->SetValue(device);
    }
    int priority = -99;
    agent->UserHasAccessSync(login, context.ptr, permToken.ptr, &priority, &asUser);
    return priority;
  }
  int Create(const std::string& name, const std::string& password, int role) {
    Held<CDmdUser> user(new CDmdUser());
    user->SetName(name);
    Held<CDmdPswd> pswd(new CDmdPswd());
    pswd->SetType(1);
    pswd->SetData(password.data(), static_cast<unsigned>(password.size()));
    int id = 0;
    agent->UserCreateSync(user.ptr, pswd.ptr, role, &id);
    return id;
  }

  zttest::LogCapture log;
  smtest::SystemManagerProcess sm;
  smtest::SmRoad road{"smusers"};
  ServiceAgent* service = nullptr;
  IDmUserAndRoleServiceAgent* agent = nullptr;
  std::string adminPassword;
};

TEST_F(SmUserAndRoleTest, TheAdministratorLogsInChecksRightsAndCreatesAnOperator) {
  const int admin = Login("admin", adminPassword);
  ASSERT_GT(admin, 0);
  int dbId = 0, found = 0;
  agent->UserLoginIdToDbIdSync(admin, &dbId, &found);
  EXPECT_EQ(found, 1);
  EXPECT_GT(dbId, 0);
  EXPECT_EQ(Access(admin, "urn:schemas-varno-com#action#Pan", admin), 100);

  // Administration runs under the agent's user id: the login.
  service->SetUserID(std::to_string(admin).c_str());
  EXPECT_GT(Create("ann", "Sesame-42", 2), 0);
  const int ann = Login("ann", "Sesame-42");
  ASSERT_GT(ann, 0);
  EXPECT_EQ(Access(ann, "urn:schemas-varno-com#action#Pan", admin), -1);

  // The operator holds no right to create users: refused, nothing made.
  service->SetUserID(std::to_string(ann).c_str());
  EXPECT_EQ(zttest::FaultFrom([&] { Create("bob", "pw", 2); }).code, -3);
  EXPECT_EQ(zttest::FaultFrom([&] { Login("bob", "pw"); }).code, -3);
  // Nor to log in as another user without a password; an administrator has.
  int byDbId = 0;
  EXPECT_EQ(zttest::FaultFrom([&] { agent->UserLoginByDbIdSync(dbId, &byDbId); }).code, -3);
  EXPECT_EQ(byDbId, 0);

  service->SetUserID(std::to_string(admin).c_str());
  agent->UserLoginByDbIdSync(dbId, &byDbId);
  EXPECT_GT(byDbId, 0);
  EXPECT_NE(byDbId, admin);
  EXPECT_EQ(Access(byDbId, "urn:schemas-varno-com#action#Pan", admin), 100);

  // Role 1 stays; another role goes, with "wasDeleted" and the flags back.
  Held<CDmdRole> role(new CDmdRole());
  role->SetDbId(1);
  int wasDeleted = -1;
  unsigned int flagsOut = 0;
  EXPECT_EQ(
      zttest::FaultFrom([&] { agent->RoleDeleteSync(role.ptr, 0x80000000u, &wasDeleted, &flagsOut); }).code,
      -3);
  role->SetDbId(3);
  agent->RoleDeleteSync(role.ptr, 0x80000000u, &wasDeleted, &flagsOut);
  EXPECT_EQ(wasDeleted, 1);
  EXPECT_EQ(flagsOut, 0x80000000u);
  agent->RoleDeleteSync(role.ptr, 0x80000000u, &wasDeleted, &flagsOut);
  EXPECT_EQ(wasDeleted, 0);

  // The administrator takes ann's password away: it logs in no more.
  Held<CDmdUser> annUser(new CDmdUser());
  annUser->SetName("ann");
  Held<CDmdPswd> current(new CDmdPswd());
  current->SetType(1);
  Held<CDmdPswd> typeOne(new CDmdPswd());
  typeOne->SetType(1);
  agent->UserPswdDeleteSync(annUser.ptr, current.ptr, typeOne.ptr);
  EXPECT_EQ(zttest::FaultFrom([&] { Login("ann", "Sesame-42"); }).code, -3);

  agent->UserLogoutSync(ann);
  agent->UserLoginIdToDbIdSync(ann, &dbId, &found);
  EXPECT_EQ(found, 0);
}

// The agent sends the check's context as child elements: a permission that holds for one camera
// alone is granted for that camera and for no other.
TEST_F(SmUserAndRoleTest, AConditionalPermissionHoldsForTheDeviceTheChecksContextNames) {
  const int admin = Login("admin", adminPassword);
  ASSERT_GT(admin, 0);
  service->SetUserID(std::to_string(admin).c_str());
  ASSERT_GT(Create("ann", "Sesame-42", 2), 0);
  const int ann = Login("ann", "Sesame-42");
  ASSERT_GT(ann, 0);
  {
    // What the installation's seed and an administrator's permission write, beside the program.
    sm::SmStore store(sm.Dir());
    store.Write([](sm::SmConnection& db) {
      sm::SmStatement(db, "INSERT INTO perm_tokens(name) VALUES('urn:x#Pan');").Run();
      sm::SmStatement(db, "INSERT INTO token_sets(name) VALUES('cams');").Run();
      sm::SmStatement(db,
                      "INSERT INTO token_set_members(set_id, token_id) SELECT s.id, t.id FROM token_sets s,"
                      " perm_tokens t WHERE s.name = 'cams' AND t.name = 'urn:x#Pan';")
          .Run();
      sm::SmStatement(db,
                      "INSERT INTO perms(role_id, token_set_id, expression, priority) SELECT 2, id, "
                      "'<attrExpr><terms><term><tpTerm><name>SYS_PERM_DeviceUdn</name><value>uuid:cam</value>"
                      "</tpTerm></term></terms></attrExpr>', 30 FROM token_sets WHERE name = 'cams';")
          .Run();
    });
  }
  EXPECT_EQ(Access(ann, "urn:x#Pan", admin, "uuid:cam"), 30);
  EXPECT_EQ(Access(ann, "urn:x#Pan", admin, "uuid:other"), -1);
  EXPECT_EQ(Access(ann, "urn:x#Pan", admin), -1) << "no context: the expression does not hold";
}

// A device's check of an action that may change something, asked of the program: the program tells
// nobody of a logout, yet the login is refused by the next such check; a read's answer stays cached
// as before, and a live login passes each time.
TEST_F(SmUserAndRoleTest, TheDevicesCheckOfAChangeRefusesALoginRightAfterItsLogout) {
  const int first = Login("admin", adminPassword);
  const int second = Login("admin", adminPassword);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  ZentorrPermissions perms;
  perms.SetServiceAgent(service);
  perms.Enable();
  ASSERT_EQ(perms.IsEnabled(), 1);
  const char* udn = "uuid:console-monitor";
  const char* token =
      "^urn:schemas-varno-com#action#urn:schemas-varno-com:device:Monitor:1#"
      "urn:schemas-varno-com:service:VideoInput:1#Connect$";
  const auto code = [&](int login, bool afresh) {
    const std::string user = std::to_string(login);
    return zttest::FaultFrom([&] {
             if (afresh) {
               perms.CheckPermissionAndPriorityAfresh(user.c_str(), udn, token);
             } else {
               perms.CheckPermissionAndPriority(user.c_str(), udn, token);
             }
           })
        .code;
  };
  constexpr int kPassed = 999;  // FaultFrom's code when nothing was thrown
  EXPECT_EQ(code(second, true), kPassed);
  EXPECT_EQ(code(second, false), kPassed);
  agent->UserLogoutSync(second);
  EXPECT_EQ(code(second, true), -3);
  EXPECT_EQ(code(second, false), kPassed);
  EXPECT_EQ(code(first, true), kPassed);
  perms.Disable(0);
}

TEST_F(SmUserAndRoleTest, KeyWritesAreTakenFromAnAdministratorsLoginOnly) {
  const int admin = Login("admin", adminPassword);
  service->SetUserID(std::to_string(admin).c_str());
  Create("ann", "Sesame-42", 2);
  const int ann = Login("ann", "Sesame-42");
  Held<ServiceAgent> keyService(road.Root()->GetServiceAgent("urn:schemas-varno-com:service:Key:1"));
  ASSERT_NE(keyService.ptr, nullptr);
  void* view = nullptr;
  ASSERT_GE(keyService->QueryInterface(IDmKeyServiceAgent::Guid(), &view), 0);
  auto* keys = static_cast<IDmKeyServiceAgent*>(view);
  Held<ExportedPublicKey> own(new ExportedPublicKey());
  ASSERT_EQ(ZentorrControlPoint::security.GetLocalKeyPair(nullptr, own.ptr), 1);
  int found = -1;
  keyService->SetUserID(std::to_string(ann).c_str());
  EXPECT_THROW(keys->SetKeySync("uuid:ann-set", own.ptr), CRkException);
  keys->GetKeySync("uuid:ann-set", own.ptr, &found);
  EXPECT_EQ(found, 0);
  keyService->SetUserID(std::to_string(admin).c_str());
  keys->SetKeySync("uuid:admin-set", own.ptr);
  keys->GetKeySync("uuid:admin-set", own.ptr, &found);
  EXPECT_EQ(found, 1);
}

TEST_F(SmUserAndRoleTest, AWrongPasswordIsRefused) {
  EXPECT_EQ(zttest::FaultFrom([&] { Login("admin", adminPassword + "x"); }).code, -3);
  EXPECT_EQ(zttest::FaultFrom([&] { Login("nobody", adminPassword); }).code, -3);
}

// The program's own password command, on a stopped system manager's
// directory; the records are read back from its store.
TEST(SmSetPasswordTest, ReplacesTheAdministratorsPasswordFromStandardInput) {
  // The program's own records find its system log at once.
  const auto systemLog = smtest::SystemLogInOwnNetwork();
  smtest::SystemManagerProcess sm;
  ASSERT_TRUE(sm.Start()) << sm.Error();
  if (systemLog) systemLog->SetLocation(sm.DescriptionUrl());
  std::string initial;
  std::getline(std::ifstream(sm.Dir("Private/initial-admin-password")), initial);
  ASSERT_EQ(sm.Stop(), 0);
  const auto setPassword = [&](const std::string& user, const std::string& input) {
    const std::string command =
        std::string(SM_PROGRAM) + " --dir '" + sm.Dir() + "' --set-password " + user + " 2>/dev/null";
    FILE* program = ::popen(command.c_str(), "w");
    if (program == nullptr) return -1;
    std::fputs(input.c_str(), program);
    const int status = ::pclose(program);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(setPassword("nobody", "Other-Pass-2\n"), 1);
  EXPECT_EQ(setPassword("admin", ""), 1);
  ASSERT_EQ(setPassword("admin", "New-Pass-1\n"), 0);

  sm::SmUsers users(std::make_shared<sm::SmStore>(sm.Dir()));
  sm::SmUserRef admin;
  admin.name = "admin";
  for (int type : sm::SmUsers::kPasswordTypes) {
    EXPECT_EQ(users.Login(admin, type, smtest::B64(initial), "127.0.0.1"), 0);
    EXPECT_GT(users.Login(admin, type, smtest::B64("New-Pass-1"), "127.0.0.1"), 0);
  }
}

}  // namespace

namespace {

constexpr const char* kUsersType = "urn:schemas-varno-com:service:UserAndRole:1";

// A plain SOAP action from `from` carrying `userId` in the plain header, unsigned as the SDK sends it.
std::string Unverified(const smtest::SystemManagerProcess& sm, const char* from, const std::string& userId,
                       const char* action, const std::string& arguments) {
  std::string request =
      smtest::SoapRequest(sm.HttpPort(), "/control/UserAndRole-1", kUsersType, action, arguments);
  const std::string header = "<s:Header><userID>" + userId + "</userID></s:Header>";
  request.insert(request.find("<s:Body>"), header);
  const std::string::size_type length = request.find("CONTENT-LENGTH: ");
  const std::string::size_type end = request.find("\r\n", length);
  const std::size_t body = request.size() - request.find("\r\n\r\n") - 4;
  request.replace(length, end - length, "CONTENT-LENGTH: " + std::to_string(body));
  return smtest::Exchange(from, sm.HttpPort(), request);
}

bool Refused(const std::string& answer) {
  return answer.find("&lt;eResult&gt;-3&lt;/eResult&gt;") != std::string::npos;
}

TEST_F(SmUserAndRoleTest, AnUnverifiedLoginOfItsOwnPeerReadsButNeverWrites) {
  // The road's control point logs in from 127.0.0.1.
  const int admin = Login("admin", adminPassword);
  ASSERT_GT(admin, 0);
  const std::string id = std::to_string(admin);
  std::string answer = Unverified(sm, "127.0.0.1", id, "RoleGetAll", "");
  EXPECT_NE(answer.find("Administrators"), std::string::npos) << answer;
  answer = Unverified(sm, "127.0.0.1", id, "UserLoginIdToDbId", "<loginId>" + id + "</loginId>");
  EXPECT_NE(answer.find("<found>1</found>"), std::string::npos) << answer;

  // Not its peer, no login, an ended one: no reader.
  EXPECT_TRUE(Refused(Unverified(sm, "127.0.0.2", id, "RoleGetAll", ""))) << "another peer";
  EXPECT_TRUE(Refused(Unverified(sm, "127.0.0.1", "", "RoleGetAll", ""))) << "no login";
  EXPECT_TRUE(
      Refused(Unverified(sm, "127.0.0.1", std::to_string(admin == 1 ? 2 : admin - 1), "RoleGetAll", "")))
      << "a login id that is not live";

  // A write under the same live login is refused, and changes nothing.
  answer = Unverified(sm, "127.0.0.1", id, "RoleCreate",
                      "<role><name>Night shift</name><priority>20</priority></role>");
  EXPECT_TRUE(Refused(answer)) << answer;
  answer = Unverified(sm, "127.0.0.1", id, "RoleGetAll", "");
  EXPECT_NE(answer.find("Administrators"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("Night shift"), std::string::npos) << answer;
}

// A peer guessing the administrator's password over plain SOAP, with the
// slowing of failed logins set small in the store: two free failures, then
// answers a second late.
TEST(SmLoginThrottleRoadTest, AGuessingPeerIsAnsweredLateWithTheSameRefusalWhileAnotherLogsInAtOnce) {
  const auto systemLog = smtest::SystemLogInOwnNetwork();
  smtest::SystemManagerProcess sm;
  {
    sm::SmStore store(sm.Dir());
    store.Write([](sm::SmConnection& db) {
      sm::SmStatement(db,
                      "INSERT INTO settings(name, value) VALUES('login_pair_failures', '2'),"
                      " ('login_first_delay_ms', '1000'), ('login_max_delay_ms', '1000');")
          .Run();
    });
  }
  ASSERT_TRUE(sm.Start()) << sm.Error();
  if (systemLog) systemLog->SetLocation(sm.DescriptionUrl());
  const std::string password = smtest::AdminPassword(sm);
  const auto login = [&](const char* from, const std::string& guess, long long* tookMs) {
    const auto start = std::chrono::steady_clock::now();
    const std::string answer = Unverified(
        sm, from, "", "UserLogin",
        "<user><name>admin</name></user><pswd><type>1</type><data>" + smtest::B64(guess) + "</data></pswd>");
    *tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                  .count();
    // The body only (the head carries the date), without the fault's own log id.
    const std::string::size_type body = answer.find("\r\n\r\n");
    std::string text = body == std::string::npos ? answer : answer.substr(body);
    const std::string::size_type id = text.find("&lt;logId&gt;");
    const std::string::size_type end = text.find("&lt;/logId&gt;", id);
    if (id != std::string::npos && end != std::string::npos) text.erase(id, end - id);
    return text;
  };
  long long took = 0;
  const std::string first = login("127.0.0.7", password + "x", &took);
  EXPECT_TRUE(Refused(first)) << first;
  EXPECT_LT(took, 1000);
  EXPECT_EQ(login("127.0.0.7", password + "y", &took), first);
  EXPECT_LT(took, 1000);
  // The third waits the second, beside a right password from another
  // address, which is answered at once.
  auto third = std::async(std::launch::async, [&] {
    long long waited = 0;
    const std::string answer = login("127.0.0.7", password + "z", &waited);
    return std::make_pair(answer, waited);
  });
  const std::string right = login("127.0.0.8", password, &took);
  EXPECT_NE(right.find("<loginId>"), std::string::npos) << right;
  EXPECT_LT(took, 1000);
  const auto late = third.get();
  EXPECT_EQ(late.first, first);
  EXPECT_GE(late.second, 1000);
}

}  // namespace
