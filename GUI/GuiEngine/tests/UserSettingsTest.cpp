// UserSettingsTest.cpp: the working copy of the stored preferences, per user, and its write-back.
#include "System/UserSettings.h"

#include "System/DataStore.h"
#include "GuiTesting/GuiTestHost.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>

namespace {

// Runs each test in its own temporary directory. The preferences file has a relative path, so
// changing the directory gives every test a start without a stored file and keeps the real one out
// of reach. TearDown changes back before m_dir is destroyed.
class CUserSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
  }
  void TearDown() override { QDir::setCurrent(m_previous); }
  // The name must be set before the copies are fetched, because the user's copy is chosen by it.
  // Fetching reads the stored file again, so changes not yet saved are dropped.
  static void LogInAs(const char* user) {
    CDataStore::Instance()->GetPreferences()->SetUserName(QString::fromLatin1(user));
    CUserSettings::GetTempAppPreferences();
    CUserSettings::GetTempUserPreferences();
  }
  // Gives an empty array when the file cannot be opened, so a missing file and an empty one look
  // the same to the caller.
  static QByteArray FileText() {
    QFile f(QString::fromLatin1(CUserSettings::kFile));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  zttest::TempDir m_dir;
  QString m_previous;
};

TEST_F(CUserSettingsTest, EachUserKeepsItsOwnValues) {
  LogInAs("alice");  // no file yet: nothing stored
  EXPECT_TRUE(CUserSettings::GetUserPreference(QStringLiteral("layout")).isEmpty());
  // -1 stands for a dock without a stored position.
  EXPECT_EQ(CUserSettings::GetDockPosition(QStringLiteral("tree")), -1);
  CUserSettings::SetUserPreference(QStringLiteral("layout"), QStringLiteral("2x2"));
  CUserSettings::SetWindowPosition(QStringLiteral("main"), QRect(10, 20, 800, 600));
  CUserSettings::SetDockPosition(QStringLiteral("tree"), 2);
  CUserSettings::SetAppPreference(QStringLiteral("splash"), QStringLiteral("1"));
  ASSERT_TRUE(CUserSettings::SaveUserPreferences());

  LogInAs("bob");
  EXPECT_TRUE(CUserSettings::GetUserPreference(QStringLiteral("layout")).isEmpty());
  // Application preferences are shared: what was saved in alice's session is visible to bob, while
  // her layout is not.
  EXPECT_EQ(CUserSettings::GetAppPreference(QStringLiteral("splash")), QStringLiteral("1"));
  CUserSettings::SetUserPreference(QStringLiteral("layout"), QStringLiteral("3x3"));
  // Bob's save rewrites the same file and must keep alice's part, which her second login below
  // reads back.
  ASSERT_TRUE(CUserSettings::SaveUserPreferences());

  LogInAs("alice");
  EXPECT_EQ(CUserSettings::GetUserPreference(QStringLiteral("layout")), QStringLiteral("2x2"));
  EXPECT_EQ(CUserSettings::GetWindowPosition(QStringLiteral("main")), QRect(10, 20, 800, 600));
  EXPECT_EQ(CUserSettings::GetDockPosition(QStringLiteral("tree")), 2);
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(FileText()));
  EXPECT_FALSE(CUserSettings::FindUserNameTag(doc.documentElement(), QStringLiteral("bob")).isNull());
  EXPECT_TRUE(CUserSettings::FindUserNameTag(doc.documentElement(), QStringLiteral("carol")).isNull());
  // A name with markup is stored as an attribute value, not as markup.
  LogInAs("a\"<b>");
  ASSERT_TRUE(CUserSettings::SaveUserPreferences());
  LogInAs("a\"<b>");
  ASSERT_TRUE(doc.setContent(FileText()));
  // The XML parser has already undone the escaping, so the tag is looked up by the raw name.
  EXPECT_FALSE(CUserSettings::FindUserNameTag(doc.documentElement(), QStringLiteral("a\"<b>")).isNull());
}

