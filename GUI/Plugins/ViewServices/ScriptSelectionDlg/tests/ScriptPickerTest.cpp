// The script selection dialog through the factory, from a device directory whose device manager
// grants the scripts the test script names, whose script manager agent answers from the host, and
// whose input-device manager and message box record what they are asked.
#include "DUIList.h"
#include "PickerScripts.h"
#include "PickerTestHost.h"
#include "ScriptPicker.h"
#include "ScriptPickerParts.h"
#include "ConsoleKeyboardPath.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

PickerScriptState g_scripts;

}  // namespace

extern "C" __attribute__((visibility("default"))) PickerScriptState* PickerScripts() { return &g_scripts; }

namespace {

constexpr const char* kRight = "urn:schemas-varno-com#action#ScriptManager#ScriptControl#ExecuteScript";

// User 23 may run scripts 1, 2, 3, 5, 6 and 7; script 4 is refused.
bool Start() {
  static zttest::TempDir dir("scriptpicker");
  std::string s = "credential op secret 23 en\n";
  for (int id : {1, 2, 3, 5, 6, 7}) s += "grant 23 " + std::string(kRight) + " " + std::to_string(id) + "\n";
  const std::string script = dir.Write("script", s);
  if (chmod(script.c_str(), 0600) != 0) return false;
  setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  if (!GuiTestHost::EnsureApp()) return false;
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_PICKER_CATALOGUE))) return false;
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  CUtility::SetRunningFlag();
  return CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret"));
}

class ScriptPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    g_scripts = PickerScriptState();
    Script(2, "Alpha.sh", {}, "the first");
    Script(1, "beta.sh", {QStringLiteral("101"), QStringLiteral("102")}, "the second");
    Script(3, "gamma.sh", {}, "the third");
    Script(4, "forbidden.sh", {}, "refused");
    m_plugin = CFactory::Instance()->GetPlugin("ScriptSelectionDlg");
    ASSERT_NE(m_plugin, nullptr);
    // The dialog through its interface, its parts through theirs: the dialog's class is its plug-in's.
    m_dialog = dynamic_cast<CScriptSelectionDlg*>(m_plugin);
    m_picker = dynamic_cast<IScriptPickerParts*>(m_plugin);
    ASSERT_NE(m_dialog, nullptr);
    ASSERT_NE(m_picker, nullptr);
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  static void Script(int id, const char* file, QStringList pids, const char* description) {
    g_scripts.ids.append(id);
    g_scripts.files.append(QString::fromLatin1(file));
    g_scripts.pids.append(pids);
    g_scripts.descriptions.append(QString::fromLatin1(description));
  }
  static void Remove(int id) {
    const int at = static_cast<int>(g_scripts.ids.indexOf(id));
    g_scripts.ids.removeAt(at);
    g_scripts.files.removeAt(at);
    g_scripts.pids.removeAt(at);
    g_scripts.descriptions.removeAt(at);
  }
  // Runs the dialog; `inside` acts on it while it is open and must end the run.
  int Run(QString* file, QString* uid, bool execute, std::function<void()> inside) {
    GuiTestHost::Soon([this, inside] {
      if (m_picker->Dialog() == nullptr || !m_picker->Dialog()->isVisible()) return;
      inside();
      if (m_picker->Dialog()->isVisible()) m_picker->Dialog()->reject();
    });
    return m_dialog->Initialize(nullptr, file, uid, execute);
  }
  QStringList Rows() const {
    QStringList rows;
    QTreeWidget* list = m_picker->List();
    for (int i = 0; list != nullptr && i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = list->topLevelItem(i);
      rows << row->text(0) + (row->checkState(0) == Qt::Checked ? QStringLiteral("*") : QString());
    }
    return rows;
  }
  QPushButton* Button(const char* name) const {
    return m_picker->Dialog()->findChild<QPushButton*>(QLatin1String(name));
  }
  QLabel* Label(const char* name) const {
    return m_picker->Dialog()->findChild<QLabel*>(QLatin1String(name));
  }
  void Call(const char* slot) { QMetaObject::invokeMethod(static_cast<QObject*>(m_dialog), slot); }
  void Key(QObject* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    m_consumed = m_dialog->eventFilter(target, &press);
  }

  IZtPlugin* m_plugin = nullptr;
  CScriptSelectionDlg* m_dialog = nullptr;
  IScriptPickerParts* m_picker = nullptr;
  bool m_consumed = false;
};

