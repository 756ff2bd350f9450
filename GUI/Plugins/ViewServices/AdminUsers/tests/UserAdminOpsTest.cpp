// UserAdminOpsTest.cpp: the users page's writes over the recording fixture device manager: saving
// a new and a stored user (the order of the device manager's calls, the boxes and the audit lines),
// the warning preferences file, and the list operations (delete, rename, add, the context menu).
#include "AdminUserTab.h"
#include "UserAdminFixtures.h"
#include "UserTabTestSeams.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/Utility.h"
#include "System/ZtPopupMenu.h"

#include "ZtTesting/LogCapture.h"

#include <GuiTesting/GuiTestHost.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace usertabtest;

namespace {

// Takes the ring's length from before an action and gives the lines that came after it. With 12
// lines before and 14 now, the last two are returned; with nothing added the list is empty. The
// number serves as an index as long as the ring drops none of its older lines in between.
QStringList RingSince(int before) { return CMsgLogger::Instance()->Ring().mid(before); }

int RingSize() { return static_cast<int>(CMsgLogger::Instance()->Ring().size()); }

// Runs a test against an open users page with four stored users. The fixture state behind S() is
// shared with the recording device manager, so a test changes rights, roles or failures there and
// then reads the resulting calls back from S()->writes.
class UserAdminOpsTest : public UserTabTest {
 protected:
  // The order counts: the fixture state is reset first, Configure() may then change it, and after
  // that the installation starts and the page loads from it. A change to the state after OpenTab()
  // reaches the page when it next asks.
  void SetUp() override {
    *S() = UserAdminFixtureState();
    BoxAnswers().clear();
    // Ids 1 and 23 matter: the tests expect the user with id 1 to be protected, and 23 is the
    // fixture's default currentUserId, so "admin" is the logged-in user.
    S()->users = {{1, QStringLiteral("root")},
                  {5, QStringLiteral("bob")},
                  {7, QStringLiteral("carol")},
                  {23, QStringLiteral("admin")}};
    S()->grants = {kGetAll, kModify, kExport, kDelete, kCreate};
    // The ids are out of order on purpose for the checks: index 1 of the role combo is role 3 "C"
    // and index 2 is role 2 "B". A page that sent the index instead of the id would fail.
    S()->roleIds = {1, 3, 2};
    S()->roleNames = {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")};
    S()->userRoles = {{5, {{3, QStringLiteral("C")}}}};
    Configure();
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    CDataStore::Instance()->SetVideoOutputFormat(0);
    // The file outlives a test, so one written by an earlier test would turn a plain deletion into
    // one that asks twice.
    QFile::remove(QString::fromLatin1(CDataStore::kAutoLoginFile));
    // A fatal failure inside OpenTab() returns from OpenTab() alone; the macro makes SetUp stop as
    // well, before a test works on a page that is not there.
    ASSERT_NO_FATAL_FAILURE(OpenTab());
    // Boxes() hands out the boxes shown so far and empties the record. The result is dropped here
    // so that a test counts its own boxes. An entry reads "kind|text": in these tests 0 is a
    // notice, 1 a refusal or failure, 3 a question.
    Boxes();
  }
  // Hook for derived fixtures. It runs before Start(), which lets a state such as an unavailable
  // device manager be in place from the beginning.
  virtual void Configure() {}
  // The availability is static in CUtility and outlives the fixture; without setting it again, the
  // test after an offline one would start offline.
  void TearDown() override {
    CloseTab();
    CUtility::SetDMIsAvailable();
  }
  // Makes the named user the current one and runs the posted events, so that the page has taken
  // him over before the test goes on. Writes and boxes caused by the switch are dropped. A missing
  // row is recorded as a failure and gives null; an ASSERT is not possible in a function that
  // returns a value.
  CUserTreeItem* Show(const char* name) {
    CUserTreeItem* user = Row(m_tab->UserList(), QString::fromLatin1(name));
    EXPECT_NE(user, nullptr) << name;
    if (user == nullptr) return nullptr;
    m_tab->UserList()->setCurrentItem(user);
    GuiTestHost::RunPostedEvents();
    S()->writes.clear();
    Boxes();
    return user;
  }
  // Finds a check box of the page by its object name. An unknown name gives null, which the
  // callers do not test before they click.
  QCheckBox* Check(const char* name) {
    return m_tab->Page()->findChild<QCheckBox*>(QString::fromLatin1(name));
  }
  // Replaces the whole auto-login record with an enabled one for this user. It returns void
  // because ASSERT_TRUE needs that.
  void WriteAutoLogin(const char* user) {
    QFile file(QString::fromLatin1(CDataStore::kAutoLoginFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(
        QStringLiteral("<autologin><enableFlag>1</enableFlag><userName>%1</userName><timeout>42</timeout>"
                       "</autologin>")
            .arg(QLatin1String(user))
            .toUtf8());
  }
  // Reads the record back through the store's own reader. A record that cannot be read gives an
  // empty string, which differs from the "NULL" expected once auto-login has been cleared.
  QString AutoLoginUser() {
    CDataStore::AutoLogin record;
    if (!CDataStore::ReadAutoLogin(QString::fromLatin1(CDataStore::kAutoLoginFile), &record))
      return QString();
    return record.userName;
  }
};

// Builds the first six attribute writes of a save in the order they are expected. Names, phone
// number and e-mail are empty because the tests using this enter none.
QStringList AttributeWrites(const QString& user, const QString& language) {
  QStringList writes;
  // The first entry spells out its pair type; the element type of the list is deduced from it, and
  // the braced entries after it convert to that type.
  for (const auto& kv : {std::pair<const char*, QString>{"language", language},
                         {"firstName", QString()},
                         {"lastName", QString()},
                         {"phoneNumber", QString()},
                         {"email", QString()},
                         {"TempPswd", QStringLiteral("0")}}) {
    writes << QStringLiteral("set:%1:%2=%3").arg(user, QLatin1String(kv.first), kv.second);
  }
  return writes;
}

// Adding a user makes a row in the list, and saving turns it into a stored user. The save is
// expected to send 18 writes: the creation, the password change, six general attributes and ten
// alarm and export attributes.
TEST_F(UserAdminOpsTest, NewUserIsCreatedThenGivenItsKeypadPasswordAndAttributesThenLogged) {
  m_tab->AddNamedUser(QStringLiteral("  dave "), QStringLiteral("pw1"));
  CUserTreeItem* dave = m_tab->CurrentUser();
  ASSERT_NE(dave, nullptr);
  EXPECT_EQ(dave->GetUserName(), QStringLiteral("dave"));
  // An id of -1 marks a user that is not stored yet; a successful save replaces it with the id the
  // creation gives.
  EXPECT_EQ(dave->GetUserUID(), -1);
  EXPECT_TRUE(m_apply->isEnabled());
  // Index 1 stands for role 3, which is the last value in the expected CreateUser(dave2,1,pw1,3).
  m_tab->RoleCombo()->setCurrentIndex(1);
  // Blanks typed around the name are not stored.
  m_tab->NameEdit()->setText(QStringLiteral(" dave2  "));
  S()->writes.clear();
  const int before = RingSize();
  // The capture has to exist before the save, since the level of the audit line is asked from it
  // afterwards.
  const zttest::LogCapture log;

  EXPECT_TRUE(m_tab->SaveUserProperties());
  QStringList expected{QStringLiteral("CreateUser(dave2,1,pw1,3)"),
                       QStringLiteral("ModifyUserPswd(dave2,1,pw1,2,keypad-pw1)")};
  expected << AttributeWrites(QStringLiteral("dave2"), dave->GetUserLanguage());
  const QString alarm = QStringLiteral("set:dave2:");
  // 8 expected writes plus 10 make 18. The check is fatal because the loops below index the list
  // with at(), which must not run past its end.
  ASSERT_EQ(S()->writes.size(), expected.size() + 10) << S()->writes.join(QLatin1Char('\n')).toStdString();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(S()->writes.at(i), expected.at(i)) << i;
  const char* rest[] = {"AlarmNotification", "AlarmSnooze",       "AlarmWarnMinor", "AlarmWarnNormal",
                        "AlarmWarnMajor",    "AlarmWarnCritical", "ExportDir",      "ExportFormat",
                        "ExportImageDir",    "ExportImageFormat"};
  // Writes 8 to 17 are compared by key and order alone; their values are whatever the page holds
  // for a new user.
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(S()->writes.at(8 + i).startsWith(alarm + QLatin1String(rest[i]) + QLatin1Char('='))) << i;
  // 40 is the fixture's default createId, so the row has taken over the id that came back from the
  // creation.
  EXPECT_EQ(dave->GetUserUID(), 40);
  EXPECT_EQ(dave->text(0), QStringLiteral("dave2"));
  EXPECT_FALSE(m_apply->isEnabled());
  const QStringList lines = RingSince(before);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.last().contains(QStringLiteral("User admin created the user dave2.")))
      << lines.last().toStdString();
  // An administrator's ordinary act: information, which no log watcher reports as a fault.
  EXPECT_EQ(log.LevelOf("User admin created the user dave2."), ZtOS::LevelInfo);
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_FALSE(lines.join(QLatin1Char(' ')).contains(QStringLiteral("pw1"))) << "no password in the log";
}

// A creation can fail in two ways: it returns no usable id (createId 0), or the call throws. Both
// must leave the user unsaved, with id -1 and Apply enabled, so that the save can be tried again.
TEST_F(UserAdminOpsTest, ACreationThatFailsIsShownKeepsApplyAndSendsNothingMore) {
  const struct {
    int createId;
    const char* throwOn;
  } kCases[] = {{0, ""}, {40, "CreateUser"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.throwOn);
    S()->createId = c.createId;
    S()->throwOnWrite = QString::fromLatin1(c.throwOn);
    // The id in the name gives erin0 and erin40. The first row stays in the list after its failed
    // save, and a second "erin" would be refused as a duplicate.
    m_tab->AddNamedUser(QStringLiteral("erin%1").arg(c.createId), QStringLiteral("pw"));
    S()->writes.clear();
    Boxes();
    const int before = RingSize();
    EXPECT_FALSE(m_tab->SaveUserProperties());
    // The attempt to create is recorded in both cases, the throwing one included. One entry
    // therefore means that neither the password nor an attribute was sent after it.
    ASSERT_EQ(S()->writes.size(), 1);
    EXPECT_TRUE(S()->writes.at(0).startsWith(QLatin1String("CreateUser(erin")));
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.at(0).startsWith(QLatin1String("1|")));
    // The fixed text belongs to the creation without an id; for the thrown error just the kind of
    // the box is checked.
    if (c.createId == 0) {
      EXPECT_EQ(boxes.at(0), QStringLiteral("1|The user could not be saved."));
    }
    EXPECT_TRUE(m_apply->isEnabled());
    EXPECT_EQ(m_tab->CurrentUser()->GetUserUID(), -1);
    EXPECT_FALSE(RingSince(before).join(QLatin1Char(' ')).contains(QLatin1String("created the user")));
  }
}

// Saves bob twice: first with changes that are no alarm levels, then with a new name and a changed
// level. The second save has to send the rename first, because the attributes are addressed by
// user name and follow under "robert".
TEST_F(UserAdminOpsTest, StoredUserIsRenamedAndWrittenUnderTheNewNameAndLevelChangesAreAnnounced) {
  Show("bob");
  // The sound and the snooze time are no levels: no box, no audit line.
  m_tab->SoundCheck()->click();
  m_tab->SnoozeSpin()->setValue(33);
  int before = RingSize();
  EXPECT_TRUE(m_tab->SaveUserProperties());
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(S()->writes.value(0), QStringLiteral("ModifyUser(5,bob)")) << "sent at every save";
  EXPECT_TRUE(S()->writes.contains(QStringLiteral("set:bob:AlarmSnooze=33")));
  EXPECT_FALSE(RingSince(before).join(QLatin1Char(' ')).contains(QLatin1String("alarm levels")));

  S()->writes.clear();
  m_tab->NameEdit()->setText(QStringLiteral("robert"));
  Check("userAlarmMinorCB")->click();
  before = RingSize();
  EXPECT_TRUE(m_tab->SaveUserProperties());
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1) << "bob is not logged in here: no language box";
  // The notice still speaks of bob, while the audit line checked below names the user robert.
  EXPECT_EQ(boxes.at(0), QStringLiteral("0|The alarm levels of bob change at the next login."));
  EXPECT_EQ(S()->writes.value(0), QStringLiteral("ModifyUser(5,robert)"));
  EXPECT_EQ(S()->writes.value(1), QStringLiteral("set:robert:language=en"));
  // The click switched "minor" on, hence the 1 here and "minor On" with the other three off in the
  // audit line.
  EXPECT_TRUE(S()->writes.contains(QStringLiteral("set:robert:AlarmWarnMinor=1")));
  const QStringList lines = RingSince(before);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.join(QLatin1Char(' '))
                  .contains(QStringLiteral("User admin changed the alarm levels of user robert: minor On, "
                                           "normal Off, major Off, critical Off.")))
      << lines.join(QLatin1Char('\n')).toStdString();
  // The row was renamed in place: looking up the new name finds the very item the page holds as
  // its current user.
  EXPECT_EQ(Row(m_tab->UserList(), QStringLiteral("robert")), m_tab->CurrentUser());
  EXPECT_EQ(m_tab->CurrentUser()->text(0), QStringLiteral("robert"));
}

