// UserCopyPasswordTest.cpp: pasting a user's settings and the password change over the recording
// fixture device manager: the question, the names, the order of the device manager's calls, the
// refusals and who may do what.
#include "AdminUserTab.h"
#include "ModalSteps.h"
#include "UserAdminFixtures.h"
#include "UserTabTestSeams.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/Utility.h"

#include <GuiTesting/GuiTestHost.h>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace usertabtest;

namespace {

// The rights the fixture grants the administrator, each appended to the common prefix in SetUp.
// One test below takes "UserDelete" away again.
const char* const kTokens[] = {"UserGetAll", "UserModify", "UserDelete", "UserCreate"};

// Sorted, so comparisons do not depend on the order of the rows in the tree.
QStringList Names(QTreeWidget* tree) {
  QStringList names;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) names << tree->topLevelItem(i)->text(0);
  names.sort();
  return names;
}

QStringList Ring() { return CMsgLogger::Instance()->Ring(); }

// Types into the field of the dialog and presses its OK; not yet while the field waits.
modalsteps::Step Type(const char* dialog, const char* field, QString text) {
  // The step runs after this function has returned, so the text is captured by value. The field
  // name is only a pointer and must be a literal or live as long.
  return {dialog, [field, text](QDialog* d) {
            auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(field));
            auto* ok = d->findChild<QPushButton*>(QStringLiteral("okButton"));
            // False leaves the step pending. After a refused own password the second attempt
            // therefore waits until the field accepts input again.
            if (edit == nullptr || ok == nullptr || !edit->isEnabled()) return false;
            edit->setText(text);
            modalsteps::Click(ok);
            return true;
          }};
}

// The fixture accepts "secret" as the administrator's own password; the tests use "nope" and its
// like for a refusal.
modalsteps::Step Own(const char* password) {
  return Type("AuthenticateAdminDlg", "adminPasswordEdit", QString::fromLatin1(password));
}

modalsteps::Step New(const char* password) {
  return Type("ChangePasswordDlg", "newPasswordEdit", QString::fromLatin1(password));
}

