// RunCommandsTest.cpp: the relay and script runners: when their command appears, which actions it
// connects, the dialogs it opens and the relay it triggers, through the factory and their interfaces,
// with recording stand-ins of the selection dialogs and the relay agent.
#include "SmallViewsHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/ExecuteRelay.h"
#include "System/ExecuteScript.h"
#include "System/OnlineDeviceObj.h"
#include "System/RelaySelectionDlg.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A window of the main window's class that is not the console's screen window.
class OwnMainWindow : public QMainWindow {
  Q_OBJECT
};

namespace {

using smallviews::Got;

QList<QAction*> Actions(QWidget* window, const char* name) {
  QList<QAction*> found;
  for (QAction* a : window->actions()) {
    if (a->objectName() == QLatin1String(name)) found << a;
  }
  return found;
}

class RunCommandsTest : public ::testing::Test {
 protected:
  bool Start(const char* user) {
    if (!smallviews::Start(user)) return false;
    m_main.setObjectName(QStringLiteral("MainWindow"));
    CUtility::SetMainWidget(&m_main);
    smallviews::Events(QString());
    return true;
  }
  void TearDown() override { CUtility::SetMainWidget(nullptr); }

  QMainWindow m_main;
  COnlineDeviceObj m_relay{QString::fromLatin1(smallviews::kRelayUdn), QString(), {}, {}};
  COnlineDeviceObj m_array{QString::fromLatin1(smallviews::kArrayUdn), QString(), {}, {}};
  COnlineDeviceObj m_otherArray{QStringLiteral("uuid:relay-array-2"), QString(), {}, {}};
};

TEST_F(RunCommandsTest, CommandsAppearInAPlainMainWindowForAUserWithTheRight) {
  ASSERT_TRUE(Start("op")) << GuiTestHost::SkipReason().toStdString();
  Got<CExecuteRelay> relay("ExecuteRelay");
  Got<CExecuteScript> script("ExecuteScript");
  ASSERT_TRUE(relay);
  ASSERT_TRUE(script);
  relay->Initialize(&m_main, nullptr);
  script->Initialize(&m_main, nullptr);
  ASSERT_EQ(Actions(&m_main, "executeRelay").size(), 1);
  ASSERT_EQ(Actions(&m_main, "executeScript").size(), 1);
  EXPECT_EQ(Actions(&m_main, "executeRelay").first()->text(), QStringLiteral("Execute Relay"));

  // Neither a subclass of the main window nor another widget gets them.
  OwnMainWindow own;
  QWidget plain;
  for (QWidget* w : {static_cast<QWidget*>(&own), &plain}) {
    relay->Initialize(w, nullptr);
    script->Initialize(w, nullptr);
    EXPECT_TRUE(w->actions().isEmpty());
  }
  relay->Initialize(nullptr, nullptr);
}

TEST_F(RunCommandsTest, NoCommandWithoutTheRightOrTheDeviceManager) {
  ASSERT_TRUE(Start("guest")) << GuiTestHost::SkipReason().toStdString();
  {
    Got<CExecuteRelay> relay("ExecuteRelay");
    Got<CExecuteScript> script("ExecuteScript");
    relay->Initialize(&m_main, nullptr);
    script->Initialize(&m_main, nullptr);
    EXPECT_TRUE(m_main.actions().isEmpty());
  }
  CDataStore::Instance()->Logout();
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret")));
  GuiTestHost::SetDMAnswer(0);
  CUtility::SetDMIsAvailable();
  {
    Got<CExecuteRelay> relay("ExecuteRelay");
    relay->Initialize(&m_main, nullptr);
  }
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  EXPECT_TRUE(m_main.actions().isEmpty());
}

// Either relay right offers the command; the trigger needs the right of the kind chosen, for the
// device chosen, and is refused silently otherwise.
TEST_F(RunCommandsTest, TheTriggerChecksTheRightOfTheKindChosen) {
  ASSERT_TRUE(Start("arrayop")) << GuiTestHost::SkipReason().toStdString();
  Got<CExecuteRelay> relay("ExecuteRelay");
  relay->Initialize(&m_main, nullptr);
  ASSERT_EQ(Actions(&m_main, "executeRelay").size(), 1);
  relay->RelaySelected(&m_relay, -1);
  EXPECT_TRUE(smallviews::Events(QStringLiteral("relay:")).isEmpty());
  relay->RelaySelected(&m_otherArray, 0);
  EXPECT_EQ(smallviews::Events(QStringLiteral("relay:")),
            QStringList{QStringLiteral("relay:TriggerRelayArray uuid:relay-array-2 0")});

  CDataStore::Instance()->Logout();
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret")));
  relay->RelaySelected(&m_relay, -1);
  relay->RelaySelected(&m_otherArray, 3);
  relay->RelaySelected(&m_array, 3);
  relay->RelaySelected(nullptr, -1);
  EXPECT_EQ(smallviews::Events(QStringLiteral("relay:")),
            (QStringList{QStringLiteral("relay:TriggerRelay uuid:relay-1"),
                         QStringLiteral("relay:TriggerRelayArray uuid:relay-array-1 3")}));
}

TEST_F(RunCommandsTest, TheRelayDialogIsGotOnceAndItsConfirmationTriggersOnce) {
  ASSERT_TRUE(Start("op")) << GuiTestHost::SkipReason().toStdString();
  {
    Got<CExecuteRelay> relay("ExecuteRelay");
    relay->Initialize(&m_main, nullptr);
    QAction* action = Actions(&m_main, "executeRelay").value(0);
    ASSERT_NE(action, nullptr);
    action->trigger();
    action->trigger();
    EXPECT_EQ(smallviews::Events(QStringLiteral("relaydlg:")),
              (QStringList{QStringLiteral("relaydlg:Initialize MainWindow - -1 1"),
                           QStringLiteral("relaydlg:Initialize MainWindow - -1 1")}));
    Got<CRelaySelectionDlg> dialog("RelaySelectionDlg");
    ASSERT_TRUE(dialog);
    // The operator confirms an entry: the dialog's signal, emitted by name.
    ASSERT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(dialog.get()), "RelaySelected",
                                          Q_ARG(COnlineDeviceObj*, &m_array), Q_ARG(int, 0)));
    EXPECT_EQ(smallviews::Events(QStringLiteral("relay:")),
              QStringList{QStringLiteral("relay:TriggerRelayArray uuid:relay-array-1 0")});
  }
  // The runner holds the dialog until its own end, which the factory's hand-back brings.
  EXPECT_TRUE(smallviews::Events(QStringLiteral("relaydlg:")).isEmpty());
  CFactory::Instance()->UnloadAll();
  EXPECT_EQ(smallviews::Events(QStringLiteral("relaydlg:")), QStringList{QStringLiteral("relaydlg:dtor")});
}

