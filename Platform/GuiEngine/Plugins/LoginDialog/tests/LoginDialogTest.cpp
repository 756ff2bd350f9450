// LoginDialogTest.cpp: logging in through the keypad dialog, the device manager and the test script.
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/LoginDialogPlugin.h"
#include "System/MsgLogger.h"
#include "System/ZtOS.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const char kPassword[] = "4711";
const char kWrongPassword[] = "9999";

std::vector<std::string>& SyslogLines() {
  static std::vector<std::string> lines;
  return lines;
}
void CaptureSyslog(int, const char* text) { SyslogLines().emplace_back(text); }

// The test script, owner-only, written once before anything reads it.
void WriteScript() {
  static zttest::TempDir dir;
  static bool written = false;
  if (written) return;
  written = true;
  const std::string path = dir.Path("script");
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("credential alice 4711 17 de\ngrant 17 LiveVideo\n");
  file.close();
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts any thread
  setenv("GUIENGINE_SCRIPT", path.c_str(), 1);
}

class LoginDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteScript();
    GUI_APP_OR_SKIP();
    ZtOS::SetSyslogWriter(&CaptureSyslog);
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
    UseCatalogue(true);
  }
  void TearDown() override {
    CDataStore::Instance()->Logout();
    CFactory::Instance()->UnloadAll();
    QCoreApplication::sendPostedEvents();
  }
  // The fixture catalogue, or one without the device manager.
  void UseCatalogue(bool withDeviceManager) {
    QFile fixture(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray text = fixture.readAll();
    if (!withDeviceManager) text.replace("name=\"DMAbstract\"", "name=\"NoDeviceManager\"");
    QFile own(QStringLiteral("GuiCatalogue.xml"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    own.write(text);
    own.close();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral("GuiCatalogue.xml")));
  }
  // Runs the login; `steps` act on the dialog once it is up, one after the other, 20 ms apart.
  bool RunLogin(int idleSeconds, const std::vector<std::function<void(QWidget*)>>& steps) {
    size_t next = 0;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog != nullptr && next < steps.size()) steps[next++](dialog);
    });
    driver.start();
    return CDataStore::Instance()->Login(idleSeconds);
  }
  static void Enter(QWidget* dialog, const char* user, const char* password) {
    dialog->findChild<QLineEdit*>(QStringLiteral("user"))->setText(QString::fromLatin1(user));
    dialog->findChild<QLineEdit*>(QStringLiteral("password"))->setFocus();
    for (const char* c = password; *c != '\0'; ++c) {
      dialog->findChild<QPushButton*>(QStringLiteral("key") + QLatin1Char(*c))->click();
    }
  }
  static void Click(QWidget* dialog, const char* button) {
    dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
  }

  zttest::TempDir m_dir;
};

TEST_F(LoginDialogTest, ACorrectCredentialLogsInAndWritesTheLastLogin) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  EXPECT_FALSE(CDataStore::Instance()->CheckAccess(QStringLiteral("LiveVideo")));  // no login yet
  const bool ok = RunLogin(60, {[](QWidget* d) { Enter(d, "alice", kPassword); },
                                [](QWidget* d) {
                                  // For a person to look at.
                                  d->grab().save(QStringLiteral(ZT_GUI_PNG_DIR "/login-dialog.png"));
                                  Click(d, "ok");
                                }});
  EXPECT_TRUE(ok);
  EXPECT_EQ(prefs->GetUserID(), QStringLiteral("17"));
  EXPECT_EQ(prefs->GetUserName(), QStringLiteral("alice"));
  EXPECT_EQ(prefs->GetUserLanguage(), QStringLiteral("de"));
  QFile last(QString::fromLatin1(CDataStore::kLastLoginFile));
  ASSERT_TRUE(last.open(QIODevice::ReadOnly));
  const QByteArray text = last.readAll();
  EXPECT_TRUE(text.contains("user=\"alice\""));
  EXPECT_FALSE(text.contains(kPassword));
  EXPECT_TRUE(QFile::exists(QStringLiteral(ZT_GUI_PNG_DIR "/login-dialog.png")));

  // Access: granted tokens only; a list when any of its tokens is.
  CDataStore* store = CDataStore::Instance();
  EXPECT_TRUE(store->CheckAccess(QStringLiteral("LiveVideo")));
  EXPECT_FALSE(store->CheckAccess(QStringLiteral("Playback")));
  EXPECT_TRUE(store->HasListAccess({QStringLiteral("Playback"), QStringLiteral("LiveVideo")}));
  EXPECT_FALSE(store->HasListAccess({QStringLiteral("Playback")}));
  // Without the device manager every check denies.
  CFactory::Instance()->UnloadAll();
  UseCatalogue(false);
  EXPECT_FALSE(store->CheckAccess(QStringLiteral("LiveVideo")));
  EXPECT_FALSE(store->HasListAccess({QStringLiteral("LiveVideo")}));
}

TEST_F(LoginDialogTest, AWrongCredentialIsRefusedAndTheDialogStays) {
  bool stayed = false;
  QString message;
  const bool ok =
      RunLogin(60, {[](QWidget* d) { Enter(d, "alice", kWrongPassword); }, [](QWidget* d) { Click(d, "ok"); },
                    [&](QWidget* d) {
                      stayed = d->isVisible();
                      message = d->findChild<QLabel*>(QStringLiteral("message"))->text();
                      Click(d, "cancel");
                    }});
  EXPECT_FALSE(ok);
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(message.isEmpty());
  EXPECT_FALSE(CDataStore::Instance()->IsLoggedIn());
  EXPECT_FALSE(QFile::exists(QString::fromLatin1(CDataStore::kLastLoginFile)));
  // No password reached the log, neither the ring nor syslog.
  for (const QString& line : CMsgLogger::Instance()->Ring()) {
    EXPECT_FALSE(line.contains(QLatin1String(kWrongPassword))) << line.toStdString();
  }
  for (const std::string& line : SyslogLines()) {
    EXPECT_EQ(line.find(kWrongPassword), std::string::npos) << line;
  }
}

TEST_F(LoginDialogTest, WithoutADeviceManagerNoLogonSucceeds) {
  UseCatalogue(false);
  bool stayed = false;
  const bool ok =
      RunLogin(60, {[](QWidget* d) { Enter(d, "alice", kPassword); }, [](QWidget* d) { Click(d, "ok"); },
                    [&](QWidget* d) {
                      stayed = d->isVisible();
                      Click(d, "cancel");
                    }});
  EXPECT_FALSE(ok);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(CDataStore::Instance()->GetPreferences()->GetUserID().isEmpty());
  for (const std::string& line : SyslogLines()) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
}

TEST_F(LoginDialogTest, TheIdleLimitClosesTheDialogAsAbandoned) {
  EXPECT_FALSE(RunLogin(1, {}));
  EXPECT_FALSE(CDataStore::Instance()->IsLoggedIn());
}

TEST(CDataStoreTest, UserNamesThatBecomePathPartsAreBare) {
  const struct {
    const char* name;
    bool bare;
  } kCases[] = {{"alice", true}, {"a.b", true},  {"", false},  {".", false},
                {"..", false},   {"a/b", false}, {"/", false}, {"...", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CDataStore::IsBareUserName(QString::fromLatin1(c.name)), c.bare);
  }
  EXPECT_FALSE(CDataStore::IsBareUserName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
  EXPECT_FALSE(CDataStore::Instance()->LogonUser(QStringLiteral(".."), QString::fromLatin1(kPassword)));
}

}  // namespace