TEST_F(CUserSettingsTest, ADamagedFileIsNotOverwritten) {
  // QFile does not create missing directories, so Packages must exist before the file can be
  // opened for writing.
  ASSERT_TRUE(QDir().mkpath(QStringLiteral("Packages")));
  const QByteArray damaged = "<Preferences><User name='bob'><Pref name='layout' value='3x3'/>";
  {
    // The inner scope closes the file, which flushes the text to disk before the login reads it.
    QFile f(QString::fromLatin1(CUserSettings::kFile));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
  }
  LogInAs("alice");
  CUserSettings::SetUserPreference(QStringLiteral("layout"), QStringLiteral("2x2"));
  // The Preferences element is never closed, so the text does not parse. Saving then has to fail
  // and leave the bytes alone, since bob's entry would otherwise be lost.
  EXPECT_FALSE(CUserSettings::SaveUserPreferences());
  EXPECT_EQ(FileText(), damaged);
  // Nobody logged in: nothing to save.
  LogInAs("");
  EXPECT_FALSE(CUserSettings::SaveUserPreferences());
}

// The device-manager mode outlives the session as a console-wide preference; a stored value
// that is no mode leaves the default in force.
TEST_F(CUserSettingsTest, TheDeviceManagerModeIsStoredForTheConsole) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // The default of 2 is read from a process-wide object, so no earlier test may leave another mode
  // behind; this test ends on 2 itself.
  EXPECT_EQ(prefs->GetUseDM(), 2);
  for (const char* bad : {"-1", "3", "x", ""}) {
    CUserSettings::SetAppPreference(QStringLiteral("UseDM"), QString::fromLatin1(bad));
    prefs->ReadUseDM();
    EXPECT_EQ(prefs->GetUseDM(), 2) << bad;
  }
  // Modes run from 0 to 2. A value outside is ignored and the current mode stays, rather than
  // being clamped to the nearest one.
  prefs->SetUseDM(3);
  prefs->SetUseDM(-1);
  EXPECT_EQ(prefs->GetUseDM(), 2);
  LogInAs("alice");
  prefs->SetUseDM(0);
  ASSERT_TRUE(CUserSettings::SaveUserPreferences());
  // Set after the save, so this 1 exists in memory alone. Bob's login reads the file again, and
  // ReadUseDM finds the saved 0.
  prefs->SetUseDM(1);
  EXPECT_EQ(prefs->GetUseDM(), 1);
  LogInAs("bob");  // another session of the console reads what was saved
  prefs->ReadUseDM();
  EXPECT_EQ(prefs->GetUseDM(), 0);
  prefs->SetUseDM(2);
  ASSERT_TRUE(CUserSettings::SaveUserPreferences());
  prefs->SetUseDM(0);
  // The reload has to come before ReadUseDM: it throws away the unsaved 0, so that the saved 2 is
  // what gets read.
  CUserSettings::GetTempAppPreferences();
  prefs->ReadUseDM();
  EXPECT_EQ(prefs->GetUseDM(), 2);
}

TEST_F(CUserSettingsTest, TheMainWindowsDockPlacesAreKeptAndGivenBack) {
  GUI_APP_OR_SKIP();
  LogInAs("alice");
  QMainWindow main;
  auto* dock = new QDockWidget(QStringLiteral("Navigation"), &main);
  // Qt tells docks apart by object name when it saves and restores a window's state, so a dock
  // without one could not be found again.
  dock->setObjectName(QStringLiteral("navDockWidget"));
  main.addDockWidget(Qt::LeftDockWidgetArea, dock);
  // Nothing kept yet: the docks stay where they are.
  main.addDockWidget(Qt::RightDockWidgetArea, dock);
  CUserSettings::SetDockWidgetPositions(&main);
  EXPECT_EQ(main.dockWidgetArea(dock), Qt::RightDockWidgetArea);

  main.addDockWidget(Qt::LeftDockWidgetArea, dock);
  CUserSettings::SaveDockWidgetPositions(&main);
  EXPECT_FALSE(CUserSettings::GetUserPreference(QLatin1String(CUserSettings::kDockStatePref)).isEmpty());
  // Moves the dock away from the saved place, so that finding it on the left again can come only
  // from the restore.
  main.addDockWidget(Qt::BottomDockWidgetArea, dock);
  CUserSettings::SetDockWidgetPositions(&main);
  EXPECT_EQ(main.dockWidgetArea(dock), Qt::LeftDockWidgetArea);

  dock->setMinimumSize(300, 200);
  CUserSettings::ResetDockWidgetMinSize(&main);
  EXPECT_EQ(dock->minimumSize(), QSize(0, 0));
  // A null window is accepted by all three calls and leaves nothing to do.
  CUserSettings::SaveDockWidgetPositions(nullptr);
  CUserSettings::SetDockWidgetPositions(nullptr);
  CUserSettings::ResetDockWidgetMinSize(nullptr);
}

}  // namespace
