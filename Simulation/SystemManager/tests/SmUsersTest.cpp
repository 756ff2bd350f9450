// SmUsersTest.cpp: users, password records, logins, their limits and ends, and access priorities in the
// store.
#include "System/SmUsers.h"

#include "SmB64.h"
#include "SmGcrypt.h"
#include "System/SmStore.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using smtest::B64;

// Builds a reference that identifies its target by name and leaves the database id at its default.
// Cases that look up by id fill dbId themselves, and the same type refers to roles as well as
// users.
sm::SmUserRef Named(const std::string& name) {
  sm::SmUserRef ref;
  ref.name = name;
  return ref;
}

// Gives each case its own directory and store, with the administrator seeded and logged in from
// 127.0.0.1. Time stands still unless a case moves `now`, so idle times and quiet spans are exact
// to the second.
class SmUsersTest : public ::testing::Test {
 protected:
  // Readies the crypto library once per suite, before the first SetUp seeds a password record; the
  // fixtures derived from this one inherit it.
  static void SetUpTestSuite() { smtest::ReadyGcrypt(); }
  void SetUp() override {
    // Seeding writes the generated password to the named file, the one place the test can learn it
    // from. It must come before the first login, as the store starts without an administrator.
    ASSERT_TRUE(users.SeedAdmin(dir.Path(sm::SmUsers::kInitialPasswordFile)));
    std::ifstream in(dir.Path(sm::SmUsers::kInitialPasswordFile));
    std::getline(in, adminPassword);
    // Passwords are handed over in base64. A login id above 0 means success and 0 a refusal, which
    // is how the cases below tell the two apart.
    admin = users.Login(Named("admin"), 1, B64(adminPassword), "127.0.0.1");
    ASSERT_GT(admin, 0);
  }
  sm::SmUsersOptions Options() {
    sm::SmUsersOptions options;
    // Hashing counts towards the measured logins further down, which must finish within 250 ms
    // when not delayed, so the cost has to stay small.
    options.cost = 1000;
    options.idleSeconds = 3600;
    // Captures the fixture and not the value of `now`, so a later change to `now` is seen at the
    // next call. The fixture must therefore outlive each user manager built from these options.
    options.clock = [this] { return now; };
    return options;
  }
  // Accepts a char array by reference, so the SQL has to be a literal and not a string put
  // together at run time.
  template <std::size_t N>
  std::string Text(const char (&sql)[N]) {
    return store->Read([&](sm::SmConnection& db) {
      sm::SmStatement s(db, sql);
      // Gives the first column of the first row, or an empty string when the query finds no row.
      return s.Step() ? s.Text(0) : std::string();
    });
  }
  // An operator whose role's permission on a one-token set has `priority`
  // (null: the role's) and the condition `expression`.
  int Operator(const std::string& name, const char* priority, const std::string& expression) {
    // Caller "0" stands for the system, so the empty token is enough for the write. The last
    // argument puts the user into role 2, which the permission below is written for.
    const int id = users.CreateUser("0", "", Named(name), 0, 1, B64("pw-" + name), 2);
    store->Write([&](sm::SmConnection& db) {
      // Fixed ids with OR IGNORE let a second call in the same case reuse the token, the set and
      // its member and not fail on duplicates.
      sm::SmStatement(db, "INSERT OR IGNORE INTO perm_tokens(id, name) VALUES(1, 'urn:x#Pan');").Run();
      sm::SmStatement(db, "INSERT OR IGNORE INTO token_sets(id, name) VALUES(1, 'cams');").Run();
      sm::SmStatement(db, "INSERT OR IGNORE INTO token_set_members(set_id, token_id) VALUES(1, 1);").Run();
      // Inserted anew on each call, and for the role, not the user: operators made earlier gain it
      // too. After one call with null and one with "70", both operators reach 70.
      sm::SmStatement perm(
          db, "INSERT INTO perms(role_id, token_set_id, expression, priority) VALUES(2, 1, ?1, ?2);");
      perm.Bind(1, expression);
      if (priority == nullptr) {
        // A NULL priority makes the permission count with the role's own, which is 50 for role 2.
        perm.BindNull(2);
      } else {
        perm.Bind(2, static_cast<std::int64_t>(std::stoi(priority)));
      }
      perm.Run();
    });
    (void)id;
    // Returns the login id, not the user's database id; LoginUser gives the latter where a case
    // needs it.
    return users.Login(Named(name), 1, B64("pw-" + name), "127.0.0.1");
  }

