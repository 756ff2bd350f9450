// The user and role calls against the scripted peer: look-ups before actions, the fields each sends, the
// lists they return, their failures, and a whole write round trip against a peer that keeps state.
#include "SmClientTestSupport.h"
#include "SystemManagerWrapperPrivate.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using smclienttest::Call;
using smclienttest::ScriptedPeer;
using VarnoAPI::SystemManagerWrapperPrivate;

const char kUsers[] =
    "<UserAndRole:UserGetAllResponse><page><item><dbId>3</dbId><name>alice</name></item>"
    "<item><name>nodb</name></item><item><dbId>9</dbId><name>bob</name><maxLogins>2</maxLogins></item>"
    "</page></UserAndRole:UserGetAllResponse>";
const char kRoles[] =
    "<UserAndRole:RoleGetAllResponse><page><item><dbId>11</dbId><name>viewers</name><priority>5</priority></"
    "item>"
    "<item><dbId>12</dbId><name>admins</name><priority>9</priority></item></page></"
    "UserAndRole:RoleGetAllResponse>";

class SmClientUsersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.Ok());
    smclienttest::PointAt(client, peer);
    peer.Answer("UserGetAll", kUsers);
    peer.Answer("RoleGetAll", kRoles);
  }
  ScriptedPeer peer;
  SystemManagerWrapperPrivate client;
};

TEST_F(SmClientUsersTest, LookupsCompareNamesExactlyAndSilently) {
  TraceCapture capture;
  EXPECT_EQ(client.GetUserDbId(2, "alice"), 3);
  EXPECT_EQ(client.GetUserDbId(2, "bob"), 9);
  EXPECT_EQ(client.GetUserDbId(2, "Alice"), -1);
  EXPECT_EQ(client.GetUserDbId(2, "nodb"), -1);
  EXPECT_EQ(client.GetRoleDbId(2, "admins"), 12);
  EXPECT_EQ(client.GetRoleDbId(2, "Admins"), -1);
  peer.Answer("UserGetAll", "");
  EXPECT_EQ(client.GetUserDbId(2, "alice"), -1);
  EXPECT_EQ(capture.Joined(), "");
  const auto calls = peer.Calls();
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].Element("pageReq"), "");
  EXPECT_EQ(calls[0].Element("userID"), "2");
}