// Each selection dialog of the family, through the factory.
TEST(ScriptPickerShell, EveryDialogIsOneInstanceTornDownOnceWhenTheLastReferenceGoes) {
  ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
  const struct {
    const char* name;
    const char* library;
  } plugins[] = {{"ScriptSelectionDlg", "libScriptPicker.so"},
                 {"RelaySelectionDlg", "libRelayPicker.so"},
                 {"ScriptSelectEventDlg", "libScriptEventPicker.so"},
                 {"DeviceSelectionDlg", "libDevicePicker.so"}};
  for (const auto& plugin : plugins) {
    SCOPED_TRACE(plugin.name);
    IZtPlugin* a = CFactory::Instance()->GetPlugin(plugin.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CFactory::Instance()->GetPlugin(plugin.name), a);
    EXPECT_EQ(a->GetPluginName(), QString::fromLatin1(plugin.name));
    EXPECT_EQ(a->GetPluginType(), QStringLiteral("ViewServiceHelper"));
    EXPECT_EQ(a->GetPluginSubType(), QString());
    EXPECT_EQ(a->Clone(nullptr), a);
    EXPECT_EQ(a->RefCnt(), 4);
    // Below 0 is clamped; the step to 0 tears the plug-in down and queues the unload.
    EXPECT_EQ(a->Release(-5), 0);
    EXPECT_TRUE(GuiTestHost::IsMapped(plugin.library));
    GuiTestHost::RunPostedEvents();
    EXPECT_FALSE(GuiTestHost::IsMapped(plugin.library));
    // A later request builds a fresh one.
    IZtPlugin* b = CFactory::Instance()->GetPlugin(plugin.name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->RefCnt(), 2);
    b->Release(-1);
    b->Release(-1);
    GuiTestHost::RunPostedEvents();
    EXPECT_FALSE(GuiTestHost::IsMapped(plugin.library));
  }
}