// A plug-in under the relay agent's name that is not the agent counts as no agent: the runner gets
// it, triggers nothing through it and gives it back.
TEST_F(RunCommandsTest, APlugInUnderTheAgentsNameThatIsNotTheAgentTriggersNothing) {
  ASSERT_TRUE(Start("op")) << GuiTestHost::SkipReason().toStdString();
  CFactory* factory = CFactory::Instance();
  factory->UnloadAll();
  GuiTestHost::RunPostedEvents();
  ASSERT_TRUE(factory->InitializeFrom(QStringLiteral(ZT_SMALLVIEWS_NOT_AGENT_CATALOGUE)));
  {
    Got<CExecuteRelay> relay("ExecuteRelay");
    ASSERT_TRUE(relay);
    relay->RelaySelected(&m_relay, -1);
    relay->RelaySelected(&m_array, 3);
  }
  // The device manager's reloading is reported too: only the relay plug-ins' events count here.
  const QStringList events = smallviews::Events(QString());
  EXPECT_TRUE(events.contains(QStringLiteral("notrelay:ctor")));
  for (const QString& e : events) EXPECT_FALSE(e.startsWith(QLatin1String("relay:"))) << e.toStdString();
  // Only the factory's own reference is left once this one goes.
  IZtPlugin* held = factory->GetExistingPlugin("GuiRelayCfgAg");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->Release(-1), 1);
  factory->UnloadAll();
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(smallviews::Events(QStringLiteral("notrelay:")), QStringList{QStringLiteral("notrelay:dtor")});
  ASSERT_TRUE(factory->InitializeFrom(QStringLiteral(ZT_SMALLVIEWS_CATALOGUE)));
}

// Each "ViewService" element of the description file gives an action; only those named exactly
// "executeRelay" are connected.
TEST_F(RunCommandsTest, EveryExactlyNamedActionOfTheFileIsConnected) {
  ASSERT_TRUE(Start("op")) << GuiTestHost::SkipReason().toStdString();
  zttest::TempDir dir("runcommands");
  dir.Write(
      "Packages/ViewServices/ExecuteRelay.xml",
      "<ViewServices><ViewService name=\"executeRelay\" text=\"A\"/><ViewService name=\"executeRelays\"/>"
      "<ViewService name=\"ExecuteRelay\"/><ViewService name=\"executeRelay\" text=\"B\"/></ViewServices>");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.Path())));
  Got<CExecuteRelay> relay("ExecuteRelay");
  relay->Initialize(&m_main, nullptr);
  QDir::setCurrent(previous);
  ASSERT_EQ(m_main.actions().size(), 4);
  for (QAction* a : m_main.actions()) {
    smallviews::Events(QString());
    a->trigger();
    const bool connected = a->objectName() == QLatin1String("executeRelay");
    EXPECT_EQ(smallviews::Events(QStringLiteral("relaydlg:Initialize")).size(), connected ? 1 : 0)
        << a->objectName().toStdString();
  }
}

// The script dialog runs modally and keeps the script chosen for the next opening; the script's
// identity starts empty every time.
TEST_F(RunCommandsTest, TheScriptDialogPreselectsTheLastChoice) {
  ASSERT_TRUE(Start("op")) << GuiTestHost::SkipReason().toStdString();
  {
    Got<CExecuteScript> script("ExecuteScript");
    script->Initialize(&m_main, nullptr);
    QAction* action = Actions(&m_main, "executeScript").value(0);
    ASSERT_NE(action, nullptr);
    action->trigger();
    script->ExecuteScriptSlot();
    EXPECT_EQ(smallviews::Events(QStringLiteral("scriptdlg:")),
              (QStringList{QStringLiteral("scriptdlg:Initialize MainWindow [] [] 1"),
                           QStringLiteral("scriptdlg:Initialize MainWindow [script-1] [] 1")}));
  }
  EXPECT_TRUE(smallviews::Events(QStringLiteral("scriptdlg:")).isEmpty());
  CFactory::Instance()->UnloadAll();
  EXPECT_EQ(smallviews::Events(QStringLiteral("scriptdlg:")), QStringList{QStringLiteral("scriptdlg:dtor")});
}

}  // namespace

#include "RunCommandsTest.moc"
