#include "SoapTestServer.h"
#include "SoapTestSupport.h"
#include "SystemManagerLocatorProxy.h"
#include "SystemProxyTestSupport.h"
#include "SystemTestServer.h"
#include "UserAndRoleProxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using soaptest::Reply;

const char kPath[] = "/control/UserAndRole-1";

class UserAndRoleProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_responder.Ok());
    m_endpoint = m_responder.Url(kPath);
    m_proxy.soap_endpoint = m_endpoint.c_str();
  }

  UserAndRole__User* Named(const char* name) {
    auto* user = soap_new_UserAndRole__User(&m_proxy);
    user->name = soap_new_std__string(&m_proxy);
    *user->name = name;
    return user;
  }
  UserAndRole__Role* RoleNamed(const char* name) {
    auto* role = soap_new_UserAndRole__Role(&m_proxy);
    role->name = name;
    return role;
  }
  UserAndRole__Pswd* Password(int kind, const char* data) {
    auto* pswd = soap_new_UserAndRole__Pswd(&m_proxy);
    pswd->type = static_cast<UserAndRole__PASSWORD_TYPES>(kind);
    pswd->data = data;
    return pswd;
  }
  UserAndRole__PermToken* Token(const char* name) {
    auto* token = soap_new_UserAndRole__PermToken(&m_proxy);
    token->name = name;
    return token;
  }
  UserAndRole__PermTokenSet* TokenSet(const char* name) {
    auto* set = soap_new_UserAndRole__PermTokenSet(&m_proxy);
    set->name = name;
    return set;
  }

  /// Every operation, each with the arguments of its golden request; with m_read set, each reads its
  /// reply into a response record.
  soaptest::GoldenCases Cases();

  zttest::HttpResponder m_responder;
  std::string m_endpoint;
  UserAndRoleProxy m_proxy;
  UserAndRoleProxy& p = m_proxy;  // the name the cases use
  bool m_read = false;
};

