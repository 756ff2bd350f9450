// UsersRoadTest.cpp: login, users, roles, rights and the engine's checks through the plug-in
// "DMAbstract" as the factory hands it out, against a system manager program of the test's own on
// loopback.
#include "ControlPtPlugin.h"
#include "DMUserAndRole.h"
#include "GuiTesting/GuiTestHost.h"
#include "SystemManagerProcess.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/DmdAttr.h"
#include "System/DmdPerm.h"
#include "System/Factory.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using GuiTestHost::WaitFor;

// The fixtures deliver std::string while the plug-in takes QString; the text is converted as
// UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

const QString kAdmin = QStringLiteral("admin");
// Goes with each password handed to the plug-in, as the kind of the text that follows it.
constexpr int kTextPassword = 1;
// A role that exists without the tests creating it. Its members are no administrators; those are
// the members of role 1.
constexpr int kOperatorsRole = 2;

// Each case gets a system manager process, a directory and a freshly loaded plug-in of its own.
// Calls go through m_dm or through CDataStore, and the login id kept in the data store's
// preferences decides for whom they act. The cases therefore switch users by storing another login
// id.
class UsersRoadTest : public ::testing::Test {
 protected:
  // The order matters: the process must run before its password and network settings can be read,
  // and the environment must be set before the plug-in starts its threads. A failed assertion ends
  // the set-up here, but TearDown still runs.
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(m_sm.Start(90)) << m_sm.Error();
    // Takes the first line only, without its line end, which would otherwise become part of the
    // password.
    std::getline(std::ifstream(m_sm.Dir("Private/initial-admin-password")), m_password);
    ASSERT_FALSE(m_password.empty());
    // The library map is read once, here; the control point makes its directories in the case's own.
    ASSERT_EQ(ZentorrLoader::LoadLibMap(1), 1);
    // Kept before the directory changes. TearDown takes an empty value as a sign that the set-up
    // never got this far.
    m_previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Q(m_dir.Path())));
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_DM_CATALOGUE)));
    // NOLINTBEGIN(concurrency-mt-unsafe): before the control point's threads
    ::setenv("VARNO_SM_NET_CONFIG", m_sm.NetConfig().c_str(), 1);
    ::setenv("VARNO_UPNP_NET_CONFIG", "127.0.0.1", 1);
    // NOLINTEND(concurrency-mt-unsafe)
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMONLY);
    // The plug-in as the console and the engine reach it: its discovery records the system manager.
    m_dm = static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->GetPlugin("DMAbstract"));
    ASSERT_NE(m_dm, nullptr);
    m_dm->StartRegistration();
    // Discovery runs in the background, so the set-up waits until the system manager's UDN is
    // recorded; the cases could not reach it earlier.
    ASSERT_TRUE(WaitFor([&] { return !m_dm->GetDmUDN().isEmpty(); }, 60))
        << "the system manager was not heard";
    ASSERT_TRUE(m_dm->DMIsAvailable());
  }
  // Runs after a failed or skipped set-up too, hence the checks for null and for an empty path. It
  // takes things down from the user inwards: the login, the plug-ins, the libraries and last the
  // process they talk to.
  void TearDown() override {
    // Comes first, while the plug-in and the system manager are both still there to take the
    // logout.
    CDataStore::Instance()->Logout();
    if (m_dm != nullptr) {
      // The plug-in is stopped before the control point, and both before their release, so that
      // nothing is running when the libraries are unloaded.
      m_dm->Stop();
      m_dm->ResetAgents();
      IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
      if (cp != nullptr) {
        AsControlPoint(cp)->Stop();
        cp->Release(-1);
      }
      // The plug-in's events are delivered while its library is still loaded.
      GuiTestHost::RunPostedEvents();
      m_dm->Release(-1);
    }
    CFactory::Instance()->UnloadAll();
    // A second round, for events posted while the plug-ins were released and unloaded.
    GuiTestHost::RunPostedEvents();
    // The data store is shared by the whole test program, so the mode set in SetUp must not reach
    // the next test.
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
    if (!m_previous.isEmpty()) QDir::setCurrent(m_previous);
    m_sm.Stop();
  }
  // The operator's login as the engine keeps it.
  void Act(const QString& loginId) { CDataStore::Instance()->GetPreferences()->SetUserID(loginId); }
  // Logs in through the plug-in and then stores the login id, because LogonUser on m_dm only hands
  // the id back. A failed login is reported but does not end the case; the id is then null.
  QString LoginAdmin() {
    QString id;
    EXPECT_TRUE(m_dm->LogonUser(kAdmin, kTextPassword, Q(m_password), &id));
    Act(id);
    return id;
  }

  smtest::SystemManagerProcess m_sm;
  // The current directory of the process during a case. TearDown leaves it before this member is
  // destroyed.
  zttest::TempDir m_dir{"dmusers"};
  QString m_previous;
  std::string m_password;
  // Stays null when the set-up ends early; TearDown then skips everything that needs the plug-in.
  IZtDeviceManagerSeam* m_dm = nullptr;
};

