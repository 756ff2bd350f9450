// The alarm, alarm array, relay array and system logger panels over the simulated installation: Apply
// on each page writes the registry through the console's device manager and sends the settings
// through the console's alarm, relay and system-log agents to the simulated devices and the system
// manager's own system log, which read them back. A send to a stopped array leaves Apply on and the
// array's inputs as they were.
#include "AdminDevicesTab.h"
#include "AdminRoadParts.h"
#include "GuiAgentRoad.h"
#include "GuiAlarmCfgAg.h"
#include "SimInstallation.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/GuiSystemLogAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtTrans.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using siminstall::PlannedDevice;

constexpr std::size_t kAlarm = 0;
constexpr std::size_t kArray = 1;
// Ten inputs, so that the rows' labels reach two digits of their own.
constexpr int kInputs = 10;
constexpr int kRelays = 4;

IZtDeviceManagerSeam* AsDm(IZtPlugin* plugin) { return static_cast<IZtDeviceManagerSeam*>(plugin); }
COnlineAlarmDeviceObj* AsAlarm(COnlineDeviceObj* device) {
  return static_cast<COnlineAlarmDeviceObj*>(device);
}
COnlineAlarmArrayDeviceObj* AsArray(COnlineDeviceObj* device) {
  return static_cast<COnlineAlarmArrayDeviceObj*>(device);
}
COnlineRelayDeviceObj* AsRelay(COnlineDeviceObj* device) {
  return static_cast<COnlineRelayDeviceObj*>(device);
}
COnlineSystemLoggerDeviceObj* AsLogger(COnlineDeviceObj* device) {
  return static_cast<COnlineSystemLoggerDeviceObj*>(device);
}

bool g_ready = false;
std::string g_error;
QString g_relayArrayUdn;
QString g_logUdn;

// An index of `combo`'s list other than the shown one, chosen as the operator does.
int PickOther(QComboBox* combo) {
  const int next = (combo->currentIndex() + 1) % combo->count();
  combo->setCurrentIndex(next);
  emit combo->activated(next);
  return next;
}

void Click(QCheckBox* box, bool checked) {
  box->setChecked(checked);
  emit box->clicked();
}

QStringList Labels(const QTreeWidget* list) {
  QStringList labels;
  for (int i = 0; i < list->topLevelItemCount(); ++i) labels << list->topLevelItem(i)->text(0);
  return labels;
}

QTreeWidgetItem* Labelled(QTreeWidget* list, const char* label) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == QLatin1String(label)) return list->topLevelItem(i);
  return nullptr;
}

// The text of the first element `name` of a configuration as the simulated bank keeps it.
std::string Element(const std::string& text, const std::string& name) {
  const std::string open = "<" + name + ">";
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return "";
  const std::size_t end = text.find("</" + name + ">", start);
  return end == std::string::npos ? "" : text.substr(start + open.size(), end - start - open.size());
}

// The given elements of bank `bank`'s element `element`, "name=value" joined by spaces.
std::string BankEntry(const char* bank, int element, const std::vector<std::string>& names) {
  const std::string line = guiagenttest::Road::Installation()->Control(
      kArray, std::string("arrayconfig ") + bank + " " + std::to_string(element) + "?");
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : " ") + name + "=" + Element(line, name);
  return out;
}