// Every operation's request against its golden envelope and the schema: a user with only a name, an
// empty user, the password kind before its data, and GetAllUserInARole under its other element.
soaptest::GoldenCases UserAndRoleProxyTest::Cases() {
  return {
      {"UserLogin",
       [&] {
         auto* r = soap_new__UserAndRole__UserLogin(&p);
         r->user = Named("operator");
         r->pswd = Password(1, "secret");
         return soaptest::CallOp(p, &UserAndRoleProxy::UserLogin, r, m_read);
       }},
      {"UserLoginByDbId",
       [&] {
         auto* r = soap_new__UserAndRole__UserLoginByDbId(&p);
         r->dbId = 7;
         return soaptest::CallOp(p, &UserAndRoleProxy::UserLoginByDbId, r, m_read);
       }},
      {"UserLogout",
       [&] {
         auto* r = soap_new__UserAndRole__UserLogout(&p);
         r->loginId = 7;
         return soaptest::CallOp(p, &UserAndRoleProxy::UserLogout, r, m_read);
       }},
      {"UserGetAll",
       [&] {
         auto* r = soap_new__UserAndRole__UserGetAll(&p);
         r->pageReq = "";
         return soaptest::CallOp(p, &UserAndRoleProxy::UserGetAll, r, m_read);
       }},
      {"UserCreate",
       [&] {
         auto* r = soap_new__UserAndRole__UserCreate(&p);
         r->user = soap_new_UserAndRole__User(&p);
         r->pswd = Password(1, "secret");
         r->roleDbId = 7;
         return soaptest::CallOp(p, &UserAndRoleProxy::UserCreate, r, m_read);
       }},
      {"UserModify",
       [&] {
         auto* r = soap_new__UserAndRole__UserModify(&p);
         return soaptest::CallOp(p, &UserAndRoleProxy::UserModify, r, m_read);
       }},
      {"UserDelete",
       [&] {
         auto* r = soap_new__UserAndRole__UserDelete(&p);
         return soaptest::CallOp(p, &UserAndRoleProxy::UserDelete, r, m_read);
       }},
      {"UserPswdSet",
       [&] {
         auto* r = soap_new__UserAndRole__UserPswdSet(&p);
         r->user = Named("operator");
         r->pswd = Password(1, "secret");
         r->pswdNew = Password(1, "secret");
         return soaptest::CallOp(p, &UserAndRoleProxy::UserPswdSet, r, m_read);
       }},
      {"UserPswdDelete",
       [&] {
         auto* r = soap_new__UserAndRole__UserPswdDelete(&p);
         r->pswd = Password(1, "secret");
         r->pswdToDelete = Password(1, "secret");
         return soaptest::CallOp(p, &UserAndRoleProxy::UserPswdDelete, r, m_read);
       }},
      {"UserHasAccess",
       [&] {
         auto* r = soap_new__UserAndRole__UserHasAccess(&p);
         r->loginId = 7;
         r->attrContext = soap_new_UserAndRole__AttrContext(&p);
         r->permToken = Token("view");
         return soaptest::CallOp(p, &UserAndRoleProxy::UserHasAccess, r, m_read);
       }},
      {"UserAttrGet",
       [&] {
         auto* r = soap_new__UserAndRole__UserAttrGet(&p);
         r->attrName = "email";
         return soaptest::CallOp(p, &UserAndRoleProxy::UserAttrGet, r, m_read);
       }},
      {"UserAttrGetAll",
       [&] {
         auto* r = soap_new__UserAndRole__UserAttrGetAll(&p);
         r->pageReq = "";
         return soaptest::CallOp(p, &UserAndRoleProxy::UserAttrGetAll, r, m_read);
       }},
      {"UserAttrSet",
       [&] {
         auto* r = soap_new__UserAndRole__UserAttrSet(&p);
         r->attrName = "email";
         r->attrValue = "a@b.test";
         return soaptest::CallOp(p, &UserAndRoleProxy::UserAttrSet, r, m_read);
       }},
      {"UserAttrDelete",
       [&] {
         auto* r = soap_new__UserAndRole__UserAttrDelete(&p);
         r->attrName = "email";
         return soaptest::CallOp(p, &UserAndRoleProxy::UserAttrDelete, r, m_read);
       }},
      {"UserGetRoles",
       [&] {
         auto* r = soap_new__UserAndRole__UserGetRoles(&p);
         r->pageReq = "";
         return soaptest::CallOp(p, &UserAndRoleProxy::UserGetRoles, r, m_read);
       }},
      {"GetAllUserInARole",
       [&] {
         auto* r = soap_new__UserAndRole__RoleGetUsers(&p);
         r->role = RoleNamed("viewers");
         r->pageReq = "";
         return soaptest::CallOp(p, &UserAndRoleProxy::GetAllUserInARole, r, m_read);
       }},
      {"RoleUserAdd",
       [&] {
         auto* r = soap_new__UserAndRole__RoleUserAdd(&p);
         r->role = RoleNamed("viewers");
         return soaptest::CallOp(p, &UserAndRoleProxy::RoleUserAdd, r, m_read);
       }},
      {"RoleUserDelete",
       [&] {
         auto* r = soap_new__UserAndRole__RoleUserDelete(&p);
         r->role = RoleNamed("viewers");
         return soaptest::CallOp(p, &UserAndRoleProxy::RoleUserDelete, r, m_read);
       }},
      {"RolePermIsDefined",
       [&] {
         auto* r = soap_new__UserAndRole__RolePermIsDefined(&p);
         r->perm = soap_new_UserAndRole__Perm(&p);
         return soaptest::CallOp(p, &UserAndRoleProxy::RolePermIsDefined, r, m_read);
       }},
      {"RolePermGetAll",
       [&] {
         auto* r = soap_new__UserAndRole__RolePermGetAll(&p);
         r->role = RoleNamed("viewers");
         r->pageReq = "";
         return soaptest::CallOp(p, &UserAndRoleProxy::RolePermGetAll, r, m_read);
       }},
      {"RoleGetAll",
       [&] {
         auto* r = soap_new__UserAndRole__RoleGetAll(&p);
         r->pageReq = "";
         return soaptest::CallOp(p, &UserAndRoleProxy::RoleGetAll, r, m_read);
       }},
      {"RoleCreate",
       [&] {
         auto* r = soap_new__UserAndRole__RoleCreate(&p);
         r->role = RoleNamed("viewers");
         return soaptest::CallOp(p, &UserAndRoleProxy::RoleCreate, r, m_read);
       }},
      {"RoleModify",
       [&] {
         auto* r = soap_new__UserAndRole__RoleModify(&p);
         r->role = RoleNamed("viewers");
         r->roleNew = RoleNamed("viewers");
         return soaptest::CallOp(p, &UserAndRoleProxy::RoleModify, r, m_read);
       }},
      {"RoleDelete",
       [&] {
         auto* r = soap_new__UserAndRole__RoleDelete(&p);
         r->role = RoleNamed("viewers");
         r->flagsIn = 7;
         return soaptest::CallOp(p, &UserAndRoleProxy::RoleDelete, r, m_read);
       }},
      {"RoleAttrGetAll",
       [&] {
         auto* r = soap_new__UserAndRole__RoleAttrGetAll(&p);
         r->role = RoleNamed("viewers");
         r->pageReq = "";
         return soaptest::CallOp(p, &UserAndRoleProxy::RoleAttrGetAll, r, m_read);
       }},
      {"RoleAttrGet",
       [&] {
         auto* r = soap_new__UserAndRole__RoleAttrGet(&p);
         r->role = RoleNamed("viewers");
         r->attrName = "email";
         return soaptest::CallOp(p, &UserAndRoleProxy::RoleAttrGet, r, m_read);
       }},
      {"RoleAttrSet",
       [&] {
         auto* r = soap_new__UserAndRole__RoleAttrSet(&p);
         r->role = RoleNamed("viewers");
         r->attrName = "email";
         r->attrValue = "a@b.test";
         return soaptest::CallOp(p, &UserAndRoleProxy::RoleAttrSet, r, m_read);
       }},
      {"RoleAttrDelete",
       [&] {
         auto* r = soap_new__UserAndRole__RoleAttrDelete(&p);
         r->role = RoleNamed("viewers");
         r->attrName = "email";
         return soaptest::CallOp(p, &UserAndRoleProxy::RoleAttrDelete, r, m_read);
       }},
      {"UserPermGetAll",
       [&] {
         auto* r = soap_new__UserAndRole__UserPermGetAll(&p);
         r->pageReq = "";
         return soaptest::CallOp(p, &UserAndRoleProxy::UserPermGetAll, r, m_read);
       }},
      {"PermCreate",
       [&] {
         auto* r = soap_new__UserAndRole__PermCreate(&p);
         r->perm = soap_new_UserAndRole__Perm(&p);
         return soaptest::CallOp(p, &UserAndRoleProxy::PermCreate, r, m_read);
       }},
      {"PermSet",
       [&] {
         auto* r = soap_new__UserAndRole__PermSet(&p);
         r->perm = soap_new_UserAndRole__Perm(&p);
         return soaptest::CallOp(p, &UserAndRoleProxy::PermSet, r, m_read);
       }},
      {"PermModify",
       [&] {
         auto* r = soap_new__UserAndRole__PermModify(&p);
         r->perm = soap_new_UserAndRole__Perm(&p);
         return soaptest::CallOp(p, &UserAndRoleProxy::PermModify, r, m_read);
       }},
      {"PermDelete",
       [&] {
         auto* r = soap_new__UserAndRole__PermDelete(&p);
         r->perm = soap_new_UserAndRole__Perm(&p);
         return soaptest::CallOp(p, &UserAndRoleProxy::PermDelete, r, m_read);
       }},
      {"PermTokenGetAll",
       [&] {
         auto* r = soap_new__UserAndRole__PermTokenGetAll(&p);
         r->pageReq = "";
         return soaptest::CallOp(p, &UserAndRoleProxy::PermTokenGetAll, r, m_read);
       }},
      {"PermTokenIsDefined",
       [&] {
         auto* r = soap_new__UserAndRole__PermTokenIsDefined(&p);
         r->token = Token("view");
         return soaptest::CallOp(p, &UserAndRoleProxy::PermTokenIsDefined, r, m_read);
       }},
      {"PermTokenDefine",
       [&] {
         auto* r = soap_new__UserAndRole__PermTokenDefine(&p);
         r->token = Token("view");
         return soaptest::CallOp(p, &UserAndRoleProxy::PermTokenDefine, r, m_read);
       }},
      {"PermTokenDelete",
       [&] {
         auto* r = soap_new__UserAndRole__PermTokenDelete(&p);
         r->token = Token("view");
         return soaptest::CallOp(p, &UserAndRoleProxy::PermTokenDelete, r, m_read);
       }},
      {"PermTokenSetGetAll",
       [&] {
         auto* r = soap_new__UserAndRole__PermTokenSetGetAll(&p);
         r->pageReq = "";
         return soaptest::CallOp(p, &UserAndRoleProxy::PermTokenSetGetAll, r, m_read);
       }},
      {"PermTokenSetsByTokenFilter",
       [&] {
         auto* r = soap_new__UserAndRole__PermTokenSetsByTokenFilter(&p);
         r->expression = "token:view";
         r->pageReq = "";
         return soaptest::CallOp(p, &UserAndRoleProxy::PermTokenSetsByTokenFilter, r, m_read);
       }},
      {"PermTokenSetDefine",
       [&] {
         auto* r = soap_new__UserAndRole__PermTokenSetDefine(&p);
         r->tokenSet = TokenSet("viewing");
         return soaptest::CallOp(p, &UserAndRoleProxy::PermTokenSetDefine, r, m_read);
       }},
      {"PermTokenSetIsDefined",
       [&] {
         auto* r = soap_new__UserAndRole__PermTokenSetIsDefined(&p);
         r->tokenSet = TokenSet("viewing");
         return soaptest::CallOp(p, &UserAndRoleProxy::PermTokenSetIsDefined, r, m_read);
       }},
      {"PermTokenSetModify",
       [&] {
         auto* r = soap_new__UserAndRole__PermTokenSetModify(&p);
         r->tokenSet = TokenSet("viewing");
         return soaptest::CallOp(p, &UserAndRoleProxy::PermTokenSetModify, r, m_read);
       }},
      {"PermTokenSetDelete",
       [&] {
         auto* r = soap_new__UserAndRole__PermTokenSetDelete(&p);
         r->tokenSet = TokenSet("viewing");
         r->flagsIn = 7;
         return soaptest::CallOp(p, &UserAndRoleProxy::PermTokenSetDelete, r, m_read);
       }},
  };
}