  // Member order matters: the store opens in the directory, and the user manager takes the store
  // and a clock reading `now`. Each must be built before what uses it, and destruction in reverse
  // closes the store ahead of the directory.
  zttest::TempDir dir{"smusers"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  std::int64_t now = 1000000;
  sm::SmUsers users{store, Options()};
  std::string adminPassword;
  int admin = 0;
};

TEST_F(SmUsersTest, TheFirstAdministratorPasswordIsRandomOwnerOnlyAndNeverStoredInTheClear) {
  struct stat st {};
  ASSERT_EQ(::stat(dir.Path(sm::SmUsers::kInitialPasswordFile).c_str(), &st), 0);
  // The mask drops the file type bits and keeps the nine permission bits; 0600 leaves reading and
  // writing to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600U);
  EXPECT_EQ(adminPassword.size(), 20U);
  // A second start leaves the administrator and the file alone.
  EXPECT_FALSE(users.SeedAdmin(dir.Path(sm::SmUsers::kInitialPasswordFile)));
  // Joins the columns of all password records into one string, so a single search for each form,
  // plain and base64, covers them all.
  const std::string all = Text("SELECT group_concat(salt || hash || cost, '|') FROM passwords;");
  EXPECT_EQ(all.find(adminPassword), std::string::npos);
  EXPECT_EQ(all.find(B64(adminPassword)), std::string::npos);
  // One record per type, each with its own salt.
  EXPECT_EQ(Text("SELECT count(DISTINCT salt) FROM passwords;"), "3");
}

TEST_F(SmUsersTest, OnlyTheRightPasswordOfTheTypeLogsIn) {
  // Creates a record for type 1 alone, which is why the right password offered as type 0 fails
  // below. CreateUser returns the database id that LoginUser must later give back.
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
    // Unknown name, wrong type, shortened password and undecodable data all end in the same result
    // of 0, with no exception.
    EXPECT_EQ(login > 0, c.ok);
    if (c.ok) {
      EXPECT_EQ(users.LoginUser(login), ann);
    }
  }
  // By id as well as by name.
  sm::SmUserRef byId;
  // Turns the administrator's login into its database id, leaving the name empty so that the id
  // alone must find the user.
  byId.dbId = users.LoginUser(admin);
  // Type 2 works here though SetUp logged in with type 1, because seeding stored a record for each
  // of the three types.
  EXPECT_GT(users.Login(byId, 2, B64(adminPassword), "127.0.0.1"), 0);
}

TEST_F(SmUsersTest, LoginsLapseAfterTheIdleTimeAndTheLimitEndsTheOldest) {
  // The idle limit in Options is 3600 seconds, so 3599 is the last second at which the login still
  // lives.
  now += 3599;
  EXPECT_NE(users.LoginUser(admin), 0) << "one second before the idle time ends";
  // By now 7198 seconds have passed since the login but 3599 since its last use, so this passes
  // only if LoginUser renews the login it looks up.
  now += 3599;
  EXPECT_NE(users.LoginUser(admin), 0) << "the use above renewed it";
  // Exactly 3600 idle seconds already count as lapsed.
  now += 3600;
  EXPECT_EQ(users.LoginUser(admin), 0);
  // The administrator would get 100 for this token; a lapsed login gets -1, the answer for no
  // access.
  EXPECT_EQ(users.AccessPriority(admin, "urn:x#Pan"), -1);

  users.CreateUser("0", "", Named("cam"), 2, 1, B64("pw"), 3);
  store->Write([](sm::SmConnection& db) {
    // Sets the limit directly in the store, and the running user manager must heed it at the next
    // login.
    sm::SmStatement(db, "UPDATE users SET max_logins = 2 WHERE name = 'cam';").Run();
  });
  const int first = users.Login(Named("cam"), 1, B64("pw"), "127.0.0.1");
  // Moves the clock between logins so that they open in different seconds and the oldest is beyond
  // doubt.
  ++now;
  const int second = users.Login(Named("cam"), 1, B64("pw"), "127.0.0.1");
  // Looking up the first login also renews it, in the very second the second one opened. That does
  // not save it: it is still the one the third login ends.
  EXPECT_NE(users.LoginUser(first), 0);
  ++now;
  const int third = users.Login(Named("cam"), 1, B64("pw"), "127.0.0.1");
  EXPECT_EQ(users.LoginUser(first), 0);
  EXPECT_NE(users.LoginUser(second), 0);
  EXPECT_NE(users.LoginUser(third), 0);
}

// A login id as a header carries it: ten digits at most, within 31 bits.
TEST(SmLoginIdTest, ALoginIdIsTenDigitsAtMostOfAtMost2147483647) {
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
    // The preset -5 shows whether the parser touches its output: rejected text must leave it as it
    // was, while accepted "0" must overwrite it.
    int login = -5;
    EXPECT_EQ(sm::SmUsers::ParseLoginId(c.text, login), c.ok) << c.text;
    EXPECT_EQ(login, c.ok ? c.login : -5) << c.text;
  }
}

TEST_F(SmUsersTest, AnUnverifiedLogoutEndsOnlyALoginOfItsOwnPeer) {
  EXPECT_FALSE(users.Logout(admin, "127.0.0.2", false));
  EXPECT_NE(users.LoginUser(admin), 0);
  EXPECT_TRUE(users.Logout(admin, "127.0.0.1", false));
  EXPECT_EQ(users.LoginUser(admin), 0);
  const int again = users.Login(Named("admin"), 1, B64(adminPassword), "127.0.0.1");
  EXPECT_TRUE(users.Logout(again, "10.0.0.1", true));
  EXPECT_EQ(users.LoginUser(again), 0);
}

