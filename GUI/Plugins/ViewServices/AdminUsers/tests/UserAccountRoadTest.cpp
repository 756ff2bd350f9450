// UserAccountRoadTest.cpp: the authentication dialog over the simulated installation: the console's
// own "DMAbstract" against the system manager, the administrator logged in. The typed passwords
// reach neither the log ring nor syslog.
#include "ChgPasswordDlg.h"
#include "GuiAgentRoad.h"
#include "SimInstallation.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/ZtOS.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

bool g_ready = false;
std::string g_error;
QMutex g_syslogMutex;
QStringList g_syslog;

void CaptureSyslog(int /*level*/, const char* text) {
  const QMutexLocker lock(&g_syslogMutex);
  g_syslog << QString::fromUtf8(text);
}

// A refusal's box is the console's own, modal: a tick that finds one open closes it and runs no
// step, so that the step that opened it ends first.
bool CloseOtherModals(QDialog* dialog) {
  QWidget* modal = QApplication::activeModalWidget();
  if (dialog == nullptr || modal == nullptr || modal == dialog) return false;
  modal->close();
  return true;
}

// Runs `steps` one after the other, `gapMs` apart, while the dialog of `run` is open; a step that
// answers false is not taken yet (what it needs is not on the screen) and is tried at the next tick,
// within kMaxTicks in all. The dialog is closed at the end should a step have left it open.
constexpr int kMaxTicks = 60;
bool RunWith(const std::function<bool()>& run, ZtDlgBase* dlg, std::vector<std::function<bool()>> steps,
             int gapMs) {
  size_t done = 0;
  int ticks = 0;
  QTimer timer;
  timer.setInterval(gapMs);
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
    QDialog* dialog = dlg->dialogPtr();
    if (CloseOtherModals(dialog)) return;
    if (done == steps.size() || ++ticks > kMaxTicks) {
      timer.stop();
      if (dialog != nullptr && dialog->isVisible()) dialog->reject();
      return;
    }
    if (steps[done]()) ++done;
  });
  timer.start();
  const bool result = run();
  timer.stop();
  return result;
}

class UserAccountRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    ZtOS::SetSyslogWriter(&CaptureSyslog);
    g_ready = guiagenttest::Road::Start({}, &g_error);
    if (!g_ready) return;
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    for (const char* variant : {"", "NTSC", "PAL"}) {
      QFile::copy(
          QStringLiteral(ZT_USERADMIN_FORMS "/fAuthenticateAdminDlg.ui"),
          QStringLiteral("Packages/Views/LMX/fAuthenticateAdminDlg%1.ui").arg(QLatin1String(variant)));
    }
  }
  static void TearDownTestSuite() {
    guiagenttest::Road::Stop();
    ZtOS::SetSyslogWriter(nullptr);
  }
  void SetUp() override { ASSERT_TRUE(g_ready) << g_error; }
};

TEST_F(UserAccountRoadTest, TheSystemManagerDecidesTheOperatorsOwnPassword) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  const QString admin = prefs->GetUserName();
  ASSERT_FALSE(admin.isEmpty());
  const QString password = QString::fromStdString(guiagenttest::Road::Installation()->AdminPassword());
  const QString wrong = QStringLiteral("Wr0ng-%1").arg(password);

  AuthenticateAdminDlg dlg;
  int failuresAfterWrong = -1;
  const bool accepted = RunWith([&] { return dlg.Initialize(nullptr, admin); }, &dlg,
                                {[&] {
                                   dlg.PasswordEdit()->setText(wrong);
                                   dlg.OKButtonSlot();
                                   failuresAfterWrong = dlg.Failures();
                                   return true;
                                 },
                                 // As the operator does, once the refusal's wait has given the field
                                 // back: on a loaded machine the wait can outlast one gap.
                                 [&] {
                                   if (!dlg.PasswordEdit()->isEnabled()) return false;
                                   dlg.PasswordEdit()->setText(password);
                                   dlg.OKButtonSlot();
                                   return true;
                                 }},
                                AuthenticateAdminDlg::kFirstDelayMs + 300);
  EXPECT_EQ(failuresAfterWrong, 1);
  EXPECT_TRUE(accepted);

  // The check rewrote the password with itself: the operator still logs in with it, not otherwise.
  EXPECT_FALSE(CDataStore::Instance()->LogonUser(admin, wrong));
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(admin, password));

  const QStringList ring = CMsgLogger::Instance()->Ring();
  QStringList syslog;
  {
    const QMutexLocker lock(&g_syslogMutex);
    syslog = g_syslog;
  }
  for (const QString& secret : {password, wrong}) {
    EXPECT_TRUE(ring.filter(secret).isEmpty()) << "log ring";
    EXPECT_TRUE(syslog.filter(secret).isEmpty()) << "syslog";
  }
}

}  // namespace