// The tests talk to the page and then read the fixture state behind S(): `writes` holds the device
// manager's changing calls in order, `calls` holds the further calls, and BoxAnswers() sets the
// reply to a message box by its text.
class UserCopyPasswordTest : public UserTabTest {
 protected:
  // The state is shared by the tests, so it is replaced as a whole before being filled. Everything
  // must be in place before OpenTab, because the page loads its users from it.
  void SetUp() override {
    *S() = UserAdminFixtureState();
    BoxAnswers().clear();
    // "bob0" is there on purpose: it is the first temporary name a password change of bob would
    // try, so the page has to go on to "bob00".
    S()->users = {{1, QStringLiteral("root")},
                  {5, QStringLiteral("bob")},
                  {7, QStringLiteral("carol")},
                  {9, QStringLiteral("bob0")},
                  {23, QStringLiteral("admin")}};
    S()->admins = {23};
    for (const char* token : kTokens)
      S()->grants << QStringLiteral("urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#") +
                         QLatin1String(token);
    S()->grants << QStringLiteral("urn:schemas-varno-com#gui#RemoteUI#Export");
    // The two lists pair by position: 1 is A, 3 is C, 2 is B. The ids are out of order, so taking
    // a role's position for its id would show.
    S()->roleIds = {1, 3, 2};
    S()->roleNames = {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")};
    // bob and carol hold different roles, so pasting carol onto bob has to add role 2 and remove
    // role 3.
    S()->userRoles = {{5, {{3, QStringLiteral("C")}}}, {7, {{2, QStringLiteral("B")}}}};
    S()->attributes = {{QStringLiteral("carol"),
                        {{QStringLiteral("AlarmSnooze"), QStringLiteral("33")},
                         {QStringLiteral("email"), QStringLiteral("carol@site")},
                         {QStringLiteral("language"), QStringLiteral("de")}}}};
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    CPreferences* prefs = CDataStore::Instance()->GetPreferences();
    // With the length rule off, the six characters of "Brand9" or "Fresh7" are accepted.
    prefs->SetPswdLenEnabled(false);
    prefs->SetPswdChangeLocked(false);
    CDataStore::Instance()->SetVideoOutputFormat(0);
    QFile::remove(QString::fromLatin1(CDataStore::kAutoLoginFile));
    // A fatal failure inside a helper only leaves that helper. The macro passes it on, so SetUp
    // stops before m_tab is used.
    ASSERT_NO_FATAL_FAILURE(OpenTab());
    ASSERT_TRUE(m_tab->IsAdminUser());
  }
  // The preferences outlive the fixture, so a lock left by a failed test is taken off here.
  void TearDown() override {
    CloseTab();
    CDataStore::Instance()->GetPreferences()->SetPswdChangeLocked(false);
  }
  // Selects the user and then discards the writes, calls and boxes recorded so far, so a test's
  // checks see only what follows. Anything to be checked from before must be read before this
  // call.
  CUserTreeItem* Show(const char* name) {
    CUserTreeItem* user = Row(m_tab->UserList(), QString::fromLatin1(name));
    EXPECT_NE(user, nullptr) << name;
    if (user == nullptr) return nullptr;
    m_tab->UserList()->setCurrentItem(user);
    GuiTestHost::RunPostedEvents();
    S()->writes.clear();
    S()->calls.clear();
    Boxes();
    return user;
  }
  // Copies `from` (id 6), then pastes onto `onto` (id 7) or, without it, as a new user (id 8).
  void CopyThenPaste(const char* from, const char* onto) {
    Show(from);
    m_tab->UserListViewContextMenu(6);
    if (onto != nullptr) {
      Show(onto);
      m_tab->UserListViewContextMenu(7);
    } else {
      // Pasting as new selects no second user, so the clearing that Show does in the other branch
      // is done here by hand.
      S()->writes.clear();
      m_tab->UserListViewContextMenu(8);
    }
  }
};

TEST_F(UserCopyPasswordTest, PasteOntoAUserAsksThenStoresEverySettingAndTheRoleOnYesOnly) {
  // No comes first, because it has to leave bob as he was for the Yes pass to start from.
  for (const int answer : {kNo, kYes}) {
    SCOPED_TRACE(answer);
    BoxAnswers()[QStringLiteral("Paste the settings of carol onto bob?")] = answer;
    CopyThenPaste("carol", "bob");
    // A recorded box is a number, a bar and the message. The question carries 3, the refusals in
    // the tests below carry 1.
    ASSERT_EQ(Boxes(), QStringList{QStringLiteral("3|Paste the settings of carol onto bob?")});
    CUserTreeItem* bob = Row(m_tab->UserList(), QStringLiteral("bob"));
    ASSERT_NE(bob, nullptr);
    if (answer == kNo) {
      EXPECT_TRUE(S()->writes.isEmpty()) << S()->writes.join(QLatin1Char('\n')).toStdString();
      EXPECT_NE(bob->GetAlarmSnoozeTime(), 33);
      // Still bob's own role C, not carol's B.
      EXPECT_EQ(bob->GetRoleAt(0)->GetUID(), 3);
      continue;
    }
    EXPECT_EQ(S()->calls.filter(QStringLiteral("rolesTab:")),
              (QStringList{QStringLiteral("rolesTab:bob:0"), QStringLiteral("rolesTab:bob:1")}));
    for (const char* write : {"set:bob:AlarmSnooze=33", "set:bob:email=carol@site", "set:bob:language=de",
                              "RoleUserAdd(2,5)", "RoleUserDelete(3,5)"}) {
      EXPECT_TRUE(S()->writes.contains(QLatin1String(write))) << write;
    }
    // The new role is added before the old one is removed, so bob is at no point without a role.
    // indexOf gives -1 for a missing entry, which could satisfy this comparison, so the contains
    // checks above are needed as well.
    EXPECT_LT(S()->writes.indexOf(QStringLiteral("RoleUserAdd(2,5)")),
              S()->writes.indexOf(QStringLiteral("RoleUserDelete(3,5)")));
    // Stored at once: nothing is left for Apply, and the form shows what was pasted.
    EXPECT_FALSE(m_apply->isEnabled());
    // The paste changes the existing row and keeps it selected; the list is not left on another
    // user.
    EXPECT_EQ(m_tab->CurrentUser(), bob);
    EXPECT_EQ(m_tab->SnoozeSpin()->value(), 33);
    EXPECT_EQ(m_tab->RoleCombo()->currentText(), QStringLiteral("B"));
  }
}

TEST_F(UserCopyPasswordTest, APasteAfterTheCopiedUserWasDeletedDoesNothing) {
  Show("carol");
  m_tab->UserListViewContextMenu(6);
  m_tab->DeleteUserBtn();
  ASSERT_EQ(Row(m_tab->UserList(), QStringLiteral("carol")), nullptr);
  // The page must forget the copied user together with its row, or a later paste would read
  // settings from a user that is gone.
  EXPECT_EQ(m_tab->CopiedUser(), nullptr);
  // Show also drops the boxes and writes of the deletion, so the empty lists below speak for the
  // two pastes alone.
  Show("bob");
  for (const int id : {7, 8}) m_tab->UserListViewContextMenu(id);
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_TRUE(S()->writes.isEmpty());
}

TEST_F(UserCopyPasswordTest, PasteAsNewWrapsTheCopyNameOncePerTakenNameAndAsksTheNewPassword) {
  // "Copy of carol" is taken, its wrap too: the name is wrapped twice.
  S()->users.insert(11, QStringLiteral("Copy of carol"));
  S()->users.insert(12, QStringLiteral("Copy of Copy of carol"));
  // The page checks names against its own list, so the two accounts added behind its back must be
  // loaded first.
  m_tab->LoadUsersSlot();
  GuiTestHost::RunPostedEvents();
  QString proposed;
  QStringList seen;
  // The add dialog is modal, so the whole copy and paste runs inside Run, which works through the
  // steps while the dialog is open.
  modalsteps::Run(
      [&] { CopyThenPaste("carol", nullptr); },
      {{"AddUserDlg",
        [&](QDialog* d) {
          proposed = d->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->text();
          d->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(QStringLiteral("Fresh7"));
          d->findChild<QLineEdit*>(QStringLiteral("passwordConfirmEdit"))->setText(QStringLiteral("Fresh7"));
          modalsteps::Click(d->findChild<QPushButton*>(QStringLiteral("okButton")));
          return true;
        }}},
      &seen);
  const QString name = QStringLiteral("Copy of Copy of Copy of carol");
  EXPECT_EQ(seen, QStringList{QStringLiteral("AddUserDlg")});
  EXPECT_EQ(proposed, name);
  // Created with the dialog's password and the copied role, then given the copied settings.
  ASSERT_FALSE(S()->writes.isEmpty());
  // The last argument is the role id: carol's role 2 goes into the creation itself, so no separate
  // role call follows.
  EXPECT_EQ(S()->writes.value(0), QStringLiteral("CreateUser(%1,1,Fresh7,2)").arg(name));
  EXPECT_EQ(S()->writes.value(1), QStringLiteral("ModifyUserPswd(%1,1,Fresh7,2,keypad-Fresh7)").arg(name));
  EXPECT_TRUE(S()->writes.contains(QStringLiteral("set:%1:AlarmSnooze=33").arg(name)));
  EXPECT_TRUE(S()->writes.contains(QStringLiteral("set:%1:language=de").arg(name)));
  EXPECT_TRUE(S()->writes.filter(QStringLiteral("RoleUser")).isEmpty()) << "the role came with the creation";
  CUserTreeItem* copy = m_tab->CurrentUser();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetUserName(), name);
  // 40 is the id the fixture device manager gives to a created user.
  EXPECT_EQ(copy->GetUserUID(), 40);
  EXPECT_EQ(copy->NumRoles(), 1);
  EXPECT_FALSE(m_apply->isEnabled());

