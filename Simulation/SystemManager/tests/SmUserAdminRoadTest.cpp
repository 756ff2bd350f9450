// SmUserAdminRoadTest.cpp: an administrator sets up roles, tokens, token sets and permissions through the
// user-and-role agent on the program and lists them page by page; an operator is refused.
#include "SmRoad.h"
#include "SystemManagerProcess.h"

#include "System/DmUserAndRoleServiceAgent.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <functional>
#include <string>
#include <vector>

namespace {

using zttest::Held;

constexpr const char* kPan = "urn:schemas-varno-com#action#Pan";
constexpr const char* kTilt = "urn:schemas-varno-com#action#Tilt";

class SmUserAdminRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installation's token sets, read on the first start.
    ::mkdir(sm.Dir("Public").c_str(), 0755);
    std::ofstream(sm.Dir("Public/PermTokenSets.txt")) << "# seed\ncameras\t" << kPan << "\ncameras\t" << kTilt
                                                      << "\ndoors\turn:schemas-varno-com#action#Open\n";
    // A network of the case's own, where the program's own records find its
    // system log at once (see SmRoad::AnswerSystemLog).
    if (zttest::EnterPrivateNetwork()) road.AnswerSystemLog();
    ASSERT_TRUE(sm.Start()) << sm.Error();
    ASSERT_NO_FATAL_FAILURE(road.ConnectUsers(sm, &service, &agent, &admin));
  }

  int Login(const std::string& name, const std::string& password) { return road.Login(name, password); }
  // Every page of a listing, `max` items a page, as the device manager
  // reads them: on while a page has items and a page response. The sizes of
  // the pages come back in `sizes`.
  template <class T>
  std::vector<std::string> All(const std::function<void(CZtObjListPageReq*, CDmdListPage<T>*)>& first,
                               unsigned max, std::vector<unsigned>* sizes = nullptr) {
    Held<CZtObjListPageReq> req(new CZtObjListPageReq());
    req->SetMax(max);
    Held<CDmdListPage<T>> page(new CDmdListPage<T>());
    first(req.ptr, page.ptr);
    std::vector<std::string> names;
    for (int round = 0; round < 20; ++round) {
      if (sizes != nullptr) sizes->push_back(page->Size());
      for (unsigned i = 0; i < page->Size(); ++i) names.push_back((*page.ptr)[i]->GetName());
      if (page->Size() == 0 || page->GetPageResp() == nullptr) break;
      *req.ptr = *page->GetPageResp();
      agent->GetPageSync(req.ptr, page.ptr);
    }
    return names;
  }

  zttest::LogCapture log;
  smtest::SystemManagerProcess sm;
  smtest::SmRoad road{"smadminroad"};
  ServiceAgent* service = nullptr;
  IDmUserAndRoleServiceAgent* agent = nullptr;
  int admin = 0;
};