// The registry's value of `name` on `udn`, read afresh through the console's device manager;
// "(none)" when it holds none.
QString Registry(const QString& udn, const QString& name) {
  CZtAutoRef<IZtPlugin> dm(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
  QString value;
  if (dm.IsEmpty() != 0 || !AsDm(&*dm)->GetDeviceAttributeValue(udn, name, &value))
    return QStringLiteral("(none)");
  return value;
}

// The logged line of message `id`, empty when none is.
QString LineOf(const QStringList& lines, RK_UINT32 id) {
  const QString mark = QStringLiteral("msgId(%1) ").arg(id);
  for (const QString& line : lines)
    if (line.contains(mark)) return line;
  return QString();
}

using adminroad::Child;
using adminroad::Shown;

std::unique_ptr<Shown> g_shown;

bool Fail(const char* why) {
  g_ready = false;
  g_error = why;
  return false;
}

// The road's working directory holds the tab's forms and the list of the kinds the tab shows, the
// picker's with the arrays and the system logger.
bool WriteForms() {
  QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
  QDir().mkpath(QStringLiteral("Packages/Devices"));
  for (const char* form : {"fDUIAdminDeviceTab", "fDVRProgressDlg"}) {
    for (const char* variant : {"", "NTSC", "PAL"}) {
      QFile::copy(
          QStringLiteral(ZT_PICKER_DEVICE_DIR "/Packages/Views/LMX/%1.ui").arg(QLatin1String(form)),
          QStringLiteral("Packages/Views/LMX/%1%2.ui").arg(QLatin1String(form), QLatin1String(variant)));
    }
  }
  QFile picker(QStringLiteral(ZT_PICKER_DEVICE_DIR "/Packages/Devices/DVR_Types.xml"));
  QFile types(QStringLiteral("Packages/Devices/DVR_Types.xml"));
  if (!picker.open(QIODevice::ReadOnly) || !types.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  QByteArray list = picker.readAll();
  QByteArray more;
  for (const char* kind : {"AlarmArray", "RelayArray", "SystemLogDevice"})
    more += QByteArray("  <device deviceType=\"urn:schemas-varno-com:device:") + kind + "\"/>\n";
  for (const char* kind :
       {"COnlineAlarmArrayDeviceObj", "COnlineRelayArrayDeviceObj", "COnlineSystemLoggerDeviceObj"})
    more += QByteArray("  <device deviceType=\"") + kind + "\"/>\n";
  list.replace("</Devices>", more + "</Devices>");
  return types.write(list) == list.size();
}

// The system manager's own system-log device, listed in the engine's list as the console's load
// lists it.
bool ListSystemLog() {
  CZtAutoRef<IZtPlugin> dm(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
  if (dm.IsEmpty() != 0) return false;
  if (!GuiTestHost::WaitFor([&] { return !AsDm(&*dm)->GetSysLogUDN().isEmpty(); }, 60)) return false;
  g_logUdn = AsDm(&*dm)->GetSysLogUDN();
  return GuiTestHost::WaitFor(
      [&] {
        AsDm(&*dm)->GetDevicesSync(QStringList{g_logUdn});
        COnlineDeviceObj* log = CDataStore::Instance()->FindOnlineDevice(g_logUdn);
        return log != nullptr && log->GetState() == ONLINE;
      },
      60);
}

class AdminAlarmRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    PlannedDevice array = guiagenttest::Planned(PlannedDevice::Kind::AlarmArray, "Alarm array");
    array.alarmInputs = kInputs;
    array.relays = kRelays;
    g_ready = guiagenttest::Road::Start(
        {guiagenttest::Planned(PlannedDevice::Kind::Alarm, "Door contact"), array}, &g_error);
    if (!g_ready) return;
    CUtility::SetDMIsAvailable();
    if (!CUtility::DMIsAvailable()) {
      Fail("the device manager is not available");
      return;
    }
    if (!WriteForms()) {
      Fail("no list of the kinds the tab shows");
      return;
    }
    CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
    for (const simtest::Described& d :
         simtest::DevicesOf(guiagenttest::Road::Installation()->Devices()[kArray]))
      if (d.type.find(":device:RelayArray:") != std::string::npos)
        g_relayArrayUdn = QString::fromStdString(d.udn);
    if (!ListSystemLog()) {
      Fail("the system log is not listed");
      return;
    }
    if (Alarm() == nullptr || Array() == nullptr || RelayArray() == nullptr || Logger() == nullptr)
      Fail("a device is not listed as its kind");
  }
  static void TearDownTestSuite() {
    g_shown.reset();
    guiagenttest::Road::Stop();
  }
  void SetUp() override {
    ASSERT_TRUE(g_ready) << g_error;
    if (!g_shown) g_shown = std::make_unique<Shown>();
    ASSERT_TRUE(g_shown->ok) << "the devices tab did not start";
  }

  static COnlineDeviceObj* Of(COnlineDeviceObj* d, const char* className) {
    return d != nullptr && d->GetClassName() == QLatin1String(className) ? d : nullptr;
  }
  static COnlineAlarmDeviceObj* Alarm() {
    COnlineDeviceObj* d = Of(guiagenttest::Road::Device(kAlarm), "COnlineAlarmDeviceObj");
    return d != nullptr ? AsAlarm(d) : nullptr;
  }
  static COnlineAlarmArrayDeviceObj* Array() {
    COnlineDeviceObj* d = Of(guiagenttest::Road::Device(kArray), "COnlineAlarmArrayDeviceObj");
    return d != nullptr ? AsArray(d) : nullptr;
  }
  static COnlineDeviceObj* RelayArray() {
    return Of(CDataStore::Instance()->FindOnlineDevice(g_relayArrayUdn), "COnlineRelayArrayDeviceObj");
  }
  static COnlineSystemLoggerDeviceObj* Logger() {
    COnlineDeviceObj* d =
        Of(CDataStore::Instance()->FindOnlineDevice(g_logUdn), "COnlineSystemLoggerDeviceObj");
    return d != nullptr ? AsLogger(d) : nullptr;
  }
};

// The page shows what the alarm input holds, its enable flag inverted; the operator enables it,
// lets it follow its input and raises its severity. Apply writes the severity into the registry,
// logs it with both severities' texts and sends the input's configuration, dwell 0, to the input.
TEST_F(AdminAlarmRoadTest, AnAlarmInputsSeverityIsWrittenAndLoggedAndItsSettingsReachTheInput) {
  COnlineAlarmDeviceObj* alarm = Alarm();
  simtest::SimInstallation* installation = guiagenttest::Road::Installation();
  // The input as another console left it: enabled, inverted, 30 s of dwell.
  {
    CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_ALARMCFG_AGENT), 0);
    ASSERT_EQ(agent.IsEmpty(), 0);
    IGuiAlarmCfgAgAdmin* admin = AsAlarmCfgAgentAdmin(&*agent);
    ASSERT_NE(admin, nullptr);
    ASSERT_TRUE(admin->SendConfiguration(alarm, 1, 1, 0, 30));
  }
  ASSERT_EQ(installation->Control(kAlarm, "alarmconfig?"), "polarity=1 enabled=1 supervised=0 dwell=30");
  ASSERT_TRUE(alarm->LoadDeviceCfg());
  Shown& shown = *g_shown;
  ASSERT_TRUE(shown.Choose(alarm, CAdminDevicesTab::ALARM_TYPE));
  CAdminDevicesTab* tab = shown.tab;
  auto* enable = Child<QCheckBox>(tab, "enableAlarmChkBox");
  auto* follow = Child<QCheckBox>(tab, "followCheck");
  auto* dwell = Child<QSpinBox>(tab, "dwellTimeSpin");
  auto* polarity = Child<QComboBox>(tab, "polarityCombo");
  auto* severity = Child<QComboBox>(tab, "severityCombo");
  for (QWidget* w : std::initializer_list<QWidget*>{enable, follow, dwell, polarity, severity})
    ASSERT_NE(w, nullptr);
  EXPECT_FALSE(enable->isChecked()) << "the box shows the enable flag inverted";
  EXPECT_FALSE(follow->isChecked());
  EXPECT_EQ(dwell->value(), 30);
  EXPECT_EQ(polarity->currentIndex(), 1);
  EXPECT_FALSE(shown.apply.isEnabled());

  // The severity first: its slot compares only while Apply is off.
  const int before = alarm->GetAlarmSeverity();
  ASSERT_GT(severity->count(), 1);
  const int after = PickOther(severity);
  EXPECT_TRUE(shown.apply.isEnabled());
  Click(enable, true);
  follow->setChecked(true);
  EXPECT_FALSE(dwell->isEnabled());
  shown.Rename(alarm);
  guiagenttest::Road::TakeLogLines();
  ASSERT_TRUE(tab->SaveDeviceProperties());
  EXPECT_FALSE(shown.apply.isEnabled());

  EXPECT_EQ(installation->Control(kAlarm, "alarmconfig?"), "polarity=1 enabled=0 supervised=0 dwell=0")
      << "\"Disable alarm\" ticked is disabled (0), follow is dwell 0";
  EXPECT_EQ(Registry(alarm->GetUdn(), QStringLiteral("Alarm_Severity")), QString::number(after));
  EXPECT_EQ(alarm->GetAlarmSeverity(), after);
  EXPECT_EQ(alarm->GetAlarmEnableFlag(), 0);
  EXPECT_EQ(alarm->GetAlarmDwellTime(), 0U);
  const QStringList lines = guiagenttest::Road::TakeLogLines();
  const QString logged = LineOf(lines, MSG_INFO_USER_MODIFIED_ALARM_SEVERITY_5);
  EXPECT_TRUE(
      logged.contains(QStringLiteral("P1(\"%1\")").arg(QString::fromStdString(installation->AdminUser()))))
      << logged.toStdString();
  EXPECT_TRUE(logged.contains(
      QStringLiteral("P3(\"%1\") P4(\"%2\") P5(\"%3\")")
          .arg(alarm->GetUdn(), CUtility::GetSeverityText(before), CUtility::GetSeverityText(after))))
      << lines.join(QLatin1Char('\n')).toStdString();
}

