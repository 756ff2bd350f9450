// LoginDialogTest.cpp: logging in through the keypad dialog, the device manager and the test script.
#include "GuiTesting/ControlClient.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DMAbstractSlots.h"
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

// Where the host's control socket listens once the factory is initialised as the console does it:
// named before the application starts, in a directory only this user may enter.
std::string ControlSocket() {
  static zttest::TempDir dir;
  static const std::string path = [] {
    const std::string ctl = dir.Path("ctl");
    EXPECT_EQ(mkdir(ctl.c_str(), 0700), 0);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts any thread
    setenv("GUIENGINE_CONTROL", (ctl + "/socket").c_str(), 1);
    return ctl + "/socket";
  }();
  return path;
}

class LoginDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteScript();
    ControlSocket();
    GUI_APP_OR_SKIP();
    ZtOS::SetSyslogWriter(&CaptureSyslog);
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
    UseCatalogue(true);
  }
  void TearDown() override {
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
    GuiTestHost::SetDMAnswer(1);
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
  // "autologin.xml" in the device directory, as the console's options write it.
  static void WriteAutoLogin(const char* enabled, const char* user, const char* id, const char* timeout) {
    QFile file(QString::fromLatin1(CDataStore::kAutoLoginFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(
        QStringLiteral("<autologin><enableFlag>%1</enableFlag><userName>%2</userName><userId>%3</userId>"
                       "<timeout>%4</timeout></autologin>")
            .arg(QString::fromLatin1(enabled), QString::fromLatin1(user), QString::fromLatin1(id),
                 QString::fromLatin1(timeout))
            .toUtf8());
  }
  static QString Message(QWidget* dialog) {
    return dialog->findChild<QLabel*>(QStringLiteral("message"))->text();
  }
  static void Click(QWidget* dialog, const char* button) {
    dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
  }

  zttest::TempDir m_dir;
};

TEST_F(LoginDialogTest, ACorrectCredentialLogsInAndWritesTheLastLogin) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  EXPECT_FALSE(CDataStore::Instance()->CheckAccess(QStringLiteral("LiveVideo")));  // no login yet
  // Not logged in, even with the granted user's id in the preferences: nothing is granted.
  prefs->SetUserID(QStringLiteral("17"));
  EXPECT_FALSE(CDataStore::Instance()->CheckAccess(QStringLiteral("LiveVideo")));
  EXPECT_FALSE(CDataStore::Instance()->HasListAccess({QStringLiteral("LiveVideo")}));
  prefs->SetUserID(QString());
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

TEST_F(LoginDialogTest, NoPasswordReachesTheLogSyslogTheRingOrTheControlSocket) {
  // The catalogue from the device directory, as the console initialises the factory; in a test
  // build that also opens the control socket.
  ASSERT_TRUE(QDir().mkpath(QStringLiteral("Private")));
  ASSERT_TRUE(QFile::copy(GuiTestHost::FixtureCatalogue(), QStringLiteral("Private/GuiCatalogue.xml")));
  CFactory::Instance()->Initialize();
  // A refused password first (which the log tells of), then the right one.
  const bool ok =
      RunLogin(60, {[](QWidget* d) { Enter(d, "alice", kWrongPassword); }, [](QWidget* d) { Click(d, "ok"); },
                    [](QWidget* d) { Enter(d, "alice", kPassword); }, [](QWidget* d) { Click(d, "ok"); }});
  ASSERT_TRUE(ok);
  const std::vector<std::string> answers =
      GuiTestHost::AskControl(ControlSocket(), {"store", "ring", "infobar"});
  EXPECT_NE(answers[0].find("loggedin=1 user=alice id=17"), std::string::npos) << answers[0];
  EXPECT_NE(answers[1].find("login refused for alice"), std::string::npos) << answers[1];
  EXPECT_NE(answers[2], "<closed>");

  std::vector<std::string> outlets = answers;
  outlets.insert(outlets.end(), SyslogLines().begin(), SyslogLines().end());
  for (const QString& line : CMsgLogger::Instance()->Ring()) outlets.push_back(line.toStdString());
  for (const std::string& text : outlets) {
    EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
    EXPECT_EQ(text.find(kWrongPassword), std::string::npos) << text;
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

TEST_F(LoginDialogTest, AutomaticLoginWaitsForTheDeviceManagerThenLogsOn) {
  WriteAutoLogin("1", "alice", "17", "0");
  GuiTestHost::SetDMAnswer(0);
  // The device manager answers only once the dialog has been seen waiting for it, however late a
  // loaded machine lets the dialog come up.
  QStringList messages;
  QTimer watcher;
  watcher.setInterval(20);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    messages.append(Message(dialog));
    if (messages.last() == QStringLiteral("Waiting for the device manager")) GuiTestHost::SetDMAnswer(1);
  });
  watcher.start();
  // The idle limit is shorter than the wait: an automatic login is not abandoned.
  const bool ok = RunLogin(1, {});
  watcher.stop();
  EXPECT_TRUE(ok);
  EXPECT_TRUE(messages.contains(QStringLiteral("Waiting for the device manager")))
      << messages.join(QLatin1Char('|')).toStdString();
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  EXPECT_EQ(prefs->GetUserID(), QStringLiteral("17"));
  EXPECT_EQ(prefs->GetUserName(), QStringLiteral("alice"));
  EXPECT_EQ(prefs->GetUserLanguage(), QStringLiteral("de"));
  QFile last(QString::fromLatin1(CDataStore::kLastLoginFile));
  ASSERT_TRUE(last.open(QIODevice::ReadOnly));
  EXPECT_TRUE(last.readAll().contains("user=\"alice\""));
}

// A login typed before the system manager is heard waits for it, past the idle limit, and is then
// checked by it.
TEST_F(LoginDialogTest, ATypedLoginWaitsForTheSystemManagerThenLogsOn) {
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMIFAVAILABLE);
  GuiTestHost::SetDMAnswer(0);
  QTimer heard;
  heard.setSingleShot(true);
  QObject::connect(&heard, &QTimer::timeout, [] { GuiTestHost::SetDMAnswer(1); });
  QString waiting;
  const bool ok = RunLogin(1, {[](QWidget* d) { Enter(d, "alice", kPassword); },
                               [&](QWidget* d) {
                                 Click(d, "ok");
                                 waiting = Message(d);
                                 heard.start(1500);
                               }});
  EXPECT_TRUE(ok) << "the login was refused or abandoned while the system manager was not heard";
  EXPECT_EQ(waiting, QStringLiteral("Waiting for the system manager"));
  EXPECT_EQ(CDataStore::Instance()->GetPreferences()->GetUserID(), QStringLiteral("17"));
}

// A system manager that never answers ends the wait after 15 s with a message that says so; the
// dialog stays for another try. Without a system manager to use, nothing waits.
TEST_F(LoginDialogTest, ALoginWaitsFifteenSecondsForTheSystemManagerAndSaysItDoesNotAnswer) {
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMONLY);
  GuiTestHost::SetDMAnswer(0);
  QStringList seen;  // the message half a second before the 15 s and 0.7 s after them
  bool stayed = false;
  const bool ok =
      RunLogin(60, {[](QWidget* d) { Enter(d, "alice", kPassword); },
                    [&](QWidget* d) {
                      Click(d, "ok");
                      // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the dialog owns it
                      QTimer::singleShot(14500, Qt::PreciseTimer, d, [&, d] { seen << Message(d); });
                      // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the dialog owns it
                      QTimer::singleShot(15700, Qt::PreciseTimer, d, [&, d] {
                        seen << Message(d);
                        stayed = d->isVisible();
                        Click(d, "cancel");
                      });
                    }});
  EXPECT_FALSE(ok);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("Waiting for the system manager"),
                               QStringLiteral("Login failed: the system manager does not answer")}));
  EXPECT_FALSE(CDataStore::Instance()->IsLoggedIn());
  // The console's own users only: refused at once.
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
  QString message;
  EXPECT_FALSE(
      RunLogin(60, {[](QWidget* d) { Enter(d, "alice", kPassword); }, [](QWidget* d) { Click(d, "ok"); },
                    [&](QWidget* d) {
                      message = Message(d);
                      Click(d, "cancel");
                    }}));
  EXPECT_EQ(message, QStringLiteral("Login failed"));
}