// A blank name and a name already taken are refused before anything is sent, not even ModifyUser.
// The field goes back to "bob", yet Apply stays enabled.
TEST_F(UserAdminOpsTest, ARefusedNameWritesNothingAndShowsTheStoredNameAgain) {
  const struct {
    const char* typed;
    const char* box;
  } kCases[] = {{"   ", "1|Enter a name for the user."}, {"carol", "1|A user of this name exists already."}};
  Show("bob");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    m_tab->NameEdit()->setText(QString::fromLatin1(c.typed));
    EXPECT_FALSE(m_tab->SaveUserProperties());
    EXPECT_EQ(Boxes(), QStringList{QString::fromLatin1(c.box)});
    EXPECT_TRUE(S()->writes.isEmpty());
    EXPECT_EQ(m_tab->NameEdit()->text(), QStringLiteral("bob"));
    EXPECT_TRUE(m_apply->isEnabled());
  }
  // The check is case-sensitive.
  m_tab->NameEdit()->setText(QStringLiteral("Carol"));
  EXPECT_TRUE(m_tab->SaveUserProperties());
  EXPECT_EQ(S()->writes.value(0), QStringLiteral("ModifyUser(5,Carol)"));
}

// The attributes go out one by one, so a failure halfway leaves a partly written user. Here the
// rename call and language, firstName, lastName and phoneNumber are through when email throws;
// TempPswd and the alarm values are not sent.
TEST_F(UserAdminOpsTest, AnAttributeWriteThatThrowsIsShownAndKeepsApply) {
  Show("bob");
  S()->throwOnWrite = QStringLiteral("email");
  m_tab->SoundCheck()->click();
  EXPECT_FALSE(m_tab->SaveUserProperties());
  EXPECT_EQ(S()->writes.last(), QStringLiteral("set:bob:phoneNumber=")) << "the writes stop at the failure";
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes.at(0).startsWith(QLatin1String("1|")));
  EXPECT_TRUE(m_apply->isEnabled());
}

