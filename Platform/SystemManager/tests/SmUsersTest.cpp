// SmUsersTest.cpp: users, password records, logins, their limits and ends, and access priorities in the
// store.
#include "System/SmUsers.h"

#include "SmB64.h"
#include "System/SmStore.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/TempDir.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using smtest::B64;

// Refers to a user or role by name alone and leaves the database id at its default; tests that go
// by id set dbId themselves.
sm::SmUserRef Named(const std::string& name) {
  sm::SmUserRef ref;
  ref.name = name;
  return ref;
}

// Each test starts with a seeded administrator who is already logged in, on a store of its own.
// Time comes from the member now, which the tests move by hand.
class SmUsersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // libgcrypt is set up once per process, so this is skipped when that has already happened. The
    // version check has to come first, and secure memory has to be disabled before initialization
    // is declared finished.
    if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P) == 0) {
      gcry_check_version(nullptr);
      gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
  }
  void SetUp() override {
    // Seeding writes the generated password to a file, and that file is the only place the test
    // can learn it from. A failed assertion here ends the test before its body runs.
    ASSERT_TRUE(users.SeedAdmin(dir.Path(sm::SmUsers::kInitialPasswordFile)));
    std::ifstream in(dir.Path(sm::SmUsers::kInitialPasswordFile));
    std::getline(in, adminPassword);
    admin = users.Login(Named("admin"), 1, B64(adminPassword), "127.0.0.1");
    ASSERT_GT(admin, 0);
  }
  // The clock captures the fixture, not the current value of now, so a later change of now takes
  // effect at the next call. The lapse test counts against the 3600 idle seconds.
  sm::SmUsersOptions Options() {
    sm::SmUsersOptions options;
    options.cost = 1000;
    options.idleSeconds = 3600;
    options.clock = [this] { return now; };
    return options;
  }
  // Returns the first column of the first row as text, or an empty string when there is no row.
  // Numbers therefore compare as strings, such as "3".
  template <std::size_t N>
  std::string Text(const char (&sql)[N]) {
    return store->Read([&](sm::SmConnection& db) {
      sm::SmStatement s(db, sql);
      return s.Step() ? s.Text(0) : std::string();
    });
  }
  // An operator whose role's permission on a one-token set has `priority`
  // (null: the role's) and the condition `expression`.
  int Operator(const std::string& name, const char* priority, const std::string& expression) {
    // The permission below goes to role 2, which every operator made here joins, so a second call
    // also changes what the first operator may do. The value returned is a login id, not the user
    // id; tests pass it on as text when the operator is the caller.
    const int id = users.CreateUser("0", "", Named(name), 0, 1, B64("pw-" + name), 2);
    store->Write([&](sm::SmConnection& db) {
      // The token and its set have fixed ids and are shared by repeated calls, hence the ignore.
      // The permission row is inserted plainly, so each call adds one more.
      sm::SmStatement(db, "INSERT OR IGNORE INTO perm_tokens(id, name) VALUES(1, 'urn:x#Pan');").Run();
      sm::SmStatement(db, "INSERT OR IGNORE INTO token_sets(id, name) VALUES(1, 'cams');").Run();
      sm::SmStatement(db, "INSERT OR IGNORE INTO token_set_members(set_id, token_id) VALUES(1, 1);").Run();
      sm::SmStatement perm(
          db, "INSERT INTO perms(role_id, token_set_id, expression, priority) VALUES(2, 1, ?1, ?2);");
      perm.Bind(1, expression);
      if (priority == nullptr) {
        perm.BindNull(2);
      } else {
        perm.Bind(2, static_cast<std::int64_t>(std::stoi(priority)));
      }
      perm.Run();
    });
    (void)id;
    return users.Login(Named(name), 1, B64("pw-" + name), "127.0.0.1");
  }

  zttest::TempDir dir{"smusers"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  std::int64_t now = 1000000;
  // Declared after the store and now, which it is built on.
  sm::SmUsers users{store, Options()};
  std::string adminPassword;
  int admin = 0;
};