TEST(ConsoleListWidget, LightBackgroundNoFrameAndTheHiddenColumn) {
  GUI_APP_OR_SKIP();
  QWidget parent;
  QPalette dark = parent.palette();
  dark.setColor(QPalette::Window, Qt::black);
  dark.setColor(QPalette::Base, Qt::black);
  parent.setPalette(dark);
  CDUIList list(&parent, "named", Qt::Tool);
  EXPECT_EQ(list.frameShape(), QFrame::NoFrame);
  EXPECT_TRUE(list.objectName().isEmpty());
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    EXPECT_EQ(list.palette().color(group, list.backgroundRole()), QColor(255, 250, 250));
  EXPECT_TRUE(list.isColumnHidden(1));
  auto* row = new QTreeWidgetItem(&list, QStringList{QStringLiteral("shown"), QStringLiteral("carried")});
  EXPECT_EQ(row->text(1), QStringLiteral("carried"));

  CDUIList search(&parent, CDUIList::SearchVariant{});
  EXPECT_FALSE(search.isColumnHidden(1));
  EXPECT_EQ(search.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(search.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST(ScriptPickerNames, LongNamesAreCutToFortyEight) {
  const QString n48(48, QLatin1Char('a'));
  const QString n49 = n48 + QLatin1Char('b');
  EXPECT_EQ(CScriptPicker::LimitSelectionNameDisplay(n48), n48);
  EXPECT_EQ(CScriptPicker::LimitSelectionNameDisplay(n49),
            QString(45, QLatin1Char('a')) + QStringLiteral("..."));
  EXPECT_EQ(CScriptPicker::LimitSelectionNameDisplay(n49).size(), 48);
}

TEST_F(ScriptPickerTest, SelectionModeListsThePermittedScriptsSortedAndReturnsThePick) {
  QString file = QStringLiteral("forbidden.sh");
  QString uid;
  // A refused script is not listed, even as the preselection.
  int exit = Run(&file, &uid, false, [&] {
    EXPECT_EQ(Rows(),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    EXPECT_EQ(m_picker->CurrentRow(), nullptr);
    Button("cancelButton")->click();
  });
  EXPECT_EQ(exit, 0);
  EXPECT_EQ(file, QStringLiteral("forbidden.sh"));

  file = QStringLiteral("gamma.sh");
  uid.clear();
  exit = Run(&file, &uid, false, [&] {
    EXPECT_EQ(Rows(),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma*")}));
    ASSERT_NE(m_picker->CurrentRow(), nullptr);
    EXPECT_EQ(m_picker->List()->currentItem(), m_picker->CurrentRow());
    EXPECT_EQ(Label("scriptSelTx")->text(), QStringLiteral("gamma"));
    EXPECT_EQ(Label("descriptionLabel")->text(), QStringLiteral("the third"));
    EXPECT_TRUE(Button("okButton")->isEnabled());
    pickertest::Picture(m_picker->Dialog(), "script");
    Button("okButton")->click();
  });
  EXPECT_EQ(exit, 1);
  EXPECT_EQ(file, QStringLiteral("gamma.sh"));
  EXPECT_EQ(uid, QStringLiteral("3"));
  EXPECT_FALSE(GuiTestHost::TakeEvents().filter(QStringLiteral("sm:")).size() > 0)
      << "selection mode runs nothing";

  // OK with no current row gives both empty.
  file = QStringLiteral("none.sh");
  uid = QStringLiteral("9");
  exit = Run(&file, &uid, false, [&] {
    Call("ClearButtonSlot");
    Call("OKButtonSlot");
  });
  EXPECT_EQ(exit, 1);
  EXPECT_TRUE(file.isEmpty());
  EXPECT_TRUE(uid.isEmpty());
}

TEST_F(ScriptPickerTest, ExecuteModeRunsTheScriptAndHaltsItsLastInstance) {
  QString file = QStringLiteral("gamma.sh");
  QString uid;
  EXPECT_EQ(Run(&file, &uid, true, [&] { Button("okButton")->click(); }), 1);
  EXPECT_TRUE(GuiTestHost::TakeEvents().contains(QStringLiteral("sm:execute gamma.sh")));

  // A row with two running instances: halt enabled, OK not; halt stops the one listed last.
  file = QStringLiteral("beta.sh");
  uid.clear();
  const int exit = Run(&file, &uid, true, [&] {
    // The run starts with halt disabled; choosing the row again enables it.
    EXPECT_FALSE(Button("haltSelectionBtn")->isEnabled());
    QMetaObject::invokeMethod(static_cast<QObject*>(m_dialog), "ScriptLVSelected",
                              Q_ARG(QTreeWidgetItem*, m_picker->CurrentRow()));
    EXPECT_TRUE(Button("haltSelectionBtn")->isEnabled());
    EXPECT_FALSE(Button("okButton")->isEnabled());
    // F3 on a disabled OK does nothing.
    Key(m_picker->List(), Qt::Key_F3);
    EXPECT_TRUE(m_picker->Dialog()->isVisible());
    Button("haltSelectionBtn")->click();
  });
  EXPECT_EQ(exit, 2);
  EXPECT_EQ(uid, QStringLiteral("102"));
  EXPECT_EQ(file, QStringLiteral("beta.sh"));
  EXPECT_TRUE(GuiTestHost::TakeEvents().contains(QStringLiteral("sm:halt beta.sh 102")));
}

TEST_F(ScriptPickerTest, HaltWithoutRunningInstancesRefreshesAndKeepsTheDialogOpen) {
  QString file = QStringLiteral("gamma.sh");
  QString uid = QStringLiteral("keep");
  const int exit = Run(&file, &uid, true, [&] {
    const int queries = g_scripts.queries;
    Call("HaltButtonSlot");
    EXPECT_EQ(g_scripts.queries, queries + 1);
    EXPECT_TRUE(m_picker->Dialog()->isVisible());
    // F4 cancels.
    Key(m_picker->List(), Qt::Key_F4);
  });
  EXPECT_EQ(exit, 0);
  EXPECT_EQ(file, QStringLiteral("gamma.sh"));
  EXPECT_EQ(uid, QStringLiteral("keep"));
  EXPECT_TRUE(GuiTestHost::TakeEvents().filter(QStringLiteral("sm:halt")).isEmpty());
}

TEST_F(ScriptPickerTest, RefreshFollowsTheScriptManager) {
  Script(5, "delta.sh", {}, "the fourth");
  QString file = QStringLiteral("delta.sh");
  QString uid;
  Run(&file, &uid, true, [&] {
    ASSERT_NE(m_picker->RefreshTimer(), nullptr);
    EXPECT_EQ(m_picker->RefreshTimer()->interval(), CScriptPicker::kRefreshMs);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("delta*"),
                                   QStringLiteral("gamma")}));
    // The current row goes: the row after it becomes current.
    Remove(5);
    Call("TimeUpRefreshView");
    EXPECT_EQ(Rows(),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma*")}));
    // The last row goes: the first becomes current.
    Remove(3);
    Call("TimeUpRefreshView");
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Alpha*"), QStringLiteral("beta")}));
    // A renamed script moves to its place, a new one is added in its place, each once; a script that
    // starts running gets the halt button.
    const int at = static_cast<int>(g_scripts.ids.indexOf(2));
    g_scripts.files[at] = QStringLiteral("zeta.sh");
    g_scripts.pids[at] = QStringList{QStringLiteral("7")};
    Script(6, "aardvark.sh", {}, "");
    Script(7, "epsilon.sh", {}, "");
    Call("TimeUpRefreshView");
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("aardvark"), QStringLiteral("beta"),
                                   QStringLiteral("epsilon"), QStringLiteral("zeta*")}));
    EXPECT_TRUE(Button("haltSelectionBtn")->isEnabled());
    EXPECT_FALSE(Button("okButton")->isEnabled());
    // Lists of different lengths change nothing.
    g_scripts.descriptions.removeLast();
    Remove(1);
    Call("TimeUpRefreshView");
    EXPECT_EQ(Rows().size(), 4);
    g_scripts = PickerScriptState();
    Script(2, "zeta.sh", {QStringLiteral("7")}, "");
    Call("TimeUpRefreshView");
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("zeta*")});
    // The only row goes: no row is current.
    g_scripts = PickerScriptState();
    Call("TimeUpRefreshView");
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(m_picker->CurrentRow(), nullptr);
  });
}

