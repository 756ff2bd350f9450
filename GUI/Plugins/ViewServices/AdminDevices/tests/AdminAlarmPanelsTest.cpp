// The alarm panel of the devices tab: its fill from the alarm object (the enable box inverted, follow
// for a dwell time of 0, the widgets an unsupervisable input lacks), its change slots, and its save:
// the attributes through the device manager, the severity as an attribute with its user-change log,
// and the configuration sent through the alarm configuration agent with the object's values. The
// agent and the device manager are fixtures answered by this host.
#include "AdminDevicesTab.h"
#include "PanelTestSeams.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

using namespace paneltest;

namespace {

constexpr const char* kAlarmSet = "urn:schemas-varno-com#action#Alarm#AlarmControl#SetConfiguration";
constexpr const char* kAlarmView = "urn:schemas-varno-com#action#Alarm#AlarmControl#GetConfiguration";
constexpr const char* kArraySet =
    "urn:schemas-varno-com#action#AlarmArray#AlarmArrayConfiguration#SetConfiguration";
constexpr const char* kArrayView =
    "urn:schemas-varno-com#action#AlarmArray#AlarmArrayConfiguration#GetConfiguration";

zttest::TempDir& Dir() {
  static zttest::TempDir dir("alarmpanels");
  return dir;
}

// User "op" (id 23) holds the alarm rights on "uuid:a1" and "uuid:a2", only the view right on
// "uuid:a-view", and the alarm array rights on "uuid:aa1", only the view right on "uuid:aa-view".
bool Start() {
  static bool started = false;
  if (started) return true;
  std::string s = "credential op secret 23 en\nanswer MsgLoggerBox OK\n";
  for (const char* udn : {"uuid:a1", "uuid:a2"}) {
    s += std::string("grant 23 ") + kAlarmSet + " " + udn + "\n";
    s += std::string("grant 23 ") + kAlarmView + " " + udn + "\n";
  }
  s += std::string("grant 23 ") + kAlarmView + " uuid:a-view\n";
  s += std::string("grant 23 ") + kArraySet + " uuid:aa1\n";
  s += std::string("grant 23 ") + kArrayView + " uuid:aa1\n";
  s += std::string("grant 23 ") + kArrayView + " uuid:aa-view\n";
  std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n";
  const char* kinds[][2] = {{"Alarm", "COnlineAlarmDeviceObj"},
                            {"AlarmArray", "COnlineAlarmArrayDeviceObj"},
                            {"Camera", "COnlineCameraDeviceObj"}};
  for (const auto& kind : kinds)
    types += std::string(" <device type=\"urn:schemas-varno-com:device:") + kind[0] + "\" class=\"" +
             kind[1] + "\" file=\"f\" name=\"" + kind[0] + "\"/>\n";
  types += " <text key=\"VARNO_BASE\">urn:schemas-varno-com:device:Varno</text>\n</DeviceTypes>\n";
  started = LogOn(Dir(), s, QStringLiteral(ZT_ALARMPANELS_CATALOGUE), types);
  return started;
}

template <class Class>
Class* Add(const char* udn, const char* kind) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Dev ") + QLatin1String(udn + 5));
  attributes.insert(QStringLiteral("SYS_PERM_Location"), QStringLiteral("Site"));
  auto* device = new Class(QString::fromLatin1(udn), QString(), attributes, ZtStringMap());
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(kind));
  device->SetURLBase(QStringLiteral("http://10.0.0.9:80/desc.xml"));
  device->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

// An alarm whose configuration was read: severity 1, enable value 1, polarity 0, the dwell time
// and supervision given, comment "Door", number 7, one camera.
COnlineAlarmDeviceObj* Alarm(const char* udn, unsigned int dwell = 20, int supervised = 0, int input = 3) {
  auto* alarm = Add<COnlineAlarmDeviceObj>(udn, "Alarm");
  COnlineDeviceObj::AlarmInputConfig c;
  c.input = input;
  c.enabled = 1;
  c.severity = 1;
  c.polarity = 0;
  c.dwellTime = static_cast<int>(dwell);
  c.supervised = supervised;
  c.infoText = QStringLiteral("Door");
  c.alarmNumber = 7;
  c.cameraAssoc = QStringList{QStringLiteral("uuid:c1")};
  alarm->SetAlarmInputConfig(c);
  alarm->SetConfigRead(true);
  return alarm;
}