// Follows bob through the roles 3, 2 and 1. The page must compare the choice with the role he has
// now and remember the new one after each save.
TEST_F(UserAdminOpsTest, RoleCallsOnlyForAnotherRoleAndTheReplacedRoleFollows) {
  Show("bob");  // role 3 "C", index 1
  QComboBox* roles = m_tab->RoleCombo();
  roles->setCurrentIndex(1);
  // Setting the index in code does not emit QComboBox's activated signal as a user's pick does, so
  // the test calls the slot itself.
  m_tab->RoleComboBoxSlot();
  EXPECT_TRUE(m_tab->SaveUserProperties());
  // "RoleUser" is the common start of RoleUserAdd and RoleUserDelete, so one search covers both
  // calls.
  EXPECT_FALSE(S()->writes.join(QLatin1Char(' ')).contains(QLatin1String("RoleUser"))) << "the role it has";

  S()->writes.clear();
  roles->setCurrentIndex(2);
  m_tab->RoleComboBoxSlot();
  {
    const zttest::LogCapture log;
    EXPECT_TRUE(m_tab->SaveUserProperties());
    EXPECT_EQ(log.LevelOf("User admin changed the role of user bob from \"C\" to \"B\"."), ZtOS::LevelInfo);
  }
  // Entry 0 is the ModifyUser call sent with every save of a stored user. The new role is added
  // before the old one is taken away, so bob is at no moment without a role.
  EXPECT_EQ(S()->writes.value(1), QStringLiteral("RoleUserAdd(2,5)"));
  EXPECT_EQ(S()->writes.value(2), QStringLiteral("RoleUserDelete(3,5)"));

  // A second change on the same showing replaces the role given just now, not the first one.
  S()->writes.clear();
  roles->setCurrentIndex(0);
  m_tab->RoleComboBoxSlot();
  EXPECT_TRUE(m_tab->SaveUserProperties());
  // Index 0 is role 1, and role 2 from the previous save is the one removed. Had the page kept the
  // role from when bob was shown, it would try to delete role 3 again.
  EXPECT_EQ(S()->writes.value(1), QStringLiteral("RoleUserAdd(1,5)"));
  EXPECT_EQ(S()->writes.value(2), QStringLiteral("RoleUserDelete(2,5)"));
}