// One row per input, "01" to "10"; two rows edited. Apply writes every row's values under its
// position's names on the array's UDN and sends one configuration whose entry k is input k: the
// simulated array's elements show the two edits where they belong and the others as they were.
TEST_F(AdminAlarmRoadTest, AlarmArrayRowsAreWrittenOnTheArrayAndEntryKReachesInputK) {
  COnlineAlarmArrayDeviceObj* array = Array();
  Shown& shown = *g_shown;
  ASSERT_TRUE(shown.Choose(array, CAdminDevicesTab::ALARM_ARRAY_TYPE));
  CAdminDevicesTab* tab = shown.tab;
  auto* list = Child<QTreeWidget>(tab, "alarmArrayLV");
  auto* name = Child<QLineEdit>(tab, "aaDeviceNameEdit");
  auto* info = Child<QTextEdit>(tab, "aaInfoTextEdit");
  auto* number = Child<QSpinBox>(tab, "aaAlarmNumber");
  auto* severity = Child<QComboBox>(tab, "aaSeverityCombo");
  auto* polarity = Child<QComboBox>(tab, "aaPolarityCombo");
  auto* enable = Child<QCheckBox>(tab, "aaEnableAlarmChkBox");
  auto* supervised = Child<QCheckBox>(tab, "aaSupervisedAlarmChkBox");
  auto* follow = Child<QCheckBox>(tab, "aaFollowCheck");
  auto* dwell = Child<QSpinBox>(tab, "aaDwellTimeSpin");
  for (QWidget* w : std::initializer_list<QWidget*>{list, name, info, number, severity, polarity, enable,
                                                    supervised, follow, dwell})
    ASSERT_NE(w, nullptr);
  EXPECT_EQ(Labels(list), QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                       QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                                       QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
                                       QStringLiteral("10")}));
  EXPECT_FALSE(shown.apply.isEnabled()) << "the fill is no change";
  // The simulated inputs raise their alarms from the start: none shows "Disable alarm" ticked.
  EXPECT_EQ(enable->text(), QStringLiteral("Disable alarm"));
  for (const char* row : {"01", "03"}) {
    SCOPED_TRACE(row);
    list->setCurrentItem(Labelled(list, row));
    EXPECT_FALSE(enable->isChecked()) << "an input that raises its alarms shows as disabled";
  }

  // Input 3: named, described, numbered, of another severity and polarity, disabled, supervised,
  // 45 s of dwell.
  list->setCurrentItem(Labelled(list, "03"));
  const int severity3 = PickOther(severity);
  name->setText(QStringLiteral("Gate contact"));
  info->setPlainText(QStringLiteral("Gate"));
  number->setValue(17);
  ASSERT_EQ(polarity->currentIndex(), 0);
  polarity->setCurrentIndex(1);
  emit polarity->activated(1);
  Click(enable, true);
  Click(supervised, true);
  follow->setChecked(false);
  dwell->setValue(45);
  // Input 10: named and disabled.
  list->setCurrentItem(Labelled(list, "10"));
  name->setText(QStringLiteral("Yard contact"));
  Click(enable, true);
  ASSERT_TRUE(shown.apply.isEnabled());
  EXPECT_TRUE(tab->AttributesChanged());
  EXPECT_TRUE(tab->ConfigurationChanged());
  list->setCurrentItem(Labelled(list, "03"));
  tab->Page()->grab().save(QStringLiteral(ZT_PICKER_PNG_DIR "/admin-devices-alarm-array.png"));
  shown.Rename(array);
  ASSERT_TRUE(tab->SaveDeviceProperties());
  EXPECT_FALSE(shown.apply.isEnabled());

  const QString udn = array->GetUdn();
  const struct {
    const char* name;
    QString value;
  } written[] = {{"friendlyName_2", QStringLiteral("Gate contact")},
                 {"Alarm_Comment_2", QStringLiteral("Gate")},
                 {"AlarmNumber_2", QStringLiteral("17")},
                 {"Alarm_Severity_2", QString::number(severity3)},
                 {"PreAlarm_2", QStringLiteral("0")},
                 {"PostAlarm_2", QStringLiteral("0")},
                 {"friendlyName_9", QStringLiteral("Yard contact")},
                 {"Alarm_Severity_9", QStringLiteral("0")},
                 {"AlarmNumber_0", QStringLiteral("0")}};
  for (const auto& w : written) EXPECT_EQ(Registry(udn, QLatin1String(w.name)), w.value) << w.name;
  for (int k : {0, 2, 9}) {
    const QString assoc = QStringLiteral("cameraAssoc_%1").arg(k);
    EXPECT_NE(Registry(udn, assoc), QStringLiteral("(none)")) << assoc.toStdString();
  }
  const std::vector<std::string> fields{"polarity", "enabled", "supervised", "dwellTime"};
  for (int k = 0; k < kInputs; ++k) {
    const char* wanted = k == 2   ? "polarity=1 enabled=0 supervised=1 dwellTime=45"
                         : k == 9 ? "polarity=0 enabled=0 supervised=0 dwellTime=0"
                                  : "polarity=0 enabled=1 supervised=0 dwellTime=0";
    EXPECT_EQ(BankEntry("alarm", k, fields), wanted) << "input " << k + 1;
  }
  const std::shared_ptr<COnlineAlarmDeviceObj> third = array->GetAlarmInput(3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetDeviceName(), QStringLiteral("Gate contact"));
  EXPECT_EQ(third->GetAlarmDwellTime(), 45U);
}