TEST_F(UserAndRoleProxyTest, EveryOperationPostsItsGoldenRequest) {
  soaptest::ExpectGoldenRequests(m_proxy, "UserAndRole", kPath, Cases());
}

// GetAllUserInARole answers under RoleGetUsersResponse only; any other element is no answer.
TEST_F(UserAndRoleProxyTest, GetAllUserInARoleReadsOnlyItsOwnResponseElement) {
  auto* request = soap_new__UserAndRole__RoleGetUsers(&m_proxy);
  auto* response = soap_new__UserAndRole__RoleGetUsersResponse(&m_proxy);
  m_responder.SetReply(200, Reply("<UserAndRole:RoleGetUsersResponse><page><item><name>a</name></item>"
                                  "<item><dbId>2</dbId><name>b</name><maxLogins>1</maxLogins></item>"
                                  "<item><name>c</name></item></page></UserAndRole:RoleGetUsersResponse>"));
  ASSERT_EQ(m_proxy.GetAllUserInARole(request, response), 0);
  ASSERT_NE(response->page, nullptr);
  ASSERT_EQ(response->page->item.size(), 3u);
  EXPECT_EQ(response->page->item[0].name, "a");
  EXPECT_EQ(response->page->item[0].maxLogins, nullptr);
  ASSERT_NE(response->page->item[1].maxLogins, nullptr);
  EXPECT_EQ(*response->page->item[1].maxLogins, 1);
  EXPECT_EQ(response->page->item[2].name, "c");
  for (const char* other :
       {"<UserAndRole:GetAllUserInARoleResponse/>", "<UserAndRole:UserGetAllResponse/>"}) {
    SCOPED_TRACE(other);
    m_responder.SetReply(200, Reply(other));
    EXPECT_EQ(m_proxy.GetAllUserInARole(request, response), SOAP_TAG_MISMATCH);
  }
}