TEST_F(SmUsersTest, TheFirstAdministratorPasswordIsRandomOwnerOnlyAndNeverStoredInTheClear) {
  struct stat st {};
  ASSERT_EQ(::stat(dir.Path(sm::SmUsers::kInitialPasswordFile).c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permission bits: read and write for the
  // owner, nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600U);
  EXPECT_EQ(adminPassword.size(), 20U);
  // A second start leaves the administrator and the file alone.
  EXPECT_FALSE(users.SeedAdmin(dir.Path(sm::SmUsers::kInitialPasswordFile)));
  // All records are joined into one text, so a single search covers every type. Neither the
  // password nor its base64 form may turn up in it.
  const std::string all = Text("SELECT group_concat(salt || hash || cost, '|') FROM passwords;");
  EXPECT_EQ(all.find(adminPassword), std::string::npos);
  EXPECT_EQ(all.find(B64(adminPassword)), std::string::npos);
  // One record per type, each with its own salt.
  EXPECT_EQ(Text("SELECT count(DISTINCT salt) FROM passwords;"), "3");
}

TEST_F(SmUsersTest, OnlyTheRightPasswordOfTheTypeLogsIn) {
  // Ann gets a record for type 1 only, so the right password fails under type 0. The other
  // refusals are a changed last character, a shortened password, an unknown name and data that is
  // not base64; each gives no login instead of a fault.
  const int ann = users.CreateUser("0", "", Named("ann"), 0, 1, B64("Sesame-42"), 2);
  const struct {
    const char* name;
    int type;
    std::string data;
    bool ok;
  } kCases[] = {
      {"ann", 1, B64("Sesame-42"), true},  {"ann", 1, B64("Sesame-43"), false},
      {"ann", 1, B64("Sesame-4"), false},  {"ann", 0, B64("Sesame-42"), false},
      {"bob", 1, B64("Sesame-42"), false}, {"ann", 1, "!!!", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.data);
    const int login = users.Login(Named(c.name), c.type, c.data, "127.0.0.1");
    EXPECT_EQ(login > 0, c.ok);
    if (c.ok) {
      EXPECT_EQ(users.LoginUser(login), ann);
    }
  }
  // By id as well as by name.
  sm::SmUserRef byId;
  byId.dbId = users.LoginUser(admin);
  // Type 2 works with the same password because seeding made a record for each type.
  EXPECT_GT(users.Login(byId, 2, B64(adminPassword), "127.0.0.1"), 0);
}

TEST_F(SmUsersTest, LoginsLapseAfterTheIdleTimeAndTheLimitEndsTheOldest) {
  // LoginUser counts as a use and restarts the idle time. The second check comes 7198 seconds
  // after the login but only 3599 after the last use; the third comes a full 3600 after it, and
  // that already ends the login.
  now += 3599;
  EXPECT_NE(users.LoginUser(admin), 0) << "one second before the idle time ends";
  now += 3599;
  EXPECT_NE(users.LoginUser(admin), 0) << "the use above renewed it";
  now += 3600;
  EXPECT_EQ(users.LoginUser(admin), 0);
  // A lapsed login loses even the administrator's access.
  EXPECT_EQ(users.AccessPriority(admin, "urn:x#Pan"), -1);

  users.CreateUser("0", "", Named("cam"), 2, 1, B64("pw"), 3);
  // The limit is set directly in the table, and only for this user.
  store->Write([](sm::SmConnection& db) {
    sm::SmStatement(db, "UPDATE users SET max_logins = 2 WHERE name = 'cam';").Run();
  });
  const int first = users.Login(Named("cam"), 1, B64("pw"), "127.0.0.1");
  // The clock moves between logins so that they differ in age. The first was used in the same
  // second the second was opened, and it is still the one the third login ends.
  ++now;
  const int second = users.Login(Named("cam"), 1, B64("pw"), "127.0.0.1");
  EXPECT_NE(users.LoginUser(first), 0);
  ++now;
  const int third = users.Login(Named("cam"), 1, B64("pw"), "127.0.0.1");
  EXPECT_EQ(users.LoginUser(first), 0);
  EXPECT_NE(users.LoginUser(second), 0);
  EXPECT_NE(users.LoginUser(third), 0);
}

// A login id as a header carries it: ten digits at most, within 31 bits.
TEST(SmLoginIdTest, ALoginIdIsTenDigitsAtMostOfAtMost2147483647) {
  // Leading zeros count towards the ten digits, so 7 written with ten is accepted and with eleven
  // refused. 2147483648 is one past the range, and a sign or a trailing space is not skipped.
  const struct {
    const char* text;
    bool ok;
    int login;
  } kCases[] = {
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"0000000007", true, 7},
      {"00000000007", false, 0},
      {"0", true, 0},
      {"", false, 0},
      {"-1", false, 0},
      {"7 ", false, 0},
  };
  for (const auto& c : kCases) {
    // The preset -5 shows that a refused text leaves the output untouched, which a preset of 0
    // could not tell apart from a parsed "0".
    int login = -5;
    EXPECT_EQ(sm::SmUsers::ParseLoginId(c.text, login), c.ok) << c.text;
    EXPECT_EQ(login, c.ok ? c.login : -5) << c.text;
  }
}

TEST_F(SmUsersTest, AnUnverifiedLogoutEndsOnlyALoginOfItsOwnPeer) {
  // The last argument says whether the caller is verified. Without that, the peer has to be the
  // one that opened the login, and a refused logout leaves the login open.
  EXPECT_FALSE(users.Logout(admin, "127.0.0.2", false));
  EXPECT_NE(users.LoginUser(admin), 0);
  EXPECT_TRUE(users.Logout(admin, "127.0.0.1", false));
  EXPECT_EQ(users.LoginUser(admin), 0);
  const int again = users.Login(Named("admin"), 1, B64(adminPassword), "127.0.0.1");
  // A verified logout goes through from a different peer.
  EXPECT_TRUE(users.Logout(again, "10.0.0.1", true));
  EXPECT_EQ(users.LoginUser(again), 0);
}

TEST_F(SmUsersTest, AccessIsTheHighestPriorityOfTheRolesPermissions) {
  // An administrator needs no permission row: the token here is not stored at all.
  EXPECT_EQ(users.AccessPriority(admin, "urn:anything"), 100);
  const int plain = Operator("op1", nullptr, "");
  EXPECT_EQ(users.AccessPriority(plain, "urn:x#Pan"), 50) << "no own priority: the role's";
  EXPECT_EQ(users.AccessPriority(plain, "urn:x#Tilt"), -1);
  // A plain token has to match as a whole; a leading part of a stored name gives nothing.
  EXPECT_EQ(users.AccessPriority(plain, "urn:x#Pa"), -1);
  // Role 2 now has two permissions on the same set, one at the role's 50 and one at 70. The third
  // operator below adds a conditional one at 90, which would show up as 90 here if conditions were
  // ignored.
  const int raised = Operator("op2", "70", "");
  EXPECT_EQ(users.AccessPriority(raised, "urn:x#Pan"), 70) << "the highest of both permissions";
  // Without an expression check a condition grants nothing.
  Operator("op3", "90", "<expr/>");
  EXPECT_EQ(users.AccessPriority(raised, "urn:x#Pan"), 70);
  EXPECT_EQ(users.AccessPriority(0, "urn:x#Pan"), -1);
}

// A multiple check answers each token as a check of its own would, whatever came before it.
TEST_F(SmUsersTest, SeveralTokensInOneCheckAnswerAsEachAlone) {
  const int op = Operator("op1", nullptr, "");
  // The list mixes a stored name, an unknown one, an empty one, a filter, a filter with an
  // unclosed bracket and the first name again. The repeat shows that the failures before it do not
  // spoil a later answer.
  const std::vector<std::string> tokens{"urn:x#Pan",   "urn:x#Tilt",   "",
                                        "^urn:x#P.n$", "^urn:x#(Pan$", "urn:x#Pan"};
  const struct {
    const char* who;
    int login;
    // The priorities stand in the order of the tokens. An administrator gets 100 even for the
    // empty and the malformed token, and login 0 gets -1 throughout.
    std::vector<int> priorities;
  } kCases[] = {{"operator", op, {50, -1, -1, 50, -1, 50}},
                {"administrator", admin, {100, 100, 100, 100, 100, 100}},
                {"no login", 0, {-1, -1, -1, -1, -1, -1}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.who);
    EXPECT_EQ(users.AccessPriorities(c.login, tokens), c.priorities);
    // The single check has to give the same value at each position.
    for (std::size_t i = 0; i < tokens.size(); ++i)
      EXPECT_EQ(users.AccessPriority(c.login, tokens[i]), c.priorities[i]) << tokens[i];
  }
  EXPECT_TRUE(users.AccessPriorities(op, {}).empty());
}

// The expression check stands in for the program's: it holds when the
// attributes it is handed hold "grant" = "yes", and records them.
class SmUsersConditionTest : public SmUsersTest {
 protected:
  // The base options plus a check that notes its calls. It captures the fixture, so the object
  // that uses it must not outlive the test.
  sm::SmUsersOptions Checked() {
    sm::SmUsersOptions options = Options();
    options.expressionHolds = [this](const std::string& expression,
                                     const std::vector<sm::SmAttribute>& seen) {
      expressions.push_back(expression);
      handed = seen;
      return std::find(seen.begin(), seen.end(), sm::SmAttribute("grant", "yes")) != seen.end();
    };
    return options;
  }
  // Expressions collects one entry per call of the check, while handed keeps only the attributes
  // of the latest call.
  std::vector<std::string> expressions;
  std::vector<sm::SmAttribute> handed;
};

TEST_F(SmUsersConditionTest, AConditionalPermissionHoldsOnlyWhereItsExpressionHoldsOnTheContextAndTheDevice) {
  // Both objects work on one store, so a login opened through users is valid in checked. They
  // differ only in whether they have an expression check.
  sm::SmUsers checked{store, Checked()};
  const int op = Operator("op1", "60", "<attrExpr>cond</attrExpr>");
  store->Write([&](sm::SmConnection& db) {
    // The second device gets no attributes, so naming it cannot satisfy the expression.
    sm::SmStatement(db, "INSERT INTO devices VALUES('uuid:cam', NULL, 'uuid:cam', 1, 60, 0, 0);").Run();
    sm::SmStatement(db, "INSERT INTO devices VALUES('uuid:other', NULL, 'uuid:other', 1, 60, 0, 0);").Run();
    sm::SmStatement(db, "INSERT INTO attributes VALUES('uuid:cam', 'grant', 'yes');").Run();
    sm::SmStatement(db, "INSERT INTO attributes VALUES('uuid:cam', 'SYS_PERM_Location', 'hall');").Run();
  });
  EXPECT_EQ(checked.AccessPriority(op, "urn:x#Pan"), -1) << "no context: the expression does not hold";
  // One conditional permission in reach means one call of the check.
  ASSERT_EQ(expressions.size(), 1U);
  EXPECT_EQ(expressions[0], "<attrExpr>cond</attrExpr>") << "the stored form reaches the check";
  EXPECT_EQ(checked.AccessPriority(op, "urn:x#Pan", {{"grant", "yes"}}), 60) << "from the context";
  // The device the context names brings its registry attributes.
  EXPECT_EQ(checked.AccessPriority(op, "urn:x#Pan", {{"SYS_PERM_DeviceUdn", "uuid:cam"}}), 60);
  // The check receives the device's other attributes as well, not just the one it looks for.
  EXPECT_NE(std::find(handed.begin(), handed.end(), sm::SmAttribute("SYS_PERM_Location", "hall")),
            handed.end());
  EXPECT_EQ(checked.AccessPriority(op, "urn:x#Pan", {{"SYS_PERM_DeviceUdn", "uuid:other"}}), -1);
  // Only the first device named counts: a second one brings nothing.
  EXPECT_EQ(checked.AccessPriority(
                op, "urn:x#Pan", {{"SYS_PERM_DeviceUdn", "uuid:other"}, {"SYS_PERM_DeviceUdn", "uuid:cam"}}),
            -1);
  EXPECT_EQ(checked.AccessPriority(op, "^urn:x#P.n$", {{"grant", "yes"}}), 60) << "filters too";
  // Checked together, each token still meets the condition on the same attributes.
  EXPECT_EQ(checked.AccessPriorities(op, {"urn:x#Tilt", "urn:x#Pan", "^urn:x#P.n$"}, {{"grant", "yes"}}),
            (std::vector<int>{-1, 60, 60}));
  // Without a check (the core alone) a conditional permission grants nothing.
  EXPECT_EQ(users.AccessPriority(op, "urn:x#Pan", {{"grant", "yes"}}), -1);
}

TEST_F(SmUsersTest, AnAnchoredFilterMatchesTokenNamesUpToItsLengthLimit) {
  const int op = Operator("op1", nullptr, "");
  // The parts add up to 9 + 500 + 3 = 512 characters, exactly the limit. The bracket holds nothing
  // but the letter a, so the filter still matches urn:x#Pan; with one more letter it would match
  // too, but is refused for its length.
  const std::string longest = "^urn:x#P[" + std::string(500, 'a') + "]n$";
  ASSERT_EQ(longest.size(), sm::SmUsers::kMaxFilterLength);
  const struct {
    std::string filter;
    // The anchors bind both ends, so neither a shortened name nor one that starts later matches.
    // An unclosed bracket gives -1 instead of a fault. Without anchors the text is compared as a
    // plain name, in which the dot is just a dot.
    int priority;
  } kCases[] = {{"^urn:x#Pan$", 50},
                {"^urn:x#P(an|in)$", 50},
                {"^urn:x#Pa$", -1},
                {"^rn:x#Pan$", -1},
                {"^urn:x#(Pan$", -1},
                {longest, 50},
                {"^urn:x#P[" + std::string(501, 'a') + "]n$", -1},
                {"urn:x#P.n", -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.filter.substr(0, 20));
    EXPECT_EQ(users.AccessPriority(op, c.filter), c.priority);
  }
  // Compiled once: asking again adds nothing; the cache stops at its bound.
  const std::size_t cached = users.CachedFilters();
  // This filter was already asked in the table above.
  users.AccessPriority(op, "^urn:x#Pan$");
  EXPECT_EQ(users.CachedFilters(), cached);
  // The loop asks one filter more than the cache can hold, all different, so the bound is reached
  // whatever was cached before.
  for (std::size_t i = 0; i <= sm::SmUsers::kMaxCachedFilters; ++i)
    users.AccessPriority(op, "^f" + std::to_string(i) + "$");
  EXPECT_EQ(users.CachedFilters(), sm::SmUsers::kMaxCachedFilters);
  // This filter has not been asked before in this test, so its answer cannot come from the cache.
  EXPECT_EQ(users.AccessPriority(op, "^urn:x#P.n$"), 50) << "past the cache bound filters still answer";
}

TEST_F(SmUsersTest, TheLastAdministratorAndTheAdministratorsRoleStay) {
  sm::SmUserRef admins;
  admins.dbId = sm::SmUsers::kAdminRole;
  sm::SmUserRef viewers;
  viewers.name = "Viewers";
  // Even the system user "0" may not take away the only administrator, and the refusal leaves that
  // access as it was.
  EXPECT_EQ(zttest::FaultFrom([&] { users.RemoveRoleMember("0", "", admins, Named("admin")); }).code, -3);
  EXPECT_EQ(users.AccessPriority(admin, "urn:x#Pan"), 100);
  EXPECT_EQ(zttest::FaultFrom([&] { users.DeleteRole("0", "", admins); }).code, -3);

  users.CreateUser("0", "", Named("second"), 0, 1, B64("pw"), 3);
  const int op = Operator("op1", nullptr, "");
  // The operator's login is the caller here; it is neither an administrator nor a holder of the
  // token.
  EXPECT_EQ(
      zttest::FaultFrom([&] { users.AddRoleMember(std::to_string(op), "t", admins, Named("op1")); }).code,
      -3);
  // The order counts: the second administrator has to join before the first leaves, or the removal
  // would be refused as above. After it the first one's login has no access left, and the second
  // is the one that cannot be removed.
  users.AddRoleMember(std::to_string(admin), "t", admins, Named("second"));
  users.RemoveRoleMember(std::to_string(admin), "t", admins, Named("admin"));
  EXPECT_EQ(users.AccessPriority(admin, "urn:x#Pan"), -1);
  EXPECT_EQ(zttest::FaultFrom([&] { users.RemoveRoleMember("0", "", admins, Named("second")); }).code, -3);

  EXPECT_TRUE(users.DeleteRole("0", "", viewers));
  // Deleting a role that is gone returns false and raises no fault.
  EXPECT_FALSE(users.DeleteRole("0", "", viewers));
  // The memberships go with the role; the user "second" was put into role 3 when it was created.
  EXPECT_EQ(Text("SELECT count(*) FROM role_users WHERE role_id = 3;"), "0");
}

TEST_F(SmUsersTest, AUserChangesOnlyItsOwnPasswordAndOnlyWithTheCurrentOne) {
  const int op = Operator("op1", nullptr, "");
  Operator("op2", nullptr, "");
  const std::string me = std::to_string(op);
  // The rows run in order on the same users. A wrong current password, another user's correct one
  // and a missing caller are refused; the rows with 999 are those where the change goes through.
  // An administrator needs no current password.
  const struct {
    std::string caller;
    const char* user;
    std::string current;
    int code;
  } kCases[] = {
      {me, "op1", B64("wrong"), -3},           {me, "op2", B64("pw-op2"), -3},
      {"", "op1", B64("pw-op1"), -3},          {me, "op1", B64("pw-op1"), 999},
      {std::to_string(admin), "op2", "", 999},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caller + " " + c.user + " " + c.current);
    EXPECT_EQ(zttest::FaultFrom([&] {
                users.ChangePassword(c.caller, "t", Named(c.user), 1, c.current, 1, B64("n"));
              }).code,
              c.code);
  }
  // Both accepted changes must have taken effect, and the old password must have stopped working.
  EXPECT_GT(users.Login(Named("op1"), 1, B64("n"), "127.0.0.1"), 0);
  EXPECT_GT(users.Login(Named("op2"), 1, B64("n"), "127.0.0.1"), 0);
  EXPECT_EQ(users.Login(Named("op1"), 1, B64("pw-op1"), "127.0.0.1"), 0);
}

