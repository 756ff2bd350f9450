// DMAbstractUsersTest.cpp: the facade's users, login and rights without a system manager, the
// keypad mapping, and the user-and-role client's sink and unbound answers.
#include "DMAbstract.h"
#include "DMUserAndRole.h"
#include "Fixtures/WorkDir.h"
#include "System/DataStore.h"
#include "System/InterfaceIds.h"

#include <gtest/gtest.h>

namespace {

TEST(DMAbstractUsersTest, PasswordLettersMapToTheKeypadsDigits) {
  CDMAbstract* dm = CDMAbstract::Instance();
  const struct {
    const char* in;
    const char* out;
  } kCases[] = {
      {"AbC 1z", "222019"},
      {"#q", "#7"},
      {"abcdefghijklmnopqrstuvwxyz", "22233344455566677778889999"},
      {"", ""},
      {"\xc3\xa4-9", "\xc3\x84-9"},  // beyond A to Z: upper-cased, not mapped
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(dm->PasswordLettersToDigits(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
  }
}

class DMAbstractLocalUsersTest : public WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // "abc" in the store's legacy form; the user's first logon replaces it by its hash.
    Write("Packages/Users.xml",
          "<DMLite><Users><User><name>op</name><UID>4</UID><password>YWJj=</password>"
          "<language>de</language></User></Users></DMLite>");
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMONLY);
    m_dm = CDMAbstract::Instance();
  }
  void TearDown() override {
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
    WorkDirTest::TearDown();
  }
  CDMAbstract* m_dm = nullptr;
};