TEST_F(SmUserAdminRoadTest, AnAdministratorGrantsATokenSetToANewRoleAndListsEverythingPageByPage) {
  service->SetUserID(std::to_string(admin).c_str());
  Held<CDmdRole> role(new CDmdRole());
  role->SetName("Night shift");
  role->SetPriority(30);
  int roleId = 0;
  agent->RoleCreateSync(role.ptr, &roleId);
  ASSERT_GT(roleId, 3);
  // Flags 6: the new name and priority.
  Held<CDmdRole> stored(new CDmdRole());
  stored->SetDbId(roleId);
  Held<CDmdRole> changed(new CDmdRole());
  changed->SetName("Nights");
  changed->SetPriority(35);
  changed->SetFlags(6, 0);
  agent->RoleModifySync(stored.ptr, changed.ptr);

  std::vector<unsigned> sizes;
  const auto roles = All<CDmdRole>(
      [&](CZtObjListPageReq* req, CDmdListPage<CDmdRole>* page) { agent->RoleGetAllSync(req, page); }, 3,
      &sizes);
  EXPECT_EQ(roles, (std::vector<std::string>{"Administrators", "Operators", "Viewers", "Nights"}));
  EXPECT_EQ(sizes, (std::vector<unsigned>{3, 1}));

  Held<CDmdPermToken> zoom(new CDmdPermToken());
  zoom->SetName("urn:schemas-varno-com#action#Zoom");
  int zoomId = 0;
  agent->PermTokenDefineSync(zoom.ptr, &zoomId);
  EXPECT_GT(zoomId, 0);
  int defined = -1;
  agent->PermTokenIsDefinedSync(zoom.ptr, &defined);
  EXPECT_EQ(defined, 1);
  const auto tokens =
      All<CDmdPermToken>([&](CZtObjListPageReq* req,
                             CDmdListPage<CDmdPermToken>* page) { agent->PermTokenGetAllSync(req, page); },
                         2);
  EXPECT_EQ(tokens.size(), 4U);
  const auto sets = All<CDmdPermTokenSet>(
      [&](CZtObjListPageReq* req, CDmdListPage<CDmdPermTokenSet>* page) {
        agent->PermTokenSetGetAllSync(req, page);
      },
      1);
  ASSERT_EQ(sets, (std::vector<std::string>{"cameras", "doors"}));

  // The sets holding Pan and not Open.
  Held<CDmdStrExpr> filter(new CDmdStrExpr());
  CDmdStr pan, open;
  pan.SetValue(kPan);
  open.SetValue("urn:schemas-varno-com#action#Open");
  filter->And(pan);
  filter->Not(open);
  filter->And(2U);
  const auto filtered = All<CDmdPermTokenSet>(
      [&](CZtObjListPageReq* req, CDmdListPage<CDmdPermTokenSet>* page) {
        agent->PermTokenSetsByTokenFilterSync(filter.ptr, req, page);
      },
      10);
  EXPECT_EQ(filtered, (std::vector<std::string>{"cameras"}));

  Held<CDmdPermTokenSet> cameras(new CDmdPermTokenSet());
  cameras->SetName("cameras");
  int camerasId = 0;
  agent->PermTokenSetDefineSync(cameras.ptr, &camerasId);
  ASSERT_GT(camerasId, 0);
  Held<CDmdPerm> perm(new CDmdPerm());
  perm->SetRoleDbId(roleId);
  perm->SetTokenSetDbId(camerasId);
  int permId = 0;
  agent->PermCreateSync(perm.ptr, &permId);
  EXPECT_GT(permId, 0);
  int isDefined = -1, definedId = 0;
  agent->RolePermIsDefinedSync(perm.ptr, &isDefined, &definedId);
  EXPECT_EQ(isDefined, 1);
  EXPECT_EQ(definedId, permId);

  // A user of the new role holds the set's tokens at the role's priority, and only those.
  Held<CDmdUser> user(new CDmdUser());
  user->SetName("nina");
  Held<CDmdPswd> pswd(new CDmdPswd());
  pswd->SetType(1);
  pswd->SetData("Nights-1", 8);
  int ninaId = 0;
  agent->UserCreateSync(user.ptr, pswd.ptr, roleId, &ninaId);
  const int nina = Login("nina", "Nights-1");
  ASSERT_GT(nina, 0);
  Held<CDmdAttrList> context(new CDmdAttrList("item"));
  Held<CDmdPermTokenList> asked(new CDmdPermTokenList("item"));
  for (const char* name : {kPan, "urn:schemas-varno-com#action#Zoom", kTilt}) {
    asked->Push(nullptr)->SetName(name);
  }
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  Held<CDmdListPage<CDmdPermTokenPriority>> held(new CDmdListPage<CDmdPermTokenPriority>());
  agent->UserHasMultiAccessSync(nina, context.ptr, asked.ptr, req.ptr, held.ptr, &admin);
  ASSERT_EQ(held->Size(), 2U);
  EXPECT_EQ((*held.ptr)[0]->GetName(), kPan);
  EXPECT_EQ((*held.ptr)[0]->GetPriority(), 35);
  EXPECT_EQ((*held.ptr)[1]->GetName(), kTilt);

  // Nina's own attribute is hers to set; the role's attributes are not.
  service->SetUserID(std::to_string(nina).c_str());
  int isNew = -1;
  agent->UserAttrSetSync(user.ptr, "language", "fr", &isNew);
  EXPECT_EQ(isNew, 1);
  std::string value;
  int found = -1;
  agent->UserAttrGetSync(user.ptr, "language", &value, &found);
  EXPECT_EQ(value, "fr");
  EXPECT_EQ(found, 1);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->RoleAttrSetSync(stored.ptr, "shift", "night", &isNew); }).code,
            -3);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->RoleCreateSync(role.ptr, &roleId); }).code, -3);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->PermTokenDefineSync(zoom.ptr, &zoomId); }).code, -3);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->PermDeleteSync(perm.ptr); }).code, -3);
  int wasDeleted = -1;
  unsigned flagsOut = 0;
  EXPECT_EQ(zttest::FaultFrom([&] {
              agent->PermTokenSetDeleteSync(cameras.ptr, 0x80000000u, &wasDeleted, &flagsOut);
            }).code,
            -3);

  service->SetUserID(std::to_string(admin).c_str());
  // Named by role and token set, as the device manager deletes it: gone, and Nina's tokens with it.
  agent->PermDeleteSync(perm.ptr);
  agent->RolePermIsDefinedSync(perm.ptr, &isDefined, &definedId);
  EXPECT_EQ(isDefined, 0);
  Held<CDmdListPage<CDmdPermTokenPriority>> none(new CDmdListPage<CDmdPermTokenPriority>());
  agent->UserHasMultiAccessSync(nina, context.ptr, asked.ptr, req.ptr, none.ptr, &admin);
  EXPECT_EQ(none->Size(), 0U);
  // Named by its own id; a record naming neither is refused.
  agent->PermSetSync(perm.ptr, &permId);
  Held<CDmdPerm> byId(new CDmdPerm());
  byId->SetDbId(permId);
  agent->PermDeleteSync(byId.ptr);
  agent->RolePermIsDefinedSync(perm.ptr, &isDefined, &definedId);
  EXPECT_EQ(isDefined, 0);
  Held<CDmdPerm> neither(new CDmdPerm());
  EXPECT_EQ(zttest::FaultFrom([&] { agent->PermDeleteSync(neither.ptr); }).code, -7);

  agent->PermTokenSetDeleteSync(cameras.ptr, 0x80000000u, &wasDeleted, &flagsOut);
  EXPECT_EQ(wasDeleted, 1);
  EXPECT_EQ(flagsOut, 0x80000000u);
  agent->PermTokenSetIsDefinedSync(cameras.ptr, &isDefined);
  EXPECT_EQ(isDefined, 0);
}