  // Cancelled, nothing is made.
  S()->writes.clear();
  const QStringList before = Names(m_tab->UserList());
  // carol is still the copied user, so the dialog opens again. With no step to answer it, it ends
  // without OK.
  modalsteps::Run([&] { m_tab->UserListViewContextMenu(8); }, {});
  EXPECT_EQ(Names(m_tab->UserList()), before);
  EXPECT_TRUE(S()->writes.isEmpty());
}

TEST_F(UserCopyPasswordTest, PasswordChangeStoresTheNewUserFirstThenDeletesTheOldAndGivesItTheName) {
  Show("bob");
  ASSERT_TRUE(m_tab->ChgPasswordButton()->isEnabled());
  // The ring is shared with the tests before, so only the lines added after this point are
  // examined.
  const int ringBefore = static_cast<int>(Ring().size());
  QStringList seen;
  // A wrong own password first: refused, and the next try waits; then the right one.
  modalsteps::Run([&] { m_tab->ChangePasswordBtn(); }, {Own("nope"), Own("secret"), New("Brand9")}, &seen);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("AuthenticateAdminDlg"), QStringLiteral("AuthenticateAdminDlg"),
                               QStringLiteral("ChangePasswordDlg")}));
  // "bob0" is taken: the temporary name is "bob00".
  ASSERT_GE(S()->writes.size(), 4) << S()->writes.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(S()->writes.at(0), QStringLiteral("CreateUser(bob00,1,Brand9,3)"));
  // The 2 here is not the role: bob's role is 3, as in the creation above, and carol's copy gets
  // the same 2.
  EXPECT_EQ(S()->writes.at(1), QStringLiteral("ModifyUserPswd(bob00,1,Brand9,2,keypad-Brand9)"));
  EXPECT_TRUE(S()->writes.contains(QStringLiteral("set:bob00:TempPswd=1")));
  // The old account goes only after the new one is complete, and the name is given last, because
  // it is taken for as long as user 5 exists. A failure before this point leaves bob untouched.
  EXPECT_EQ(S()->writes.mid(S()->writes.size() - 2),
            (QStringList{QStringLiteral("DeleteUser(5)"), QStringLiteral("ModifyUser(40,bob)")}));
  EXPECT_TRUE(S()->writes.filter(QStringLiteral("RoleUser")).isEmpty());

  CUserTreeItem* fresh = m_tab->CurrentUser();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetUserName(), QStringLiteral("bob"));
  EXPECT_EQ(fresh->text(0), QStringLiteral("bob"));
  // The row carries the old name but the new account's id.
  EXPECT_EQ(fresh->GetUserUID(), 40);
  EXPECT_TRUE(fresh->GetTempPswdChange());
  EXPECT_EQ(fresh->GetUserPassword(), QStringLiteral("Brand9"));
  EXPECT_EQ(Names(m_tab->UserList()),
            (QStringList{QStringLiteral("admin"), QStringLiteral("bob"), QStringLiteral("bob0"),
                         QStringLiteral("carol"), QStringLiteral("root")}));
  EXPECT_EQ(m_tab->CopiedUser(), nullptr);
  EXPECT_FALSE(m_apply->isEnabled());
  // The one box belongs to the wrong own password; the successful change itself shows none.
  EXPECT_EQ(Boxes(), QStringList{QStringLiteral("1|The password is not valid.")});

  const QStringList lines = Ring().mid(ringBefore);
  const QString all = lines.join(QLatin1Char('\n'));
  EXPECT_TRUE(all.contains(QStringLiteral("User admin changed the password of user bob.")))
      << all.toStdString();
  // The old account really is deleted during the change, so the log carries a deletion line beside
  // the password line.
  EXPECT_TRUE(all.contains(QStringLiteral("User admin deleted the user bob."))) << all.toStdString();
  for (const char* secret : {"Brand9", "nope", "secret"}) EXPECT_FALSE(all.contains(QLatin1String(secret)));
}

