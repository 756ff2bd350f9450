// UserCopyPasswordRoadTest.cpp: the users page's paste and password change over the simulated
// installation: the console's own "DMAbstract" against the system manager, the administrator logged
// in, the console's own message box. What the system manager holds afterwards is read back, the
// changed user logs in with the new password, and no password reaches the log ring, syslog, the
// control socket or a picture.
#include "AdminUserTab.h"
#include "GuiAgentRoad.h"
#include "ModalSteps.h"
#include "SimInstallation.h"

#include "GuiTesting/ControlClient.h"
#include "GuiTesting/GuiTestHost.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/Utility.h"
#include "System/ZtOS.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// Both tests create their accounts with this role id, and the password test expects it to be the
// only role of the recreated account.
constexpr int kOperatorsRole = 2;

// An unchecked cast: the caller must pass the plugin obtained as "AdminUserPlugin". A null pointer
// stays null.
CAdminUserTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminUserTab*>(plugin); }

IDMAbstract* AsDm(IZtPlugin* plugin) { return static_cast<IDMAbstract*>(plugin); }

// Set once for the whole suite and asserted by SetUp, so a failed start fails each test with the
// text in g_error instead of running it against a half-built installation.
bool g_ready = false;
std::string g_error;
std::string g_socket;
zttest::TempDir* g_control = nullptr;
// Guards g_syslog between CaptureSyslog, which may be called from whichever thread logs, and
// ExpectNowhere, which copies the lines.
QMutex g_syslogMutex;
QStringList g_syslog;

void CaptureSyslog(int /*level*/, const char* text) {
  const QMutexLocker lock(&g_syslogMutex);
  g_syslog << QString::fromUtf8(text);
}

// Puts one source form under three names, so that the console finds it whatever the video format:
// "LMXAddUserDialog" becomes LMXAddUserDialog.ui, LMXAddUserDialogNTSC.ui and
// LMXAddUserDialogPAL.ui. The target path is relative to the working directory, and QFile::copy
// leaves a file that already exists as it is.
void CopyForm(const QString& from, const QString& form) {
  for (const char* variant : {"", "NTSC", "PAL"}) {
    QFile::copy(QStringLiteral("%1/%2.ui").arg(from, form),
                QStringLiteral("Packages/Views/LMX/%1%2.ui").arg(form, QLatin1String(variant)));
  }
}

// What each picture shows as readable text (every shown field not masked, every label) and the
// pictures' files, which the leak check reads as well.
QStringList g_pngTexts;
// Neither list is cleared between tests, so a later leak check also covers the pictures an earlier
// test took.
QStringList g_pngFiles;

// Texts are recorded only once the picture is saved, so the two lists describe the same pictures.
// A password field left in normal echo mode would put its text into g_pngTexts, and ExpectNowhere
// would then find it.
void SavePng(QWidget* widget, const char* name) {
  if (widget == nullptr) return;
  const QString file = QStringLiteral(ZT_USERADMIN_PNG_DIR "/%1.png").arg(QLatin1String(name));
  if (!widget->grab().save(file)) return;
  g_pngFiles << file;
  for (const QLineEdit* edit : widget->findChildren<QLineEdit*>())
    if (edit->isVisible() && edit->echoMode() == QLineEdit::Normal) g_pngTexts << edit->text();
  for (const QLabel* label : widget->findChildren<QLabel*>())
    if (label->isVisible()) g_pngTexts << label->text();
}

// The device manager's map runs from id to name, so this is a reverse search. The result -1 means
// no such account, which the tests use to prove that a name is absent.
int IdOf(IDMAbstract* dm, const QString& name) {
  QMap<int, QString> users;
  dm->GetUsers(&users);
  return users.key(name, -1);
}

// A null tree ends the loop before its first pass and gives null, as an unknown name does.
CUserTreeItem* Row(QTreeWidget* tree, const QString& name) {
  for (int i = 0; tree != nullptr && i < tree->topLevelItemCount(); ++i) {
    auto* user = static_cast<CUserTreeItem*>(tree->topLevelItem(i));
    if (user->GetUserName() == name) return user;
  }
  return nullptr;
}