TEST_F(SmUsersTest, AccessIsTheHighestPriorityOfTheRolesPermissions) {
  // No permission row exists at this point, so the 100 comes from the administrators' role itself,
  // whatever the token.
  EXPECT_EQ(users.AccessPriority(admin, "urn:anything"), 100);
  const int plain = Operator("op1", nullptr, "");
  EXPECT_EQ(users.AccessPriority(plain, "urn:x#Pan"), 50) << "no own priority: the role's";
  EXPECT_EQ(users.AccessPriority(plain, "urn:x#Tilt"), -1);
  EXPECT_EQ(users.AccessPriority(plain, "urn:x#Pa"), -1);
  const int raised = Operator("op2", "70", "");
  // Role 2 now holds two permissions on the token, one at the role's 50 and one at 70, and the
  // higher wins.
  EXPECT_EQ(users.AccessPriority(raised, "urn:x#Pan"), 70) << "the highest of both permissions";
  // Without an expression check a condition grants nothing.
  Operator("op3", "90", "<expr/>");
  // The third operator's permission at 90 belongs to the same role, so it would lift this answer
  // to 90 if its condition were ignored.
  EXPECT_EQ(users.AccessPriority(raised, "urn:x#Pan"), 70);
  EXPECT_EQ(users.AccessPriority(0, "urn:x#Pan"), -1);
}

// A multiple check answers each token as a check of its own would, whatever came before it.
TEST_F(SmUsersTest, SeveralTokensInOneCheckAnswerAsEachAlone) {
  const int op = Operator("op1", nullptr, "");
  // Mixes plain names, an empty one, a working filter and one whose open parenthesis cannot
  // compile. The first name returns at the end to show that the broken filter before it does not
  // spoil later answers.
  const std::vector<std::string> tokens{"urn:x#Pan",   "urn:x#Tilt",   "",
                                        "^urn:x#P.n$", "^urn:x#(Pan$", "urn:x#Pan"};
  const struct {
    const char* who;
    int login;
    std::vector<int> priorities;
  } kCases[] = {{"operator", op, {50, -1, -1, 50, -1, 50}},
                {"administrator", admin, {100, 100, 100, 100, 100, 100}},
                {"no login", 0, {-1, -1, -1, -1, -1, -1}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.who);
    // Comparing whole vectors fixes order and length too: one priority per token, repeats
    // included.
    EXPECT_EQ(users.AccessPriorities(c.login, tokens), c.priorities);
    for (std::size_t i = 0; i < tokens.size(); ++i)
      EXPECT_EQ(users.AccessPriority(c.login, tokens[i]), c.priorities[i]) << tokens[i];
  }
  // An empty list yields an empty result and not a single -1.
  EXPECT_TRUE(users.AccessPriorities(op, {}).empty());
}

// The expression check stands in for the program's: it holds when the
// attributes it is handed hold "grant" = "yes", and records them.
class SmUsersConditionTest : public SmUsersTest {
 protected:
  sm::SmUsersOptions Checked() {
    sm::SmUsersOptions options = Options();
    options.expressionHolds = [this](const std::string& expression,
                                     const std::vector<sm::SmAttribute>& seen) {
      // Expressions pile up over the calls, while `handed` is overwritten and so shows just the
      // latest call's attributes.
      expressions.push_back(expression);
      handed = seen;
      // Needs the exact pair of name and value; "grant" with another value does not satisfy it.
      return std::find(seen.begin(), seen.end(), sm::SmAttribute("grant", "yes")) != seen.end();
    };
    return options;
  }
  std::vector<std::string> expressions;
  std::vector<sm::SmAttribute> handed;
};