TEST_F(SmUsersTest, AUserDeletesOnlyItsOwnPasswordAndOnlyWithTheCurrentOne) {
  const int op = Operator("op1", nullptr, "");
  Operator("op2", nullptr, "");
  const std::string me = std::to_string(op);
  // The rows share state: op1's password has to survive the first three refusals so that the
  // fourth can delete it. The column gone tells whether the original password must fail after the
  // row.
  const struct {
    std::string caller;
    const char* user;
    std::string current;
    int code;
    bool gone;
  } kCases[] = {
      {me, "op1", B64("wrong"), -3, false},          {me, "op2", B64("pw-op2"), -3, false},
      {"", "op1", B64("pw-op1"), -3, false},         {me, "op1", B64("pw-op1"), 999, true},
      {std::to_string(admin), "op2", "", 999, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caller + " " + c.user + " " + c.current);
    EXPECT_EQ(
        zttest::FaultFrom([&] { users.DeletePassword(c.caller, "t", Named(c.user), 1, c.current, 1); }).code,
        c.code);
    // Logging in with the original password shows whether its record still exists: a login of 0
    // means it is gone.
    EXPECT_EQ(users.Login(Named(c.user), 1, B64(std::string("pw-") + c.user), "127.0.0.1") == 0, c.gone);
  }
}