// Types into the field of the dialog and presses its OK; not yet while the field waits.
modalsteps::Step Type(const char* dialog, const char* field, const QString& text, const char* png = nullptr) {
  // The step runs later, inside the modal loop, so it captures by value. The char pointers are
  // copied as pointers only and must outlive the run, which string literals do.
  return {dialog, [=](QDialog* d) {
            auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(field));
            auto* ok = d->findChild<QPushButton*>(QStringLiteral("okButton"));
            if (edit == nullptr || ok == nullptr || !edit->isEnabled()) return false;
            edit->setText(text);
            // Taken after the text is set and before OK, so the picture shows the field with the
            // password in it. Earlier, the leak check would have nothing to find.
            if (png != nullptr) SavePng(d, png);
            modalsteps::Click(ok);
            return true;
          }};
}

// Answers the console's box with its OK (Yes) or Cancel (No); `text` gets its message.
modalsteps::Step Box(bool yes, QString* text = nullptr, const char* png = nullptr) {
  // `text` is written when the step runs, so the caller's string must live until modalsteps::Run
  // is over.
  return {"LMXMessageBox", [=](QDialog* d) {
            auto* message = d->findChild<QLabel*>(QStringLiteral("messageLabel"));
            // Read before the button is clicked, while the box and its label still exist.
            if (text != nullptr && message != nullptr) *text = message->text();
            if (png != nullptr) SavePng(d, png);
            auto* button =
                d->findChild<QPushButton*>(yes ? QStringLiteral("okButton") : QStringLiteral("cancelButton"));
            if (button == nullptr) return false;
            modalsteps::Click(button);
            return true;
          }};
}