// Every output has a row; two are edited. Apply writes each output's name and location on the relay
// array's UDN and sends every output's period, cycles, pulses and mode: the simulated relays show
// the edits on their own outputs and the others as they were.
TEST_F(AdminAlarmRoadTest, RelayArrayRowsAreWrittenOnTheArrayAndEveryOutputsSettingsReachTheRelays) {
  COnlineDeviceObj* relays = RelayArray();
  // Output 2's location as the registry gave it to the array.
  relays->AddAttribute(QStringLiteral("SYS_PERM_Location_1"), QStringLiteral("Site/Hall"));
  Shown& shown = *g_shown;
  ASSERT_TRUE(shown.Choose(relays, CAdminDevicesTab::RELAY_ARRAY_TYPE));
  CAdminDevicesTab* tab = shown.tab;
  auto* list = Child<QTreeWidget>(tab, "relayArrayLV");
  auto* name = Child<QLineEdit>(tab, "raDeviceNameEdit");
  auto* period = Child<QSpinBox>(tab, "raRelayPeriod");
  auto* cycles = Child<QSpinBox>(tab, "raRelayCycle");
  auto* pulses = Child<QSpinBox>(tab, "raRelayPulse");
  auto* mode = Child<QComboBox>(tab, "raRelayMode");
  for (QWidget* w : std::initializer_list<QWidget*>{list, name, period, cycles, pulses, mode})
    ASSERT_NE(w, nullptr);
  EXPECT_EQ(Labels(list), QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                       QStringLiteral("04")}));
  EXPECT_FALSE(shown.apply.isEnabled());
  const QList<std::shared_ptr<COnlineDeviceObj>> outputs = relays->GetRelayObjects();
  ASSERT_EQ(outputs.size(), kRelays);
  std::vector<std::string> held;
  for (const std::shared_ptr<COnlineDeviceObj>& output : outputs) {
    const COnlineRelayDeviceObj* relay = AsRelay(output.get());
    held.push_back("mode=" + std::to_string(relay->GetRelayMode()) +
                   " period=" + std::to_string(relay->GetRelayPeriod()) +
                   " dutyCycle=" + std::to_string(relay->GetRelayCycles()) +
                   " pulses=" + std::to_string(relay->GetRelayPulses()));
  }

  list->setCurrentItem(Labelled(list, "02"));
  ASSERT_GT(mode->count(), 2);
  period->setValue(1500);
  cycles->setValue(30);
  pulses->setValue(5);
  mode->setCurrentIndex(2);
  emit mode->activated(2);
  name->setText(QStringLiteral("Siren"));
  list->setCurrentItem(Labelled(list, "04"));
  period->setValue(700);
  cycles->setValue(50);
  pulses->setValue(2);
  mode->setCurrentIndex(1);
  emit mode->activated(1);
  name->setText(QStringLiteral("Lamp"));
  ASSERT_TRUE(shown.apply.isEnabled());
  tab->Page()->grab().save(QStringLiteral(ZT_PICKER_PNG_DIR "/admin-devices-relay-array.png"));
  // The alarm array of the same name is renamed already.
  shown.Rename(relays, " (relays)");
  ASSERT_TRUE(tab->SaveDeviceProperties());
  EXPECT_FALSE(shown.apply.isEnabled());

  EXPECT_EQ(Registry(g_relayArrayUdn, QStringLiteral("friendlyName_1")), QStringLiteral("Siren"));
  EXPECT_EQ(Registry(g_relayArrayUdn, QStringLiteral("friendlyName_3")), QStringLiteral("Lamp"));
  EXPECT_EQ(Registry(g_relayArrayUdn, QStringLiteral("SYS_PERM_Location_1")), QStringLiteral("Site/Hall"));
  EXPECT_NE(Registry(g_relayArrayUdn, QStringLiteral("SYS_PERM_Location_0")), QStringLiteral("(none)"));
  const std::vector<std::string> fields{"mode", "period", "dutyCycle", "pulses"};
  EXPECT_EQ(BankEntry("relay", 0, fields), held[0]);
  EXPECT_EQ(BankEntry("relay", 1, fields), "mode=2 period=1500 dutyCycle=30 pulses=5");
  EXPECT_EQ(BankEntry("relay", 2, fields), held[2]);
  EXPECT_EQ(BankEntry("relay", 3, fields), "mode=1 period=700 dutyCycle=50 pulses=2");
  EXPECT_EQ(AsRelay(outputs.at(1).get())->GetRelayPeriod(), 1500U);
  EXPECT_EQ(outputs.at(3)->GetDeviceName(), QStringLiteral("Lamp"));
}

