// AlarmNoteRoadTest.cpp: a note on a camera's alarm, written in the alarm dialog of the console's own
// plug-ins, reaches the simulated system manager's system log through the console's control point.
#include "AlarmPlugin.h"
#include "GuiAgentRoad.h"
#include "GuiAgentRoadTest.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/ZtTextEdit.h"
#include "System/ZtTrans.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <string>

namespace {

using guiagenttest::Road;

// The suite shares one running Road. Its start result is kept in static members, so the test body
// can report the start error as its own failure.
class AlarmNoteRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    s_ready = Road::Start({}, &error);
    s_error = error;
  }
  static void TearDownTestSuite() { Road::Stop(); }
  // Counts the log entries that hold the message identifier, the device's UDN and the note's text
  // all at once. A store that cannot be opened or queried gives -1, so a failed read is never
  // mistaken for 0 entries.
  static int Logged(const std::string& udn) {
    const std::string store = Road::Installation()->Sm().Dir("Private/SystemManager.db");
    const std::string sql = "SELECT COUNT(*) FROM syslog WHERE entry LIKE '%<identifier>" +
                            std::to_string(MSG_INFO_ALARM_NOTE_4) + "</identifier>%' AND entry LIKE '%" +
                            udn + "%' AND entry LIKE '%Cable cut at the gate%';";
    sqlite3* db = nullptr;
    int count = -1;
    // Opened read-only, so a missing store is an error and is not created empty here.
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      // Waits up to 5 s for a lock held by another connection before the query fails as busy.
      sqlite3_busy_timeout(db, 5000);
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        count = sqlite3_column_int(s, 0);
      sqlite3_finalize(s);
    }
    // Runs after a failed open too, since SQLite usually hands back a handle that still has to be
    // closed.
    sqlite3_close(db);
    return count;
  }

  static bool s_ready;
  static std::string s_error;
};

bool AlarmNoteRoadTest::s_ready = false;
std::string AlarmNoteRoadTest::s_error;

TEST_F(AlarmNoteRoadTest, ANoteOnACameraAlarmReachesTheSystemLog) {
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(s_ready) << s_error;
  for (const char* file : {"Packages/Views/LMX/falarmdlg.ui", "Packages/Views/LMX/fAlarmAddLogDlg.ui",
                           "Translations/Resources_en.xml"})
    guiagenttest::CopySample(file);
  CZtTrans::Instance()->SetDirectory(QDir::current().filePath(QStringLiteral("Translations")));
  CZtTrans::Instance()->Flush();
  // The device count stands for "no camera found", which the assertion below rejects. With several
  // cameras the last one is taken.
  std::size_t index = Road::Installation()->Devices().size();
  for (std::size_t i = 0; i < Road::Installation()->Devices().size(); ++i)
    if (Road::Installation()->Devices()[i].plan.kind == siminstall::PlannedDevice::Kind::Camera) index = i;
  ASSERT_LT(index, Road::Installation()->Devices().size()) << "the installation has a camera";
  COnlineDeviceObj* camera = Road::Device(index);
  ASSERT_NE(camera, nullptr);
  const std::string udn = camera->GetUdn().toStdString();
  // With 0 entries beforehand, a later count of 1 can only come from this test's note; an
  // unreadable store (-1) fails here already.
  EXPECT_EQ(Logged(udn), 0);

  auto* plugin = dynamic_cast<CAlarmPlugin*>(CFactory::Instance()->GetPlugin("AlarmPlugin"));
  ASSERT_NE(plugin, nullptr);
  plugin->Initialize(nullptr, nullptr);
  auto* list = plugin->GetDialogPtr() != nullptr
                   ? plugin->GetDialogPtr()->findChild<QTreeWidget*>(QStringLiteral("alarmList"))
                   : nullptr;
  ASSERT_NE(list, nullptr);
  plugin->AddListViewItem(list, camera, camera->GetDeviceName(), QString(),
                          QStringLiteral("12/29/2026 10:00:00"), 1, 2, QString(), QString(), -1, true);
  // The slot works on the current row; without one it opens no dialog.
  list->setCurrentItem(list->topLevelItem(0));
  CAddAlarmEntryToLog& note = plugin->AddToLogDlg();
  // Queued before the slot is invoked, because the slot does not return while the note dialog is
  // up; this answer runs from the dialog's own event loop.
  GuiTestHost::Soon([&note] {
    if (note.Dialog() == nullptr || !note.Dialog()->isVisible()) return;
    note.NoteEdit()->setPlainText(QStringLiteral("Cable cut at the gate"));
    note.Dialog()->findChild<QPushButton*>(QStringLiteral("logButton"))->click();
  });
  // A dialog still up after 10 s is closed.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &guard, [&note] {
    if (note.Dialog() != nullptr) note.Dialog()->reject();
  });
  guard.start(10000);
  ASSERT_TRUE(QMetaObject::invokeMethod(plugin, "AddToLogSlot"));
  // Each poll opens the store afresh, so a passing -1 or 0 only means another try. A second entry
  // would not match 1 either.
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return Logged(udn) == 1; }, 30)) << "notes logged: " << Logged(udn);
  plugin->Release(-1);
  GuiTestHost::RunPostedEvents();
}

}  // namespace
