// SmUserAdminTest.cpp: roles, attributes, tokens, token sets and permissions in the store, with their rights.
#include "System/SmUserAdmin.h"

#include "SmB64.h"
#include "SmGcrypt.h"
#include "System/SmStore.h"
#include "System/SmUsers.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using smtest::B64;

sm::SmUserRef Named(const std::string& name) { return sm::SmUserRef{0, name}; }
sm::SmUserRef Id(int id) { return sm::SmUserRef{id, {}}; }
// A permission as a delete names it.
sm::SmPermRecord Perm(int dbId, int roleId, int tokenSetId) {
  sm::SmPermRecord perm;
  perm.dbId = dbId;
  perm.roleId = roleId;
  perm.tokenSetId = tokenSetId;
  return perm;
}

class SmUserAdminTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { smtest::ReadyGcrypt(); }
  void SetUp() override {
    ASSERT_TRUE(users->SeedAdmin(dir.Path(sm::SmUsers::kInitialPasswordFile)));
    std::string password;
    std::ifstream in(dir.Path(sm::SmUsers::kInitialPasswordFile));
    std::getline(in, password);
    admin = std::to_string(users->Login(Named("admin"), 1, B64(password), "127.0.0.1"));
    users->CreateUser("0", "", Named("olga"), 0, 1, B64("pw-olga"), 2);
    olgaId = users->Login(Named("olga"), 1, B64("pw-olga"), "127.0.0.1");
    olga = std::to_string(olgaId);
    ASSERT_GT(olgaId, 0);
  }
  std::int64_t PermSeq() {
    return store->Read([](sm::SmConnection& db) {
      sm::SmStatement s(db, "SELECT CAST(value AS INTEGER) FROM sys_config WHERE name = 'SYS_CFG_PermSeq';");
      return s.Step() ? s.Int(0) : std::int64_t{0};
    });
  }
  sm::SmUsersOptions Options() {
    sm::SmUsersOptions options;
    options.cost = 1000;
    return options;
  }

  zttest::TempDir dir{"smadmin"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  std::shared_ptr<sm::SmUsers> users = std::make_shared<sm::SmUsers>(store, Options());
  sm::SmUserAdmin admin_{store, users};
  std::string admin, olga;
  int olgaId = 0;
};

// Every write: an operator without the token is refused with -3 and
// changes nothing; the administrator's write bumps the permission sequence.
TEST_F(SmUserAdminTest, EveryWriteIsTheRightHoldersAndBumpsThePermissionSequence) {
  const int set = admin_.DefineTokenSet(admin, "", "cams");
  const int role = admin_.CreateRole(admin, "", "night", 40);
  sm::SmPermRecord perm;
  perm.roleId = role;
  perm.tokenSetId = set;
  const int permId = admin_.CreatePerm(admin, "", perm);
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> writes = {
      {"RoleCreate", [&](const std::string& c) { admin_.CreateRole(c, "t", "day", 5); }},
      {"RoleModify", [&](const std::string& c) { admin_.ModifyRole(c, "t", Id(role), 6, "late", 7); }},
      {"RoleAttrSet",
       [&](const std::string& c) {
         admin_.AttrSet(c, "t", sm::SmUserAdmin::Owner::Role, Id(role), "a", "1");
       }},
      {"UserAttrSet (another's)",
       [&](const std::string& c) {
         admin_.AttrSet(c, "t", sm::SmUserAdmin::Owner::User, Named("admin"), "a", "1");
       }},
      {"UserModify", [&](const std::string& c) { admin_.ModifyUser(c, "t", Named("admin"), 2, "root", 0); }},
      {"UserDelete", [&](const std::string& c) { admin_.DeleteUser(c, "t", Named("admin")); }},
      {"PermTokenDefine", [&](const std::string& c) { admin_.DefineToken(c, "t", "urn:x#Pan"); }},
      {"PermTokenDelete", [&](const std::string& c) { admin_.DeleteToken(c, "t", Named("urn:x#Pan")); }},
      {"PermTokenSetDefine", [&](const std::string& c) { admin_.DefineTokenSet(c, "t", "doors"); }},
      {"PermTokenSetModify", [&](const std::string& c) { admin_.RenameTokenSet(c, "t", Id(set), "gates"); }},
      {"PermCreate", [&](const std::string& c) { admin_.CreatePerm(c, "t", perm); }},
      {"PermSet", [&](const std::string& c) { admin_.SetPerm(c, "t", perm); }},
      {"PermModify", [&](const std::string& c) { admin_.ModifyPerm(c, "t", permId, perm); }},
      {"PermDelete", [&](const std::string& c) { admin_.DeletePerm(c, "t", Perm(permId, 0, 0)); }},
      {"PermTokenSetDelete", [&](const std::string& c) { admin_.DeleteTokenSet(c, "t", Id(set)); }},
  };
  for (const auto& write : writes) {
    SCOPED_TRACE(write.first);
    const std::int64_t before = PermSeq();
    EXPECT_EQ(zttest::FaultFrom([&] { write.second(olga); }).code, -3);
    EXPECT_EQ(zttest::FaultFrom([&] { write.second(""); }).code, -3);
    EXPECT_EQ(PermSeq(), before);
  }
  // The administrator's writes, in an order in which each finds its record.
  for (const auto& write : writes) {
    SCOPED_TRACE(write.first);
    if (std::string(write.first) == "UserDelete") continue;
    const std::int64_t before = PermSeq();
    write.second(admin);
    EXPECT_GT(PermSeq(), before);
  }
}