TEST_F(SmUsersTest, ALoginByDatabaseIdNeedsTheSystemAnAdministratorOrTheToken) {
  const int op = Operator("op1", nullptr, "");
  // Login ids and user ids are different numbers: op names the login, user the account behind it.
  const int user = users.LoginUser(op);
  ASSERT_GT(user, 0);
  // A caller without the right gets a fault, even for its own account. A permitted caller who asks
  // for an unknown id or for 0 gets no fault, just no login.
  const struct {
    std::string caller;
    int dbId;
    int code;
    bool opened;
  } kCases[] = {
      {std::to_string(op), user, -3, false},    {"", user, -3, false},          {"0", user, 999, true},
      {std::to_string(admin), user, 999, true}, {"0", user + 1000, 999, false}, {"0", 0, 999, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caller + " " + std::to_string(c.dbId));
    int login = 0;
    EXPECT_EQ(zttest::FaultFrom([&] { login = users.LoginById(c.caller, "t", c.dbId, "127.0.0.2"); }).code,
              c.code);
    EXPECT_EQ(login > 0, c.opened);
    if (c.opened) {
      EXPECT_EQ(users.LoginUser(login), user);
      // The new login belongs to the peer given in the call, not to the one the caller logged in
      // from.
      EXPECT_EQ(users.LoginPeer(login), "127.0.0.2");
    }
  }
}