QStringList Strings(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QLatin1String(t);
  return out;
}

struct Notice {
  QString udn;
  int index;
  QStringList previous;
  QStringList next;
};

class AlarmPanelsTest : public BoundPageTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    Answers().clear();
    DmWrites().clear();
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    CDataStore::Instance()->SetAlarmAssocListeners(
        [this](const QString& udn, int index, const QStringList& previous, const QStringList& next) {
          m_cameraNotices.push_back({udn, index, previous, next});
        },
        [this](const QString& udn, int index) {
          m_prePostNotices.push_back({udn, index, {}, {}});
        });
  }
  void TearDown() override {
    CDataStore::Instance()->SetAlarmAssocListeners(nullptr, nullptr);
    ReleaseTab();
    ClearStore();
  }
  QCheckBox* Check(const char* name) { return Widget<QCheckBox>(name); }
  QComboBox* Combo(const char* name) { return Widget<QComboBox>(name); }
  QSpinBox* Spin(const char* name) { return Widget<QSpinBox>(name); }
  bool Save(COnlineDeviceObj* device) {
    bool saved = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(m_tab, "SaveDeviceTypeProperties", Q_RETURN_ARG(bool, saved),
                                          Q_ARG(COnlineDeviceObj*, device)));
    return saved;
  }
  void CfgChanged() { ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "CfgChangedSlot")); }
  void AttrChanged() { ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "AttrChangedSlot")); }
  void Picture(const char* name) {
    m_tabs->resize(1000, 680);
    m_tabs->show();
    QCoreApplication::processEvents();
    m_tabs->grab().save(QStringLiteral(ZT_ALARMPANELS_PNG_DIR "/alarmpanels-") + QLatin1String(name) +
                        QStringLiteral(".png"));
  }

  std::vector<Notice> m_cameraNotices;
  std::vector<Notice> m_prePostNotices;
};

// The enable box shows the inverse of the enable value; a dwell time of 0 is follow with the spin
// box off; a negative input shows the software-alarm text; supervision -1 hides its five widgets.
TEST_F(AlarmPanelsTest, TheFillShowsTheAlarmsValuesInThePanelsEncodings) {
  const struct {
    int enabled;
    unsigned int dwell;
    int supervised;
    int input;
  } cases[] = {{1, 20, 0, 3}, {0, 0, 1, -1}, {1, 5, -1, 0}};
  auto* alarm = Alarm("uuid:a1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dwell);
    COnlineDeviceObj::AlarmInputConfig config = alarm->GetAlarmInputConfig();
    config.enabled = c.enabled;
    config.dwellTime = static_cast<int>(c.dwell);
    config.supervised = c.supervised;
    config.input = c.input;
    alarm->SetAlarmInputConfig(config);
    Show(alarm);
    EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::ALARM_TYPE);
    EXPECT_EQ(Check("enableAlarmChkBox")->isChecked(), c.enabled == 0);
    EXPECT_EQ(Check("followCheck")->isChecked(), c.dwell == 0);
    EXPECT_EQ(Spin("dwellTimeSpin")->isEnabled(), c.dwell != 0);
    if (c.dwell != 0) {
      EXPECT_EQ(Spin("dwellTimeSpin")->value(), static_cast<int>(c.dwell));
    }
    EXPECT_EQ(Check("supervisedAlarmChkBox")->isChecked(), c.supervised != 0);
    const QString input = c.input < 0 ? QStringLiteral("ADMIN_SOFTWARE_ALARM") : QString::number(c.input);
    EXPECT_EQ(Widget<QLabel>("inputLabel")->text(), input);
    for (const char* name :
         {"supervisedAlarmChkBox", "polarityText", "polarityGB", "dwellTimeText", "dwellTimeGB"})
      EXPECT_EQ(Widget<QWidget>(name)->isHidden(), c.supervised == -1) << name;
    EXPECT_EQ(Combo("severityCombo")->currentIndex(), 1);
    EXPECT_EQ(Widget<QTextEdit>("infoTextEdit")->toPlainText(), QStringLiteral("Door"));
    EXPECT_EQ(Spin("alarmNumber")->value(), 7);
    EXPECT_FALSE(m_apply->isEnabled()) << "filling marks nothing";
    if (c.supervised == 0) Picture("alarm");
  }
}