TEST_F(SmUserAdminTest, RolesAreCreatedAndModifiedByTheirFlags) {
  const int role = admin_.CreateRole(admin, "", "night", 40);
  EXPECT_GT(role, 3);
  EXPECT_THROW(admin_.CreateRole(admin, "", "night", 1), CRkException);
  // Flag 2 renames only; 6 renames and sets the priority.
  admin_.ModifyRole(admin, "", Id(role), 2, "late", 99);
  auto roles = admin_.Roles();
  ASSERT_EQ(roles.size(), 4U);
  EXPECT_EQ(roles[3].name, "late");
  EXPECT_EQ(roles[3].priority, 40);
  admin_.ModifyRole(admin, "", Named("late"), 6, "later", 45);
  roles = admin_.Roles();
  EXPECT_EQ(roles[3].name, "later");
  EXPECT_EQ(roles[3].priority, 45);
  // Flag 4 alone: a priority of 0 is one, below it none is.
  admin_.ModifyRole(admin, "", Id(role), 4, "", 0);
  EXPECT_EQ(admin_.Roles()[3].priority, 0);
  EXPECT_THROW(admin_.ModifyRole(admin, "", Id(role), 4, "", -1), CRkException);
  EXPECT_EQ(admin_.Roles()[3].priority, 0);
  EXPECT_THROW(admin_.ModifyRole(admin, "", Id(role), 2, "Operators", 0), CRkException);
  EXPECT_THROW(admin_.ModifyRole(admin, "", Id(999), 2, "x", 0), CRkException);
  EXPECT_THROW(admin_.ModifyRole(admin, "", sm::SmUserRef{}, 2, "x", 0), CRkException);

  const auto users = admin_.RoleUsers(Id(2));
  ASSERT_EQ(users.size(), 1U);
  EXPECT_EQ(users[0].name, "olga");
  const auto olgasRoles = admin_.UserRoles(Named("olga"));
  ASSERT_EQ(olgasRoles.size(), 1U);
  EXPECT_EQ(olgasRoles[0].dbId, 2);
}

// A user sets and deletes its own attributes; another's need the token.
TEST_F(SmUserAdminTest, AttributesOfUsersAndRoles) {
  using Owner = sm::SmUserAdmin::Owner;
  EXPECT_TRUE(admin_.AttrSet(olga, "t", Owner::User, Named("olga"), "lang", "de"));
  EXPECT_FALSE(admin_.AttrSet(olga, "t", Owner::User, Id(olgaId > 0 ? 2 : 0), "lang", "fr"));
  std::string value;
  EXPECT_TRUE(admin_.AttrGet(Owner::User, Named("olga"), "lang", value));
  EXPECT_EQ(value, "fr");
  EXPECT_FALSE(admin_.AttrGet(Owner::User, Named("olga"), "none", value));
  EXPECT_TRUE(admin_.AttrSet(admin, "", Owner::Role, Id(2), "shift", "night"));
  EXPECT_EQ(zttest::FaultFrom([&] { admin_.AttrDelete(olga, "t", Owner::Role, Id(2), "shift"); }).code, -3);
  const auto attrs = admin_.Attrs(Owner::Role, Id(2));
  ASSERT_EQ(attrs.size(), 1U);
  EXPECT_EQ(attrs[0].second, "night");
  admin_.AttrDelete(olga, "t", Owner::User, Named("olga"), "lang");
  EXPECT_TRUE(admin_.Attrs(Owner::User, Named("olga")).empty());
  EXPECT_THROW(admin_.AttrSet(admin, "", Owner::User, Named("nobody"), "a", "b"), CRkException);
  EXPECT_THROW(admin_.AttrSet(admin, "", Owner::User, Named("olga"), "", "b"), CRkException);
}