// The alarm settings and snooze time of the logged-in user must work at once, while those of
// another user must not touch the running console. The same check box is therefore clicked for bob
// and then for admin.
TEST_F(UserAdminOpsTest, OwnSettingsReachTheLivePreferencesWithTheLanguageBox) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // The preferences belong to the store's single instance and outlast a test; starting from
  // default values keeps an earlier "critical" from passing for this test's result.
  prefs->SetLiveAlarm(CPreferences::LiveAlarm());
  Show("bob");
  Check("userAlarmCriticalCB")->click();
  EXPECT_TRUE(m_tab->SaveUserProperties());
  EXPECT_FALSE(prefs->GetLiveAlarm().critical) << "another user's settings stay his";

  Show("admin");
  Boxes();
  Check("userAlarmCriticalCB")->click();
  m_tab->SnoozeSpin()->setValue(17);
  QComboBox* language = m_tab->LanguageSelection()->ComboBox();
  ASSERT_NE(language, nullptr);
  // The installation may offer one language only; the page reads the choice's code.
  if (language->findData(QStringLiteral("de")) < 0)
    language->addItem(QStringLiteral("Deutsch"), QStringLiteral("de"));
  // Picks an entry other than the current one: index 0 becomes 1, a higher index becomes 0.
  language->setCurrentIndex(language->currentIndex() == 0 ? 1 : 0);
  EXPECT_TRUE(m_tab->SaveUserProperties());
  const QStringList boxes = Boxes();
  // The critical level and the language both changed, which makes two boxes. The language notice
  // comes first; the text of the other is not compared.
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes.at(0), QStringLiteral("0|The language of admin changes at the next login."));
  EXPECT_TRUE(prefs->GetLiveAlarm().critical);
  EXPECT_EQ(prefs->GetSnoozeMinutes(), 17);
}

// The return value tells the caller whether it may leave the user: true when nothing changed,
// after a No that drops the changes, and after a Yes whose save succeeds.
TEST_F(UserAdminOpsTest, SaveQuestionSavesOnYesAndOtherwiseShowsTheStoredValues) {
  Show("bob");
  EXPECT_TRUE(m_tab->CheckToSaveUserProperties(true)) << "nothing changed: no question";
  EXPECT_TRUE(Boxes().isEmpty());

  m_tab->SnoozeSpin()->setValue(44);
  // The key is the beginning of the question's text, and the value is the answer given to it.
  BoxAnswers().insert(QStringLiteral("The user bob"), kNo);
  EXPECT_TRUE(m_tab->CheckToSaveUserProperties(true));
  EXPECT_EQ(Boxes(), QStringList{QStringLiteral("3|The user bob has changed. Save the changes?")});
  EXPECT_EQ(m_tab->SnoozeSpin()->value(), 10) << "reloaded from the record";
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_TRUE(S()->writes.isEmpty());

  m_tab->SnoozeSpin()->setValue(45);
  // The same key again replaces the No from above. This Yes stays in force for the switch to carol
  // at the end of the test.
  BoxAnswers().insert(QStringLiteral("The user bob"), kYes);
  EXPECT_TRUE(m_tab->CheckToSaveUserProperties(false));
  EXPECT_TRUE(S()->writes.contains(QStringLiteral("set:bob:AlarmSnooze=45")));

  // A refused save keeps the user shown, and the list marks him again.
  m_tab->NameEdit()->setText(QStringLiteral(" "));
  // Moving to carol raises the question for bob. Yes leads to a save, the blank name is refused,
  // and the page must undo the move. The outcome is checked after the posted events have run.
  m_tab->UserList()->setCurrentItem(Row(m_tab->UserList(), QStringLiteral("carol")));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(m_tab->CurrentUser()->GetUserName(), QStringLiteral("bob"));
  EXPECT_EQ(m_tab->UserList()->currentItem(), m_tab->CurrentUser());
}