TEST_F(ScriptPickerTest, AnEmptyListShowsTheMessageInsteadOfTheDialog) {
  g_scripts = PickerScriptState();
  Script(4, "forbidden.sh", {}, "");
  QString file;
  QString uid;
  bool opened = false;
  GuiTestHost::Soon([&] { opened = m_picker->Dialog() != nullptr && m_picker->Dialog()->isVisible(); });
  EXPECT_EQ(m_dialog->Initialize(nullptr, &file, &uid, true), 0);
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(opened);
  EXPECT_TRUE(GuiTestHost::TakeEvents().contains(QStringLiteral("msgbox:RUN_SCRIPT_TITLE|ADMIN_NO_SCRIPTS")));
}

// A plug-in under the script manager agent's name that is not the agent counts as no agent: the
// host's scripts, which the agent would list, are not asked for, and the list is empty.
TEST_F(ScriptPickerTest, APlugInUnderTheAgentsNameThatIsNotTheAgentListsNoScripts) {
  m_plugin->Release(-1);
  m_plugin = nullptr;
  CFactory* factory = CFactory::Instance();
  factory->UnloadAll();
  GuiTestHost::RunPostedEvents();
  ASSERT_TRUE(factory->InitializeFrom(QStringLiteral(ZT_PICKER_NOT_AGENT_CATALOGUE)));
  m_plugin = factory->GetPlugin("ScriptSelectionDlg");
  ASSERT_NE(m_plugin, nullptr);
  m_dialog = dynamic_cast<CScriptSelectionDlg*>(m_plugin);
  m_picker = dynamic_cast<IScriptPickerParts*>(m_plugin);
  ASSERT_NE(m_dialog, nullptr);
  QString file = QStringLiteral("beta.sh");
  QString uid;
  bool opened = false;
  GuiTestHost::Soon([&] { opened = m_picker->Dialog() != nullptr && m_picker->Dialog()->isVisible(); });
  EXPECT_EQ(m_dialog->Initialize(nullptr, &file, &uid, true), 0);
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(opened);
  EXPECT_EQ(m_dialog->GetScriptFileName(QStringLiteral("1")), QString());
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_TRUE(events.contains(QStringLiteral("notsm:ctor")));
  EXPECT_TRUE(events.contains(QStringLiteral("msgbox:RUN_SCRIPT_TITLE|ADMIN_NO_SCRIPTS")));
  EXPECT_EQ(g_scripts.queries, 0);
  m_plugin->Release(-1);
  m_plugin = nullptr;
  factory->UnloadAll();
  GuiTestHost::RunPostedEvents();
}