// Two kinds of id are in play: a login id, given as text and new for each login, and the user's
// database id, which stays the same. The case follows both through login, re-login, login by
// database id and logout.
TEST_F(UsersRoadTest, OnlyTheRightPasswordLogsInAndTheLoginNamesItsUser) {
  // One marker for both refusals below, a wrong password and an unknown name: neither may write to
  // it.
  QString id = QStringLiteral("untouched");
  EXPECT_FALSE(m_dm->LogonUser(kAdmin, kTextPassword, QStringLiteral("wrong"), &id));
  EXPECT_FALSE(m_dm->LogonUser(QStringLiteral("nobody"), kTextPassword, Q(m_password), &id));
  EXPECT_EQ(id, QStringLiteral("untouched"));
  id = LoginAdmin();
  // toInt gives 0 for text that is no number, so the flag is checked too: a login id must be a
  // positive decimal number.
  bool number = false;
  EXPECT_GT(id.toInt(&number), 0);
  EXPECT_TRUE(number) << id.toStdString();
  const int adminDbId = m_dm->GetUserDbID();
  EXPECT_GT(adminDbId, 0);
  int resolved = 0;
  // Leads from the login id back to the user. The result must agree with what the plug-in itself
  // holds as the current user.
  EXPECT_TRUE(m_dm->GetUserIdFromLoginId(id, &resolved));
  EXPECT_EQ(resolved, adminDbId);
  EXPECT_TRUE(m_dm->UserIsAdmin(adminDbId));

  // A re-login gives a new login id of the same user, stored as the operator's.
  EXPECT_TRUE(m_dm->ReLoginUser());
  const QString again = CDataStore::Instance()->GetPreferences()->GetUserID();
  EXPECT_NE(again, id);
  EXPECT_TRUE(m_dm->GetUserIdFromLoginId(again, &resolved));
  EXPECT_EQ(resolved, adminDbId);

  // No user below database id 1: nothing is sent, nothing changes.
  for (int none : {0, -1}) {
    QString kept = QStringLiteral("kept");
    EXPECT_FALSE(m_dm->LoginUserByDbId(none, &kept)) << none;
    EXPECT_EQ(kept, QStringLiteral("kept"));
  }
  QString byId;
  // Needs no password, only a database id of at least 1. It hands out a further login id for the
  // same user.
  EXPECT_TRUE(m_dm->LoginUserByDbId(adminDbId, &byId));
  EXPECT_GT(byId.toInt(), 0);
  EXPECT_EQ(m_dm->GetUserDbID(), adminDbId);

  // Ends the login that the preferences hold, not the one just obtained by database id. The
  // current user is then gone, shown by the database id 0.
  EXPECT_TRUE(m_dm->LogoutUser(again));
  EXPECT_EQ(m_dm->GetUserDbID(), 0);
  EXPECT_FALSE(m_dm->ReLoginUser()) << "nobody to log in again";
  // Neither the logout nor the failed re-login clears the stored id, so a stored login id does not
  // prove that the login still exists.
  EXPECT_EQ(CDataStore::Instance()->GetPreferences()->GetUserID(), again);
  EXPECT_FALSE(m_dm->GetUserIdFromLoginId(again, &resolved)) << "the login ended";

  // A system manager that does not answer: no login, and nothing to fall back on.
  m_dm->ResetAgents();
  // A UDN that no device in this test has. The agents are reset first, so that none bound to the
  // real system manager can answer in its place.
  m_dm->SetDmUDN(QStringLiteral("uuid:00000000-0000-0000-0000-00000000dead"));
  id = QStringLiteral("untouched");
  // The password is the right one, so the refusal comes only from the missing system manager.
  EXPECT_FALSE(m_dm->LogonUser(kAdmin, kTextPassword, Q(m_password), &id));
  EXPECT_EQ(id, QStringLiteral("untouched"));
}