// One simulated installation and one control socket serve the whole suite, while each test takes
// its own references to the device manager and the page. Accounts made by one test therefore
// remain for the next, which is why the tests use different user names.
class UserCopyPasswordRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    // Installed before the installation starts, so that lines written during the start and the
    // administrator's login are searched for passwords too.
    ZtOS::SetSyslogWriter(&CaptureSyslog);
    g_ready = guiagenttest::Road::Start({}, &g_error);
    if (!g_ready) return;
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    const QString forms = QStringLiteral(ZT_USERADMIN_FORMS);
    for (const char* form :
         {"fDUIAdminUserTab", "LMXAddUserDialog", "LMXChangePasswordDialog", "fAuthenticateAdminDlg"})
      CopyForm(forms, QLatin1String(form));
    // This form is copied under its plain name only, without the video variants.
    QFile::copy(forms + QStringLiteral("/fDVRProgressDlgLocal.ui"),
                QStringLiteral("Packages/Views/LMX/fDVRProgressDlgLocal.ui"));
    // The message box has a source file of its own for each variant, unlike the forms above, where
    // CopyForm multiplies a single file.
    for (const char* variant : {"", "NTSC", "PAL"}) {
      QFile::copy(QStringLiteral(ZT_CONSOLE_FORMS "/LMXMessageBox%1.ui").arg(QLatin1String(variant)),
                  QStringLiteral("Packages/Views/LMX/LMXMessageBox%1.ui").arg(QLatin1String(variant)));
    }
    CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
    // The control socket, in a directory only this user may enter.
    g_control = new zttest::TempDir("userctl");
    const std::string dir = g_control->Path("ctl");
    ::mkdir(dir.c_str(), 0700);
    g_socket = dir + "/socket";
    // The QLibrary object goes out of scope at the end of this function, but its destructor does
    // not unload the module, so the control server's code stays loaded for the tests.
    QLibrary module(QStringLiteral(ZT_CONTROL_MODULE));
    auto start = reinterpret_cast<int (*)(const char*)>(module.resolve("GuiEngineTestControlStart"));
    // resolve gives null when the module cannot be loaded or lacks the symbol. Both cases, and any
    // result other than 1, withdraw g_ready, because the leak check needs the socket's answers.
    if (start == nullptr || start(g_socket.c_str()) != 1) {
      g_ready = false;
      g_error = "no control socket";
    }
  }
  // The syslog writer stays attached until the installation has stopped. The temporary directory
  // goes last, as it holds the socket, and deleting it is harmless if the set-up returned before
  // creating it.
  static void TearDownTestSuite() {
    guiagenttest::Road::Stop();
    ZtOS::SetSyslogWriter(nullptr);
    delete g_control;
    g_control = nullptr;
  }
  // A failed assertion here skips the test body, but TearDown still runs, so the members it
  // releases start as null and are checked there.
  void SetUp() override {
    ASSERT_TRUE(g_ready) << g_error;
    m_dmPlugin = CFactory::Instance()->GetPlugin("DMAbstract");
    ASSERT_NE(m_dmPlugin, nullptr);
    m_dm = AsDm(m_dmPlugin);
    CUtility::SetDMIsAvailable();
    // Remembered because LogsIn has to return to this account after trying another one.
    m_admin = CDataStore::Instance()->GetPreferences()->GetUserName();
    m_adminPassword = QString::fromStdString(guiagenttest::Road::Installation()->AdminPassword());
  }
  // A first release that returns more than zero is followed by a second one. Posted events run
  // before the device manager is released, so work deferred by the page can still use it.
  void TearDown() override {
    if (m_plugin != nullptr && m_plugin->Release(-1) > 0) m_plugin->Release(-1);
    GuiTestHost::RunPostedEvents();
    if (m_dmPlugin != nullptr) m_dmPlugin->Release(-1);
  }
  // The page, its users loaded.
  bool Open(QTabWidget* tabs, QPushButton* apply) {
    // Kept in the member before anything can fail, so TearDown releases the plugin even when Open
    // returns false.
    m_plugin = CFactory::Instance()->GetPlugin("AdminUserPlugin");
    if (m_plugin == nullptr) return false;
    m_tab = AsTab(m_plugin);
    if (m_tab->InitUserTab(tabs, apply) == nullptr) return false;
    tabs->resize(820, 560);
    tabs->show();
    // The users arrive while events run, so an initialised page alone is not enough: the list must
    // exist and hold at least one row before a test selects anything.
    return GuiTestHost::WaitFor(
        [&] {
          return m_tab->IsInitialised() && m_tab->UserList() != nullptr &&
                 m_tab->UserList()->topLevelItemCount() > 0;
        },
        20);
  }
  // Returns the row only if the page has also made it its current user once the events have run. A
  // non-null result thus proves the selection as well as the row.
  CUserTreeItem* Show(const QString& name) {
    CUserTreeItem* user = Row(m_tab->UserList(), name);
    if (user == nullptr) return nullptr;
    m_tab->UserList()->setCurrentItem(user);
    GuiTestHost::RunPostedEvents();
    return m_tab->CurrentUser() == user ? user : nullptr;
  }
  // Every outlet a password could leak to: the log ring, syslog, the control socket's answers and
  // the pictures.
  void ExpectNowhere(const QStringList& secrets) {
    QStringList outlets = CMsgLogger::Instance()->Ring();
    {
      // The lock is held for the copy only, so CaptureSyslog can take it again while the control
      // socket is being asked below.
      const QMutexLocker lock(&g_syslogMutex);
      outlets << g_syslog;
    }
    // The answers are searched like the other outlets. A "<closed>" answer fails the test, since a
    // dead socket would otherwise count as one that leaks nothing.
    for (const std::string& answer : GuiTestHost::AskControl(g_socket, {"store", "ring"})) {
      EXPECT_NE(answer, "<closed>");
      outlets << QString::fromStdString(answer);
    }
    // The pictures: what they show as text, and their files' bytes.
    outlets << g_pngTexts;
    for (const QString& file : g_pngFiles) {
      QFile png(file);
      EXPECT_TRUE(png.open(QIODevice::ReadOnly)) << file.toStdString();
      outlets << QString::fromLatin1(png.readAll());
    }
    // Without a picture that part of the search would pass with nothing looked at.
    EXPECT_FALSE(g_pngFiles.isEmpty()) << "no picture was taken";
    // filter matches substrings, so a password inside a longer log line or answer is found as
    // well.
    for (const QString& secret : secrets)
      EXPECT_TRUE(outlets.filter(secret).isEmpty()) << secret.toStdString();
  }
  // Logs the administrator back in whether or not the first login succeeded, because later steps
  // run under that session. Only the first result is returned; a failed return to the
  // administrator is reported as a test failure.
  bool LogsIn(const QString& user, const QString& password) {
    const bool in = CDataStore::Instance()->LogonUser(user, password);
    EXPECT_TRUE(CDataStore::Instance()->LogonUser(m_admin, m_adminPassword));
    return in;
  }

  IZtPlugin* m_dmPlugin = nullptr;
  // The same object as m_dmPlugin seen through its other interface, so it is not released
  // separately. m_tab relates to m_plugin in the same way.
  IDMAbstract* m_dm = nullptr;
  IZtPlugin* m_plugin = nullptr;
  CAdminUserTab* m_tab = nullptr;
  QString m_admin;
  QString m_adminPassword;
};

