// AdminUserRoadTest.cpp: the users page over the simulated installation: the console's own
// "DMAbstract" against the system manager, the administrator logged in, the page from the factory
// by its library's name.
#include "AdminUserTab.h"
#include "GuiAgentRoad.h"
#include "SimInstallation.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

// Creates two users in the system manager, opens the users page and checks its list, role choice
// and apply button, then logs on as one of the new users and expects that user's attempt to create
// another to fail. The installation is started once for the suite, and its outcome is shared
// through g_ready and g_error. Order matters: the users exist before the page loads its list, the
// page is released before the logon changes, and the administrator is logged on again at the end.
constexpr int kTextPassword = 1;
constexpr int kOperatorsRole = 2;

// static_cast checks nothing at run time, so this is valid only for the plugin the factory
// returned for "AdminUserPlugin".
CAdminUserTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminUserTab*>(plugin); }

IDMAbstract* AsDm(IZtPlugin* plugin) { return static_cast<IDMAbstract*>(plugin); }

// Carries the result of the suite's start to SetUp, which fails the test when it is false. If
// EnsureApp() fails, g_error stays empty.
bool g_ready = false;
std::string g_error;

class AdminUserRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    g_ready = guiagenttest::Road::Start({}, &g_error);
    if (!g_ready) return;
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    // One form serves all three names: "" gives fDUIAdminUserTab.ui, "NTSC" gives
    // fDUIAdminUserTabNTSC.ui. QFile::copy leaves an existing target as it is.
    for (const char* variant : {"", "NTSC", "PAL"}) {
      QFile::copy(QStringLiteral(ZT_USERADMIN_FORMS "/fDUIAdminUserTab.ui"),
                  QStringLiteral("Packages/Views/LMX/fDUIAdminUserTab%1.ui").arg(QLatin1String(variant)));
    }
    QFile::copy(QStringLiteral(ZT_USERADMIN_FORMS "/fDVRProgressDlgLocal.ui"),
                QStringLiteral("Packages/Views/LMX/fDVRProgressDlgLocal.ui"));
  }
  static void TearDownTestSuite() { guiagenttest::Road::Stop(); }
  void SetUp() override { ASSERT_TRUE(g_ready) << g_error; }
};

TEST_F(AdminUserRoadTest, ListsTheSystemManagersUsersAndShowsTheChosenOne) {
  IZtPlugin* dmPlugin = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(dmPlugin, nullptr);
  IDMAbstract* dm = AsDm(dmPlugin);
  int id = 0;
  for (const char* name : {"nightop", "viewer"}) {
    ASSERT_TRUE(
        dm->CreateUser(QString::fromLatin1(name), kTextPassword, QStringLiteral("pw"), kOperatorsRole, &id))
        << name;
  }
  // The expected names and roles are read from the system manager after the two users were added,
  // so they need not be spelled out here.
  QMap<int, QString> users;
  dm->GetUsers(&users);
  QList<int> roleIds;
  QStringList roleNames;
  QList<int> priorities;
  dm->GetRoles(&roleIds, &roleNames, &priorities);

  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminUserPlugin");
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->GetPluginType(), QStringLiteral("ViewServiceHelper"));
  EXPECT_TRUE(GuiTestHost::IsMapped("libUserAdminView.so"));
  CAdminUserTab* tab = AsTab(plugin);
  CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
  // What the console learns at its start: the system manager answers.
  CUtility::SetDMIsAvailable();
  ASSERT_TRUE(CUtility::DMIsAvailable());
  {
    // The tab widget and the button live only in this block, so both are gone before the plugin is
    // released below.
    QTabWidget tabs;
    QPushButton apply;
    ASSERT_NE(tab->InitUserTab(&tabs, &apply), nullptr);
    tabs.resize(820, 560);
    tabs.show();
    ASSERT_TRUE(GuiTestHost::WaitFor(
        [&] {
          return tab->IsInitialised() && tab->UserList() != nullptr &&
                 tab->UserList()->topLevelItemCount() > 0;
        },
        20));
    QTreeWidget* list = tab->UserList();
    QStringList shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i) shown << list->topLevelItem(i)->text(0);
    QStringList expected = users.values();
    // The map yields its names in id order and the list in its own, so both are sorted before
    // comparing.
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected) << "the administrator may see every user";
    // Three users: the progress dialog was shown with its bar in the console's colour, and is gone
    // again. (Its frame is styled only where the dialog base binds it, which takes the console's
    // input-device manager.)
    ASSERT_NE(tab->ProgressDialog(), nullptr);
    EXPECT_FALSE(tab->ProgressDialog()->isVisible());
    ASSERT_NE(tab->ProgressBar(), nullptr);
    EXPECT_EQ(tab->ProgressBar()->palette().color(QPalette::Highlight), QColor(0, 255, 0));
    EXPECT_EQ(tab->ProgressBar()->maximum(), static_cast<int>(users.size()));
    ASSERT_NE(tab->RoleCombo(), nullptr);
    QStringList combo;
    for (int i = 0; i < tab->RoleCombo()->count(); ++i) combo << tab->RoleCombo()->itemText(i);
    // Order counts here: entry i of the combo and entry i of RoleUIDs() must be the same role.
    EXPECT_EQ(combo, roleNames);
    EXPECT_EQ(tab->RoleUIDs(), roleIds);

    QTreeWidgetItem* viewer = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->text(0) == QLatin1String("viewer")) viewer = list->topLevelItem(i);
    }
    ASSERT_NE(viewer, nullptr);
    list->setCurrentItem(viewer);
    GuiTestHost::RunPostedEvents();
    EXPECT_EQ(tab->NameEdit()->text(), QStringLiteral("viewer"));
    // The role's position in roleIds picks its name: were roleIds {1, 2}, indexOf(2) would give 1
    // and the second name would be expected.
    EXPECT_EQ(tab->RoleCombo()->currentText(), roleNames.value(roleIds.indexOf(kOperatorsRole)));
    // Showing a user must not count as an edit; the click on the check box below must.
    EXPECT_FALSE(apply.isEnabled());
    tab->SoundCheck()->click();
    EXPECT_TRUE(apply.isEnabled());
    tab->Page()->grab().save(QStringLiteral(ZT_USERADMIN_PNG_DIR "/admin-users-tab.png"));
  }
  if (plugin->Release(-1) > 0) plugin->Release(-1);
  GuiTestHost::RunPostedEvents();

  // What the page hides is a hint: the system manager itself refuses a user who lacks the right.
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // Read before the logon below replaces the current user, because it is needed to log the
  // administrator on again.
  const QString admin = prefs->GetUserName();
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("viewer"), QStringLiteral("pw")));
  int intruder = -5;
  // Starts as true, so the check passes only if the call returned false or threw: either counts as
  // a refusal.
  bool created = true;
  try {
    created = dm->CreateUser(QStringLiteral("intruder"), kTextPassword, QStringLiteral("pw"), kOperatorsRole,
                             &intruder);
  } catch (const CRkException&) {
    created = false;
  }
  EXPECT_FALSE(created);
  // The list is read again to show that nothing was stored, whatever the call reported.
  QMap<int, QString> after;
  dm->GetUsers(&after);
  EXPECT_FALSE(after.values().contains(QStringLiteral("intruder")));
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(
      admin, QString::fromStdString(guiagenttest::Road::Installation()->AdminPassword())));
  // dm points to the same object as dmPlugin, so this release has to follow its last use.
  dmPlugin->Release(-1);
}

}  // namespace