// The system manager's own log: pruning by age and by count switched on or moved, another log level
// and new limits. Apply sends them through the console's system-log agent, which reads them back
// from the log, and then logs each change with its message.
TEST_F(AdminAlarmRoadTest, TheSystemLoggersPruningAndLimitsReachTheSystemLogAndAreLogged) {
  COnlineSystemLoggerDeviceObj* logger = Logger();
  CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_SYSTEMLOG_AGENT), 0);
  ASSERT_EQ(agent.IsEmpty(), 0);
  COnlineSystemLoggerDeviceObj::LogSettings was;
  IGuiSystemLogAg* logAgent = AsSystemLogAgent(&*agent);
  ASSERT_NE(logAgent, nullptr);
  ASSERT_TRUE(logAgent->GetConfiguration(logger, was.prunePeriod, was.pruneRecord, was.maxLog, was.maxQuery,
                                         was.logLevel));
  Shown& shown = *g_shown;
  ASSERT_TRUE(shown.Choose(logger, CAdminDevicesTab::SYSTEM_LOGGER_TYPE));
  CAdminDevicesTab* tab = shown.tab;
  auto* periodCB = Child<QCheckBox>(tab, "syslogPrunePeriodCB");
  auto* period = Child<QSpinBox>(tab, "syslogPrunePeriod");
  auto* level = Child<QComboBox>(tab, "syslogLogLevel");
  auto* recordCB = Child<QCheckBox>(tab, "syslogPruneRecordCB");
  auto* record = Child<QSpinBox>(tab, "syslogPruneRecord");
  auto* maxLog = Child<QSpinBox>(tab, "syslogMaxLog");
  auto* maxQue = Child<QSpinBox>(tab, "syslogMaxQue");
  for (QWidget* w :
       std::initializer_list<QWidget*>{periodCB, period, level, recordCB, record, maxLog, maxQue})
    ASSERT_NE(w, nullptr);
  EXPECT_EQ(maxLog->value(), static_cast<int>(was.maxLog));
  EXPECT_FALSE(shown.apply.isEnabled());

  COnlineSystemLoggerDeviceObj::LogSettings wanted;
  wanted.prunePeriod = was.prunePeriod == 9 ? 10 : 9;
  wanted.pruneRecord = was.pruneRecord == 2500 ? 2600 : 2500;
  wanted.maxLog = was.maxLog + 11;
  wanted.maxQuery = was.maxQuery + 7;
  Click(periodCB, true);
  period->setValue(static_cast<int>(wanted.prunePeriod));
  Click(recordCB, true);
  record->setValue(static_cast<int>(wanted.pruneRecord));
  maxLog->setValue(static_cast<int>(wanted.maxLog));
  maxQue->setValue(static_cast<int>(wanted.maxQuery));
  const QString levelBefore = level->currentText();
  wanted.logLevel = static_cast<unsigned int>(PickOther(level));
  const QString levelAfter = level->currentText();
  ASSERT_TRUE(shown.apply.isEnabled());
  guiagenttest::Road::TakeLogLines();
  ASSERT_TRUE(tab->SaveDeviceProperties());
  EXPECT_FALSE(shown.apply.isEnabled());

  COnlineSystemLoggerDeviceObj::LogSettings read;
  ASSERT_TRUE(logAgent->GetConfiguration(logger, read.prunePeriod, read.pruneRecord, read.maxLog,
                                         read.maxQuery, read.logLevel));
  EXPECT_EQ(
      std::vector<unsigned>({read.prunePeriod, read.pruneRecord, read.maxLog, read.maxQuery, read.logLevel}),
      std::vector<unsigned>(
          {wanted.prunePeriod, wanted.pruneRecord, wanted.maxLog, wanted.maxQuery, wanted.logLevel}));
  EXPECT_EQ(logger->GetLogSettings().maxQuery, wanted.maxQuery);

  // "Maximum log" goes with the message named for the queue, "maximum query" with the one named
  // for the log.
  const QStringList lines = guiagenttest::Road::TakeLogLines();
  const QString user = QString::fromStdString(guiagenttest::Road::Installation()->AdminUser());
  const auto change = [&](unsigned int from, unsigned int to) {
    return QStringLiteral("P1(\"%1\") P2(\"%2\") P3(\"%3\")").arg(user).arg(from).arg(to);
  };
  const struct {
    RK_UINT32 id;
    QString texts;
  } messages[] = {
      {MSG_INFO_USER_MODIFIED_SYSLOG_PRUNING_3, change(was.prunePeriod, wanted.prunePeriod)},
      {MSG_INFO_USER_MODIFIED_SYSLOG_LOGLEVEL_3,
       QStringLiteral("P1(\"%1\") P2(\"%2\") P3(\"%3\")").arg(user, levelBefore, levelAfter)},
      {MSG_INFO_USER_MODIFIED_SYSLOG_PRUNING_LOGENTRIES_3, change(was.pruneRecord, wanted.pruneRecord)},
      {MSG_INFO_USER_MODIFIED_SYSLOG_MAXQUEUE_3, change(was.maxLog, wanted.maxLog)},
      {MSG_INFO_USER_MODIFIED_SYSLOG_MAXLOG_3, change(was.maxQuery, wanted.maxQuery)},
  };
  for (const auto& m : messages)
    EXPECT_TRUE(LineOf(lines, m.id).contains(m.texts)) << std::hex << m.id << "\n"
                                                       << lines.join(QLatin1Char('\n')).toStdString();
}