TEST_F(SmUserAdminTest, TokensSetsAndPermissionsGrantAccess) {
  admin_.SeedTokenSet("cams", {"urn:x#Pan", "urn:x#Tilt"});
  const int set = admin_.DefineTokenSet(admin, "", "cams");
  EXPECT_TRUE(admin_.TokenDefined(Named("urn:x#Pan")));
  EXPECT_TRUE(admin_.TokenSetDefined(Id(set)));
  EXPECT_FALSE(admin_.TokenSetDefined(Named("doors")));
  const auto sets = admin_.TokenSets();
  ASSERT_EQ(sets.size(), 1U);
  EXPECT_EQ(sets[0].second, (std::vector<std::string>{"urn:x#Pan", "urn:x#Tilt"}));
  EXPECT_EQ(admin_.DefineToken(admin, "", "urn:x#Zoom"), 3);

  EXPECT_TRUE(admin_.MultiAccess(olgaId, {"urn:x#Pan", "urn:x#Zoom"}).empty());
  sm::SmPermRecord perm;
  perm.roleId = 2;
  perm.tokenSetId = set;
  const int permId = admin_.CreatePerm(admin, "", perm);
  EXPECT_EQ(admin_.RolePermId(2, set), permId);
  // Only the held tokens, at the role's priority while the permission has none.
  auto held = admin_.MultiAccess(olgaId, {"urn:x#Pan", "urn:x#Zoom"});
  ASSERT_EQ(held.size(), 1U);
  EXPECT_EQ(held[0], (std::pair<std::string, int>{"urn:x#Pan", 50}));
  perm.hasPriority = true;
  perm.priority = 70;
  EXPECT_EQ(admin_.SetPerm(admin, "", perm), permId);
  EXPECT_EQ(admin_.MultiAccess(olgaId, {"urn:x#Pan"})[0].second, 70);
  ASSERT_EQ(admin_.UserPerms(Named("olga")).size(), 1U);
  EXPECT_EQ(admin_.RolePerms(Id(2))[0].priority, 70);

  admin_.RenameTokenSet(admin, "", Id(set), "cameras");
  EXPECT_TRUE(admin_.TokenSetDefined(Named("cameras")));
  EXPECT_THROW(admin_.CreatePerm(admin, "", sm::SmPermRecord{0, 2, 999, "", false, 0}), CRkException);
  admin_.DeleteToken(admin, "", Named("urn:x#Pan"));
  EXPECT_TRUE(admin_.MultiAccess(olgaId, {"urn:x#Pan"}).empty());
  EXPECT_TRUE(admin_.DeleteTokenSet(admin, "", Id(set)));
  EXPECT_FALSE(admin_.DeleteTokenSet(admin, "", Id(set)));
  EXPECT_TRUE(admin_.RolePerms(Id(2)).empty());
}