// Adds the warning preferences file to the fixture. It lies at a fixed place below the working
// directory, so it is removed before and after each test.
class WarningPrefsTest : public UserAdminOpsTest {
 protected:
  // The base class has already loaded the list when the file is removed, so these tests set the
  // flag or load again themselves before they check anything.
  void SetUp() override {
    UserAdminOpsTest::SetUp();
    QFile::remove(kPath);
  }
  // The file goes before the page closes; left behind, it would be read by the list load in the
  // next test's SetUp.
  void TearDown() override {
    QFile::remove(kPath);
    UserAdminOpsTest::TearDown();
  }
  // Puts the body inside the root element. The body "<not-xml" thus gives a file that is not
  // well-formed, since its tag never ends. The path is a parameter because one test also writes
  // outside the folder.
  static void Write(const QString& path, const char* body) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("<Preferences>") + body + "</Preferences>");
  }
  const QString kPath = QStringLiteral("Packages/Preferences.xml");
};

// Each case sets the flag to "before", loads, and expects "after". Without a readable entry for
// exactly this name the flag stays as it was. With an entry it becomes true unless some warning
// has an "on" value other than 1: on="0" and on="x" switch it off, a missing "on" does not.
TEST_F(WarningPrefsTest, FlagFromTheUsersEntry) {
  const struct {
    const char* body;  // null: no file
    bool before;
    bool after;
  } kCases[] = {
      {nullptr, false, false},
      {"<User name=\"bob\"/>", false, true},
      {"<User name=\"bob\"><WarnExitApp on=\"1\"/><UpdateSoftConfirm on=\"0\"/></User>", true, false},
      {"<User name=\"bob\"><WarnCameraNum on=\"x\"/></User>", true, false},
      {"<User name=\"bob\"><WarnCameraNum/><WarnProfileModAlg on=\"1\"/></User>", false, true},
      {"<User name=\"Bob\"><WarnExitApp on=\"0\"/></User>", true, true},
      {"<User name=\"carol\"><WarnExitApp on=\"0\"/></User><User name=\"bob\"><WarnExitApp on=\"1\"/></User>",
       false, true},
      {"<not-xml", true, true},
  };
  CUserTreeItem* bob = Row(m_tab->UserList(), QStringLiteral("bob"));
  ASSERT_NE(bob, nullptr);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.body != nullptr ? c.body : "no file");
    // Takes away the file of the previous case, which the case without a file would otherwise
    // read.
    QFile::remove(kPath);
    if (c.body != nullptr) Write(kPath, c.body);
    // Where the file decides, the starting value is the opposite of the expected one, so a load
    // that did nothing would be noticed.
    bob->SetDsplyWarning(c.before);
    m_tab->LoadUserPreferences(bob);
    EXPECT_EQ(bob->GetDsplyWarning(), c.after);
  }
}

// A list load may use one reading of the file for all rows, but that reading must not be kept: a
// later look for a single user has to see the file as it is by then.
TEST_F(WarningPrefsTest, AListLoadGivesEachUserHisEntryAndALaterLookReadsTheFileAgain) {
  Write(
      kPath,
      "<User name=\"carol\"><WarnExitApp on=\"0\"/></User><User name=\"bob\"><WarnExitApp on=\"1\"/></User>");
  m_tab->LoadUsersSlot();
  // The rows are looked up after the load because pointers from before it may no longer belong to
  // the list.
  CUserTreeItem* bob = Row(m_tab->UserList(), QStringLiteral("bob"));
  CUserTreeItem* carol = Row(m_tab->UserList(), QStringLiteral("carol"));
  CUserTreeItem* root = Row(m_tab->UserList(), QStringLiteral("root"));
  ASSERT_NE(bob, nullptr);
  ASSERT_NE(carol, nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(bob->GetDsplyWarning());
  EXPECT_FALSE(carol->GetDsplyWarning());
  EXPECT_TRUE(root->GetDsplyWarning()) << "no entry leaves the row as it was made";
  // The load's reading ends with the load: the file as it is now counts.
  Write(kPath, "<User name=\"bob\"><WarnExitApp on=\"0\"/></User>");
  // Bob's entry has gone from 1 to 0 since the load. A kept reading would leave the flag true.
  m_tab->LoadUserPreferences(bob);
  EXPECT_FALSE(bob->GetDsplyWarning());
}

// The flag shows whether the file was read: it is set to true, and the file says 0 for bob. False
// afterwards means read, true means left alone.
TEST_F(WarningPrefsTest, AFileThatLeadsOutOfItsFolderIsNotRead) {
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString target = outside.filePath(QStringLiteral("Preferences.xml"));
  Write(target, "<User name=\"bob\"><WarnExitApp on=\"0\"/></User>");
  CUserTreeItem* bob = Row(m_tab->UserList(), QStringLiteral("bob"));
  ASSERT_NE(bob, nullptr);
  // The same file in its folder is read: the case below differs only by where it lies.
  ASSERT_TRUE(QFile::copy(target, kPath));
  bob->SetDsplyWarning(true);
  m_tab->LoadUserPreferences(bob);
  EXPECT_FALSE(bob->GetDsplyWarning());

  // QFile::link does not replace an existing file, so the copy must go before the link can take
  // its name.
  QFile::remove(kPath);
  ASSERT_TRUE(QFile::link(target, kPath));
  // The direct read above left the flag false; without setting it again, the check below could not
  // tell a refused file from one that was read.
  bob->SetDsplyWarning(true);
  m_tab->LoadUserPreferences(bob);
  EXPECT_TRUE(bob->GetDsplyWarning());

  // A sibling folder whose name begins with the folder's own is outside it too.
  const QString sibling =
      QDir(QStringLiteral("PackagesOld")).absoluteFilePath(QStringLiteral("Preferences.xml"));
  // Clears what an interrupted run may have left, since QFile::copy fails when the destination
  // exists.
  QDir(QStringLiteral("PackagesOld")).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(QStringLiteral("PackagesOld")));
  ASSERT_TRUE(QFile::copy(target, sibling));
  QFile::remove(kPath);
  // The link points to an absolute path, as a relative target would be resolved from the link's
  // own folder. "PackagesOld" starts with "Packages", so a comparison of bare path beginnings
  // would wrongly take it for inside. The flag is still true from the check before.
  ASSERT_TRUE(QFile::link(sibling, kPath));
  m_tab->LoadUserPreferences(bob);
  EXPECT_TRUE(bob->GetDsplyWarning());
  QDir(QStringLiteral("PackagesOld")).removeRecursively();
}