// The token page comes under "return"; a "page" beside it is no member of the response.
TEST_F(UserAndRoleProxyTest, TheTokenPageComesUnderReturn) {
  m_responder.SetReply(
      200, Reply("<UserAndRole:PermTokenGetAllResponse><page><item><dbId>9</dbId><name>x</name></item>"
                 "</page><return><item><dbId>3</dbId><name>view</name></item></return>"
                 "</UserAndRole:PermTokenGetAllResponse>"));
  auto* tokens = soap_new__UserAndRole__PermTokenGetAllResponse(&m_proxy);
  ASSERT_EQ(m_proxy.PermTokenGetAll(soap_new__UserAndRole__PermTokenGetAll(&m_proxy), tokens), 0);
  ASSERT_NE(tokens->return_, nullptr);
  ASSERT_EQ(tokens->return_->item.size(), 1u);
  EXPECT_EQ(tokens->return_->item[0]->name, "view");
}

TEST_F(UserAndRoleProxyTest, UserLogoutSucceedsOnAnEmptyResponse) {
  m_responder.SetReply(200, Reply("<UserAndRole:UserLogoutResponse/>"));
  EXPECT_EQ(m_proxy.UserLogout(soap_new__UserAndRole__UserLogout(&m_proxy), nullptr), 0);
}