// The administrator creates a role and forty users, then takes the first of them through roles, a
// new name, attributes and a password before role and user are deleted. Changes are mostly checked
// by listing again and not by the return value alone.
TEST_F(UsersRoadTest, UsersRolesAndAttributesAreListedCreatedChangedAndDeleted) {
  LoginAdmin();
  const int adminDbId = m_dm->GetUserDbID();

  int roleId = 0;
  ASSERT_TRUE(m_dm->CreateRole(QStringLiteral("Night shift"), 30, &roleId));
  ASSERT_GT(roleId, 0);
  // The new name holds a character outside ASCII, which must come back unchanged from the listing
  // below.
  EXPECT_TRUE(m_dm->ModifyRole(roleId, QString::fromUtf8("Nachtschicht \xc3\xa4"), 40));
  // The three lists belong together by position: the same index names the same role. Each starts
  // with one entry, to show that the call appends and does not clear.
  QList<int> roleIds{-5};
  QStringList roleNames{QStringLiteral("before")};
  QList<int> priorities{-5};
  ASSERT_TRUE(m_dm->GetRoles(&roleIds, &roleNames, &priorities));
  ASSERT_EQ(roleIds.size(), roleNames.size());
  ASSERT_EQ(roleIds.size(), priorities.size());
  EXPECT_EQ(roleIds.first(), -5) << "appended after what the lists held";
  const int at = static_cast<int>(roleIds.indexOf(roleId));
  // indexOf gives -1 for a missing id, and at() must not be called with that.
  ASSERT_GE(at, 0);
  EXPECT_EQ(roleNames.at(at), QString::fromUtf8("Nachtschicht \xc3\xa4"));
  EXPECT_EQ(priorities.at(at), 40);

  // Many users: the listing goes page by page and names each once.
  QList<int> made;
  for (int i = 0; i < 40; ++i) {
    int userId = 0;
    ASSERT_TRUE(m_dm->CreateUser(QStringLiteral("operator-%1").arg(i), kTextPassword,
                                 QStringLiteral("pw-%1").arg(i), kOperatorsRole, &userId));
    ASSERT_GT(userId, 0);
    made.append(userId);
  }
  QMap<int, QString> users;
  ASSERT_TRUE(m_dm->GetUsers(&users));
  // value() gives an empty string for a missing key, so a user left out of the listing fails the
  // comparison.
  EXPECT_EQ(users.value(adminDbId), kAdmin);
  for (int i = 0; i < made.size(); ++i) EXPECT_EQ(users.value(made[i]), QStringLiteral("operator-%1").arg(i));

  const int op = made.first();
  EXPECT_FALSE(m_dm->UserIsAdmin(op)) << "an operator is no administrator";
  EXPECT_TRUE(m_dm->UserIsAdmin(adminDbId));
  m_dm->RoleUserAdd(roleId, op);
  QMap<int, QString> members;
  ASSERT_TRUE(m_dm->GetRoleUsers(roleId, &members));
  // Compares the whole map: the new role has this one member and no other.
  EXPECT_EQ(members, (QMap<int, QString>{{op, QStringLiteral("operator-0")}}));
  QMap<int, QString> roles;
  ASSERT_TRUE(m_dm->GetUserRoles(op, &roles));
  EXPECT_TRUE(roles.contains(roleId));
  // The role given at creation stays; adding another role does not replace it.
  EXPECT_TRUE(roles.contains(kOperatorsRole));
  EXPECT_TRUE(m_dm->RoleUserAdd(1, op));
  EXPECT_TRUE(m_dm->UserIsAdmin(op)) << "a member of role 1 is an administrator";
  // The right goes with the membership: the next check already sees an ordinary user again,
  // without a new login.
  EXPECT_TRUE(m_dm->RoleUserDelete(1, op));
  EXPECT_FALSE(m_dm->UserIsAdmin(op));

  // Changes the name only. The database id stays, so the user is found again under the same key.
  EXPECT_TRUE(m_dm->ModifyUser(op, QStringLiteral("renamed")));
  users.clear();
  ASSERT_TRUE(m_dm->GetUsers(&users));
  EXPECT_EQ(users.value(op), QStringLiteral("renamed"));

  // Attributes, new and replaced.
  EXPECT_TRUE(m_dm->SetUserAttributeValue(QStringLiteral("renamed"), QStringLiteral("language"),
                                          QStringLiteral("fr")));
  // Set by name as "fr" above and by id as "de" here, then read by name: both ways lead to the
  // same attribute, and the last value counts.
  EXPECT_TRUE(m_dm->SetUserAttributeValue(op, QStringLiteral("language"), QStringLiteral("de")));
  QString value;
  EXPECT_TRUE(m_dm->GetUserAttributeValue(QStringLiteral("renamed"), QStringLiteral("language"), &value));
  EXPECT_EQ(value, QStringLiteral("de"));
  value = QStringLiteral("kept");
  EXPECT_FALSE(m_dm->GetUserAttributeValue(QStringLiteral("renamed"), QStringLiteral("absent"), &value));
  ZtStringMap attributes;
  EXPECT_TRUE(m_dm->GetUserAttributes(QStringLiteral("renamed"), &attributes));
  EXPECT_EQ(attributes.value(QStringLiteral("language")), QStringLiteral("de"));
  EXPECT_TRUE(m_dm->SetRoleAttributeValue(roleId, QStringLiteral("colour"), QStringLiteral("blue")));
  std::string roleValue;
  // The role's value comes back as std::string, where the user's comes as QString.
  EXPECT_TRUE(m_dm->GetRoleAttributeValue(roleId, QStringLiteral("colour"), &roleValue));
  EXPECT_EQ(roleValue, "blue");
  ZtStringMap roleAttributes;
  EXPECT_TRUE(m_dm->GetRoleAttributes(roleId, &roleAttributes));
  EXPECT_EQ(roleAttributes.value(QStringLiteral("colour")), QStringLiteral("blue"));
  EXPECT_TRUE(m_dm->DeleteRoleAttribute(roleId, QStringLiteral("colour")));
  EXPECT_FALSE(m_dm->GetRoleAttributeValue(roleId, QStringLiteral("colour"), &roleValue));

  // The password: only the new one logs in afterwards.
  EXPECT_TRUE(m_dm->ModifyUserPswd(QStringLiteral("renamed"), kTextPassword, QStringLiteral("pw-0"),
                                   kTextPassword, QStringLiteral("n\xc3\xa9w")));
  QString id;
  EXPECT_FALSE(m_dm->LogonUser(QStringLiteral("renamed"), kTextPassword, QStringLiteral("pw-0"), &id));
  LoginAdmin();

  EXPECT_TRUE(m_dm->RoleUserDelete(roleId, op));
  EXPECT_TRUE(m_dm->DeleteRole(roleId));
  // Deleting is not repeatable: a second call for the same role reports failure.
  EXPECT_FALSE(m_dm->DeleteRole(roleId)) << "nothing left to delete";
  EXPECT_TRUE(m_dm->DeleteUser(op));
  users.clear();
  ASSERT_TRUE(m_dm->GetUsers(&users));
  EXPECT_FALSE(users.contains(op));
}