TEST_F(UserCopyPasswordTest, ARefusedDeletionOfTheOldUserDeletesTheNewOneAgain) {
  // 5 is bob's id, so the new account is complete by the time the refusal comes.
  S()->refuseDeleteOf = 5;
  // "bob0" and "bob00" are taken: a "0" more for each.
  S()->users.insert(10, QStringLiteral("bob00"));
  m_tab->LoadUsersSlot();
  GuiTestHost::RunPostedEvents();
  Show("bob");
  modalsteps::Run([&] { m_tab->ChangePasswordBtn(); }, {Own("secret"), New("Brand9")});
  ASSERT_FALSE(S()->writes.isEmpty());
  // bob0 (id 9) and bob00 (id 10) are taken, which leaves bob000.
  EXPECT_EQ(S()->writes.at(0), QStringLiteral("CreateUser(bob000,1,Brand9,3)"));
  // The refused deletion is followed by deleting the new account 40. Without that, bob would exist
  // twice, once under the temporary name.
  EXPECT_EQ(S()->writes.mid(S()->writes.size() - 2),
            (QStringList{QStringLiteral("DeleteUser(5)"), QStringLiteral("DeleteUser(40)")}));
  EXPECT_EQ(Boxes(), QStringList{QStringLiteral("1|The user could not be deleted.")});
  EXPECT_EQ(Names(m_tab->UserList()),
            (QStringList{QStringLiteral("admin"), QStringLiteral("bob"), QStringLiteral("bob0"),
                         QStringLiteral("bob00"), QStringLiteral("carol"), QStringLiteral("root")}));
  ASSERT_NE(m_tab->CurrentUser(), nullptr);
  EXPECT_EQ(m_tab->CurrentUser()->GetUserUID(), 5);
}