// The wrapper's calls against the generated server: login, the role's users, the token page.
TEST(SystemManagerServerTest, LoginUsersAndTheLocatorRoundTrip) {
  soaptest::SoapTestServer server(soaptest::ServeSystem);
  ASSERT_TRUE(server.Ok());
  soaptest::ScriptSystem("");

  // Where the system manager is, as the wrapper asks before anything else.
  const std::string locatorUrl = server.Url("/control/SystemManagerLocator-1");
  SystemManagerLocatorProxy locator;
  locator.soap_endpoint = locatorUrl.c_str();
  auto* location = soap_new__SystemManagerLocator__GetLocationResponse(&locator);
  ASSERT_EQ(locator.GetLocation(soap_new__SystemManagerLocator__GetLocation(&locator), location), 0);
  EXPECT_EQ(location->address, "127.0.0.1");
  EXPECT_EQ(location->port, "60001");

  const std::string url = server.Url(kPath);
  UserAndRoleProxy proxy;
  proxy.soap_endpoint = url.c_str();
  auto* login = soap_new__UserAndRole__UserLogin(&proxy);
  login->user = soap_new_UserAndRole__User(&proxy);
  login->user->name = soap_new_std__string(&proxy);
  *login->user->name = "operator";
  login->pswd = soap_new_UserAndRole__Pswd(&proxy);
  login->pswd->type = UserAndRole__PASSWORD_TYPES__1;
  login->pswd->data = "secret";
  auto* loggedIn = soap_new__UserAndRole__UserLoginResponse(&proxy);
  ASSERT_EQ(proxy.UserLogin(login, loggedIn), 0);
  EXPECT_EQ(loggedIn->loginId, 42);

  auto* members = soap_new__UserAndRole__RoleGetUsers(&proxy);
  members->role = soap_new_UserAndRole__Role(&proxy);
  members->role->name = "viewers";
  auto* users = soap_new__UserAndRole__RoleGetUsersResponse(&proxy);
  ASSERT_EQ(proxy.GetAllUserInARole(members, users), 0);
  ASSERT_NE(users->page, nullptr);
  ASSERT_EQ(users->page->item.size(), 3u);
  EXPECT_EQ(users->page->item[2].name, "guest");

  auto* tokens = soap_new__UserAndRole__PermTokenGetAllResponse(&proxy);
  ASSERT_EQ(proxy.PermTokenGetAll(soap_new__UserAndRole__PermTokenGetAll(&proxy), tokens), 0);
  ASSERT_NE(tokens->return_, nullptr);
  ASSERT_EQ(tokens->return_->item.size(), 1u);

  EXPECT_EQ(soaptest::SystemCalls(),
            (std::vector<std::string>{"GetLocation", "UserLogin operator type=1", "GetAllUserInARole viewers",
                                      "PermTokenGetAll"}));

  soaptest::ScriptSystem(
      "<ns1:UserNotAuthenticatedFault><ns1:description>who</ns1:description></"
      "ns1:UserNotAuthenticatedFault>");
  EXPECT_EQ(proxy.UserLogin(login, loggedIn), SOAP_SVR_FAULT);
  ASSERT_NE(proxy.soap_fault(), nullptr);
  ASSERT_NE(proxy.soap_fault()->detail, nullptr);
  ASSERT_NE(proxy.soap_fault()->detail->ns1__UserNotAuthenticatedFault, nullptr);
  EXPECT_EQ(proxy.soap_fault()->detail->ns1__UserNotAuthenticatedFault->description, "who");
  EXPECT_EQ(locator.GetLocation(soap_new__SystemManagerLocator__GetLocation(&locator), location),
            SOAP_SVR_FAULT);
  soaptest::ScriptSystem("");
}

class SystemManagerLocatorProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_responder.Ok());
    m_endpoint = m_responder.Url("/control/SystemManagerLocator-1");
    m_proxy.soap_endpoint = m_endpoint.c_str();
  }
  zttest::HttpResponder m_responder;
  std::string m_endpoint;
  SystemManagerLocatorProxy m_proxy;
};

TEST_F(SystemManagerLocatorProxyTest, GetLocationPostsTheEmptyRequestAndReadsEitherOrder) {
  SystemManagerLocatorProxy& p = m_proxy;
  soaptest::ExpectGoldenRequests(
      p, "SystemManagerLocator", "/control/SystemManagerLocator-1",
      {{"GetLocation",
        [&] { return p.GetLocation(soap_new__SystemManagerLocator__GetLocation(&p), nullptr); }}});
  // The helper pointed the proxy at responders of its own, gone now.
  m_proxy.soap_endpoint = m_endpoint.c_str();

  m_responder.SetReply(200, Reply("<SystemManagerLocator:GetLocationResponse><port>60001</port>"
                                  "<address>10.0.0.5</address></SystemManagerLocator:GetLocationResponse>"));
  auto* response = soap_new__SystemManagerLocator__GetLocationResponse(&m_proxy);
  ASSERT_EQ(m_proxy.GetLocation(soap_new__SystemManagerLocator__GetLocation(&m_proxy), response), 0);
  EXPECT_EQ(response->address, "10.0.0.5");
  EXPECT_EQ(response->port, "60001");

  // A missing port: empty, and only strict input mode refuses it.
  const std::string onlyAddress = Reply(
      "<SystemManagerLocator:GetLocationResponse><address>10.0.0.6</address>"
      "</SystemManagerLocator:GetLocationResponse>");
  m_responder.SetReply(200, onlyAddress);
  ASSERT_EQ(m_proxy.GetLocation(soap_new__SystemManagerLocator__GetLocation(&m_proxy), response), 0);
  EXPECT_EQ(response->address, "10.0.0.6");
  EXPECT_EQ(response->port, "");
  m_proxy.imode |= SOAP_XML_STRICT;
  EXPECT_EQ(m_proxy.GetLocation(soap_new__SystemManagerLocator__GetLocation(&m_proxy), response),
            SOAP_OCCURS);
}

// Every operation against the generated user-and-role server, each once with its reply read, then each
// "ns1" fault detail and a foreign body element.
TEST_F(UserAndRoleProxyTest, EveryOperationRoundTripsThroughTheUserServer) {
  soaptest::SoapTestServer server(soaptest::ServeSystem);
  ASSERT_TRUE(server.Ok());
  const std::string url = server.Url(kPath);
  m_read = true;
  const soaptest::GoldenCases cases = Cases();
  soaptest::ExpectEveryOperationServedBySystemServer(m_proxy, cases, url);
  soaptest::ExpectEachDetailFault(&m_proxy, cases[0].second, soaptest::ScriptSystem);
}

// The locator against the generated server: each "ns1" fault detail and a foreign body element.
TEST_F(SystemManagerLocatorProxyTest, TheLocatorServerRefusesWithEachDetailAndAForeignBody) {
  soaptest::SoapTestServer server(soaptest::ServeSystem);
  ASSERT_TRUE(server.Ok());
  const std::string url = server.Url("/control/SystemManagerLocator-1");
  m_proxy.soap_endpoint = url.c_str();
  auto* location = soap_new__SystemManagerLocator__GetLocationResponse(&m_proxy);
  const auto locate = [&] {
    return m_proxy.GetLocation(soap_new__SystemManagerLocator__GetLocation(&m_proxy), location);
  };
  soaptest::ExpectEachDetailFault(&m_proxy, locate, soaptest::ScriptSystem);
  soaptest::ExpectForeignBodyRefused(&m_proxy, locate, soaptest::ScriptSystem);
  soaptest::ScriptSystem("");
  ASSERT_EQ(locate(), 0);
  EXPECT_EQ(location->address, "127.0.0.1");
}

}  // namespace