TEST_F(SmUsersConditionTest, AConditionalPermissionHoldsOnlyWhereItsExpressionHoldsOnTheContextAndTheDevice) {
  // A second user manager over the same store. The login below is opened through `users` yet must
  // hold here, so logins live in the store and not in one manager's memory.
  sm::SmUsers checked{store, Checked()};
  const int op = Operator("op1", "60", "<attrExpr>cond</attrExpr>");
  store->Write([&](sm::SmConnection& db) {
    sm::SmStatement(db, "INSERT INTO devices VALUES('uuid:cam', NULL, 'uuid:cam', 1, 60, 0, 0);").Run();
    sm::SmStatement(db, "INSERT INTO devices VALUES('uuid:other', NULL, 'uuid:other', 1, 60, 0, 0);").Run();
    // Of the two devices only uuid:cam carries the granting attribute, so the answers for the two
    // differ by registry content alone.
    sm::SmStatement(db, "INSERT INTO attributes VALUES('uuid:cam', 'grant', 'yes');").Run();
    sm::SmStatement(db, "INSERT INTO attributes VALUES('uuid:cam', 'SYS_PERM_Location', 'hall');").Run();
  });
  EXPECT_EQ(checked.AccessPriority(op, "urn:x#Pan"), -1) << "no context: the expression does not hold";
  // Exactly one call, since the role has a single permission on this token. The check runs even
  // with an empty context.
  ASSERT_EQ(expressions.size(), 1U);
  EXPECT_EQ(expressions[0], "<attrExpr>cond</attrExpr>") << "the stored form reaches the check";
  EXPECT_EQ(checked.AccessPriority(op, "urn:x#Pan", {{"grant", "yes"}}), 60) << "from the context";
  // The device the context names brings its registry attributes.
  EXPECT_EQ(checked.AccessPriority(op, "urn:x#Pan", {{"SYS_PERM_DeviceUdn", "uuid:cam"}}), 60);
  // Reads what the preceding check was handed: an attribute absent from the context must have come
  // from the device's registry rows.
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
  // Adds up to the limit: 9 characters before the run, 500 in it and 3 after make 512. The
  // bracketed run is a class matching one 'a', so the filter still means "Pan"; with 501 it is one
  // character too long and answers -1.
  const std::string longest = "^urn:x#P[" + std::string(500, 'a') + "]n$";
  ASSERT_EQ(longest.size(), sm::SmUsers::kMaxFilterLength);
  // A text counts as a pattern when it is anchored at both ends. Without anchors "urn:x#P.n" is
  // compared as a literal name and finds nothing, and a pattern that does not compile gives -1 and
  // no exception.
  const struct {
    std::string filter;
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
  users.AccessPriority(op, "^urn:x#Pan$");
  EXPECT_EQ(users.CachedFilters(), cached);
  // Runs one step past the bound, so there are more distinct filters than the cache may hold even
  // without those cached above.
  for (std::size_t i = 0; i <= sm::SmUsers::kMaxCachedFilters; ++i)
    users.AccessPriority(op, "^f" + std::to_string(i) + "$");
  EXPECT_EQ(users.CachedFilters(), sm::SmUsers::kMaxCachedFilters);
  EXPECT_EQ(users.AccessPriority(op, "^urn:x#P.n$"), 50) << "past the cache bound filters still answer";
}

TEST_F(SmUsersTest, TheLastAdministratorAndTheAdministratorsRoleStay) {
  sm::SmUserRef admins;
  admins.dbId = sm::SmUsers::kAdminRole;
  sm::SmUserRef viewers;
  viewers.name = "Viewers";
  // The system itself, caller "0", is refused here, so the rule guards the last administrator and
  // is not a question of the caller's rights.
  EXPECT_EQ(zttest::FaultFrom([&] { users.RemoveRoleMember("0", "", admins, Named("admin")); }).code, -3);
  EXPECT_EQ(users.AccessPriority(admin, "urn:x#Pan"), 100);
  EXPECT_EQ(zttest::FaultFrom([&] { users.DeleteRole("0", "", admins); }).code, -3);

  users.CreateUser("0", "", Named("second"), 0, 1, B64("pw"), 3);
  const int op = Operator("op1", nullptr, "");
  // An operator may not add itself to the administrators; the fault leaves the membership
  // unchanged.
  EXPECT_EQ(
      zttest::FaultFrom([&] { users.AddRoleMember(std::to_string(op), "t", admins, Named("op1")); }).code,
      -3);
  // The second administrator must join before the first is removed, or the next call would meet
  // the refusal for the last one.
  users.AddRoleMember(std::to_string(admin), "t", admins, Named("second"));
  users.RemoveRoleMember(std::to_string(admin), "t", admins, Named("admin"));
  // The login itself was not ended, but its rights follow the membership at once: 100 before, -1
  // now.
  EXPECT_EQ(users.AccessPriority(admin, "urn:x#Pan"), -1);
  EXPECT_EQ(zttest::FaultFrom([&] { users.RemoveRoleMember("0", "", admins, Named("second")); }).code, -3);

  EXPECT_TRUE(users.DeleteRole("0", "", viewers));
  // Deleting a role that is already gone is no fault; it returns false.
  EXPECT_FALSE(users.DeleteRole("0", "", viewers));
  // "second" was created in role 3, so there was a membership row that the deletion had to take
  // along.
  EXPECT_EQ(Text("SELECT count(*) FROM role_users WHERE role_id = 3;"), "0");
}

TEST_F(SmUsersTest, AUserChangesOnlyItsOwnPasswordAndOnlyWithTheCurrentOne) {
  const int op = Operator("op1", nullptr, "");
  Operator("op2", nullptr, "");
  const std::string me = std::to_string(op);
  // The code 999 is what FaultFrom reports when nothing was thrown. Rows run in order against one
  // store, so the refusals come before the row that changes the password they rely on.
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
    // An empty caller is no login and is refused even with the right current password, while an
    // administrator needs no current password at all.
    EXPECT_EQ(zttest::FaultFrom([&] {
                users.ChangePassword(c.caller, "t", Named(c.user), 1, c.current, 1, B64("n"));
              }).code,
              c.code);
  }
  // Both accepted rows set the same new password, so it must work for both users and the old one
  // must not.
  EXPECT_GT(users.Login(Named("op1"), 1, B64("n"), "127.0.0.1"), 0);
  EXPECT_GT(users.Login(Named("op2"), 1, B64("n"), "127.0.0.1"), 0);
  EXPECT_EQ(users.Login(Named("op1"), 1, B64("pw-op1"), "127.0.0.1"), 0);
}

TEST_F(SmUsersTest, AUserDeletesOnlyItsOwnPasswordAndOnlyWithTheCurrentOne) {
  const int op = Operator("op1", nullptr, "");
  Operator("op2", nullptr, "");
  const std::string me = std::to_string(op);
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
    // Tries the original password after each row: a refused deletion must leave it working, an
    // accepted one must leave nothing to log in with. The rows that delete come last for each
    // user.
    EXPECT_EQ(users.Login(Named(c.user), 1, B64(std::string("pw-") + c.user), "127.0.0.1") == 0, c.gone);
  }
}