// The listed users come with the maximum of logins the administrator set, read from the page the
// system manager wrote, not from the record the console sent.
TEST_F(SmUserAdminRoadTest, TheUserListCarriesTheMaximumLoginsSetForAUser) {
  service->SetUserID(std::to_string(admin).c_str());
  Held<CDmdUser> user(new CDmdUser());
  user->SetName("pia");
  Held<CDmdPswd> pswd(new CDmdPswd());
  pswd->SetType(1);
  pswd->SetData("Pia-pw-1", 8);
  int piaId = 0;
  agent->UserCreateSync(user.ptr, pswd.ptr, 3, &piaId);
  ASSERT_GT(piaId, 0);
  Held<CDmdUser> changed(new CDmdUser());
  changed->SetMaxLogins(3);
  changed->SetFlags(4, 0);
  agent->UserModifySync(user.ptr, changed.ptr);
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  Held<CDmdListPage<CDmdUser>> page(new CDmdListPage<CDmdUser>());
  agent->UserGetAllSync(req.ptr, page.ptr);
  std::vector<std::string> listed;
  for (unsigned i = 0; i < page->Size(); ++i)
    listed.push_back((*page.ptr)[i]->GetName() + "=" + std::to_string((*page.ptr)[i]->GetMaxLogins()));
  EXPECT_EQ(listed, (std::vector<std::string>{"admin=0", "pia=3"}));
}

// A page belongs to whoever asked for the first: a caller whose request
// names another user gets it refused as expired.
TEST_F(SmUserAdminRoadTest, APageOfAnotherRequesterIsRefusedAsExpired) {
  Held<CDmdAttrList> context(new CDmdAttrList("item"));
  Held<CDmdPermTokenList> asked(new CDmdPermTokenList("item"));
  for (const char* name : {kPan, kTilt, "urn:schemas-varno-com#action#Open"}) {
    asked->Push(nullptr)->SetName(name);
  }
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  req->SetMax(1);
  Held<CDmdListPage<CDmdPermTokenPriority>> page(new CDmdListPage<CDmdPermTokenPriority>());
  // Asked under the administrator's login; the next page comes in the system's form.
  agent->UserHasMultiAccessSync(admin, context.ptr, asked.ptr, req.ptr, page.ptr, &admin);
  ASSERT_EQ(page->Size(), 1U);
  ASSERT_NE(page->GetPageResp(), nullptr);
  *req.ptr = *page->GetPageResp();
  EXPECT_EQ(zttest::FaultFrom([&] { agent->GetPageSync(req.ptr, page.ptr); }).code, -30);
}

}  // namespace