TEST_F(SmUsersTest, WritesNeedTheSystemAnAdministratorOrTheToken) {
  const int op = Operator("op1", nullptr, "");
  // Passing the token names the permission the write needs and grants nothing by itself: the
  // operator hands it over below and is still refused.
  const std::string token =
      sm::SmUsers::WriteToken("urn:schemas-varno-com:service:UserAndRole:1", "UserCreate");
  const auto fault =
      zttest::FaultFrom([&] { users.CreateUser(std::to_string(op), token, Named("x"), 0, 1, B64("p"), 3); });
  EXPECT_EQ(fault.code, -3);
  EXPECT_EQ(Text("SELECT count(*) FROM users WHERE name = 'x';"), "0");
  // Creating a user has to raise the stored permission sequence by exactly one, so it is read just
  // before the accepted call.
  const std::string before = Text("SELECT value FROM sys_config WHERE name = 'SYS_CFG_PermSeq';");
  EXPECT_GT(users.CreateUser(std::to_string(admin), token, Named("x"), 0, 1, B64("p"), 3), 0);
  EXPECT_EQ(std::stoi(Text("SELECT value FROM sys_config WHERE name = 'SYS_CFG_PermSeq';")),
            std::stoi(before) + 1);
  // Only the exact digits of a login id count: a leading minus or a trailing letter is not dropped
  // to find the administrator's login. 12345 is well formed but belongs to no login.
  const struct {
    std::string user;
    bool ok;
  } kCases[] = {{"0", true},     {std::to_string(admin), true},        {std::to_string(op), false},
                {"", false},     {"-" + std::to_string(admin), false}, {std::to_string(admin) + "x", false},
                {"12345", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.user);
    EXPECT_EQ(users.MayWrite(c.user, token), c.ok);
  }
}

}  // namespace