TEST_F(SmUsersTest, ALoginByDatabaseIdNeedsTheSystemAnAdministratorOrTheToken) {
  const int op = Operator("op1", nullptr, "");
  const int user = users.LoginUser(op);
  ASSERT_GT(user, 0);
  // Three outcomes are told apart: a caller without the right meets a fault, while a permitted
  // caller naming an unknown id or 0 gets login 0 and no fault.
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
    // Stays 0 when the call throws, so the check on `opened` holds for the refused rows too.
    int login = 0;
    EXPECT_EQ(zttest::FaultFrom([&] { login = users.LoginById(c.caller, "t", c.dbId, "127.0.0.2"); }).code,
              c.code);
    EXPECT_EQ(login > 0, c.opened);
    if (c.opened) {
      EXPECT_EQ(users.LoginUser(login), user);
      // The new login is bound to the peer given here, not to that of the caller's own login.
      EXPECT_EQ(users.LoginPeer(login), "127.0.0.2");
    }
  }
}

TEST_F(SmUsersTest, WritesNeedTheSystemAnAdministratorOrTheToken) {
  const int op = Operator("op1", nullptr, "");
  // Builds the token from a service type and an action name, the right this write asks of a caller
  // that is neither the system nor an administrator.
  const std::string token =
      sm::SmUsers::WriteToken("urn:schemas-varno-com:service:UserAndRole:1", "UserCreate");
  const auto fault =
      zttest::FaultFrom([&] { users.CreateUser(std::to_string(op), token, Named("x"), 0, 1, B64("p"), 3); });
  EXPECT_EQ(fault.code, -3);
  EXPECT_EQ(Text("SELECT count(*) FROM users WHERE name = 'x';"), "0");
  const std::string before = Text("SELECT value FROM sys_config WHERE name = 'SYS_CFG_PermSeq';");
  EXPECT_GT(users.CreateUser(std::to_string(admin), token, Named("x"), 0, 1, B64("p"), 3), 0);
  // An accepted write raises the sequence by exactly one. The starting value is read just before
  // it, so the refused attempt has no part in the difference.
  EXPECT_EQ(std::stoi(Text("SELECT value FROM sys_config WHERE name = 'SYS_CFG_PermSeq';")),
            std::stoi(before) + 1);
  // A caller must be a whole login id: a sign in front or a letter behind spoils a good one.
  // "12345" is well formed but belongs to no live login.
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

// The slowing of failed logins, on its own (a clock of the test's) and in the user manager.
class SmLoginThrottleTest : public SmUsersTest {
 protected:
  static sm::SmLoginThrottleOptions Limits(int pair, int peer, int user, int firstMs, int maxMs) {
    sm::SmLoginThrottleOptions limits;
    // Each bound is the failure count from which the next attempt is delayed: with 3, two failures
    // cost nothing and after the third the wait is firstDelayMs.
    limits.pairFailures = pair;
    limits.peerFailures = peer;
    limits.userFailures = user;
    limits.firstDelayMs = firstMs;
    limits.maxDelayMs = maxMs;
    limits.quietSeconds = kQuiet;
    return limits;
  }
  std::unique_ptr<sm::SmLoginThrottle> Throttle(const sm::SmLoginThrottleOptions& limits) {
    // Uses the fixture's clock, so a case can let counts grow old by moving `now` and without
    // waiting.
    return std::make_unique<sm::SmLoginThrottle>(limits, [this] { return now; });
  }
  // Records one failed attempt as a pair of Begin and End, without waiting out the delay Begin
  // reports. It returns nothing because ASSERT needs a void function, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  static void Fail(sm::SmLoginThrottle& throttle, const std::string& user, const std::string& peer) {
    const sm::SmLoginThrottle::Attempt attempt = throttle.Begin(user, peer);
    ASSERT_FALSE(attempt.refused) << user << " from " << peer;
    throttle.End(attempt, false);
  }
  // A user manager over the fixture's store with these limits.
  std::unique_ptr<sm::SmUsers> Guarded(const sm::SmLoginThrottleOptions& limits) {
    // Shares the store, so users created through the fixture can log in here, but takes its limits
    // from the caller and not from Options.
    sm::SmUsersOptions options = Options();
    options.throttle = limits;
    return std::make_unique<sm::SmUsers>(store, options);
  }
  // How long a login took, and its login id in `login`.
  static long long Timed(const std::function<int()>& attempt, int* login = nullptr) {
    // Real time, unlike `now`: the delays of a login are actually waited out, so moving the test
    // clock cannot shorten them.
    const auto start = std::chrono::steady_clock::now();
    const int id = attempt();
    if (login != nullptr) *login = id;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
  }

  static constexpr int kQuiet = 600;
  // Room for a loaded machine above a wait; below the next step of the back-off.
  static constexpr long long kSlackMs = 400;
};