TEST_F(LoginDialogTest, AnAutomaticLoginThatIsOffOrRefusedLeavesTheDialogToTheIdleLimit) {
  const struct {
    const char* enabled;
    const char* user;
    const char* id;
    const char* message;
  } kCases[] = {{"0", "alice", "17", ""},
                {"1", "alice", "NULL", ""},
                {"1", "..", "17", ""},  // the name becomes part of paths
                {"1", "alice", "0", ""},
                {"1", "alice", "99", "Automatic login failed"}};  // the device manager says no
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.enabled) + " " + c.user + " " + c.id);
    WriteAutoLogin(c.enabled, c.user, c.id, "0");
    QString message;
    EXPECT_FALSE(RunLogin(1, {[&](QWidget* d) { message = Message(d); }}));
    EXPECT_EQ(message, QString::fromLatin1(c.message));
    EXPECT_FALSE(CDataStore::Instance()->IsLoggedIn());
  }
}

TEST_F(LoginDialogTest, TheLongestCountdownATimerHoldsIsTheLimit) {
  for (const char* timeout : {"2147483", "2147484", "-5000000"}) {
    SCOPED_TRACE(timeout);
    WriteAutoLogin("1", "alice", "17", timeout);
    QString message;
    const bool ok = RunLogin(1, {[&](QWidget* d) {
                               message = Message(d);
                               Click(d, "cancel");
                             }});
    // A negative countdown is none: the login happens before the first step looks.
    if (std::string(timeout) == "-5000000") {
      EXPECT_TRUE(ok);
      CDataStore::Instance()->Logout();
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(message, QStringLiteral("Automatic login of alice"));
    }
  }
}

