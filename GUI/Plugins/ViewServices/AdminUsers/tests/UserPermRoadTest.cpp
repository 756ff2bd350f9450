// UserPermRoadTest.cpp: the permissions dialog over the simulated installation: the console's own
// "DMAbstract" against the system manager, the administrator logged in. An operator's role holds
// device and system token sets with expressions; the dialog shows what the system manager keeps
// for the operator, the administrator gets the message, F3 closes the tree.
#include "AdminUserNeighbours.h"
#include "GuiAgentRoad.h"
#include "SimInstallation.h"
#include "SimpleListViewItem.h"
#include "UserPermDlg.h"
#include "UserPermTestParts.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/DmdAttr.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kTextPassword = 1;

// Set once for the suite and checked by SetUp before each test. The error text is kept beside it
// so that a failed start is reported in the test that needed it.
bool g_ready = false;
std::string g_error;

// An unchecked cast: the plugin must really implement IDMAbstract. It is applied only to the
// plugin registered as "DMAbstract", after the null check.
IDMAbstract* AsDm(IZtPlugin* plugin) { return static_cast<IDMAbstract*>(plugin); }

CDmdAttr Attr(const char* name, const QString& value) {
  CDmdAttr attr;
  attr.SetName(name);
  attr.SetValue(value.toStdString());
  return attr;
}

// Runs `steps` one after the other while the dialog (or a message box) of `run` is open, each
// tick closing a modal box other than the dialog after keeping its texts; the dialog is closed at
// the end should a step have left it open.
void RunWith(const std::function<void()>& run, CUserPermDlg* dlg, std::vector<std::function<void()>> steps,
             QStringList* boxTexts) {
  size_t done = 0;
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
    QDialog* dialog = dlg->dialogPtr();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != dialog) {
      for (const QLabel* label : modal->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) *boxTexts << label->text();
      }
      modal->close();
      return;
    }
    // Reached only with no foreign box open. The tick after the last step ends the timer and
    // rejects a dialog that is still visible, which lets `run` return.
    if (done == steps.size()) {
      timer.stop();
      if (dialog != nullptr && dialog->isVisible()) dialog->reject();
      return;
    }
    steps[done++]();
  });
  timer.start();
  run();
  timer.stop();
}

class UserPermRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    g_ready = guiagenttest::Road::Start({}, &g_error);
    if (!g_ready) return;
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    // The one permissions form is copied under three names, with no suffix, NTSC and PAL, so it is
    // found whichever variant is loaded. The message box has a source of its own for each variant.
    // QFile::copy never overwrites, so a file already in place stays.
    for (const char* variant : {"", "NTSC", "PAL"}) {
      QFile::copy(QStringLiteral(ZT_USERADMIN_FORMS "/LMXUserPermDialog.ui"),
                  QStringLiteral("Packages/Views/LMX/LMXUserPermDialog%1.ui").arg(QLatin1String(variant)));
      // The console's message box, so that the administrator's message is shown and read.
      QFile::copy(QStringLiteral(ZT_CONSOLE_FORMS "/LMXMessageBox%1.ui").arg(QLatin1String(variant)),
                  QStringLiteral("Packages/Views/LMX/LMXMessageBox%1.ui").arg(QLatin1String(variant)));
    }
  }
  static void TearDownTestSuite() { guiagenttest::Road::Stop(); }
  void SetUp() override {
    ASSERT_TRUE(g_ready) << g_error;
    m_plugin = CFactory::Instance()->GetPlugin("DMAbstract");
    ASSERT_NE(m_plugin, nullptr);
    m_dm = AsDm(m_plugin);
    CFactory::Instance()->ShareInstance("AdminRolePlugin", &m_roles);
  }
  void TearDown() override {
    CFactory::Instance()->WithdrawInstance(&m_roles);
    // GoogleTest runs TearDown after a failed ASSERT in SetUp too, when the plugin may still be
    // null. Only m_plugin is released, since m_dm is the same object under another type.
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  QString Tr(const char* key) {
    return m_dlg.SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
  }
  // Searches the users by name and gives -1 for an unknown one. The caller's check for an id above
  // 0 catches that before the id is used.
  int Id(const QString& name) {
    QMap<int, QString> users;
    m_dm->GetUsers(&users);
    return users.key(name, -1);
  }

  IZtPlugin* m_plugin = nullptr;
  IDMAbstract* m_dm = nullptr;
  userpermtest::RolesTab m_roles;
  CUserPermDlg m_dlg;
};