// The camera labels: the first camera's name (its UDN when unlisted), "more" only beyond one.
TEST_F(AlarmPanelsTest, TheCameraLabelsNameTheFirstCameraAndShowMoreBeyondOne) {
  Add<COnlineCameraDeviceObj>("uuid:c1", "Camera");
  auto* alarm = Alarm("uuid:a1");
  const struct {
    QStringList cameras;
    const char* first;
    bool more;
  } cases[] = {{{}, "", false},
               {{QStringLiteral("uuid:c1")}, "Dev c1", false},
               {{QStringLiteral("uuid:gone"), QStringLiteral("uuid:c1")}, "uuid:gone", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    alarm->SetAlarmCameraAssoc(c.cameras);
    Show(alarm);
    EXPECT_EQ(Widget<QLabel>("cameraAssocLabel")->text(), QLatin1String(c.first));
    EXPECT_EQ(Widget<QLabel>("cameraAssocLabel")->textFormat(), Qt::PlainText) << "a camera's name, as it is";
    EXPECT_EQ(Widget<QLabel>("camerasAssocLabel")->isHidden(), !c.more);
  }
}

// Severity and polarity choices are compared with the object only while nothing is pending.
TEST_F(AlarmPanelsTest, SeverityAndPolarityMarkAChangeOnlyWhileApplyIsOff) {
  auto* alarm = Alarm("uuid:a1");
  for (const char* name : {"severityCombo", "polarityCombo"}) {
    SCOPED_TRACE(name);
    const int stored =
        std::string(name) == "severityCombo" ? alarm->GetAlarmSeverity() : alarm->GetAlarmPolarity();
    Show(alarm);
    ASSERT_FALSE(m_apply->isEnabled());
    EXPECT_TRUE(QMetaObject::invokeMethod(Combo(name), "activated", Q_ARG(int, stored)));
    EXPECT_FALSE(m_apply->isEnabled()) << "the stored value is no change";
    EXPECT_TRUE(QMetaObject::invokeMethod(Combo(name), "activated", Q_ARG(int, stored == 0 ? 1 : 0)));
    EXPECT_TRUE(m_apply->isEnabled());
    EXPECT_TRUE(m_tab->ConfigurationChanged());
  }
}

// The save: the severity as an attribute logged with its texts, the enable value stored inverted,
// follow as dwell 0, and the object's values sent.
TEST_F(AlarmPanelsTest, TheSaveWritesTheSeverityLogsItAndSendsTheObjectsValues) {
  auto* alarm = Alarm("uuid:a1");
  Show(alarm);
  const QString logged = QStringLiteral("changed the severity of alarm Dev a1 (uuid:a1) from %1 to %2")
                             .arg(CUtility::GetSeverityText(1), CUtility::GetSeverityText(3));
  const int before = RingCount(logged);
  Combo("severityCombo")->setCurrentIndex(3);
  Combo("polarityCombo")->setCurrentIndex(1);
  Check("enableAlarmChkBox")->setChecked(true);
  Check("followCheck")->setChecked(true);
  Check("supervisedAlarmChkBox")->setChecked(true);
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_apply->isEnabled());
  {
    const zttest::LogCapture log;
    ASSERT_TRUE(m_tab->SaveDeviceProperties());
    EXPECT_EQ(log.LevelOf(logged.toStdString()), ZtOS::LevelInfo) << "an ordinary act, not an error";
  }
  EXPECT_TRUE(DmWrites().contains(QStringLiteral("uuid:a1 Alarm_Severity=3")));
  EXPECT_EQ(RingCount(logged), before + 1);
  EXPECT_EQ(alarm->GetAlarmSeverity(), 3);
  EXPECT_EQ(alarm->GetAlarmEnableFlag(), 0);
  EXPECT_EQ(alarm->GetAlarmDwellTime(), 0u);
  EXPECT_EQ(Events("alarm:send"), QStringList{QStringLiteral("alarm:send uuid:a1 1 0 1 0")});

  // An unchanged severity is written again but not logged; unchecking enable stores 1.
  Show(alarm);
  Check("enableAlarmChkBox")->setChecked(false);
  Check("followCheck")->setChecked(false);
  Spin("dwellTimeSpin")->setValue(45);
  DmWrites().clear();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(DmWrites().contains(QStringLiteral("uuid:a1 Alarm_Severity=3")));
  EXPECT_EQ(RingCount(logged), before + 1);
  EXPECT_EQ(Events("alarm:send"), QStringList{QStringLiteral("alarm:send uuid:a1 1 1 1 45")});
}