TEST(CDataStoreTest, TheAutomaticLoginFileIsReadChildByChild) {
  zttest::TempDir dir;
  const QString path = QString::fromStdString(dir.Path("autologin.xml"));
  const struct {
    const char* text;  // null: no file
    bool read;
    bool enabled;
    const char* user;
    const char* id;
    int timeout;
  } kCases[] = {
      {nullptr, false, true, "kept", "kept", 7},
      {"<autologin><enableFlag>1</enableFlag>", false, true, "kept", "kept", 7},  // not XML
      {"<any><enableFlag>2</enableFlag><userName>bob</userName><userId>3</userId><timeout>12</timeout></any>",
       true, true, "bob", "3", 12},
      {"<a><enableFlag>x</enableFlag><timeout>ten</timeout><userId>NULL</userId></a>", true, false, "kept",
       "NULL", 0},
      {"<a><userName>bob</userName><!-- c --><userName>eve</userName><enableFlag>0</enableFlag></a>", true,
       false, "eve", "kept", 7},
      {"<a/>", true, true, "kept", "kept", 7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(no file)");
    QFile::remove(path);
    if (c.text != nullptr) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.text);
    }
    CDataStore::AutoLogin out;
    out.enabled = true;
    out.userName = QStringLiteral("kept");
    out.userId = QStringLiteral("kept");
    out.timeout = 7;
    EXPECT_EQ(CDataStore::ReadAutoLogin(path, &out), c.read);
    EXPECT_EQ(out.enabled, c.enabled);
    EXPECT_EQ(out.userName, QString::fromLatin1(c.user));
    EXPECT_EQ(out.userId, QString::fromLatin1(c.id));
    EXPECT_EQ(out.timeout, c.timeout);
  }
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