// Builds a permission from its parts: a token set is created, a role gets a permission on it, and
// a user of that role then asks for it. The clean-up goes the other way, with the permission
// removed before the set it refers to.
TEST_F(UsersRoadTest, TokensTokenSetsAndPermissionsAreListedCreatedChangedAndDeleted) {
  LoginAdmin();
  int tokenId = 0;
  const QString token = QStringLiteral("urn:schemas-varno-com#gui#RemoteUI#NightView");
  ASSERT_TRUE(m_dm->CreatePermToken(token, &tokenId));
  EXPECT_GT(tokenId, 0);
  RK_BOOL defined = 0;
  // Two answers in one call: the return value says that the question was answered, and the flag
  // says what the answer is. After the deletion at the end the call still returns true, with the
  // flag at 0.
  EXPECT_TRUE(m_dm->PermTokenIsDefined(token, &defined));
  EXPECT_NE(defined, 0);
  QList<int> tokenIds;
  QStringList tokenNames;
  ASSERT_TRUE(m_dm->GetPermTokens(&tokenIds, &tokenNames));
  // If the token is missing, indexOf gives -1 and value() an empty string, so the comparison fails
  // without reading outside the list.
  EXPECT_EQ(tokenNames.value(static_cast<int>(tokenIds.indexOf(tokenId))), token);

  int setId = 0;
  ASSERT_TRUE(m_dm->CreatePermTokenSet(QStringLiteral("Night"), &setId));
  EXPECT_GT(setId, 0);
  EXPECT_TRUE(m_dm->ModifyPermTokenSet(setId, QStringLiteral("Night views")));
  defined = 0;
  EXPECT_TRUE(m_dm->PermTokenSetIsDefined(QStringLiteral("Night views"), &defined));
  EXPECT_NE(defined, 0);
  QList<int> setIds;
  QStringList setNames;
  ASSERT_TRUE(m_dm->GetPermTokenSets(&setIds, &setNames));
  EXPECT_EQ(setNames.value(static_cast<int>(setIds.indexOf(setId))), QStringLiteral("Night views"));

  // A permission of the operators on the set, unconditional, then changed.
  DMD_ATTR_EXPR none;
  int permId = -3;
  ASSERT_TRUE(m_dm->DefineTokenSetPermission(kOperatorsRole, setId, 20, &none, &permId));
  EXPECT_GT(permId, 0);
  RK_BOOL isDefined = 0;
  int found = 0;
  EXPECT_TRUE(m_dm->RolePermIsDefined(kOperatorsRole, setId, &isDefined, &found));
  EXPECT_NE(isDefined, 0);
  EXPECT_EQ(found, permId);
  // Raises the priority from 20 to 25 under the same permission id; the listing below must show
  // 25.
  EXPECT_TRUE(m_dm->ModifyTokenSetPermission(permId, kOperatorsRole, setId, 25, none));
  QList<int> permIds{-1};
  QList<int> permSets{-1};
  QList<int> permPriorities{-1};
  QList<DMD_ATTR_EXPR> expressions{none};
  ASSERT_TRUE(m_dm->GetRolePermissions(kOperatorsRole, &permIds, &permSets, &permPriorities, &expressions));
  ASSERT_EQ(permIds.size(), permSets.size());
  ASSERT_EQ(permIds.size(), permPriorities.size());
  ASSERT_EQ(permIds.size(), expressions.size());
  const int at = static_cast<int>(permIds.indexOf(permId));
  // Index 0 holds the entry put there beforehand, so anything above 0 means both found and
  // appended; a missing id gives -1 and fails as well.
  ASSERT_GT(at, 0) << "appended after the entry that was there";
  EXPECT_EQ(permSets.at(at), setId);
  EXPECT_EQ(permPriorities.at(at), 25);
  // The expression was sent without a term and must come back that way, since a term would tie the
  // permission to a condition.
  EXPECT_EQ(expressions.at(at).GetTermCount(), 0u);

  // An operator of that role sees the permission, and its set applies without a device condition.
  int opId = 0;
  ASSERT_TRUE(m_dm->CreateUser(QStringLiteral("nightop"), kTextPassword, QStringLiteral("pw"), kOperatorsRole,
                               &opId));
  QString opLogin;
  ASSERT_TRUE(m_dm->LogonUser(QStringLiteral("nightop"), kTextPassword, QStringLiteral("pw"), &opLogin));
  // From here on the calls act for the operator; without this line they would still ask on behalf
  // of the administrator.
  Act(opLogin);
  EXPECT_TRUE(m_dm->IsTokenSetExpressionEmpty(QStringLiteral("Night views")));
  // An unknown set gives false, so false does not by itself mean that the set carries a condition.
  EXPECT_FALSE(m_dm->IsTokenSetExpressionEmpty(QStringLiteral("No such set")));
  QList<int> userPerms;
  QList<int> userSets;
  QList<int> userPriorities;
  QList<DMD_ATTR_EXPR> userExpressions;
  ASSERT_TRUE(m_dm->GetUserPermissions(opId, &userPerms, &userSets, &userPriorities, &userExpressions));
  EXPECT_TRUE(userPerms.contains(permId));
  EXPECT_GE(m_dm->LoadUserPermissions(), 1);

  // Back to the administrator for the deletions that follow.
  LoginAdmin();
  // Named by role and token set, it is gone.
  EXPECT_TRUE(m_dm->DeletePermission(kOperatorsRole, setId));
  // Set to 1 beforehand, so the 0 below must come from the call; "defined" is prepared the same
  // way further down.
  isDefined = 1;
  EXPECT_TRUE(m_dm->RolePermIsDefined(kOperatorsRole, setId, &isDefined, &found));
  EXPECT_EQ(isDefined, 0);
  EXPECT_TRUE(m_dm->DeletePermTokenSet(setId));
  EXPECT_TRUE(m_dm->DeletePermToken(tokenId));
  defined = 1;
  EXPECT_TRUE(m_dm->PermTokenIsDefined(token, &defined));
  EXPECT_EQ(defined, 0);
}

