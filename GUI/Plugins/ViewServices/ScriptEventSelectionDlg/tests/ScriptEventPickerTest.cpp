// The script event selection dialog through the factory, over devices listed in the session store:
// the category folders, the rows and their four values, the preselection, and the run's keys.
#include "PickerTestHost.h"
#include "ScriptEventPicker.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The plug-in's own class: this test links its type information.
CScriptEventPicker* AsPicker(IZtPlugin* plugin) { return static_cast<CScriptEventPicker*>(plugin); }

struct Pick {
  QString name = QStringLiteral("unchanged");
  QString uid;
  int index = 7;
  bool motion = true;
};

class ScriptEventPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pickertest::Start({})) << GuiTestHost::SkipReason().toStdString();
    m_plugin = CFactory::Instance()->GetPlugin("ScriptSelectEventDlg");
    ASSERT_NE(m_plugin, nullptr);
    m_picker = AsPicker(m_plugin);
  }
  void TearDown() override {
    pickertest::ClearDevices();
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  // Runs the dialog on `pick` as preselection; `inside` acts while it is open and ends the run.
  bool Run(Pick* pick, const std::function<void()>& inside) {
    GuiTestHost::Soon([this, inside] {
      if (m_picker->Dialog() == nullptr || !m_picker->Dialog()->isVisible()) return;
      inside();
      if (m_picker->Dialog()->isVisible()) m_picker->Dialog()->reject();
    });
    return m_picker->Initialize(nullptr, QStringLiteral("patrol"), &pick->name, &pick->uid, &pick->index,
                                &pick->motion);
  }
  QPushButton* Button(const char* name) const {
    return m_picker->Dialog()->findChild<QPushButton*>(QLatin1String(name));
  }
  QString Current() const {
    const CAlarmTreeItem* row = m_picker->CurrentRow();
    if (row == nullptr) return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4")
        .arg(row->text(0), row->GetAlarmUID())
        .arg(row->GetAlarmIndex())
        .arg(row->GetMotionFlag() ? 1 : 0);
  }
  static COnlineCameraDeviceObj* Camera(const char* udn, const char* name, bool motion, bool analytics) {
    auto* camera = pickertest::List<COnlineCameraDeviceObj>(udn, "Camera", name, "Site");
    if (motion)
      camera->AddService(QStringLiteral("urn:schemas-varno-com:service:MotionDetection:1"),
                         QStringLiteral("m"));
    if (analytics)
      camera->AddService(QStringLiteral("urn:schemas-varno-com:service:Quellmark:1"), QStringLiteral("q"));
    return camera;
  }

  IZtPlugin* m_plugin = nullptr;
  CScriptEventPicker* m_picker = nullptr;
};