// EnableDeleteButton decides on both the delete button and the role combo. Root gets neither, and
// admin cannot delete himself but may change his role. Bob lacks the right, carol has it for her
// id 7, and the new user needs none because he is not stored.
TEST_F(UserAdminOpsTest, DeletableOnlyForAnotherUserThanOneselfAndIdOneInAListOfTwo) {
  m_tab->AddNamedUser(QStringLiteral("fresh"), QStringLiteral("pw"));
  S()->grants.remove(kDelete);
  // A grant of the form "token value" holds for that value alone, here the user id 7.
  S()->grants.insert(kDelete + QStringLiteral(" 7"));
  const struct {
    const char* user;
    bool deletable;
    bool roleCombo;
  } kCases[] = {{"root", false, false},
                {"admin", false, true},
                {"bob", false, true},
                {"carol", true, true},
                {"fresh", true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.user);
    m_tab->EnableDeleteButton(Row(m_tab->UserList(), QString::fromLatin1(c.user)));
    EXPECT_EQ(m_tab->DeleteButton()->isEnabled(), c.deletable);
    EXPECT_EQ(m_tab->RoleCombo()->isEnabled(), c.roleCombo);
  }
  // The last user is never deletable, not even a new one.
  QTreeWidget* list = m_tab->UserList();
  // The form lets go of its user before the rows go.
  m_tab->InitControls(nullptr, false);
  while (list->topLevelItemCount() > 1) delete list->topLevelItem(list->topLevelItemCount() - 1);
  // One old row is left, so this makes two users and the new one may still be deleted.
  m_tab->AddNamedUser(QStringLiteral("second"), QStringLiteral("pw"));
  CUserTreeItem* second = Row(list, QStringLiteral("second"));
  m_tab->EnableDeleteButton(second);
  EXPECT_TRUE(m_tab->DeleteButton()->isEnabled()) << "two users";
  m_tab->InitControls(nullptr, false);
  // Deleting the item also takes it out of the list, which leaves a single row.
  delete list->topLevelItem(0);
  m_tab->EnableDeleteButton(second);
  EXPECT_FALSE(m_tab->DeleteButton()->isEnabled()) << "one user";
}

// Starts the page with the device manager unavailable and without the right to delete.
class OfflineOpsTest : public UserAdminOpsTest {
 protected:
  void Configure() override {
    S()->dmAvailable = false;
    S()->grants.remove(kDelete);
  }
};

TEST_F(OfflineOpsTest, OfflineTheDeleteRightIsStillTheStoresToGrant) {
  // Guards the premise: were the device manager available after all, the checks below would pass
  // without showing anything about the offline case.
  ASSERT_FALSE(CUtility::DMIsAvailable());
  CUserTreeItem* carol = Row(m_tab->UserList(), QStringLiteral("carol"));
  ASSERT_NE(carol, nullptr);
  m_tab->EnableDeleteButton(carol);
  EXPECT_FALSE(m_tab->DeleteButton()->isEnabled());
  S()->grants.insert(kDelete);
  // The right is asked for again at this call, so the grant added just now takes effect without
  // reloading the list.
  m_tab->EnableDeleteButton(carol);
  EXPECT_TRUE(m_tab->DeleteButton()->isEnabled());
}

// The delete right is granted for every user here, so the refusal comes from who they are: root
// with id 1, and the logged-in user himself.
TEST_F(UserAdminOpsTest, DeletingRefusesTheProtectedUsersEvenWhenAskedDirectly) {
  for (const char* name : {"root", "admin"}) {
    SCOPED_TRACE(name);
    m_tab->UserList()->setCurrentItem(Row(m_tab->UserList(), QString::fromLatin1(name)));
    GuiTestHost::RunPostedEvents();
    S()->writes.clear();
    // Id 3 is the menu's delete entry. Calling the handler directly goes past the disabled entry,
    // so the handler has to check for itself.
    m_tab->UserListViewContextMenu(3);
    EXPECT_TRUE(S()->writes.isEmpty());
    EXPECT_NE(Row(m_tab->UserList(), QString::fromLatin1(name)), nullptr);
  }
}