TEST_F(UserPermRoadTest, AnOperatorSeesTheTokenSetsTheSystemManagerHoldsForHim) {
  COnlineDeviceObj* camera = guiagenttest::Road::Device(0);
  ASSERT_NE(camera, nullptr);
  const QString udn = camera->GetUdn();
  // A device without a name is expected to show under its udn, so the expected row is built by the
  // same rule.
  const QString cameraName = camera->GetDeviceName().isEmpty() ? udn : camera->GetDeviceName();
  const int adminId = Id(QString::fromStdString(guiagenttest::Road::Installation()->AdminUser()));
  ASSERT_GT(adminId, 0);

  int lobbySet = 0;
  int internalSet = 0;
  int usersSet = 0;
  int roleId = 0;
  int permId = 0;
  int opId = 0;
  // Two operators: OR names the camera and a location, NOT excludes a device that isn't installed.
  // Since something is named, the tree gets the excluded group but no all-devices row.
  DMD_ATTR_EXPR devices;
  devices.Or(Attr("SYS_PERM_DeviceUdn", udn), Attr("SYS_PERM_Location", QStringLiteral("Lobby")));
  devices.Not(Attr("SYS_PERM_DeviceUdn", QStringLiteral("uuid:not-installed")));
  DMD_ATTR_EXPR always;
  DMD_ATTR_EXPR users;
  users.Or(Attr("SYS_PERM_UserId", QString::number(adminId)));
  // The system manager hands out the ids, so the sets and the role must exist before permissions,
  // the user and the roles tab can refer to them.
  ASSERT_TRUE(m_dm->CreatePermTokenSet(QStringLiteral("Lobby cameras"), &lobbySet));
  ASSERT_TRUE(m_dm->CreatePermTokenSet(QStringLiteral("_internal"), &internalSet));
  ASSERT_TRUE(m_dm->CreatePermTokenSet(QStringLiteral("Operator users"), &usersSet));
  ASSERT_TRUE(m_dm->CreateRole(QStringLiteral("Permission viewers"), 20, &roleId));
  // The number after the set is the priority that comes back in the rows: 30 on the device leaves
  // and 15 on the user. The internal set's 10 must appear nowhere, as its name begins with an
  // underscore.
  ASSERT_TRUE(m_dm->DefineTokenSetPermission(roleId, lobbySet, 30, &devices, &permId));
  ASSERT_TRUE(m_dm->DefineTokenSetPermission(roleId, internalSet, 10, &always, &permId));
  ASSERT_TRUE(m_dm->DefineTokenSetPermission(roleId, usersSet, 15, &users, &permId));
  ASSERT_TRUE(
      m_dm->CreateUser(QStringLiteral("permop"), kTextPassword, QStringLiteral("Perm0pass"), roleId, &opId));
  ASSERT_GT(opId, 0);
  // The tab must list the ids just created, because the dialog gets the sets' names and kinds from
  // it and skips an id it doesn't find.
  m_roles.deviceSets = {{lobbySet, QStringLiteral("Lobby cameras")},
                        {internalSet, QStringLiteral("_internal")}};
  m_roles.systemSets = {{usersSet, {QStringLiteral("Operator users"), CUserPermDlg::ACTION_USER}}};

  QStringList tree;
  QStringList boxes;
  bool stillOpen = false;
  RunWith(
      [&] { m_dlg.Initialize(nullptr, opId, QStringLiteral("permop")); }, &m_dlg,
      {[&] {
         QTreeWidget* view = m_dlg.Tree();
         for (int i = 0; i < view->topLevelItemCount(); ++i) {
           tree << view->topLevelItem(i)->text(0) << userpermtest::Dump(view->topLevelItem(i), 1);
         }
         view->expandAll();
         QDir().mkpath(QStringLiteral(ZT_USERADMIN_PNG_DIR));
         m_dlg.dialogPtr()->grab().save(QStringLiteral(ZT_USERADMIN_PNG_DIR "/user-permissions-road.png"));
         QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
         QApplication::sendEvent(view, &f3);
       },
       [&] { stillOpen = m_dlg.dialogPtr()->isVisible(); }},
      &boxes);
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(stillOpen) << "F3 closes the dialog";
  const QString lobby = QString::number(lobbySet);
  const QString usersUid = QString::number(usersSet);
  // The groups follow the expression: those of the OR come first, then the excluded device. That
  // device is unknown to the installation, so its udn serves as its name. Identifiers and names
  // are put in at run time because they depend on the installation.
  const QStringList want = {
      Tr("ADMIN_USER_DEVICE_PERM"),
      QStringLiteral("  %1=Lobby cameras[]").arg(lobby),
      QStringLiteral("    IndDevices=%1[]").arg(Tr("ADMIN_USER_PERM_DEV")),
      QStringLiteral("      %1=%2[30]").arg(udn, cameraName),
      QStringLiteral("    Locations=%1[]").arg(Tr("LOCATIONS")),
      QStringLiteral("      Lobby=Lobby[30]"),
      QStringLiteral("    ExludedDevices=%1[]").arg(Tr("ADMIN_USER_PERM_EXDEV")),
      QStringLiteral("      uuid:not-installed=uuid:not-installed[30]"),
      Tr("ADMIN_USER_SYSTEM_PERM"),
      QStringLiteral("  %1=Operator users[]").arg(usersUid),
      QStringLiteral("    %1=%2[15]")
          .arg(adminId)
          .arg(QString::fromStdString(guiagenttest::Road::Installation()->AdminUser())),
  };
  EXPECT_EQ(tree, want) << tree.join(QLatin1Char('\n')).toStdString();

  // The administrator holds everything: the message, no tree.
  boxes.clear();
  // Stays false also when closing the message box ends the run before the step gets its turn.
  bool treeShown = false;
  RunWith([&] { m_dlg.Initialize(nullptr, adminId, QStringLiteral("admin")); }, &m_dlg,
          {[&] { treeShown = m_dlg.dialogPtr()->isVisible(); }}, &boxes);
  EXPECT_FALSE(treeShown);
  // Looks for the message among the collected texts and doesn't compare the whole list, since each
  // non-empty label of the box is collected.
  EXPECT_TRUE(boxes.contains(Tr("ADMIN_USER_PERM_ADMIN"))) << boxes.join(QLatin1Char('\n')).toStdString();

  EXPECT_TRUE(m_dm->DeleteUser(opId));
}

}  // namespace