TEST_F(ScriptEventPickerTest, NoDevicesGiveTheDiagnosticFolderAlone) {
  Pick pick;
  pick.uid = QStringLiteral("scriptDeviceOffline");
  QStringList paths;
  QString current;
  const bool ok = Run(&pick, [&] {
    paths = pickertest::Paths(m_picker->Tree());
    current = Current();
    Button("okButton")->click();
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(paths, (QStringList{QStringLiteral("DIAGNOSTIC_ALARMS/DEVICE_OFFLINE"),
                                QStringLiteral("DIAGNOSTIC_ALARMS/DEVICE_ONLINE")}));
  EXPECT_EQ(current, QStringLiteral("DEVICE_OFFLINE scriptDeviceOffline -1 0"));
  EXPECT_EQ(pick.name, QStringLiteral("DEVICE_OFFLINE"));
  EXPECT_EQ(pick.uid, QStringLiteral("scriptDeviceOffline"));
  EXPECT_EQ(pick.index, -1);
  EXPECT_FALSE(pick.motion);
  // The tree is empty between runs.
  EXPECT_EQ(m_picker->Tree()->topLevelItemCount(), 0);
}

TEST_F(ScriptEventPickerTest, EveryKindOfEventWithItsNamesAndPositions) {
  auto* array = pickertest::List<COnlineAlarmArrayDeviceObj>("uuid:aa", "AlarmArray", "Inputs", "Site/Hall");
  array->SetAlarmObjects({pickertest::Member<COnlineAlarmDeviceObj>(),
                          pickertest::Member<COnlineAlarmDeviceObj>("Door"),
                          pickertest::Member<COnlineAlarmDeviceObj>("", "Roof")});
  array->SetMembersLoaded(true);
  auto* nameless = pickertest::List<COnlineAlarmArrayDeviceObj>("uuid:anon", "AlarmArray", "", "");
  nameless->SetAlarmObjects({pickertest::Member<COnlineAlarmDeviceObj>()});
  nameless->SetMembersLoaded(true);
  pickertest::List<COnlineAlarmDeviceObj>("uuid:al", "Alarm", "Smoke", "Site", OFFLINE);
  Camera("uuid:cam", "Gate", true, true);
  Camera("uuid:plain", "Plain", false, false);
  auto* vaa = pickertest::List<COnlineVAADeviceObj>("uuid:vaa", "VirtualAlarmArray", "Virtual", "");
  vaa->SetNameList({QStringLiteral("first"), QString(), QStringLiteral("third")});
  pickertest::List<COnlineAlarmDeviceObj>("uuid:gone", "Alarm", "Gone", "", DS_DELETED);

  struct Case {
    const char* uid;
    int index;
    bool motion;
    const char* current;
  };
  // The last match wins; an alarm device matches whatever the index and flag; a camera's row is
  // chosen by the motion flag.
  const Case cases[] = {
      {"uuid:aa", 1, false, "Door uuid:aa 1 0"},
      {"uuid:aa", 0, false, "Inputs-1 uuid:aa 0 0"},
      {"uuid:anon", 0, false, "uuid:anon-1 uuid:anon 0 0"},
      {"uuid:al", 5, true, "Smoke uuid:al -1 0"},
      {"uuid:cam", -1, true, "Gate uuid:cam -1 1"},
      {"uuid:cam", -1, false, "Gate uuid:cam -1 0"},
      {"uuid:vaa", 2, false, "third uuid:vaa 2 0"},
      {"uuid:vaa", 1, false, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    Pick pick;
    pick.uid = QString::fromLatin1(c.uid);
    pick.index = c.index;
    pick.motion = c.motion;
    QStringList paths;
    QString current;
    EXPECT_FALSE(Run(&pick, [&] {
      paths = pickertest::Paths(m_picker->Tree());
      current = Current();
      if (c.index == 1 && !c.motion && pick.uid == QStringLiteral("uuid:aa"))
        pickertest::Picture(m_picker->Dialog(), "script-event");
      Button("cancelButton")->click();
    }));
    EXPECT_EQ(current, QString::fromLatin1(c.current));
    // Cancel leaves the caller's values.
    EXPECT_EQ(pick.name, QStringLiteral("unchanged"));
    EXPECT_EQ(pick.uid, QString::fromLatin1(c.uid));
    EXPECT_EQ(
        paths,
        (QStringList{
            QStringLiteral("DIAGNOSTIC_ALARMS/DEVICE_OFFLINE"),
            QStringLiteral("DIAGNOSTIC_ALARMS/DEVICE_ONLINE"),
            QStringLiteral("ALARM_DEVICE/Site/Hall/Inputs-1"), QStringLiteral("ALARM_DEVICE/Site/Hall/Door"),
            QStringLiteral("ALARM_DEVICE/Site/Smoke"), QStringLiteral("ALARM_DEVICE/Roof/Inputs-3"),
            QStringLiteral("ALARM_DEVICE/UNKNOWN_TYPE/uuid:anon-1"),
            QStringLiteral("MOTION_ALARMS/Site/Gate"), QStringLiteral("ANALYTIC_ALARMS/Site/Gate"),
            QStringLiteral("ADMIN_VIRTUAL_EVENTS/first"), QStringLiteral("ADMIN_VIRTUAL_EVENTS/third")}));
  }
}

TEST_F(ScriptEventPickerTest, ClicksSpaceEscapeClearAndOk) {
  Camera("uuid:cam", "Gate", true, false);
  Pick pick;
  pick.uid = QStringLiteral("uuid:cam");
  pick.motion = true;
  EXPECT_TRUE(Run(&pick, [&] {
    QTreeWidget* tree = m_picker->Tree();
    QTreeWidgetItem* folder = tree->findItems(QStringLiteral("MOTION_ALARMS"), Qt::MatchExactly).value(0);
    ASSERT_NE(folder, nullptr);
    QMetaObject::invokeMethod(static_cast<QObject*>(m_picker), "EventLVSelected",
                              Q_ARG(QTreeWidgetItem*, folder));
    EXPECT_EQ(Current(), QStringLiteral("Gate uuid:cam -1 1")) << "a folder is no pick";
    // Space on a folder changes nothing and is passed on; Escape is kept from the dialog.
    tree->setCurrentItem(folder);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    EXPECT_FALSE(m_picker->eventFilter(tree, &space));
    EXPECT_EQ(Current(), QStringLiteral("Gate uuid:cam -1 1"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(m_picker->eventFilter(tree, &escape));
    // Space on an event row makes it current.
    QTreeWidgetItem* online =
        tree->findItems(QStringLiteral("DEVICE_ONLINE"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    tree->setCurrentItem(online);
    EXPECT_FALSE(m_picker->eventFilter(tree, &space));
    EXPECT_EQ(Current(), QStringLiteral("DEVICE_ONLINE scriptDeviceOnline -1 0"));
    Button("clearSelectionBtn")->click();
    Button("okButton")->click();
  }));
  // After Clear, OK gives the empty result.
  EXPECT_TRUE(pick.name.isEmpty());
  EXPECT_TRUE(pick.uid.isEmpty());
  EXPECT_EQ(pick.index, -1);
  EXPECT_FALSE(pick.motion);
}

}  // namespace