// An input without supervision keeps its polarity, dwell time and supervision, and still sends
// them, -1 included.
TEST_F(AlarmPanelsTest, AnUnsupervisableInputSendsTheObjectsHiddenValues) {
  auto* alarm = Alarm("uuid:a1", 30, -1);
  Show(alarm);
  Combo("polarityCombo")->setCurrentIndex(1);
  Check("followCheck")->setChecked(true);
  CfgChanged();
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(alarm->GetAlarmPolarity(), 0);
  EXPECT_EQ(alarm->GetAlarmDwellTime(), 30u);
  EXPECT_EQ(Events("alarm:send"), QStringList{QStringLiteral("alarm:send uuid:a1 0 1 -1 30")});
}

// The attributes: all of them written again, the cameras reported also when unchanged; a refused
// write is shown, the others still go, and the save answers false with Apply still on.
TEST_F(AlarmPanelsTest, TheAttributesAreAllWrittenAndARefusedOneFailsTheSave) {
  auto* alarm = Alarm("uuid:a1");
  Show(alarm);
  Spin("alarmNumber")->setValue(8);
  ASSERT_TRUE(m_tab->AttributesChanged());
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(DmWrites().contains(QStringLiteral("uuid:a1 Alarm_Comment=Door")));
  EXPECT_TRUE(DmWrites().contains(QStringLiteral("uuid:a1 AlarmNumber=8")));
  EXPECT_TRUE(DmWrites().contains(QStringLiteral("uuid:a1 cameraAssoc=uuid:c1")));
  EXPECT_FALSE(DmWrites().filter(QStringLiteral("Alarm_Severity")).size() > 0) << "no configuration change";
  ASSERT_EQ(m_cameraNotices.size(), 1u);
  EXPECT_EQ(m_cameraNotices[0].index, -1);
  EXPECT_EQ(m_cameraNotices[0].previous, m_cameraNotices[0].next);
  EXPECT_TRUE(m_prePostNotices.empty());
  EXPECT_EQ(alarm->GetAlarmNumber(), 8u);
  EXPECT_TRUE(Events("alarm:send").isEmpty());

  Show(alarm);
  Spin("alarmNumber")->setValue(9);
  Widget<QTextEdit>("infoTextEdit")->setPlainText(QStringLiteral("Gate"));
  Answers()["setattr AlarmNumber"] = 0;
  DmWrites().clear();
  m_cameraNotices.clear();
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_EQ(alarm->GetAlarmNumber(), 8u) << "a refused value stays unsaved";
  EXPECT_EQ(alarm->GetAlarmComment(), QStringLiteral("Gate"));
  EXPECT_EQ(m_cameraNotices.size(), 1u) << "the writes after the refused one still go";
}