TEST_F(DMAbstractLocalUsersTest, BeforeALocalLogonNothingIsGrantedAndNothingLocalAnswers) {
  QMap<int, QString> users{{9, QStringLiteral("kept")}};
  EXPECT_FALSE(m_dm->GetUsers(&users));
  EXPECT_EQ(users.size(), 1);
  EXPECT_FALSE(m_dm->DeleteUser(4));
  EXPECT_EQ(m_dm->LoginUser(QStringLiteral("op"), 1, QStringLiteral("abc")), QStringLiteral("0"));
  int userId = 0;
  EXPECT_TRUE(m_dm->GetUserIdFromLoginId(QStringLiteral("7"), &userId));
  EXPECT_EQ(userId, 7);
  int priority = 5;
  m_dm->HasAccess(QString(), QString(), QStringLiteral("urn:schemas-varno-com#gui#RemoteUI#Live"), &priority);
  EXPECT_EQ(priority, 0) << "no system manager and no local logon: denied";
  // The first and third tokens are one: two entries, the caller's other entry kept.
  QMap<QString, int> map{{QStringLiteral("other"), 3}};
  m_dm->HasMultiAccess(QString(), QString(),
                       {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t1")}, &map);
  EXPECT_EQ(map, (QMap<QString, int>{
                     {QStringLiteral("other"), 3}, {QStringLiteral("t1"), 0}, {QStringLiteral("t2"), 0}}));
  EXPECT_FALSE(m_dm->CheckAccess(QStringLiteral("4"), QStringLiteral("t1"), QString(), QString()));
  EXPECT_FALSE(m_dm->CheckListAccess(QStringLiteral("4"), {QStringLiteral("t1"), QStringLiteral("t2")}));
  for (int id : {0, -1, 1}) EXPECT_FALSE(m_dm->UserIsAdmin(id)) << id;
  EXPECT_FALSE(m_dm->IsTokenSetExpressionEmpty(QStringLiteral("any")));
  EXPECT_FALSE(m_dm->HasUserAndRoleClient()) << "no system manager: the client is never made";
}

TEST_F(DMAbstractLocalUsersTest, AWrongLocalLogonKeepsTheSystemManagerPathAndARightOneEndsItForGood) {
  QString uid = QStringLiteral("untouched");
  EXPECT_FALSE(m_dm->LogonUser(QStringLiteral("op"), 1, QStringLiteral("abd"), &uid));
  EXPECT_EQ(uid, QStringLiteral("untouched"));
  EXPECT_FALSE(m_dm->LogonUser(QStringLiteral("nobody"), 1, QStringLiteral("abc"), &uid));
  m_dm->SetDmUDN(QStringLiteral("uuid:sm"));
  EXPECT_TRUE(m_dm->DMIsAvailable()) << "a failed local logon leaves the system manager usable";
  m_dm->SetDmUDN(QString());

  EXPECT_EQ(m_dm->SessionLogon(QStringLiteral("op"), QStringLiteral("abc")), QStringLiteral("4"));
  m_dm->SetDmUDN(QStringLiteral("uuid:sm"));
  EXPECT_FALSE(m_dm->DMIsAvailable()) << "after a local logon the local store answers for good";
  EXPECT_EQ(m_dm->UserLanguage(QStringLiteral("op")), QStringLiteral("de"));
  int priority = 0;
  m_dm->HasAccess(QString(), QString(), QStringLiteral("t"), &priority);
  EXPECT_EQ(priority, 1);
  EXPECT_TRUE(m_dm->CheckAccess(QStringLiteral("4"), QStringLiteral("t"), QString(), QString()));
  EXPECT_FALSE(m_dm->CheckAccess(QString(), QStringLiteral("t"), QString(), QString())) << "nobody logged in";
  EXPECT_TRUE(m_dm->CheckListAccess(QStringLiteral("4"), {QStringLiteral("t")}));
  QMap<int, QString> users;
  EXPECT_TRUE(m_dm->GetUsers(&users));
  EXPECT_EQ(users.value(4), QStringLiteral("op"));

  // The old password is checked as a logon checks it; only the new one logs on afterwards.
  EXPECT_FALSE(
      m_dm->ModifyUserPswd(QStringLiteral("op"), 1, QStringLiteral("abd"), 1, QStringLiteral("xyz")));
  EXPECT_TRUE(m_dm->ModifyUserPswd(QStringLiteral("op"), 1, QStringLiteral("abc"), 1, QStringLiteral("xyz")));
  EXPECT_FALSE(m_dm->LogonUser(QStringLiteral("op"), 1, QStringLiteral("abc"), &uid));
  EXPECT_TRUE(m_dm->LogonUser(QStringLiteral("op"), 1, QStringLiteral("xyz"), &uid));
  EXPECT_FALSE(m_dm->UserIsAdmin(4)) << "the local store has no roles";
  m_dm->SetDmUDN(QString());
}

// The sink answers its interfaces in the listed order and codes and is not counted.
TEST(DMUserAndRoleSinkTest, TheSinkAnswersItsInterfacesAndIsNotCounted) {
  CDMUserAndRole client;
  IZentorr* object = &client;
  const struct {
    CRkGuid guid;
    E_RESULT result;
    void* expected;
  } kCases[] = {
      {IDmUserAndRoleServiceAsync::Guid(), 1, static_cast<IDmUserAndRoleServiceAsync*>(&client)},
      {IControlAsync::Guid(), 1, static_cast<IControlAsync*>(&client)},
      {IZentorr::Guid(), 1, object},
      {ZENTORR::QiInterfaceIdToGuid(960), -2, nullptr},
  };
  for (const auto& c : kCases) {
    void* out = &client;
    EXPECT_EQ(object->QueryInterface(c.guid, &out), c.result);
    EXPECT_EQ(out, c.expected);
  }
  void* out = &client;
  EXPECT_EQ(object->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(out, &client) << "an empty GUID leaves the output";
  EXPECT_EQ(object->QueryInterface(IZentorr::Guid(), nullptr), -9);
  EXPECT_EQ(object->QueryInterface(10, &out), 1);
  EXPECT_EQ(out, object);
  EXPECT_EQ(object->QueryInterface(650, &out), 1);
  EXPECT_EQ(out, static_cast<IDmUserAndRoleServiceAsync*>(&client));
  EXPECT_EQ(object->QueryInterface(280, &out), 1);
  EXPECT_EQ(out, static_cast<IControlAsync*>(&client));
  EXPECT_EQ(object->AddRef(1), 0);
  EXPECT_EQ(object->Release(-5), 0);
}

// No system manager recorded: the client does not bind, sends nothing and denies.
TEST(DMUserAndRoleSinkTest, AnUnboundClientDeniesAndLeavesOutputs) {
  CDMAbstract::Instance()->SetDmUDN(QString());
  CDMUserAndRole client;
  EXPECT_EQ(client.LoginUser(QStringLiteral("admin"), QStringLiteral("1"), QStringLiteral("x")), QString());
  EXPECT_FALSE(client.IsBound());
  int priority = 7;
  client.UserHasAccess(QString(), QString(), QStringLiteral("t"), &priority);
  EXPECT_EQ(priority, -1);
  QMap<QString, int> map{{QStringLiteral("held"), 2}};
  client.UserHasMultiAccess(QString(), QString(), {QStringLiteral("a"), QStringLiteral("held")}, &map);
  EXPECT_EQ(map, (QMap<QString, int>{{QStringLiteral("a"), -1}, {QStringLiteral("held"), -1}}));
  int id = 3;
  EXPECT_FALSE(client.CreatePermToken(QStringLiteral("t"), &id));
  EXPECT_EQ(id, 3);
  QString login = QStringLiteral("kept");
  EXPECT_FALSE(client.LoginUserByDbId(0, login));
  EXPECT_EQ(login, QStringLiteral("kept"));
  EXPECT_EQ(client.GetUserDbID(), 0);
}

}  // namespace