TEST_F(SmLoginThrottleTest, EachCountDelaysFromItsOwnBoundAndTheUsersOnlyAPairThatFailed) {
  // With a bound of 1 and a first delay of 250, failures one to three give 250, 500 and 1000, and
  // 40 failures still give 1000. A ceiling of 100 does not shorten the first delay: it stays at
  // 250.
  const struct {
    const char* what;
    sm::SmLoginThrottleOptions limits;
    std::vector<std::pair<std::string, std::string>> failures;
    std::string user, peer;
    int delay;
  } kCases[] = {
      {"pair at its bound", Limits(3, 100, 100, 250, 1000), {{"u", "p"}, {"u", "p"}}, "u", "p", 0},
      {"pair past it", Limits(3, 100, 100, 250, 1000), {{"u", "p"}, {"u", "p"}, {"u", "p"}}, "u", "p", 250},
      {"another pair of the peer",
       Limits(3, 100, 100, 250, 1000),
       {{"u", "p"}, {"u", "p"}, {"u", "p"}},
       "v",
       "p",
       0},
      {"peer at its bound", Limits(100, 3, 100, 250, 1000), {{"a", "p"}, {"b", "p"}}, "c", "p", 0},
      {"peer past it", Limits(100, 3, 100, 250, 1000), {{"a", "p"}, {"b", "p"}, {"c", "p"}}, "d", "p", 250},
      {"user at its bound", Limits(100, 100, 3, 250, 1000), {{"u", "p1"}, {"u", "p2"}}, "u", "p1", 0},
      {"user past it",
       Limits(100, 100, 3, 250, 1000),
       {{"u", "p1"}, {"u", "p2"}, {"u", "p3"}},
       "u",
       "p1",
       250},
      {"user past it, a clean pair",
       Limits(100, 100, 3, 250, 1000),
       {{"u", "p1"}, {"u", "p2"}, {"u", "p3"}},
       "u",
       "p9",
       0},
      {"names apart", Limits(3, 100, 100, 250, 1000), {{"u", "p"}, {"u", "p"}, {"u", "p"}}, "U", "p", 0},
      {"doubling", Limits(1, 100, 100, 250, 1000), {{"u", "p"}, {"u", "p"}}, "u", "p", 500},
      {"to the ceiling",
       Limits(1, 100, 100, 250, 1000),
       {{"u", "p"}, {"u", "p"}, {"u", "p"}},
       "u",
       "p",
       1000},
      {"not beyond", Limits(1, 100, 100, 250, 1000),
       std::vector<std::pair<std::string, std::string>>(40, {"u", "p"}), "u", "p", 1000},
      {"no free failures", Limits(0, 100, 100, 250, 1000), {}, "u", "p", 250},
      {"a ceiling below the first delay", Limits(1, 100, 100, 250, 100), {{"u", "p"}}, "u", "p", 250},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh throttle per row, so no counts carry over although names and peers repeat.
    const auto throttle = Throttle(c.limits);
    // Failures past a bound are tried one after the other, never side by side.
    for (const auto& failure : c.failures)
      ASSERT_NO_FATAL_FAILURE(Fail(*throttle, failure.first, failure.second));
    // Asking for the delay begins no attempt and counts nothing, so it can be repeated freely.
    EXPECT_EQ(throttle->DelayFor(c.user, c.peer), c.delay);
  }
}

TEST_F(SmLoginThrottleTest, ADelayedAttemptBesideAnotherOfItsPeerIsRefusedUntriedAndCounted) {
  const auto throttle = Throttle(Limits(1, 100, 100, 250, 4000));
  ASSERT_NO_FATAL_FAILURE(Fail(*throttle, "admin", "p"));
  // Not ended until near the close of this block, so it counts as under way during the attempts
  // that follow.
  const sm::SmLoginThrottle::Attempt waiting = throttle->Begin("admin", "p");
  EXPECT_FALSE(waiting.refused);
  EXPECT_EQ(waiting.delayMs, 250);
  // The same pair, and another name of the same peer once the peer's own
  // count delays too: refused at once, while the first is under way.
  const sm::SmLoginThrottle::Attempt beside = throttle->Begin("admin", "p");
  EXPECT_TRUE(beside.refused);
  EXPECT_EQ(beside.delayMs, 0);
  // Not delayed, so tried: another name of the peer, and the name from another peer.
  const sm::SmLoginThrottle::Attempt other = throttle->Begin("ann", "p");
  EXPECT_FALSE(other.refused);
  EXPECT_EQ(other.delayMs, 0);
  const sm::SmLoginThrottle::Attempt elsewhere = throttle->Begin("admin", "q");
  EXPECT_FALSE(elsewhere.refused);
  EXPECT_EQ(elsewhere.delayMs, 0);
  // These successes belong to other pairs and must not clear the count of "admin" from "p".
  throttle->End(other, true);
  throttle->End(elsewhere, true);
  throttle->End(beside, false);  // already counted
  throttle->End(waiting, false);
  // One failure before, the refused one and the waiting one.
  EXPECT_EQ(throttle->DelayFor("admin", "p"), 1000);

  // A peer delayed by its own count is refused beside itself under any name.
  const auto byPeer = Throttle(Limits(100, 1, 100, 250, 4000));
  ASSERT_NO_FATAL_FAILURE(Fail(*byPeer, "a", "p"));
  const sm::SmLoginThrottle::Attempt first = byPeer->Begin("b", "p");
  EXPECT_FALSE(first.refused);
  EXPECT_TRUE(byPeer->Begin("c", "p").refused);
  // Ends the attempt that was under way; the refused one needs no End for its count.
  byPeer->End(first, false);
}

