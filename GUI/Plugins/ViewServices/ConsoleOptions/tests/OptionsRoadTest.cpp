// OptionsRoadTest.cpp: the options dialogs against the simulated installation: the preferences
// dialog offers the system manager's own users and writes the chosen one's name and id to
// "autologin.xml" (0600) in a temporary device directory, and the information page shows the
// logged-in operator. The forms are copied into the road's working directory, where the dialog base
// looks for them.
#include "GuiAgentRoad.h"
#include "OptionsSystem.h"
#include "PreferencesDialog.h"
#include "SimInstallation.h"
#include "SystemInfo.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <sys/stat.h>

namespace {

using guiagenttest::Road;

class OptionsRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    s_ready = Road::Start({}, &error);
    s_error = error;
    if (!s_ready) return;
    // The operator logs on as the console's login does, against the system manager.
    const simtest::SimInstallation* installation = Road::Installation();
    if (!CDataStore::Instance()->LogonUser(QString::fromStdString(installation->AdminUser()),
                                           QString::fromStdString(installation->AdminPassword()))) {
      s_ready = false;
      s_error = "the operator could not log on";
      return;
    }
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    for (const char* form : {"LMXPreferencesDlg", "LMXSystemInfo"}) {
      for (const char* variant : {"", "NTSC", "PAL"}) {
        QFile::copy(
            QStringLiteral(ZT_OPTIONS_FORMS_DIR "/%1.ui").arg(QLatin1String(form)),
            QStringLiteral("Packages/Views/LMX/%1%2.ui").arg(QLatin1String(form), QLatin1String(variant)));
      }
    }
  }
  static void TearDownTestSuite() { Road::Stop(); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    ASSERT_TRUE(m_root.isValid());
    OptionsSystemPaths paths;
    paths.zoneDirectory = m_root.path() + QStringLiteral("/zoneinfo");
    paths.localtimeLink = m_root.path() + QStringLiteral("/localtime");
    paths.clockFile = m_root.path() + QStringLiteral("/clock");
    paths.deviceDirectory = m_root.path() + QStringLiteral("/device");
    QDir().mkpath(paths.deviceDirectory);
    OptionsSystem::SetPaths(paths);
  }
  void TearDown() override { OptionsSystem::SetPaths(OptionsSystemPaths()); }

  QTemporaryDir m_root;
  static bool s_ready;
  static std::string s_error;
};

bool OptionsRoadTest::s_ready = false;
std::string OptionsRoadTest::s_error;

TEST_F(OptionsRoadTest, PreferencesOfferTheSystemManagersUsersAndStoreTheChosenOne) {
  QMap<int, QString> users;
  IZtPlugin* dm = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(dm, nullptr);
  const bool listed = GuiTestHost::WaitFor(
      [&] {
        users.clear();
        return static_cast<IDMAbstract*>(dm)->GetUsers(&users) && !users.isEmpty();
      },
      60);
  dm->Release(-1);
  ASSERT_TRUE(listed) << "the system manager lists no users";
  QStringList expected = users.values();
  std::sort(expected.begin(), expected.end());

  LMXPreferencesDlg dialog;
  ASSERT_NE(dialog.Initialize(), 0);
  auto* box = dialog.dialogPtr()->findChild<QComboBox*>(QStringLiteral("comboAutoLoginUser"));
  ASSERT_NE(box, nullptr);
  QStringList shown;
  for (int i = 0; i < box->count(); ++i) shown.append(box->itemText(i));
  EXPECT_EQ(shown, expected);

  const QString chosen = users.last();
  box->setCurrentIndex(box->findText(chosen));
  dialog.dialogPtr()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  const QString path = m_root.path() + QStringLiteral("/device/autologin.xml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the operator may change the console's settings";
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("<userName>%1</userName>").arg(chosen))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("<userId>%1</userId>").arg(users.lastKey())))
      << text.toStdString();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600U);
}

TEST_F(OptionsRoadTest, InformationPageShowsTheOperator) {
  const QString user = CDataStore::Instance()->GetPreferences()->GetUserName();
  ASSERT_FALSE(user.isEmpty());
  LMXSystemInfo page(nullptr);
  QTimer::singleShot(0, [&page] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(page.dialogPtr()->findChild<QPushButton*>(QStringLiteral("btnOkay")), &press);
  });
  EXPECT_EQ(page.Show(), 0);
  ASSERT_NE(page.dialogPtr(), nullptr);
  EXPECT_EQ(page.dialogPtr()->findChild<QLabel*>(QStringLiteral("lblUserText"))->text(), user);
  // The console's own device does not run on this road: no embedded devices, no temperature.
  EXPECT_TRUE(page.dialogPtr()->findChild<QLabel*>(QStringLiteral("lblTemp"))->isHidden());
}

}  // namespace
