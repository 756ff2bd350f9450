// OptionsRoadTest.cpp: the options dialogs against the simulated installation: the preferences
// dialog offers the system manager's own users and writes the chosen one's name and id to
// "autologin.xml" (0600) in a temporary device directory, and the information page shows the
// logged-in operator. The console's keys come as the input devices send them, through the engine's
// control socket. The forms are copied into the road's working directory, where the dialog base
// looks for them.
#include "GuiAgentRoad.h"
#include "OptionsSystem.h"
#include "PreferencesDialog.h"
#include "SimInstallation.h"
#include "SystemInfo.h"
#include "CameraDefaultsDialogs.h"
#include "System/Utility.h"
#include "GuiTesting/ControlClient.h"
#include "GuiTesting/GuiTestHost.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QListView>
#include <QMap>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using guiagenttest::Road;

// The console's device id of the front panel's keys.
constexpr int kPanelDevice = 527;
constexpr int kTextPassword = 1;
constexpr int kOperatorsRole = 2;
constexpr int kPtzPort = 59876;

// The build tree's folder `name`, beside the installed catalogue's "Private".
std::string BuildPath(const std::string& name) {
  std::string path = ZT_GUI_AGENT_ROAD_CATALOGUE;
  return path.replace(path.rfind("/Private/"), std::string::npos, "/" + name);
}

// As GuiTestHost::WaitFor, with the window system's events and the timers run too: activation,
// focus, popups and the buttons' animated clicks come through them.
bool Until(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < seconds * 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done()) return true;
  }
  return done();
}

class OptionsRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // The system manager's PTZ lock service listens on the console's port, which only a network of
    // the road's own leaves free.
    s_lockService = zttest::PrivateNetworkAvailable();
    std::vector<std::string> smExtra;
    if (s_lockService) smExtra = {"--ptz-port", std::to_string(kPtzPort)};
    s_ready = Road::Start({}, &error, smExtra);
    s_error = error;
    if (!s_ready) return;
    // The road logs the operator on as the console's login does: the session store holds the
    // operator, whose rights the dialogs ask for.
    const simtest::SimInstallation* installation = Road::Installation();
    if (!CDataStore::Instance()->IsLoggedIn() ||
        CDataStore::Instance()->GetPreferences()->GetUserName().toStdString() != installation->AdminUser()) {
      s_ready = false;
      s_error = "the road's operator is not logged on in the session store";
      return;
    }
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    for (const char* form : {"LMXPreferencesDlg", "LMXSystemInfo", "LMXLockDwellDefaults"}) {
      for (const char* variant : {"", "NTSC", "PAL"}) {
        QFile::copy(
            QStringLiteral(ZT_OPTIONS_FORMS_DIR "/%1.ui").arg(QLatin1String(form)),
            QStringLiteral("Packages/Views/LMX/%1%2.ui").arg(QLatin1String(form), QLatin1String(variant)));
      }
    }
    s_control = new zttest::TempDir("optsctl");
    const std::string dir = s_control->Path("ctl");
    ::mkdir(dir.c_str(), 0700);
    s_socket = dir + "/socket";
    QLibrary module(QString::fromStdString(BuildPath("lib/GuiEngineTestControl.so")));
    auto start = reinterpret_cast<int (*)(const char*)>(module.resolve("GuiEngineTestControlStart"));
    if (start == nullptr || start(s_socket.c_str()) != 1) {
      s_ready = false;
      s_error = "no control socket";
    }
  }
  static void TearDownTestSuite() {
    Road::Stop();
    delete s_control;
    s_control = nullptr;
  }
  // A console key through the control socket: pressed and let go.
  static void Key(int key) {
    ASSERT_EQ(GuiTestHost::AskControl(s_socket,
                                      {"key " + std::to_string(key) + " " + std::to_string(kPanelDevice)}),
              std::vector<std::string>{"ok"});
  }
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
  static zttest::TempDir* s_control;
  static std::string s_socket;
  static bool s_lockService;
};

bool OptionsRoadTest::s_ready = false;
std::string OptionsRoadTest::s_error;
zttest::TempDir* OptionsRoadTest::s_control = nullptr;
std::string OptionsRoadTest::s_socket;
bool OptionsRoadTest::s_lockService = false;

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
  GuiTestHost::Soon([&page] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(page.dialogPtr()->findChild<QPushButton*>(QStringLiteral("btnOkay")), &press);
  });
  EXPECT_EQ(page.Show(), 0);
  ASSERT_NE(page.dialogPtr(), nullptr);
  EXPECT_EQ(page.dialogPtr()->findChild<QLabel*>(QStringLiteral("lblUserText"))->text(), user);
  // The console's own device does not run on this road: no embedded devices, no temperature.
  EXPECT_TRUE(page.dialogPtr()->findChild<QLabel*>(QStringLiteral("lblTemp"))->isHidden());
}