// The agent's refusal and an exception during the send fail the save; a missing agent leaves the
// configuration in the object; a device of another kind is not touched.
TEST_F(AlarmPanelsTest, AFailedSendFailsTheSave) {
  auto* alarm = Alarm("uuid:a1");
  for (int answer : {1, -1}) {
    SCOPED_TRACE(answer);
    Answers().clear();
    Answers()["alarm:send"] = answer;
    Show(alarm);
    CfgChanged();
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    EXPECT_TRUE(m_apply->isEnabled());
  }
  Answers().clear();
  auto* other = Add<COnlineDeviceObj>("uuid:c1", "Camera");
  CfgChanged();
  AttrChanged();
  GuiTestHost::TakeEvents();
  DmWrites().clear();
  EXPECT_TRUE(Save(other));
  EXPECT_TRUE(DmWrites().isEmpty());
  EXPECT_TRUE(Events("alarm:").isEmpty());
}

// Only the view right: the configuration box is hidden and nothing of it is saved.
TEST_F(AlarmPanelsTest, WithoutTheSetRightTheConfigurationIsNotSaved) {
  auto* alarm = Alarm("uuid:a-view");
  Show(alarm);
  EXPECT_FALSE(Widget<QGroupBox>("alarmCfgBox")->isEnabled());
  CfgChanged();
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(Save(alarm));
  EXPECT_TRUE(Events("alarm:send").isEmpty());
  EXPECT_TRUE(DmWrites().filter(QStringLiteral("Alarm_Severity")).isEmpty());
}

// Read through the agent the first time: the enable value 1 shows unchecked.
TEST_F(AlarmPanelsTest, AnUnreadAlarmIsReadThroughTheAgent) {
  auto* alarm = Add<COnlineAlarmDeviceObj>("uuid:a2", "Alarm");
  Show(alarm);
  EXPECT_EQ(Events("alarm:read"), QStringList{QStringLiteral("alarm:read uuid:a2")});
  EXPECT_FALSE(Check("enableAlarmChkBox")->isChecked());
  EXPECT_EQ(Spin("dwellTimeSpin")->value(), 20);
  EXPECT_EQ(Widget<QLabel>("inputLabel")->text(), QStringLiteral("4"));
  auto* unread = Add<COnlineAlarmDeviceObj>("uuid:a1", "Alarm");
  Answers()["alarm:read"] = 1;
  Show(unread);
  EXPECT_FALSE(Widget<QGroupBox>("alarmCfgBox")->isEnabled());
}

// ---- Alarm array ----

class AlarmArrayPanelTest : public AlarmPanelsTest {
 protected:
  // The array "uuid:aa1" of `count` inputs read through the agent; input 1 has no physical input.
  COnlineAlarmArrayDeviceObj* Array(int count) {
    Answers()["alarm:inputs"] = count;
    Answers()["alarm:input 1"] = -1;
    auto* array = Add<COnlineAlarmArrayDeviceObj>("uuid:aa1", "AlarmArray");
    array->AddAttribute(QStringLiteral("Alarm_Comment_2"), QStringLiteral("Gate"));
    return array;
  }
  QTreeWidget* List() { return Widget<QTreeWidget>("alarmArrayLV"); }
  QStringList Labels() {
    QStringList labels;
    for (int r = 0; r < List()->topLevelItemCount(); ++r) labels << List()->topLevelItem(r)->text(0);
    return labels;
  }
  void Current(int row) { List()->setCurrentItem(List()->topLevelItem(row)); }
  void Menu(int id) {
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tab->AlarmArrayPanelObject(), "AlarmArrayListViewContextMenu",
                                          Q_ARG(int, id)));
  }
  QStringList Writes(const char* suffix) {
    QStringList out;
    for (const QString& w : DmWrites()) {
      const QString name = w.section(QLatin1Char(' '), 1).section(QLatin1Char('='), 0, 0);
      if (name.endsWith(QLatin1String(suffix))) out << name;
    }
    return out;
  }
};