// Last: it stops the alarm array. The send fails: Apply stays on, and the input keeps the
// configuration it had.
TEST_F(AdminAlarmRoadTest, ASendToAStoppedArrayKeepsApplyAndTheInputsValues) {
  COnlineAlarmArrayDeviceObj* array = Array();
  Shown& shown = *g_shown;
  ASSERT_TRUE(shown.Choose(array, CAdminDevicesTab::ALARM_ARRAY_TYPE));
  CAdminDevicesTab* tab = shown.tab;
  auto* list = Child<QTreeWidget>(tab, "alarmArrayLV");
  auto* polarity = Child<QComboBox>(tab, "aaPolarityCombo");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(polarity, nullptr);
  const std::shared_ptr<COnlineAlarmDeviceObj> fifth = array->GetAlarmInput(5);
  ASSERT_NE(fifth, nullptr);
  const COnlineDeviceObj::AlarmInputConfig before = fifth->GetAlarmInputConfig();
  QTreeWidgetItem* row = Labelled(list, "05");
  ASSERT_NE(row, nullptr);
  list->setCurrentItem(row);
  const int flipped = before.polarity == 0 ? 1 : 0;
  polarity->setCurrentIndex(flipped);
  emit polarity->activated(flipped);
  ASSERT_TRUE(shown.apply.isEnabled());
  ASSERT_EQ(guiagenttest::Road::Installation()->StopDevice(kArray), 0);

  EXPECT_FALSE(tab->SaveDeviceProperties());
  EXPECT_TRUE(shown.apply.isEnabled());
  const COnlineDeviceObj::AlarmInputConfig after = fifth->GetAlarmInputConfig();
  EXPECT_EQ(after.polarity, before.polarity);
  EXPECT_EQ(after.enabled, before.enabled);
  EXPECT_EQ(after.dwellTime, before.dwellTime);
  EXPECT_EQ(after.supervised, before.supervised);
}

}  // namespace