TEST_F(OptionsRoadTest, PreferencesTakeTheConsolesKeys) {
  // A second user beside the administrator, so that the list has two ends.
  IZtPlugin* dm = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(dm, nullptr);
  int userId = 0;
  const bool made = static_cast<IDMAbstract*>(dm)->CreateUser(
      QStringLiteral("nightshift"), kTextPassword, QStringLiteral("night-pw"), kOperatorsRole, &userId);
  QMap<int, QString> users;
  const bool listed =
      made && GuiTestHost::WaitFor(
                  [&] {
                    users.clear();
                    return static_cast<IDMAbstract*>(dm)->GetUsers(&users) && users.size() >= 2;
                  },
                  60);
  dm->Release(-1);
  ASSERT_TRUE(listed) << "the system manager lists the new user";

  LMXPreferencesDlg dialog;
  ASSERT_NE(dialog.Initialize(), 0);
  QDialog* window = dialog.dialogPtr();
  auto* box = window->findChild<QComboBox*>(QStringLiteral("comboAutoLoginUser"));
  ASSERT_NE(box, nullptr);
  ASSERT_GE(box->count(), 2);
  window->show();
  window->activateWindow();
  // The offscreen platform activates a dialog only when told, as a window manager would.
  if (!Until([&] { return window->isActiveWindow(); }, 2)) QApplication::setActiveWindow(window);
  ASSERT_TRUE(Until([&] { return window->isActiveWindow(); }, 10));
  const QString path = m_root.path() + QStringLiteral("/device/autologin.xml");

  // In the open list the arrows step, and stay at either end.
  box->setCurrentIndex(0);
  box->setFocus();
  box->showPopup();
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(Until([&] { return list->isVisible() && QApplication::focusWidget() == list; }, 10));
  Key(Qt::Key_Up);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(list->currentIndex().row(), 0) << "held at the first row";
  Key(Qt::Key_Down);
  EXPECT_TRUE(Until([&] { return list->currentIndex().row() == 1; }, 10));
  for (int i = 0; i < box->count(); ++i) Key(Qt::Key_Down);
  EXPECT_TRUE(Until([&] { return list->currentIndex().row() == box->count() - 1; }, 10))
      << "held at the last row";
  EXPECT_TRUE(list->isVisible()) << "stepping leaves the list open";
  // Escape closes the list and keeps the choice it had; the dialog stays.
  Key(Qt::Key_Escape);
  EXPECT_TRUE(Until([&] { return !list->isVisible(); }, 10));
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_TRUE(window->isVisible());

  // F4 cancels: nothing is written and the dialog goes.
  box->setFocus();
  ASSERT_TRUE(Until([&] { return QApplication::focusWidget() == box; }, 10));
  Key(Qt::Key_F4);
  EXPECT_TRUE(Until([&] { return !window->isVisible(); }, 10));
  EXPECT_FALSE(QFile::exists(path));

  // F3 takes the dialog's choice.
  box->setCurrentIndex(1);
  const QString chosen = box->currentText();
  window->show();
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(Until([&] { return window->isActiveWindow(); }, 10));
  box->setFocus();
  ASSERT_TRUE(Until([&] { return QApplication::focusWidget() == box; }, 10));
  Key(Qt::Key_F3);
  EXPECT_TRUE(Until([&] { return !window->isVisible(); }, 10));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("<userName>%1</userName>").arg(chosen))) << text.toStdString();
}

// The PTZ defaults against the system manager: the lock time and its unit are its system
// configuration keys, read back from it, and the dwell time goes through its PTZ lock service.
TEST_F(OptionsRoadTest, PtzDefaultsAreStoredWithTheSystemManager) {
  if (!s_lockService) GTEST_SKIP() << "no network of the road's own for the PTZ lock service";
  UtilityInternal::SetPtzPortForTests(0);
  CUtility::SetDMIsAvailable();
  ASSERT_TRUE(CUtility::DMIsAvailable());
  ASSERT_EQ(CUtility::IsPTZServiceAvail(true), 1) << "the system manager's PTZ lock service does not answer";
  LMXPTZSettingsDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Initialize());
  QDialog* form = dialog.dialogPtr();
  auto* lock = form->findChild<QSpinBox*>(QStringLiteral("ptzLockSpinBox"));
  auto* unit = form->findChild<QComboBox*>(QStringLiteral("ptzLockCb"));
  auto* dwell = form->findChild<QSpinBox*>(QStringLiteral("ptzDwellSpinBox"));
  ASSERT_NE(lock, nullptr);
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(dwell, nullptr);
  ASSERT_TRUE(lock->isEnabled() && unit->isEnabled() && dwell->isEnabled());
  unit->setCurrentIndex(1);
  Q_EMIT unit->activated(1);
  lock->setValue(30);
  dwell->setValue(7);
  form->show();
  dialog.handleOkButton();
  EXPECT_FALSE(form->isVisible());
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(plugin, nullptr);
  auto* dm = static_cast<IDMAbstract*>(plugin);
  QString time;
  QString stored;
  EXPECT_TRUE(dm->GetSYSCfg(QStringLiteral("SYS_CFG_PTZLockTime"), &time));
  EXPECT_TRUE(dm->GetSYSCfg(QStringLiteral("SYS_CFG_PTZLockCB"), &stored));
  plugin->Release(-1);
  EXPECT_EQ(time, QStringLiteral("30"));
  EXPECT_EQ(stored, QStringLiteral("1"));
  ASSERT_EQ(CUtility::IsPTZServiceAvail(true), 1);
  EXPECT_EQ(CUtility::GetPTZDwellTime(), 7) << "read back from the PTZ lock service";
}

}  // namespace