TEST_F(UserCopyPasswordRoadTest, PasswordChangeLeavesTheUserUnderItsNameWithTheNewPasswordAndTheFlag) {
  const QString first = QStringLiteral("First1pw");
  // Built from the real password, so it is sure to differ from it, and a leak of this text would
  // also be found by the search for the real one.
  const QString wrongOwn = QStringLiteral("Wr0ng-%1").arg(m_adminPassword);
  const QString tooShort = QStringLiteral("Short77");  // one below the minimum
  const QString exact = QStringLiteral("Exact888");    // the minimum
  int oldId = -1;
  ASSERT_TRUE(m_dm->CreateUser(QStringLiteral("roadpw"), 1, first, kOperatorsRole, &oldId));
  ASSERT_GT(oldId, 1);
  // A mark on the old account: the same 17 on the new account later shows that the settings were
  // carried over.
  m_dm->SetUserAttributeValue(QStringLiteral("roadpw"), QStringLiteral("AlarmSnooze"), QStringLiteral("17"));
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  prefs->SetPswdLenEnabled(true);
  prefs->SetMinPswdLen(8);
  {
    // The page's tabs and button live in this block only, so the checks after it read the device
    // manager and not the page.
    QTabWidget tabs;
    QPushButton apply;
    ASSERT_TRUE(Open(&tabs, &apply));
    ASSERT_NE(Show(QStringLiteral("roadpw")), nullptr);
    ASSERT_TRUE(m_tab->ChgPasswordButton()->isEnabled());
    QString refusedOwn;
    QString refusedLength;
    QStringList seen;
    // Six dialogs in order: a wrong own password, its refusal, the right one, a new password of 7
    // characters, its refusal, and one of exactly 8. The count of `seen` below proves that no
    // other dialog came between.
    modalsteps::Run(
        [&] { m_tab->ChgPasswordButton()->click(); },
        {Type("AuthenticateAdminDlg", "adminPasswordEdit", wrongOwn, "admin-users-authenticate"),
         Box(true, &refusedOwn), Type("AuthenticateAdminDlg", "adminPasswordEdit", m_adminPassword),
         Type("ChangePasswordDlg", "newPasswordEdit", tooShort, "admin-users-change-password"),
         Box(true, &refusedLength, "admin-users-password-rule"),
         Type("ChangePasswordDlg", "newPasswordEdit", exact)},
        &seen, 100, 60);
    EXPECT_EQ(refusedOwn, QStringLiteral("The password is not valid."));
    EXPECT_EQ(refusedLength, QStringLiteral("The password must have at least 8 characters."));
    EXPECT_EQ(seen.size(), 6) << seen.join(QLatin1Char(' ')).toStdString();
    CUserTreeItem* user = m_tab->CurrentUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->GetUserName(), QStringLiteral("roadpw"));
    EXPECT_TRUE(user->GetTempPswdChange());
    // The change is stored by the dialog itself, so nothing is left for Apply.
    EXPECT_FALSE(apply.isEnabled());
    SavePng(m_tab->Page(), "admin-users-password-changed");
  }
  // The preferences outlive this test, so the length rule is switched off again.
  prefs->SetPswdLenEnabled(false);

  // A new account under the old name, with the flag, the role and the settings; no temporary one.
  const int newId = IdOf(m_dm, QStringLiteral("roadpw"));
  EXPECT_GT(newId, 1);
  // A different id shows that the account was created anew, not altered in place.
  EXPECT_NE(newId, oldId);
  // The name with a "0" appended is the temporary one, and it must be gone after the renaming.
  EXPECT_EQ(IdOf(m_dm, QStringLiteral("roadpw0")), -1);
  QMap<QString, QString> attributes;
  m_dm->GetUserAttributes(QStringLiteral("roadpw"), &attributes);
  EXPECT_EQ(attributes.value(QStringLiteral("TempPswd")), QStringLiteral("1"));
  EXPECT_EQ(attributes.value(QStringLiteral("AlarmSnooze")), QStringLiteral("17"));
  QMap<int, QString> roles;
  m_dm->GetUserRoles(newId, &roles);
  EXPECT_EQ(roles.keys(), QList<int>{kOperatorsRole});
  EXPECT_TRUE(LogsIn(QStringLiteral("roadpw"), exact));
  EXPECT_FALSE(LogsIn(QStringLiteral("roadpw"), first));
  ExpectNowhere({first, wrongOwn, tooShort, exact, m_adminPassword});
}