// A missing user or role sends no action request.
TEST_F(SmClientUsersTest, AMissingUserOrRoleSendsNoAction) {
  const struct {
    const char* name;
    std::function<int()> call;
    std::vector<std::string> ops;
  } kCases[] = {
      {"add role, no user",
       [&] { return client.AddUserRole(0, "carol", "viewers", "5"); },
       {"UserGetAll", "RoleGetAll"}},
      {"add role, no role",
       [&] { return client.AddUserRole(0, "alice", "guests", "5"); },
       {"UserGetAll", "RoleGetAll"}},
      {"delete role, no user",
       [&] { return client.DeleteUserRole(0, "carol", "viewers"); },
       {"UserGetAll", "RoleGetAll"}},
      {"create user, no role", [&] { return client.CreateUser(0, "carol", "pw", "guests"); }, {"RoleGetAll"}},
      {"delete role", [&] { return client.DeleteRole(0, "guests"); }, {"RoleGetAll"}},
      {"role attribute", [&] { return client.SetRoleAttribute(0, "guests", "a", "v"); }, {"RoleGetAll"}},
      {"delete role attribute", [&] { return client.DeleteRoleAttribute(0, "guests", "a"); }, {"RoleGetAll"}},
      {"all role attributes",
       [&] {
         VarnoAPI::AttributeValueInfo list{nullptr, 4};
         const int n = client.GetAllRoleAttributes(0, "guests", &list);
         return n == 0 && list.count == 4 ? 0 : 1;
       },
       {"RoleGetAll"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    peer.Clear();
    TraceCapture capture;
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(peer.Ops(), c.ops);
    EXPECT_EQ(capture.Joined(), "");
  }
}

TEST_F(SmClientUsersTest, ActionsSendTheFieldsTheyName) {
  for (const char* op : {"RoleUserAdd", "RoleUserDelete", "RoleDelete", "UserPswdSet", "UserCreate"})
    peer.Answer(op, std::string("<UserAndRole:") + op + "Response/>");
  peer.Answer("RoleAttrGetAll",
              "<UserAndRole:RoleAttrGetAllResponse><page><item><name>a</name><value>1</value></item>"
              "</page></UserAndRole:RoleAttrGetAllResponse>");
  EXPECT_EQ(client.AddUserRole(1, "bob", "admins", "7"), 1);
  EXPECT_EQ(client.DeleteUserRole(1, "bob", "admins"), 1);
  EXPECT_EQ(client.DeleteRole(1, "viewers"), 1);
  EXPECT_EQ(client.SetPassword(1, "bob", "old", "newer"), 1);
  EXPECT_EQ(client.CreateUser(1, "carol", "abc", "viewers"), 1);
  VarnoAPI::AttributeValueInfo list{nullptr, 0};
  EXPECT_EQ(client.GetAllRoleAttributes(1, "viewers", &list), 1);
  smclienttest::FreeInfo(&list);
  std::map<std::string, Call> by;
  for (const auto& call : peer.Calls()) by[call.op] = call;
  const Call& add = by["RoleUserAdd"];
  EXPECT_EQ(add.Markup("role"),
            "<role xsi:type=\"UserAndRole:Role\"><dbId>12</dbId><name>admins</name>"
            "<priority>7</priority></role>");
  EXPECT_EQ(add.Markup("user"), "<user xsi:type=\"UserAndRole:User\"><name>bob</name><dbId>9</dbId></user>");
  EXPECT_EQ(by["RoleUserDelete"].Markup("role"),
            "<role xsi:type=\"UserAndRole:Role\"><dbId>12</dbId><name>admins</name></role>");
  // The role id goes twice.
  EXPECT_EQ(by["RoleDelete"].Markup("role"),
            "<role xsi:type=\"UserAndRole:Role\"><dbId>11</dbId><name>viewers</name></role>");
  EXPECT_EQ(by["RoleDelete"].Element("flagsIn"), "11");
  EXPECT_EQ(by["UserPswdSet"].Markup("pswd"),
            "<pswd xsi:type=\"UserAndRole:Pswd\"><type>1</type><data>b2xk</data></pswd>");
  EXPECT_EQ(by["UserPswdSet"].Markup("pswdNew"),
            "<pswdNew xsi:type=\"UserAndRole:Pswd\"><type>1</type><data>bmV3ZXI=</data></pswdNew>");
  EXPECT_EQ(by["UserCreate"].Element("roleDbId"), "11");
  EXPECT_EQ(by["UserCreate"].Element("data"), "YWJj");
  // By id alone, with an empty name.
  EXPECT_EQ(by["RoleAttrGetAll"].Markup("role"),
            "<role xsi:type=\"UserAndRole:Role\"><dbId>11</dbId><name/></role>");
  EXPECT_EQ(by["RoleAttrGetAll"].Element("pageReq"), "");
}

TEST_F(SmClientUsersTest, ListsComeBackInTheCallersRecords) {
  VarnoAPI::xstring* users = nullptr;
  EXPECT_EQ(client.GetAllUsers(0, &users), 3);
  ASSERT_NE(users, nullptr);
  EXPECT_STREQ(users[0].data, "alice");
  EXPECT_STREQ(users[2].data, "bob");
  for (int i = 0; i < 3; ++i) VarnoAPI::xfree(&users[i]);
  delete[] users;

  VarnoAPI::AttributeValueInfo roles{nullptr, 0};
  EXPECT_EQ(client.GetAllRoles(0, &roles), 2);
  ASSERT_EQ(roles.count, 2u);
  EXPECT_STREQ(roles.pairs[1].name.data, "admins");
  EXPECT_STREQ(roles.pairs[1].value.data, "9");
  smclienttest::FreeInfo(&roles);

  // Empty lists: GetAllRoles leaves the count, the others set it; no user array is made.
  peer.Answer("UserGetAll", "<UserAndRole:UserGetAllResponse><page/></UserAndRole:UserGetAllResponse>");
  peer.Answer("RoleGetAll", "<UserAndRole:RoleGetAllResponse><page/></UserAndRole:RoleGetAllResponse>");
  peer.Answer("UserGetRoles", "<UserAndRole:UserGetRolesResponse><page/></UserAndRole:UserGetRolesResponse>");
  peer.Answer("UserAttrGetAll", "<UserAndRole:UserAttrGetAllResponse/>");
  users = nullptr;
  EXPECT_EQ(client.GetAllUsers(0, &users), 0);
  EXPECT_EQ(users, nullptr);
  VarnoAPI::AttributeValueInfo list{nullptr, 6};
  EXPECT_EQ(client.GetAllRoles(0, &list), 0);
  EXPECT_EQ(list.count, 6u);
  EXPECT_EQ(client.GetAllUserRoles(0, "bob", &list), 0);
  EXPECT_EQ(list.count, 0u);
  list.count = 6;
  EXPECT_EQ(client.GetAllUserAttributes(0, "bob", &list), 0);
  EXPECT_EQ(list.count, 0u);
}

// Every failed request: its result, its message, and the caller's records left alone.
TEST_F(SmClientUsersTest, FailedRequestsTraceTheirMessage) {
  VarnoAPI::xstring value{nullptr, 5};
  VarnoAPI::AttributeValueInfo list{nullptr, 4};
  VarnoAPI::xstring* users = nullptr;
  const struct {
    std::function<int()> call;
    int result;
    const char* message;
  } kCases[] = {
      {[&] { return client.CreateUser(0, "u", "p", "viewers"); }, 0,
       "UserAndRole failed to create a new user u\n"},
      {[&] { return client.DeleteUser(0, "u"); }, 0, "UserAndRole failed to delete user u\n"},
      {[&] { return client.SetPassword(0, "u", "p", "q"); }, 0,
       "UserAndRole failed to set password for user u\n"},
      {[&] { return client.GetUserAttribute(0, "u", "a", &value); }, 0,
       "UserAndRole failed to get attribute a for user u\n"},
      {[&] { return client.SetUserAttribute(0, "u", "a", "v"); }, 0,
       "UserAndRole failed to set attribute a for user u\n"},
      {[&] { return client.DeleteUserAttribute(0, "u", "a"); }, 0,
       "UserAndRole failed to delete attribute a for user u\n"},
      {[&] { return client.GetAllUserAttributes(0, "u", &list); }, -1,
       "UserAndRole failed to get all attributes for user u\n"},
      {[&] { return client.GetAllUserRoles(0, "u", &list); }, -1,
       "UserAndRole failed to get all roles for user u\n"},
      {[&] { return client.AddUserRole(0, "bob", "viewers", "1"); }, 0,
       "UserAndRole failed to add role viewers for user bob\n"},
      {[&] { return client.DeleteUserRole(0, "bob", "viewers"); }, 0,
       "UserAndRole failed to delet role viewers for user bob\n"},
      {[&] { return client.CreateRole(0, "r"); }, 0, "UserAndRole failed to create role r\n"},
      {[&] { return client.DeleteRole(0, "viewers"); }, 0, "UserAndRole failed to delete role\n"},
      {[&] { return client.GetRoleAttribute(0, "viewers", "a", &value); }, 0,
       "UserAndRole failed to get role viewers attribute\n"},
      {[&] { return client.SetRoleAttribute(0, "viewers", "a", "v"); }, 0,
       "UserAndRole failed to set role viewers atttribute a with value v\n"},
      {[&] { return client.DeleteRoleAttribute(0, "viewers", "a"); }, 0,
       "UserAndRole failed to delete role viewers atttribute a\n"},
      {[&] { return client.GetAllRoleAttributes(0, "viewers", &list); }, -1,
       "UserAndRole failed to get all attributes in role viewers\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    TraceCapture capture;
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(capture.Joined(), c.message);
  }
  peer.Answer("UserGetAll", "");
  peer.Answer("RoleGetAll", "");
  TraceCapture capture;
  EXPECT_EQ(client.GetAllUsers(0, &users), -1);
  EXPECT_EQ(client.GetAllRoles(0, &list), -1);
  EXPECT_EQ(capture.Joined(), "UserAndRole failed to get all users\nUserAndRole failed to get all roles\n");
  EXPECT_EQ(users, nullptr);
  EXPECT_EQ(value.data, nullptr);
  EXPECT_EQ(value.length, 5);
  EXPECT_EQ(list.count, 4u);
}

// A peer that keeps users, roles and attributes: create a user with a role, set its password and an
// attribute, read it back, delete it.
TEST(SmClientUsersRoundTripTest, CreateSetReadBackDelete) {
  ScriptedPeer peer;
  ASSERT_TRUE(peer.Ok());
  std::map<std::string, std::string> passwords;  // user -> Base64 text
  std::map<std::string, std::map<std::string, std::string>> attributes;
  peer.Answer("RoleGetAll", kRoles);
  peer.Answer("UserCreate", [&](const Call& c) {
    if (c.Element("roleDbId") != "11") return std::string();
    passwords[c.Element("name")] = c.Element("data");
    return std::string(
        "<UserAndRole:UserCreateResponse><userDbId>21</userDbId></UserAndRole:UserCreateResponse>");
  });
  peer.Answer("UserPswdSet", [&](const Call& c) {
    const std::string user = c.Element("name");
    if (passwords.count(user) == 0 || passwords[user] != c.Element("data")) return std::string();
    const std::string fresh = c.Markup("pswdNew");
    passwords[user] =
        fresh.substr(fresh.find("<data>") + 6, fresh.find("</data>") - fresh.find("<data>") - 6);
    return std::string("<UserAndRole:UserPswdSetResponse/>");
  });
  peer.Answer("UserAttrSet", [&](const Call& c) {
    if (passwords.count(c.Element("name")) == 0) return std::string();
    attributes[c.Element("name")][c.Element("attrName")] = c.Element("attrValue");
    return std::string("<UserAndRole:UserAttrSetResponse/>");
  });
  peer.Answer("UserAttrGet", [&](const Call& c) {
    auto& held = attributes[c.Element("name")];
    const auto found = held.find(c.Element("attrName"));
    return "<UserAndRole:UserAttrGetResponse><attrValue>" + (found != held.end() ? found->second : "") +
           "</attrValue><attrFound>" + (found != held.end() ? "true" : "false") +
           "</attrFound></UserAndRole:UserAttrGetResponse>";
  });
  peer.Answer("UserDelete", [&](const Call& c) {
    if (passwords.erase(c.Element("name")) == 0) return std::string();
    attributes.erase(c.Element("name"));
    return std::string("<UserAndRole:UserDeleteResponse/>");
  });
  SystemManagerWrapperPrivate client;
  smclienttest::PointAt(client, peer);
  EXPECT_EQ(client.CreateUser(8, "carol", "first", "viewers"), 1);
  EXPECT_EQ(passwords["carol"], VarnoAPI::base64_encode(reinterpret_cast<const unsigned char*>("first"), 5));
  EXPECT_EQ(client.SetPassword(8, "carol", "first", "second"), 1);
  EXPECT_EQ(client.SetPassword(8, "carol", "first", "third"), 0);
  EXPECT_EQ(VarnoAPI::base64_decode(passwords["carol"]), "second");
  EXPECT_EQ(client.SetUserAttribute(8, "carol", "Language", "de & en"), 1);
  VarnoAPI::xstring value{nullptr, 0};
  EXPECT_EQ(client.GetUserAttribute(8, "carol", "Language", &value), 1);
  EXPECT_STREQ(value.data, "de & en");
  VarnoAPI::xfree(&value);
  VarnoAPI::xstring untouched{nullptr, 3};
  EXPECT_EQ(client.GetUserAttribute(8, "carol", "Missing", &untouched), 0);
  EXPECT_EQ(untouched.length, 3);
  EXPECT_EQ(client.DeleteUser(8, "carol"), 1);
  EXPECT_EQ(client.DeleteUser(8, "carol"), 0);
  EXPECT_EQ(client.GetUserAttribute(8, "carol", "Language", &untouched), 0);
  for (const auto& call : peer.Calls()) EXPECT_EQ(call.Element("userID"), "8") << call.op;
}

}  // namespace