// One row per input with a physical input, labelled by zero-padded number and sorted as text;
// filling the rows marks nothing.
TEST_F(AlarmArrayPanelTest, RowsAreTheInputsWithAPhysicalInputSortedByLabel) {
  auto* array = Array(10);
  Show(array);
  EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::ALARM_ARRAY_TYPE);
  EXPECT_EQ(Labels(), Strings({"01", "03", "04", "05", "06", "07", "08", "09", "10"}));
  EXPECT_FALSE(m_apply->isEnabled());
  Current(1);
  EXPECT_EQ(Widget<QTextEdit>("aaInfoTextEdit")->toPlainText(), QStringLiteral("Gate"));
  EXPECT_EQ(Widget<QLabel>("aaInputLabel")->text(), QStringLiteral("3"));
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_EQ(Widget<QLabel>("aaCameraAssocLabel")->textFormat(), Qt::PlainText) << "a camera's name, as it is";
  Picture("alarm-array");
}

// The view right alone shows the array's rows and configuration read-only; its view and set rights
// are two tokens.
TEST_F(AlarmArrayPanelTest, TheViewRightAloneShowsTheArrayReadOnly) {
  Answers()["alarm:inputs"] = 2;
  Show(Add<COnlineAlarmArrayDeviceObj>("uuid:aa-view", "AlarmArray"));
  ASSERT_NE(Widget<QGroupBox>("alarmArrayCfgBox"), nullptr);
  EXPECT_FALSE(Widget<QGroupBox>("alarmArrayCfgBox")->isHidden());
  EXPECT_FALSE(Widget<QGroupBox>("alarmArrayCfgBox")->isEnabled());
  EXPECT_FALSE(List()->isHidden());
  EXPECT_TRUE(m_tab->PermissionNotice()->isHidden());
  EXPECT_FALSE(m_tab->AttributeBox()->isEnabled());
}

// Severity marks the attributes, polarity, dwell time, supervision and enable the configuration;
// follow over a dwell time of 0 marks nothing.
TEST_F(AlarmArrayPanelTest, TheChangeSlotsEditTheCurrentRowsCopy) {
  auto* array = Array(3);
  Show(array);
  ASSERT_TRUE(QMetaObject::invokeMethod(Combo("aaSeverityCombo"), "activated", Q_ARG(int, 2)));
  EXPECT_TRUE(m_tab->AttributesChanged());
  EXPECT_FALSE(m_tab->ConfigurationChanged());
  ASSERT_TRUE(QMetaObject::invokeMethod(Combo("aaPolarityCombo"), "activated", Q_ARG(int, 1)));
  EXPECT_TRUE(m_tab->ConfigurationChanged());
  EXPECT_EQ(array->GetAlarmInputs().at(0)->GetAlarmSeverity(), 0) << "the input waits for the save";
}

// Apply writes every input with a row under its position's names and sends one entry per input of
// the array, the one without a row with its object's values.
TEST_F(AlarmArrayPanelTest, TheSaveWritesEveryRowAndSendsOneEntryPerInput) {
  auto* array = Array(3);
  Show(array);
  Current(1);
  Check("aaFollowCheck")->setChecked(true);
  Widget<QTextEdit>("aaInfoTextEdit")->setPlainText(QStringLiteral("Yard"));
  GuiTestHost::TakeEvents();
  DmWrites().clear();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  const QStringList bases = Strings({"friendlyName", "SYS_PERM_Location", "Alarm_Comment", "AlarmNumber",
                                     "Alarm_Severity", "PreAlarm", "PostAlarm", "cameraAssoc"});
  QStringList first, third;
  for (const QString& b : bases) {
    first << b + QStringLiteral("_0");
    third << b + QStringLiteral("_2");
  }
  EXPECT_EQ(Writes("_0"), first);
  EXPECT_EQ(Writes("_2"), third);
  EXPECT_TRUE(Writes("_1").isEmpty());
  EXPECT_TRUE(DmWrites().contains(QStringLiteral("uuid:aa1 Alarm_Comment_2=Yard")));
  EXPECT_EQ(m_cameraNotices.size(), 2u);
  EXPECT_EQ(Events("alarm:array "),
            QStringList{QStringLiteral("alarm:array uuid:aa1 p=0,1,0 e=1,1,1 s=0,0,0 d=10,20,0")});
  EXPECT_EQ(array->GetAlarmInputs().at(2)->GetAlarmDwellTime(), 0u);
  EXPECT_EQ(array->GetAlarmInputs().at(2)->GetAlarmComment(), QStringLiteral("Yard"));
}