TEST_F(UserCopyPasswordRoadTest, PasteAsksThenStoresAndPasteAsNewMakesACopyThatLogsIn) {
  int sourceId = -1;
  int targetId = -1;
  ASSERT_TRUE(
      m_dm->CreateUser(QStringLiteral("roadsrc"), 1, QStringLiteral("Src1pass"), kOperatorsRole, &sourceId));
  ASSERT_TRUE(
      m_dm->CreateUser(QStringLiteral("roaddst"), 1, QStringLiteral("Dst1pass"), kOperatorsRole, &targetId));
  m_dm->SetUserAttributeValue(QStringLiteral("roadsrc"), QStringLiteral("AlarmSnooze"), QStringLiteral("44"));
  m_dm->SetUserAttributeValue(QStringLiteral("roadsrc"), QStringLiteral("email"), QStringLiteral("src@site"));
  const QString pasted = QStringLiteral("Pasted55");
  // Asks the device manager afresh on each call, so it sees what is stored and not what the page
  // shows. An attribute that is not set reads as an empty string.
  const auto snoozeOf = [&](const char* user) {
    QMap<QString, QString> attributes;
    m_dm->GetUserAttributes(QLatin1String(user), &attributes);
    return attributes.value(QStringLiteral("AlarmSnooze"));
  };
  {
    QTabWidget tabs;
    QPushButton apply;
    ASSERT_TRUE(Open(&tabs, &apply));
    ASSERT_NE(Show(QStringLiteral("roadsrc")), nullptr);
    // The menu ids used here: 6 copies the current user, 7 pastes onto the current user, 8 pastes
    // as a new user.
    m_tab->UserListViewContextMenu(6);
    ASSERT_NE(Show(QStringLiteral("roaddst")), nullptr);
    QString question;
    // Answered with No first, while roaddst still has its own value. The copy survives the
    // refusal, as the next paste works without copying again.
    modalsteps::Run([&] { m_tab->UserListViewContextMenu(7); },
                    {Box(false, &question, "admin-users-paste-question")});
    EXPECT_EQ(question, QStringLiteral("Paste the settings of roadsrc onto roaddst?"));
    EXPECT_NE(snoozeOf("roaddst"), QStringLiteral("44"));
    modalsteps::Run([&] { m_tab->UserListViewContextMenu(7); }, {Box(true)});
    EXPECT_EQ(snoozeOf("roaddst"), QStringLiteral("44"));
    EXPECT_FALSE(apply.isEnabled());

    QString proposed;
    // roaddst is the current user now, yet the proposed name comes from roadsrc: the paste follows
    // the copied user, not the selection.
    modalsteps::Run([&] { m_tab->UserListViewContextMenu(8); },
                    {{"AddUserDlg", [&](QDialog* d) {
                        proposed = d->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->text();
                        d->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(pasted);
                        d->findChild<QLineEdit*>(QStringLiteral("passwordConfirmEdit"))->setText(pasted);
                        SavePng(d, "admin-users-paste-new");
                        modalsteps::Click(d->findChild<QPushButton*>(QStringLiteral("okButton")));
                        return true;
                      }}});
    EXPECT_EQ(proposed, QStringLiteral("Copy of roadsrc"));
    SavePng(m_tab->Page(), "admin-users-pasted");
  }
  EXPECT_GT(IdOf(m_dm, QStringLiteral("Copy of roadsrc")), 1);
  EXPECT_EQ(snoozeOf("Copy of roadsrc"), QStringLiteral("44"));
  // The copy takes the password typed into the dialog, as the source's own is "Src1pass".
  EXPECT_TRUE(LogsIn(QStringLiteral("Copy of roadsrc"), pasted));
  ExpectNowhere({pasted, QStringLiteral("Src1pass"), QStringLiteral("Dst1pass"), m_adminPassword});
}

}  // namespace