// The auto-login record may change only after the device manager has deleted the user. The cases
// run in this order because bob must survive the first two: No to the second question sends
// nothing, a refused deletion is sent but keeps bob and the record, and the last one removes both.
TEST_F(UserAdminOpsTest, DeletingTheAutoLoginUserAsksTwiceAndClearsItOnlyOnceDeleted) {
  WriteAutoLogin("bob");
  const struct {
    int second;
    bool refuse;
    bool deleteSent;
    bool gone;
    const char* autoUser;
  } kCases[] = {
      {kNo, false, false, false, "bob"}, {kYes, true, true, false, "bob"}, {kYes, false, true, true, "NULL"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.refuse);
    Show("bob");
    BoxAnswers().insert(QStringLiteral("bob is the auto-login user"), c.second);
    S()->refuseDelete = c.refuse;
    const int before = RingSize();
    m_tab->DeleteUserBtn();
    QStringList boxes = Boxes();
    // At least two, since the refused deletion adds a third box with its failure text.
    ASSERT_GE(boxes.size(), 2);
    EXPECT_EQ(boxes.at(0), QStringLiteral("3|Delete the user bob?"));
    EXPECT_EQ(boxes.at(1),
              QStringLiteral("3|bob is the auto-login user. Delete bob and switch auto-login off?"));
    EXPECT_EQ(S()->writes.contains(QStringLiteral("DeleteUser(5)")), c.deleteSent);
    if (c.refuse) {
      EXPECT_EQ(boxes.value(2), QStringLiteral("1|The user could not be deleted."));
    }
    EXPECT_EQ(Row(m_tab->UserList(), QStringLiteral("bob")) == nullptr, c.gone);
    EXPECT_EQ(AutoLoginUser(), QString::fromLatin1(c.autoUser));
    // The audit line reports a completed deletion, so it must be missing after a No and after a
    // refusal.
    EXPECT_EQ(
        RingSince(before).join(QLatin1Char(' ')).contains(QLatin1String("User admin deleted the user bob.")),
        c.gone);
    // The form lets go of the deleted user; the list may show the next one.
    if (c.gone) {
      EXPECT_TRUE(m_tab->CurrentUser() == nullptr ||
                  m_tab->UserList()->indexOfTopLevelItem(m_tab->CurrentUser()) >= 0);
    }
  }
}

// The cases build on each other: bob becomes robert in the fifth and bobbie in the last. A blank
// name or a change of case alone is undone silently, while a name in use is undone with a box.
TEST_F(UserAdminOpsTest, RenameInPlace) {
  // The name field's limit also holds for editing in the list. Blanks are cut before the length is
  // checked: " robert " has eight characters but fits as "robert". "robertina" is shortened to
  // "robert", which is already the name, so nothing is written.
  m_tab->NameEdit()->setMaxLength(6);
  const struct {
    const char* typed;
    const char* name;     // bob's name afterwards
    const char* shown;    // column 0 afterwards
    const char* written;  // the device manager's rename, "" none
    const char* boxes;
  } kCases[] = {
      {"Bob", "bob", "bob", "", ""},
      {" bob ", "bob", "bob", "", ""},
      {"carol", "bob", "bob", "", "1|A user of this name exists already."},
      {"   ", "bob", "bob", "", ""},
      {" robert ", "robert", "robert", "ModifyUser(5,robert)", ""},
      {"robertina", "robert", "robert", "", "0|The text is too long and was shortened."},
      {"bobbies", "bobbie", "bobbie", "ModifyUser(5,bobbie)", "0|The text is too long and was shortened."},
  };
  CUserTreeItem* bob = Show("bob");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    S()->writes.clear();
    // Setting the text of column 0 stands for the end of an edit in the list; the page handles the
    // change before setText returns, which lets the checks follow at once.
    bob->setText(0, QString::fromLatin1(c.typed));
    EXPECT_EQ(bob->GetUserName(), QString::fromLatin1(c.name));
    EXPECT_EQ(bob->text(0), QString::fromLatin1(c.shown));
    EXPECT_EQ(S()->writes.join(QLatin1Char(' ')), QString::fromLatin1(c.written));
    const QString boxes = Boxes().join(QLatin1Char(' '));
    EXPECT_EQ(boxes, QString::fromLatin1(c.boxes));
  }
  EXPECT_EQ(m_tab->NameEdit()->text(), QStringLiteral("bobbie"));
  EXPECT_FALSE(m_apply->isEnabled()) << "the rename is stored; nothing left to apply";
  // A refused name opens the editor again once the closing one is gone.
  QTreeWidget* list = m_tab->UserList();
  EXPECT_EQ(list->viewport()->findChild<QLineEdit*>(), nullptr);
  bob->setText(0, QStringLiteral("carol"));
  Boxes();
  // The editor is opened by a posted event and appears when the events run, not within setText.
  GuiTestHost::RunPostedEvents();
  EXPECT_NE(list->viewport()->findChild<QLineEdit*>(), nullptr);
  list->closePersistentEditor(bob, 0);

  // Without the right the name comes back; a user not stored yet takes its name with its creation.
  S()->grants.remove(kModify);
  // Carol is stored, so her rename needs the right and is undone with a notice. The user added
  // below has no id yet; his new name is taken into the row and nothing is sent.
  CUserTreeItem* carol = Row(m_tab->UserList(), QStringLiteral("carol"));
  carol->setText(0, QStringLiteral("carla"));
  EXPECT_EQ(carol->text(0), QStringLiteral("carol"));
  EXPECT_EQ(Boxes(), QStringList{QStringLiteral("0|You may not rename this user.")});
  m_tab->AddNamedUser(QStringLiteral("fresh"), QStringLiteral("pw"));
  S()->writes.clear();
  CUserTreeItem* fresh = Row(m_tab->UserList(), QStringLiteral("fresh"));
  fresh->setText(0, QStringLiteral("newbie"));
  EXPECT_EQ(fresh->GetUserName(), QStringLiteral("newbie"));
  EXPECT_TRUE(S()->writes.isEmpty());
}