TEST_F(SmLoginThrottleTest, SuccessClearsOnlyThePairAndQuietForgetsEachCount) {
  // One failure delays a pair and two delay a peer, so the effects of the two counts can be told
  // apart below.
  const auto throttle = Throttle(Limits(1, 2, 100, 250, 4000));
  ASSERT_NO_FATAL_FAILURE(Fail(*throttle, "ann", "p"));
  ASSERT_NO_FATAL_FAILURE(Fail(*throttle, "bob", "p"));
  // Both the pair's count and the peer's ask for 250 here; the result is the larger of the two,
  // not their sum of 500.
  EXPECT_EQ(throttle->DelayFor("ann", "p"), 250);
  const sm::SmLoginThrottle::Attempt right = throttle->Begin("ann", "p");
  ASSERT_FALSE(right.refused);
  throttle->End(right, true);
  // The pair starts afresh; the peer's two failures still count.
  EXPECT_EQ(throttle->DelayFor("carl", "p"), 250);
  EXPECT_EQ(throttle->DelayFor("ann", "q"), 0);

  // Forgotten after the quiet span since the last failure, not before.
  now += kQuiet - 1;
  EXPECT_EQ(throttle->DelayFor("carl", "p"), 250);
  // A further failure one second before the span ends restarts it for this pair and for the peer.
  // The pair now has two failures, hence 500 after another 599 seconds.
  ASSERT_NO_FATAL_FAILURE(Fail(*throttle, "bob", "p"));
  now += kQuiet - 1;
  EXPECT_EQ(throttle->DelayFor("bob", "p"), 500);
  now += 1;
  EXPECT_EQ(throttle->DelayFor("bob", "p"), 0);
  EXPECT_EQ(throttle->DelayFor("carl", "p"), 0);
  // The next failure starts its counts afresh.
  ASSERT_NO_FATAL_FAILURE(Fail(*throttle, "bob", "p"));
  // One failure since the counts were forgotten gives the first delay again; a surviving count of
  // two would have made it 1000.
  EXPECT_EQ(throttle->DelayFor("bob", "p"), 250);
}

TEST_F(SmLoginThrottleTest, KeepsABoundedNumberOfCountsDroppingTheQuietestFirst) {
  sm::SmLoginThrottleOptions limits = Limits(1, 100, 100, 250, 4000);
  // The bound applies to each kind of count on its own: pairs, peers and names.
  limits.maxTracked = 2;
  const auto throttle = Throttle(limits);
  ASSERT_NO_FATAL_FAILURE(Fail(*throttle, "u", "p1"));
  // Sets the failures a second apart, so that "p1" is clearly the quietest when room is needed.
  ++now;
  ASSERT_NO_FATAL_FAILURE(Fail(*throttle, "u", "p2"));
  // Two pairs, two peers, one name: all kept at the bound.
  EXPECT_EQ(throttle->Tracked(), 5U);
  EXPECT_EQ(throttle->DelayFor("u", "p1"), 250);
  ++now;
  ASSERT_NO_FATAL_FAILURE(Fail(*throttle, "u", "p3"));
  EXPECT_EQ(throttle->Tracked(), 5U);
  // The third peer pushed out the oldest pair and the oldest peer, so the total stays at five and
  // "p1" starts from nothing, while the two later pairs keep their delay.
  EXPECT_EQ(throttle->DelayFor("u", "p1"), 0);
  EXPECT_EQ(throttle->DelayFor("u", "p2"), 250);
  EXPECT_EQ(throttle->DelayFor("u", "p3"), 250);
}