// By its own id, or by role and token set as the device manager names it:
// then every permission of that pair goes, and no other.
TEST_F(SmUserAdminTest, APermissionIsDeletedByItsIdOrByRoleAndTokenSet) {
  const int cams = admin_.DefineTokenSet(admin, "", "cams");
  const int doors = admin_.DefineTokenSet(admin, "", "doors");
  const int night = admin_.CreateRole(admin, "", "night", 40);
  const auto create = [&](int role, int set) { return admin_.CreatePerm(admin, "", Perm(0, role, set)); };
  create(night, cams);
  create(night, cams);
  const int nightDoors = create(night, doors);
  const int operatorsCams = create(2, cams);
  const auto setsOf = [&](int role) {
    std::vector<int> sets;
    for (const auto& perm : admin_.RolePerms(Id(role))) sets.push_back(perm.tokenSetId);
    return sets;
  };

  const std::int64_t before = PermSeq();
  for (const sm::SmPermRecord& neither :
       {Perm(0, night, 0), Perm(0, 0, cams), Perm(0, 0, 0), Perm(-1, night, 0)}) {
    SCOPED_TRACE(std::to_string(neither.dbId) + " " + std::to_string(neither.roleId) + " " +
                 std::to_string(neither.tokenSetId));
    EXPECT_EQ(zttest::FaultFrom([&] { admin_.DeletePerm(admin, "", neither); }).code, -7);
  }
  EXPECT_EQ(PermSeq(), before);
  EXPECT_EQ(setsOf(night), (std::vector<int>{cams, cams, doors}));

  admin_.DeletePerm(admin, "", Perm(0, night, cams));
  EXPECT_EQ(setsOf(night), (std::vector<int>{doors}));
  EXPECT_EQ(setsOf(2), (std::vector<int>{cams}));
  EXPECT_GT(PermSeq(), before);
  // The id wins over a role and set that name another permission.
  admin_.DeletePerm(admin, "", Perm(operatorsCams, night, doors));
  EXPECT_TRUE(setsOf(2).empty());
  EXPECT_EQ(admin_.RolePermId(night, doors), nightDoors);
  // Nothing left to match: no error, no change.
  const std::int64_t after = PermSeq();
  admin_.DeletePerm(admin, "", Perm(0, night, cams));
  admin_.DeletePerm(admin, "", Perm(operatorsCams, 0, 0));
  EXPECT_EQ(PermSeq(), after);
  EXPECT_EQ(setsOf(night), (std::vector<int>{doors}));
}

// One "<set>\t<token>" a line; comments, blank and tab-less lines are skipped.
TEST_F(SmUserAdminTest, TokenSetsAreSeededFromTheInstallationsFile) {
  EXPECT_FALSE(admin_.SeedTokenSets(dir.Path("none.txt")));
  dir.Write("seed.txt",
            "# cams\tnot-a-token\ncams\turn:x#Pan\r\n\nbroken line\n\turn:x#NoSet\ndoors\turn:x#Open\n"
            "cams\turn:x#Tilt\n");
  EXPECT_TRUE(admin_.SeedTokenSets(dir.Path("seed.txt")));
  const auto sets = admin_.TokenSets();
  ASSERT_EQ(sets.size(), 2U);
  EXPECT_EQ(sets[0].first.name, "cams");
  EXPECT_EQ(sets[0].second, (std::vector<std::string>{"urn:x#Pan", "urn:x#Tilt"}));
  EXPECT_EQ(sets[1].second, (std::vector<std::string>{"urn:x#Open"}));
  EXPECT_EQ(admin_.Tokens().size(), 3U);
}

// The list reads each user's own maximum back from the store, as created and as changed since; a
// change of the name alone leaves it.
TEST_F(SmUserAdminTest, TheListGivesEachUsersMaximumLoginsAsLastSet) {
  users->CreateUser("0", "", Named("pia"), 3, 1, B64("pw-pia"), 2);
  auto listed = [&] {
    std::vector<std::string> out;
    for (const auto& row : admin_.Users()) out.push_back(row.name + "=" + std::to_string(row.maxLogins));
    return out;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{"admin=0", "olga=0", "pia=3"}));
  admin_.ModifyUser(admin, "", Named("pia"), 4, "", 5);
  EXPECT_EQ(listed(), (std::vector<std::string>{"admin=0", "olga=0", "pia=5"}));
  admin_.ModifyUser(admin, "", Named("pia"), sm::SmUserAdmin::kModifyName, "pina", 9);
  EXPECT_EQ(listed(), (std::vector<std::string>{"admin=0", "olga=0", "pina=5"}));
}

// A deleted user's logins and memberships go with it, so the rights every console has read change:
// the deletion moves the permission sequence as every other write does.
TEST_F(SmUserAdminTest, TheAdministratorsDeletionOfAUserMovesThePermissionSequence) {
  const std::int64_t before = PermSeq();
  admin_.DeleteUser(admin, "", Named("olga"));
  EXPECT_GT(PermSeq(), before);
}

TEST_F(SmUserAdminTest, TheLastAdministratorIsNotDeleted) {
  EXPECT_EQ(zttest::FaultFrom([&] { admin_.DeleteUser(admin, "", Named("admin")); }).code, -3);
  admin_.DeleteUser(admin, "", Named("olga"));
  EXPECT_EQ(users->LoginUser(olgaId), 0);
  ASSERT_EQ(admin_.Users().size(), 1U);
  admin_.ModifyUser(admin, "", Named("admin"), 2, "root", 0);
  EXPECT_EQ(admin_.Users()[0].name, "root");
}

}  // namespace