// A new name is trimmed and then compared with the users' names and with the texts shown in the
// list. "bob " is a duplicate of bob, but "Bob" counts as another user, although a rename in the
// list from bob to Bob is undone.
TEST_F(UserAdminOpsTest, AddingChecksNamesCaseSensitivelyAndAgainstTheListsTexts) {
  const int rows = m_tab->UserList()->topLevelItemCount();
  m_tab->AddNamedUser(QStringLiteral("bob "), QStringLiteral("pw"));
  EXPECT_EQ(Boxes(), QStringList{QStringLiteral("1|A user of this name exists already.")});
  EXPECT_EQ(m_tab->UserList()->topLevelItemCount(), rows);

  // A row showing a text that is no user's name still ends the adding, silently.
  CUserTreeItem* carol = Row(m_tab->UserList(), QStringLiteral("carol"));
  {
    // With the list's signals blocked the page does not take the new text for a rename, so the row
    // shows "shown" while its user is still carol.
    const QSignalBlocker quiet(m_tab->UserList());
    carol->setText(0, QStringLiteral("shown"));
  }
  m_tab->AddNamedUser(QStringLiteral("shown"), QStringLiteral("pw"));
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(m_tab->UserList()->topLevelItemCount(), rows);

  m_tab->AddNamedUser(QStringLiteral("Bob"), QStringLiteral("pw"));
  EXPECT_EQ(m_tab->UserList()->topLevelItemCount(), rows + 1);
  CUserTreeItem* added = m_tab->CurrentUser();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetUserName(), QStringLiteral("Bob"));
  // The password waits in the row until the save sends it with the creation.
  EXPECT_EQ(added->GetUserPassword(), QStringLiteral("pw"));
  EXPECT_TRUE(added->isSelected());
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_TRUE(S()->writes.isEmpty()) << "stored only with Apply";
}

// The menu is built once and its entries are set anew at every right click. Ids 2, 3 and 4 are
// add, delete and rename. A click beside the rows offers add alone, if its button is enabled; a
// click on a user offers what the rights allow for him.
TEST_F(UserAdminOpsTest, ContextMenuEntriesFollowTheRightsAndTheItem) {
  m_tab->UserListViewRClicked(nullptr, QPoint(10, 10), 0);
  ZtPopupMenu* menu = m_tab->UserPopup();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QStringLiteral("UserListViewCM"));
  ASSERT_EQ(menu->count(), 3);
  EXPECT_EQ(menu->idAt(0), 2);
  EXPECT_EQ(menu->idAt(1), 3);
  EXPECT_EQ(menu->idAt(2), 4);
  EXPECT_EQ(menu->isItemEnabled(2), m_tab->AddButton()->isEnabled());
  EXPECT_FALSE(menu->isItemEnabled(3));
  EXPECT_FALSE(menu->isItemEnabled(4));
  menu->hide();

  S()->grants.remove(kModify);
  // Renaming is now granted for id 7 alone while deleting stays granted for everyone. Bob can thus
  // be deleted but not renamed, and admin, being logged in, gets neither.
  S()->grants.insert(kModify + QStringLiteral(" 7"));
  const struct {
    const char* user;
    bool del;
    bool rename;
  } kCases[] = {{"carol", true, true}, {"bob", true, false}, {"admin", false, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.user);
    m_tab->UserListViewRClicked(Row(m_tab->UserList(), QString::fromLatin1(c.user)), QPoint(10, 10), 0);
    EXPECT_EQ(m_tab->UserPopup(), menu) << "built once";
    EXPECT_FALSE(menu->isItemEnabled(2));
    EXPECT_EQ(menu->isItemEnabled(3), c.del);
    EXPECT_EQ(menu->isItemEnabled(4), c.rename);
    menu->hide();
  }
  // Id 6 has no entry and still marks the current user as the copied one (seen by a delete).
  Show("carol");
  m_tab->UserListViewContextMenu(6);
  // With the current user marked as copied, the clean-up lets go of him and asks for a reload at
  // the next showing; the two checks below rest on that.
  m_tab->CleanUpSelections();
  EXPECT_EQ(m_tab->CurrentUser(), nullptr);
  EXPECT_TRUE(m_tab->ReloadOnNextShow());
}

}  // namespace