// A refused or throwing send fails the save and puts the inputs' configuration back; a refused
// write ends the attribute phase there and fails the save.
TEST_F(AlarmArrayPanelTest, FailuresFailTheSaveAndUnsentValuesDoNotStay) {
  auto* array = Array(3);
  Show(array);
  Current(1);
  Check("aaFollowCheck")->setChecked(true);
  AttrChanged();
  for (int answer : {1, -1}) {
    SCOPED_TRACE(answer);
    Answers()["alarm:array"] = answer;
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    EXPECT_EQ(array->GetAlarmInputs().at(2)->GetAlarmDwellTime(), 30u);
    EXPECT_TRUE(m_apply->isEnabled());
  }
  Answers().clear();
  Answers()["setattr AlarmNumber_0"] = 0;
  DmWrites().clear();
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Writes("_0"),
            Strings({"friendlyName_0", "SYS_PERM_Location_0", "Alarm_Comment_0", "AlarmNumber_0"}));
  EXPECT_TRUE(Writes("_2").isEmpty());
}

// Copy keeps a copy of its own: showing the array again rebuilds the rows and Paste still works;
// Reset relabels with the number even for a named input and marks nothing.
TEST_F(AlarmArrayPanelTest, CopyPasteAndResetFromTheRowMenu) {
  auto* array = Array(3);
  array->AddAttribute(QStringLiteral("friendlyName_2"), QStringLiteral("Porch"));
  Show(array);
  ASSERT_EQ(Labels(), Strings({"01", "Porch"}));
  Current(1);
  Menu(0);
  Show(array);
  Current(0);
  Menu(1);
  EXPECT_EQ(Widget<QTextEdit>("aaInfoTextEdit")->toPlainText(), QStringLiteral("Gate"));
  EXPECT_TRUE(m_tab->AttributesChanged());
  EXPECT_TRUE(m_tab->ConfigurationChanged());
  DmWrites().clear();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(DmWrites().contains(QStringLiteral("uuid:aa1 Alarm_Comment_0=Gate")));
  EXPECT_TRUE(DmWrites().contains(QStringLiteral("uuid:aa1 friendlyName_0=Porch")));

  Show(array);
  const bool pending = m_apply->isEnabled();
  Current(0);
  const QString label = List()->currentItem()->text(0);
  ASSERT_EQ(label, QStringLiteral("Porch"));
  Menu(3);
  const QString reset = List()->currentItem()->text(0);
  EXPECT_TRUE(reset == QStringLiteral("01") || reset == QStringLiteral("03")) << reset.toStdString();
  EXPECT_EQ(m_apply->isEnabled(), pending);
}

// Inputs are numbered from 1 in list order; a working copy keeps everything but the physical input.
TEST_F(AlarmArrayPanelTest, InputsAreNumberedFromOneAndCopiesLeaveThePhysicalInput) {
  auto* array = Array(3);
  ASSERT_TRUE(array->LoadAlarmArrayCfg(true));
  const QList<std::shared_ptr<COnlineAlarmDeviceObj>> inputs = array->GetAlarmInputs();
  ASSERT_EQ(inputs.size(), 3);
  EXPECT_EQ(array->GetAlarmInput(0), nullptr);
  EXPECT_EQ(array->GetAlarmInput(1), inputs.at(0));
  EXPECT_EQ(array->GetAlarmInput(3), inputs.at(2));
  EXPECT_EQ(array->GetAlarmInput(4), nullptr);
  const COnlineAlarmDeviceObj copy(inputs.at(2).get());
  EXPECT_EQ(copy.GetAlarmPhysicalInput(), 0);
  EXPECT_EQ(copy.GetAlarmDwellTime(), 30u);
  EXPECT_EQ(copy.GetAlarmComment(), QStringLiteral("Gate"));
}

}  // namespace