TEST_F(ScriptPickerTest, KeysLightsAndTheRunningState) {
  QString file = QStringLiteral("gamma.sh");
  QString uid;
  Run(&file, &uid, true, [&] {
    GuiTestHost::TakeEvents();
    QMetaObject::invokeMethod(static_cast<QObject*>(m_dialog), "ScriptLVSelected",
                              Q_ARG(QTreeWidgetItem*, m_picker->CurrentRow()));
    // OK lit (F3) and cancel (F4), no halt: the pad templates first, the brightness and Apply last.
    EXPECT_EQ(
        GuiTestHost::TakeEvents().filter(QStringLiteral("hid:")),
        (QStringList{QStringLiteral("hid:ApplyLightTemplate 7"), QStringLiteral("hid:ApplyLightTemplate 5"),
                     QStringLiteral("hid:ApplyLightTemplate 9"), QStringLiteral("hid:SetLightOn 1000032 2"),
                     QStringLiteral("hid:SetLightOn 1000033 1"),
                     QStringLiteral("hid:SetDeviceBrightness 175 -1"), QStringLiteral("hid:Apply")}));
    // Shift+Right is consumed even without a neighbour; a plain Right goes to the navigation filter.
    Key(Button("cancelButton"), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(m_consumed);
    Key(m_picker->List(), Qt::Key_Right);
    EXPECT_FALSE(m_consumed);
    // F3 on an enabled OK runs it once and leaves it disabled.
    Key(m_picker->List(), Qt::Key_F3);
    EXPECT_FALSE(m_picker->Dialog()->isVisible());
    EXPECT_FALSE(Button("okButton")->isEnabled());
  });
  EXPECT_EQ(GuiTestHost::TakeEvents().filter(QStringLiteral("sm:execute")).size(), 1);
  // While the console is not running, no key is handled.
  CUtility::SetLoadingFlag();
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_FALSE(m_dialog->eventFilter(m_picker->List(), &shift));
  EXPECT_FALSE(m_dialog->eventFilter(m_picker->List(), &f4));
  CUtility::SetRunningFlag();
}

// The console's own input-device manager in place of the recording one, and the console keyboard
// beside it, before the dialog is made.
class ScriptPickerKeyboardTest : public ScriptPickerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    m_keyboard = std::make_unique<ConsoleKeyboardPath>(QStringLiteral(ZT_PICKER_CATALOGUE));
    ASSERT_TRUE(m_keyboard->Ready());
    ScriptPickerTest::SetUp();
  }
  void TearDown() override {
    ScriptPickerTest::TearDown();
    m_keyboard.reset();
  }
  std::unique_ptr<ConsoleKeyboardPath> m_keyboard;
};

TEST_F(ScriptPickerKeyboardTest, F3OfTheConsoleKeyboardRunsTheCheckedScriptOnce) {
  QString file = QStringLiteral("gamma.sh");
  QString uid;
  Run(&file, &uid, true, [&] {
    QDialog* dialog = m_picker->Dialog();
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    m_picker->List()->setFocus();
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return QApplication::focusWidget() == m_picker->List(); }, 10));
    GuiTestHost::TakeEvents();
    // F3, which the keyboard's jog-shuttle unit carries.
    m_keyboard->Press(0x90018);
    EXPECT_TRUE(GuiTestHost::WaitFor([&] { return !dialog->isVisible(); }, 10));
    EXPECT_FALSE(Button("okButton")->isEnabled());
  });
  EXPECT_EQ(GuiTestHost::TakeEvents().filter(QStringLiteral("sm:execute")).size(), 1);
}

}  // namespace