// A permission whose XML form reaches the limit is not sent; one character less is.
TEST_F(UsersRoadTest, APermissionIsDefinedUpToItsLengthLimitAndNotOneCharacterPast) {
  LoginAdmin();
  int setId = 0;
  ASSERT_TRUE(m_dm->CreatePermTokenSet(QStringLiteral("Long"), &setId));
  // One attribute term whose value pads the form; its length found by measuring the record.
  const auto expressionOf = [](std::size_t padding) {
    DMD_ATTR_EXPR expression;
    CDmdAttr attr;
    attr.SetName("SYS_PERM_DeviceUdn");
    attr.SetValue(std::string(padding, 'u') + "&<");  // escapes count as written
    expression.And(attr);
    return expression;
  };
  // Role, set and priority must be those of the calls below: they are part of the measured form,
  // and a priority of 100 in place of 10 would make it longer.
  const auto lengthOf = [&](std::size_t padding) {
    CDmdPerm perm;
    perm.GetAttrExpr() = expressionOf(padding);
    perm.SetRoleDbId(kOperatorsRole);
    perm.SetTokenSetDbId(setId);
    perm.SetPriority(10);
    return CDMUserAndRole::PermissionXmlLength(perm);
  };
  const unsigned base = lengthOf(0);
  // Both values are unsigned. With a base above the limit the subtraction below would wrap round
  // to a huge padding.
  ASSERT_LT(base, CDMUserAndRole::kMaxPermissionXmlLength);
  // Each padding character adds one to the length. If the form took 300 characters without padding
  // and the limit were 1000, the padding would be 700.
  const std::size_t atLimit = CDMUserAndRole::kMaxPermissionXmlLength - base;
  // Measures again to confirm that the length grows by exactly one a character; otherwise the two
  // tries below would miss the edge.
  ASSERT_EQ(lengthOf(atLimit), CDMUserAndRole::kMaxPermissionXmlLength);

  int permId = -7;
  DMD_ATTR_EXPR tooLong = expressionOf(atLimit + 1);
  EXPECT_FALSE(m_dm->DefineTokenSetPermission(kOperatorsRole, setId, 10, &tooLong, &permId));
  EXPECT_EQ(permId, -7) << "one character past the limit: nothing sent";
  RK_BOOL isDefined = 1;
  int found = 0;
  // Asks the system manager itself, so the refusal is shown to have left nothing behind there.
  EXPECT_TRUE(m_dm->RolePermIsDefined(kOperatorsRole, setId, &isDefined, &found));
  EXPECT_EQ(isDefined, 0);
  DMD_ATTR_EXPR longest = expressionOf(atLimit);
  EXPECT_TRUE(m_dm->DefineTokenSetPermission(kOperatorsRole, setId, 10, &longest, &permId));
  EXPECT_GT(permId, 0) << "at the limit: defined";
}