TEST_F(UserCopyPasswordTest, ANewUserThatCannotBeStoredLeavesTheOldOneAlone) {
  // A creation that yields id 0 counts as failed.
  S()->createId = 0;
  Show("bob");
  modalsteps::Run([&] { m_tab->ChangePasswordBtn(); }, {Own("secret"), New("Brand9")});
  // The whole list is compared: after the failed creation there is no password call, no attribute
  // and above all no deletion of user 5.
  EXPECT_EQ(S()->writes, QStringList{QStringLiteral("CreateUser(bob00,1,Brand9,3)")});
  EXPECT_EQ(Boxes(), QStringList{QStringLiteral("1|The user could not be saved.")});
  EXPECT_EQ(Row(m_tab->UserList(), QStringLiteral("bob00")), nullptr);
  ASSERT_NE(m_tab->CurrentUser(), nullptr);
  EXPECT_EQ(m_tab->CurrentUser()->GetUserUID(), 5);
}

// Who may change whose password, and the ways out: none of these writes anything.
TEST_F(UserCopyPasswordTest, NoChangeWithoutTheRightsTheOwnPasswordOrTheNewOne) {
  // One row per way out. `steps` answers the dialogs and `dialogs` lists those that must appear;
  // where there is one dialog more than steps, the last is left unanswered and so cancelled. Three
  // wrong passwords end the attempt without a fourth dialog.
  const struct {
    const char* user;
    bool locked;
    const char* noDelete;  // the delete right withheld over this id
    std::vector<modalsteps::Step> steps;
    std::vector<const char*> dialogs;
  } kCases[] = {
      {"admin", false, nullptr, {}, {}},
      {"root", false, nullptr, {}, {}},
      {"bob", true, nullptr, {}, {}},
      {"bob", false, "5", {}, {}},
      {"bob",
       false,
       nullptr,
       {Own("nope"), Own("nope2"), Own("nope3")},
       {"AuthenticateAdminDlg", "AuthenticateAdminDlg", "AuthenticateAdminDlg"}},
      {"bob", false, nullptr, {}, {"AuthenticateAdminDlg"}},
      {"bob", false, nullptr, {Own("secret")}, {"AuthenticateAdminDlg", "ChangePasswordDlg"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.steps.size()));
    const QString deleteRight =
        QStringLiteral("urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#UserDelete");
    // Granted anew in each pass, since the pass before may have removed it.
    S()->grants.insert(deleteRight);
    // The general delete right is replaced by one that ends in " 7", carol's id, so the
    // administrator may still delete her but not bob. Only whether noDelete is set counts here.
    if (c.noDelete != nullptr) {
      S()->grants.remove(deleteRight);
      S()->grants.insert(deleteRight + QStringLiteral(" 7"));
    }
    // Set before Show, so the page already sees the lock when the user is selected.
    CDataStore::Instance()->GetPreferences()->SetPswdChangeLocked(c.locked);
    Show(c.user);
    QStringList seen;
    modalsteps::Run([&] { m_tab->ChangePasswordBtn(); }, c.steps, &seen);
    QStringList dialogs;
    for (const char* d : c.dialogs) dialogs << QLatin1String(d);
    EXPECT_EQ(seen, dialogs);
    EXPECT_TRUE(S()->writes.isEmpty()) << S()->writes.join(QLatin1Char('\n')).toStdString();
    // The user must still be in the list, as a change carried out halfway could have removed the
    // row.
    EXPECT_NE(Row(m_tab->UserList(), QString::fromLatin1(c.user)), nullptr);
    CDataStore::Instance()->GetPreferences()->SetPswdChangeLocked(false);
  }
}

TEST_F(UserCopyPasswordTest, AnUnsavedUserTakesTheNewPasswordWithItsCreation) {
  // Puts dora into the page's list only; the device manager does not know her until
  // SaveUserProperties runs.
  m_tab->AddNamedUser(QStringLiteral("dora"), QStringLiteral("first1"));
  CUserTreeItem* dora = m_tab->CurrentUser();
  ASSERT_NE(dora, nullptr);
  S()->writes.clear();
  modalsteps::Run([&] { m_tab->ChangePasswordBtn(); }, {Own("secret"), New("second2")});
  // With no stored account there is nothing to replace, so the new password and the flag only go
  // into the row and wait for Apply.
  EXPECT_TRUE(S()->writes.isEmpty());
  EXPECT_EQ(dora->GetUserPassword(), QStringLiteral("second2"));
  EXPECT_TRUE(dora->GetTempPswdChange());
  EXPECT_TRUE(m_apply->isEnabled());
  ASSERT_TRUE(m_tab->SaveUserProperties());
  // The creation carries "second2" and not "first1". The comparison stops before the role, which
  // this test leaves open.
  EXPECT_TRUE(S()->writes.value(0).startsWith(QLatin1String("CreateUser(dora,1,second2,")));
  EXPECT_TRUE(S()->writes.contains(QStringLiteral("set:dora:TempPswd=1")));
}

}  // namespace