TEST_F(SmLoginThrottleTest, FailuresAreLoggedOncePerBurstWithTheNameShownSafely) {
  zttest::LogCapture log;
  // Counts the log lines that contain the given text, so a message told twice shows up as 2.
  const auto lines = [&](const std::string& part) {
    const auto all = log.Lines();
    return std::count_if(all.begin(), all.end(), [&](const zttest::LogCapture::Line& line) {
      return line.second.find(part) != std::string::npos;
    });
  };
  // Zero delays keep all attempts going through. The pair's line is due at the second failure, the
  // peer's at the third and the user's at the fourth; the fifth and sixth add none.
  const auto throttle = Throttle(Limits(2, 3, 4, 0, 0));
  for (int i = 0; i < 6; ++i) ASSERT_NO_FATAL_FAILURE(Fail(*throttle, "admin", "10.1.1.1"));
  ASSERT_NO_FATAL_FAILURE(Fail(*throttle, "admin", "10.1.1.2"));
  EXPECT_EQ(lines("2 failed logins as \"admin\" from 10.1.1.1;"), 1);
  EXPECT_EQ(lines("3 failed logins from 10.1.1.1, the last as \"admin\";"), 1);
  EXPECT_EQ(lines("4 failed logins as \"admin\", the last from 10.1.1.1;"), 1);
  // The failure from the second address is the user's seventh but the first for its own pair and
  // peer, so it adds no line.
  EXPECT_EQ(log.Lines().size(), 3U);
  // After a quiet spell a new burst is told again.
  now += kQuiet;
  // The counts were forgotten, so two failures reach the pair's bound once more and its line
  // appears a second time.
  for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(Fail(*throttle, "admin", "10.1.1.1"));
  EXPECT_EQ(lines("2 failed logins as \"admin\" from 10.1.1.1;"), 2);

  // Quotes and backslashes gain a backslash, and each control or non-ASCII byte becomes one
  // question mark, so the two-byte character gives two. A line break in a name thus cannot start a
  // line of its own. Names beyond 64 bytes are cut and marked with dots.
  const struct {
    std::string name;
    std::string shown;
  } kNames[] = {
      {"a\"b\\c", "a\\\"b\\\\c"},
      {"x\ny\x01\xc3\xa9", "x?y???"},
      {std::string(64, 'n'), std::string(64, 'n')},
      {std::string(65, 'n'), std::string(64, 'n') + "..."},
  };
  for (const auto& c : kNames) {
    SCOPED_TRACE(c.shown);
    // A bound of 1 brings the pair's line at the first failure.
    const auto one = Throttle(Limits(1, 100, 100, 0, 0));
    ASSERT_NO_FATAL_FAILURE(Fail(*one, c.name, "10.2.2.2"));
    EXPECT_EQ(lines("1 failed logins as \"" + c.shown + "\" from 10.2.2.2;"), 1);
  }
}

TEST_F(SmLoginThrottleTest, ABurstFromOnePeerWaitsUpToTheCeilingWhileAnotherAddressLogsInAtOnce) {
  ASSERT_GT(users.CreateUser("0", "", Named("ann"), 0, 1, B64("Sesame-42"), 2), 0);
  const auto guarded = Guarded(Limits(3, 100, 100, 250, 1000));
  const auto wrong = [&] { return guarded->Login(Named("ann"), 1, B64("guess"), "127.0.0.9"); };
  // Three free failures, then the wait doubles to the ceiling of 1 s.
  const long long kWaits[] = {0, 0, 0, 250, 500, 1000, 1000};
  for (std::size_t i = 0; i < sizeof kWaits / sizeof kWaits[0]; ++i) {
    SCOPED_TRACE(i + 1);
    // The preset -1 proves that the refusal really returned 0.
    int login = -1;
    const long long took = Timed(wrong, &login);
    EXPECT_EQ(login, 0);
    EXPECT_GE(took, kWaits[i]);
    // An attempt that should not wait must stay under 250 ms, the shortest delay, so an early
    // slowing would show.
    EXPECT_LT(took, kWaits[i] == 0 ? 250 : kWaits[i] + kSlackMs);
  }
  // The right password from another address is answered at once, while
  // the guessing peer's next attempt waits beside it.
  auto guess = std::async(std::launch::async, [&] { return Timed(wrong); });
  int login = 0;
  // The name's own bound is 100, so seven or eight failures do not touch an address that has not
  // failed.
  EXPECT_LT(Timed([&] { return guarded->Login(Named("ann"), 1, B64("Sesame-42"), "127.0.0.10"); }, &login),
            250);
  EXPECT_GT(login, 0);
  // Collecting the guess first matters for the next step too: while it is under way, another
  // delayed attempt from the same peer would be refused without its password being tried.
  EXPECT_GE(guess.get(), 1000);
  // The right password from the guessing peer waits as long, then logs in.
  EXPECT_GE(Timed([&] { return guarded->Login(Named("ann"), 1, B64("Sesame-42"), "127.0.0.9"); }, &login),
            1000);
  EXPECT_GT(login, 0);
}

TEST_F(SmLoginThrottleTest, DelayedAnswersWaitSideBySideHoldingNoLock) {
  ASSERT_GT(users.CreateUser("0", "", Named("ann"), 0, 1, B64("Sesame-42"), 2), 0);
  const auto guarded = Guarded(Limits(1, 100, 100, 1000, 1000));
  const auto wrongFrom = [&](const char* peer) {
    // The peer pointer is copied into the returned function, which may run on another thread; the
    // arguments are literals, so it stays valid.
    return [&guarded, peer] { return guarded->Login(Named("ann"), 1, B64("guess"), peer); };
  };
  // The first failure of each address is free and brings its pair to the bound of 1, so the next
  // attempt of each waits a full second.
  EXPECT_LT(Timed(wrongFrom("127.0.0.11")), 250);
  EXPECT_LT(Timed(wrongFrom("127.0.0.12")), 250);
  const auto start = std::chrono::steady_clock::now();
  auto first = std::async(std::launch::async, [&] { return Timed(wrongFrom("127.0.0.11")); });
  auto second = std::async(std::launch::async, [&] { return Timed(wrongFrom("127.0.0.12")); });
  EXPECT_GE(first.get(), 1000);
  EXPECT_GE(second.get(), 1000);
  // Two waits of 1000 ms one after the other would take at least 2000; staying under 1400 shows
  // that they overlapped. Both results are collected before the time is read.
  EXPECT_LT(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(),
      1000 + kSlackMs);
}

}  // namespace