// The plug-in reports a priority for a token, and the engine's CheckAccess turns it into yes or
// no, granting from 1 upwards. The case goes through nobody, an administrator and an operator
// without a permission.
TEST_F(UsersRoadTest, AccessChecksGiveTheSystemManagersPrioritiesAndTheEngineGrantsOnlyAboveZero) {
  const QString live = QStringLiteral("urn:schemas-varno-com#gui#RemoteUI#LiveVideo");
  // Nobody logged in: the engine denies without asking.
  EXPECT_FALSE(CDataStore::Instance()->CheckAccess(live));
  EXPECT_FALSE(CDataStore::Instance()->HasListAccess({live}));

  // Logs in through the data store and not the plug-in, so the engine itself keeps the login and
  // no call of Act is needed.
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(kAdmin, Q(m_password)));
  int priority = -9;
  // An empty attribute name and value ask about the token alone; the next call names a device and
  // must give the administrator the same priority.
  m_dm->HasAccess(QString(), QString(), live, &priority);
  EXPECT_EQ(priority, 100) << "the administrators' priority";
  priority = -9;
  m_dm->HasAccess(QStringLiteral("SYS_PERM_DeviceUdn"), QStringLiteral("uuid:camera-1"), live, &priority);
  EXPECT_EQ(priority, 100);
  QMap<QString, int> map{{QStringLiteral("kept"), 7}};
  m_dm->HasMultiAccess(QStringLiteral("SYS_PERM_DeviceUdn"), QString(), {live, QStringLiteral("other")},
                       &map);
  // The entry that was in the map stays and the answers are added to it. The administrators'
  // priority also applies to the token "other", which nothing here has defined.
  EXPECT_EQ(map,
            (QMap<QString, int>{{QStringLiteral("kept"), 7}, {live, 100}, {QStringLiteral("other"), 100}}));
  EXPECT_TRUE(CDataStore::Instance()->CheckAccess(live));
  EXPECT_TRUE(
      CDataStore::Instance()->CheckAccess(live, QStringLiteral("SYS_PERM_DeviceUdn"), QStringLiteral("u")));
  EXPECT_TRUE(CDataStore::Instance()->HasListAccess({live}));
  CDataStore::Instance()->Logout();

  // An operator without a permission on the token: the stand-in names none, every check denies.
  QString adminLogin;
  ASSERT_TRUE(m_dm->LogonUser(kAdmin, kTextPassword, Q(m_password), &adminLogin));
  // The data store has just logged out, so the administrator's new login is stored by hand to
  // create the operator.
  Act(adminLogin);
  int opId = 0;
  ASSERT_TRUE(
      m_dm->CreateUser(QStringLiteral("viewer"), kTextPassword, QStringLiteral("pw"), kOperatorsRole, &opId));
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("viewer"), QStringLiteral("pw")));
  // Starts with a value that would grant access, so a call that wrote nothing would fail the check
  // below.
  priority = 5;
  m_dm->HasAccess(QString(), QString(), live, &priority);
  EXPECT_LT(priority, 1);
  map.clear();
  m_dm->HasMultiAccess(QString(), QString(), {live}, &map);
  // The fallback of 5 would show a missing key; the -1 must therefore have been entered for this
  // token.
  EXPECT_EQ(map.value(live, 5), -1) << "a token the reply does not name stays denied";
  EXPECT_FALSE(CDataStore::Instance()->CheckAccess(live));
  // None of the tokens in the list is granted to this user, so the list as a whole is denied.
  EXPECT_FALSE(CDataStore::Instance()->HasListAccess({live, QStringLiteral("other")}));
  EXPECT_FALSE(m_dm->UserIsAdmin(opId));
}

}  // namespace
