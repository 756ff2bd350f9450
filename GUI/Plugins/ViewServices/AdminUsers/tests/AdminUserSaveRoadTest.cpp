// AdminUserSaveRoadTest.cpp: the users page's writes over the simulated installation: a user added
// on the page and applied exists in the system manager with its role, attributes and password, is
// renamed in place and saved again, and no password reaches the console's log.
#include "AdminUserTab.h"
#include "GuiAgentRoad.h"
#include "SimInstallation.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/Utility.h"
#include "ZtTesting/LogCapture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kOperatorsRole = 2;

CAdminUserTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminUserTab*>(plugin); }

IDMAbstract* AsDm(IZtPlugin* plugin) { return static_cast<IDMAbstract*>(plugin); }

bool g_ready = false;
std::string g_error;

class AdminUserSaveRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    g_ready = guiagenttest::Road::Start({}, &g_error);
    if (!g_ready) return;
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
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

int IdOf(IDMAbstract* dm, const QString& name) {
  QMap<int, QString> users;
  dm->GetUsers(&users);
  return users.key(name, -1);
}

TEST_F(AdminUserSaveRoadTest, AnAddedUserIsCreatedWithItsPasswordRoleAndAttributesAndRenamedInPlace) {
  const QString password = QStringLiteral("Road9pass");
  IZtPlugin* dmPlugin = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(dmPlugin, nullptr);
  IDMAbstract* dm = AsDm(dmPlugin);
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminUserPlugin");
  ASSERT_NE(plugin, nullptr);
  CAdminUserTab* tab = AsTab(plugin);
  CUtility::SetDMIsAvailable();
  ASSERT_TRUE(CUtility::DMIsAvailable());
  int id = -1;
  zttest::LogCapture syslog;
  {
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

    tab->AddNamedUser(QStringLiteral(" roadie "), password);
    CUserTreeItem* user = tab->CurrentUser();
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(apply.isEnabled());
    const auto roleIndex = static_cast<int>(tab->RoleUIDs().indexOf(kOperatorsRole));
    ASSERT_GE(roleIndex, 0);
    tab->RoleCombo()->setCurrentIndex(roleIndex);
    tab->SnoozeSpin()->setValue(21);
    ASSERT_TRUE(tab->SaveUserProperties());
    EXPECT_FALSE(apply.isEnabled());
    id = IdOf(dm, QStringLiteral("roadie"));
    ASSERT_GT(id, 1);
    EXPECT_EQ(user->GetUserUID(), id);
    QMap<int, QString> roles;
    dm->GetUserRoles(id, &roles);
    EXPECT_EQ(roles.keys(), QList<int>{kOperatorsRole});
    QMap<QString, QString> attributes;
    dm->GetUserAttributes(QStringLiteral("roadie"), &attributes);
    EXPECT_EQ(attributes.value(QStringLiteral("AlarmSnooze")), QStringLiteral("21"));
    EXPECT_EQ(attributes.value(QStringLiteral("TempPswd")), QStringLiteral("0"));
    tab->Page()->grab().save(QStringLiteral(ZT_USERADMIN_PNG_DIR "/admin-users-added.png"));

    // Renamed in place: the system manager keeps the id under the new name.
    user->setText(0, QStringLiteral("roadster"));
    EXPECT_EQ(IdOf(dm, QStringLiteral("roadster")), id);
    EXPECT_EQ(IdOf(dm, QStringLiteral("roadie")), -1);
    EXPECT_EQ(tab->NameEdit()->text(), QStringLiteral("roadster"));

    // A later save writes under the new name.
    tab->SnoozeSpin()->setValue(22);
    ASSERT_TRUE(tab->SaveUserProperties());
    attributes.clear();
    dm->GetUserAttributes(QStringLiteral("roadster"), &attributes);
    EXPECT_EQ(attributes.value(QStringLiteral("AlarmSnooze")), QStringLiteral("22"));
  }
  if (plugin->Release(-1) > 0) plugin->Release(-1);
  GuiTestHost::RunPostedEvents();

  // Neither the console's ring nor syslog carries the password; syslog has the creation.
  for (const QString& line : CMsgLogger::Instance()->Ring())
    EXPECT_FALSE(line.contains(password)) << line.toStdString();
  bool created = false;
  for (const auto& line : syslog.Lines()) {
    EXPECT_EQ(line.second.find(password.toStdString()), std::string::npos) << line.second;
    // The creation's audit line names the new user (as text, or as the message's parameter).
    created = created || line.second.find("roadie") != std::string::npos;
  }
  EXPECT_TRUE(created);

  // The new user logs in with the password typed on the page.
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  const QString admin = prefs->GetUserName();
  EXPECT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("roadster"), password));
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(
      admin, QString::fromStdString(guiagenttest::Road::Installation()->AdminPassword())));
  dmPlugin->Release(-1);
}

}  // namespace
