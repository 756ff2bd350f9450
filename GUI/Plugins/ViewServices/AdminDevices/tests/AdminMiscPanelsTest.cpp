// The relay array panel of the devices tab: its rows and their working copies filled from the
// array (read through the relay agent the first time), the change slots, the row menu's copy,
// paste and reset, and the save of names, locations and relay settings with its failures. The
// relay agent, the device manager and the message box are fixtures answered by this host.
#include "AdminDevicesTab.h"
#include "PanelTestSeams.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtPopupMenu.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace paneltest;

namespace {

QStringList& Writes() {
  static QStringList writes;
  return writes;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int PanelAnswer(const char* what) {
  return AnswerFor(what, 0);
}

// Writes are accepted unless "setattr <name>" says otherwise; each is recorded as "<name>=<value>".
extern "C" __attribute__((visibility("default"))) int GuiFixtureDMAnswer(const char* what) {
  const std::string asked(what);
  if (asked.rfind("setattr:", 0) == 0) {
    const std::string::size_type space = asked.find(' ');
    Writes() << QString::fromUtf8(asked.substr(space + 1).c_str());
    return AnswerFor("setattr " + asked.substr(space + 1, asked.find('=') - space - 1), 1);
  }
  return AnswerFor(asked, 0);
}

namespace {

constexpr const char* kArraySet =
    "urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#SetConfiguration";
constexpr const char* kArrayView =
    "urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#GetConfiguration";
constexpr const char* kLogSet = "urn:schemas-varno-com#action#SystemLogDevice#SystemLog#SetConfiguration";
constexpr const char* kLogView = "urn:schemas-varno-com#action#SystemLogDevice#SystemLog#GetConfiguration";

COnlineRelayDeviceObj* AsRelay(COnlineDeviceObj* device) {
  return static_cast<COnlineRelayDeviceObj*>(device);
}

zttest::TempDir& Dir() {
  static zttest::TempDir dir("miscpanels");
  return dir;
}

// User "op" (id 23) holds the array rights on "uuid:ra*", copy and attribute rights on all of
// them; "uuid:ra-none" has no array right, "uuid:ra-view" and "uuid:sl-view" only the view right.
bool Start() {
  static bool started = false;
  if (started) return true;
  std::string s = "credential op secret 23 en\nanswer MsgLoggerBox OK\n";
  for (const char* udn : {"uuid:ra1", "uuid:ra2"}) {
    for (const char* token :
         {kArraySet, kArrayView, CDataStore::kDeviceAttrToken, CDataStore::kDeviceCopyToken})
      s += std::string("grant 23 ") + token + " " + udn + "\n";
  }
  for (const char* token : {kLogSet, kLogView}) s += std::string("grant 23 ") + token + " uuid:sl\n";
  s += std::string("grant 23 ") + kArrayView + " uuid:ra-view\n";
  s += std::string("grant 23 ") + kLogView + " uuid:sl-view\n";
  for (const char* udn : {"uuid:w1", "uuid:w2"})
    s += std::string(
             "grant 23 urn:schemas-varno-com#action#Wireless#WirelessConfiguration#GetPresentationURL ") +
         udn + "\n";
  for (const char* udn : {"uuid:u1", "uuid:u2"})
    s += std::string(
             "grant 23 "
             "urn:schemas-varno-com#action#UniversalDeviceInput#UniversalDeviceConfiguration#GetURL ") +
         udn + "\n";
  const std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n"
      " <device type=\"urn:schemas-varno-com:device:RelayArray\" class=\"COnlineRelayArrayDeviceObj\" "
      "file=\"f\" name=\"RelayArray\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:SystemLogDevice\" class=\"COnlineSystemLoggerDeviceObj\" "
      "file=\"f\" name=\"SystemLogDevice\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:Wireless\" class=\"COnlineWirelessDeviceObj\" "
      "file=\"f\" name=\"Wireless\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:UniversalDeviceInput\" "
      "class=\"COnlineUniversalDeviceObj\" "
      "file=\"f\" name=\"UniversalDeviceInput\"/>\n"
      " <service name=\"Wireless\" type=\"urn:schemas-varno-com:service:Wireless:1\" record=\"r\"/>\n"
      " <service name=\"Universal\" type=\"urn:schemas-varno-com:service:Universal:1\" record=\"r\"/>\n"
      " <text key=\"VARNO_BASE\">urn:schemas-varno-com:device:Varno</text>\n</DeviceTypes>\n";
  started = LogOn(Dir(), s, QStringLiteral(ZT_MISCPANELS_CATALOGUE), types);
  return started;
}

COnlineRelayArrayDeviceObj* AddArray(const char* udn, DEVICE_STATES state = ONLINE) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Array"));
  // Output 5 (position 4) has a name and output 1 a location of their own in the registry.
  attributes.insert(QStringLiteral("friendlyName_4"), QStringLiteral("Horn"));
  attributes.insert(QStringLiteral("SYS_PERM_Location_0"), QStringLiteral("Site/Gate&slash;North"));
  auto* device =
      new COnlineRelayArrayDeviceObj(QString::fromLatin1(udn), QString(), attributes, ZtStringMap());
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:RelayArray"));
  device->SetURLBase(QStringLiteral("http://10.0.0.9:80/desc.xml"));
  device->SetState(state);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

COnlineSystemLoggerDeviceObj* AddLogger(const char* udn) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("System log"));
  auto* device =
      new COnlineSystemLoggerDeviceObj(QString::fromLatin1(udn), QString(), attributes, ZtStringMap());
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:SystemLogDevice"));
  device->SetURLBase(QStringLiteral("http://10.0.0.1:80/desc.xml"));
  device->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

// A device of `kind` (a device type's last part) offering `service` when it is given.
template <class Class>
Class* AddPlain(const char* udn, const char* kind, const char* service) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QLatin1String(kind));
  ZtStringMap services;
  if (service != nullptr)
    services.insert(
        QStringLiteral("urn:schemas-varno-com:service:") + QLatin1String(service) + QStringLiteral(":1"),
        QLatin1String(service));
  auto* device = new Class(QString::fromLatin1(udn), QString(), attributes, services);
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(kind));
  device->SetURLBase(QStringLiteral("http://10.0.0.2:80/desc.xml"));
  device->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

COnlineRelayDeviceObj* Output(COnlineDeviceObj* array, int position) {
  return AsRelay(array->GetRelayObjects().value(position).get());
}

class MiscPanelsTest : public BoundPageTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    Answers().clear();
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    Writes().clear();
  }
  void TearDown() override {
    ReleaseTab();
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MISCPANELS_CATALOGUE));
    ClearStore();
  }
  QTreeWidget* List() { return Widget<QTreeWidget>("relayArrayLV"); }
  QSpinBox* Spin(const char* name) { return Widget<QSpinBox>(name); }
  QStringList Labels() {
    QStringList labels;
    for (int i = 0; i < List()->topLevelItemCount(); ++i) labels << List()->topLevelItem(i)->text(0);
    return labels;
  }
  QTreeWidgetItem* Row(const char* label) {
    const QList<QTreeWidgetItem*> found = List()->findItems(QLatin1String(label), Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1) << label;
    return found.value(0);
  }
  void Picture(const char* name) {
    m_tabs->resize(1000, 680);
    m_tabs->show();
    QCoreApplication::processEvents();
    m_tabs->grab().save(QStringLiteral(ZT_MISCPANELS_PNG_DIR "/miscpanels-") + QLatin1String(name) +
                        QStringLiteral(".png"));
  }
  void Select(const char* label) { List()->setCurrentItem(Row(label)); }
  // The row menu over `label`, as a right click opens it; null when none opened.
  ZtPopupMenu* Menu(const char* label) {
    QTreeWidget* list = List();
    const QRect rect = list->visualItemRect(Row(label));
    QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(),
                            list->viewport()->mapToGlobal(rect.center()));
    QCoreApplication::sendEvent(list->viewport(), &event);
    auto* menu = list->findChild<ZtPopupMenu*>(QStringLiteral("RelayArrayListViewCM"));
    if (menu != nullptr) menu->hide();
    return menu;
  }
  void Choose(const char* label, int id) {
    Select(label);
    ZtPopupMenu* menu = Menu(label);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(menu, "activated", Q_ARG(int, id)));
  }
};

// Every output gets a row, the software relay included; unnamed rows sort as "01" … "09", "10";
// the first row is shown, and filling marks nothing changed.
TEST_F(MiscPanelsTest, TheRelayArrayPageListsEveryOutputAndShowsTheFirst) {
  auto* array = AddArray("uuid:ra1");
  Show(array);
  EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::RELAY_ARRAY_TYPE);
  EXPECT_EQ(Events("array:"), QStringList{QStringLiteral("array:read uuid:ra1")});
  EXPECT_EQ(Labels().join(QLatin1Char(',')), QStringLiteral("01,02,03,04,06,07,08,09,10,11,Horn"));
  EXPECT_TRUE(List()->isEnabled());
  EXPECT_TRUE(Widget<QGroupBox>("relayArrayGB")->isEnabled());
  EXPECT_EQ(List()->currentItem()->text(0), QStringLiteral("01"));
  EXPECT_EQ(Spin("raRelayPeriod")->value(), 100);
  EXPECT_EQ(Spin("raRelayCycle")->value(), 10);
  EXPECT_EQ(Widget<QLabel>("raOutputLabel")->text(), QStringLiteral("1"));
  Select("03");
  // The software-relay text, not the number.
  const QString software = Widget<QLabel>("raOutputLabel")->text();
  EXPECT_FALSE(software.isEmpty());
  EXPECT_NE(software, QStringLiteral("-1"));
  EXPECT_EQ(Widget<QComboBox>("raRelayMode")->currentIndex(), 2);
  Select("Horn");
  EXPECT_EQ(Widget<QLineEdit>("raDeviceNameEdit")->text(), QStringLiteral("Horn"));
  EXPECT_EQ(Spin("raRelayPulse")->value(), 4);
  EXPECT_FALSE(m_tab->ConfigurationChanged());
  EXPECT_FALSE(m_tab->AttributesChanged());
  EXPECT_FALSE(m_apply->isEnabled());
  Picture("relayarray");

  // Shown again, the array is not read again.
  Show(array);
  EXPECT_TRUE(Events("array:").isEmpty());
  EXPECT_EQ(List()->topLevelItemCount(), 11);
}

TEST_F(MiscPanelsTest, AnArrayThatCannotBeReadOrMayNotBeSeenShowsNoRows) {
  Answers()["array:read"] = 1;
  Show(AddArray("uuid:ra1"));
  EXPECT_EQ(List()->topLevelItemCount(), 0);
  EXPECT_FALSE(List()->isEnabled());
  EXPECT_FALSE(Widget<QGroupBox>("relayArrayGB")->isEnabled());

  Answers().clear();
  Show(AddArray("uuid:ra-none"));
  EXPECT_TRUE(Widget<QGroupBox>("relayArrayGB")->isHidden());
  EXPECT_TRUE(List()->isHidden());
}

// The view right alone shows the relay array's and the system logger's configuration read-only;
// their view and set rights are two tokens each.
TEST_F(MiscPanelsTest, TheViewRightAloneShowsTheRelayArrayAndSystemLoggerPagesReadOnly) {
  const struct {
    COnlineDeviceObj* device;
    const char* box;
  } cases[] = {{AddArray("uuid:ra-view"), "raRelayCfgBox"}, {AddLogger("uuid:sl-view"), "syslogCfgBox"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    Show(c.device);
    ASSERT_NE(Widget<QGroupBox>(c.box), nullptr);
    EXPECT_FALSE(Widget<QGroupBox>(c.box)->isHidden());
    EXPECT_FALSE(Widget<QGroupBox>(c.box)->isEnabled());
    EXPECT_TRUE(m_tab->PermissionNotice()->isHidden());
  }
}

// Settings edits go into the row's copy and mark the configuration; the name marks the
// attributes and leaves the label; the save of the configuration alone sends every output, entry
// k for output k, and writes no attribute.
TEST_F(MiscPanelsTest, ARelayArraySaveSendsAllOutputsAndWritesOnlyWhatChanged) {
  auto* array = AddArray("uuid:ra1");
  Show(array);
  Select("02");
  Spin("raRelayPeriod")->setValue(777);
  EXPECT_TRUE(m_tab->ConfigurationChanged());
  EXPECT_FALSE(m_tab->AttributesChanged());
  EXPECT_EQ(Output(array, 1)->GetRelayPeriod(), 101U);  // only the copy so far
  Select("01");
  Select("02");
  EXPECT_EQ(Spin("raRelayPeriod")->value(), 777);
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Events("array:"),
            QStringList{QStringLiteral("array:send uuid:ra1 p=100,777,102,103,104,105,106,107,108,109,110 "
                                       "c=10,11,12,13,14,15,16,17,18,19,20 n=0,1,2,3,4,5,6,7,8,9,10 "
                                       "m=0,1,2,3,4,0,1,2,3,4,0")});
  EXPECT_TRUE(Writes().filter(QStringLiteral("_")).isEmpty());
  EXPECT_EQ(Output(array, 1)->GetRelayPeriod(), 777U);
  EXPECT_EQ(Output(array, 2)->GetRelayPhysicalOutput(), -1);

  // A name change alone: names and locations of all outputs, by position from 0, no send.
  Select("04");
  Widget<QLineEdit>("raDeviceNameEdit")->setText(QStringLiteral("Bell"));
  EXPECT_TRUE(m_tab->AttributesChanged());
  EXPECT_EQ(List()->currentItem()->text(0), QStringLiteral("04"));
  Writes().clear();
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(Events("array:").isEmpty());
  const QStringList members = Writes().filter(QStringLiteral("_"));
  EXPECT_EQ(members.size(), 22);
  EXPECT_TRUE(members.contains(QStringLiteral("friendlyName_3=Bell")));
  EXPECT_TRUE(members.contains(QStringLiteral("friendlyName_4=Horn")));
  EXPECT_TRUE(members.contains(QStringLiteral("SYS_PERM_Location_0=Site/Gate&slash;North")));
  EXPECT_TRUE(members.contains(QStringLiteral("SYS_PERM_Location_10=")));
  EXPECT_FALSE(members.contains(QStringLiteral("friendlyName_11=")));
  EXPECT_EQ(Output(array, 3)->GetDeviceName(), QStringLiteral("Bell"));
  EXPECT_EQ(Labels().last(), QStringLiteral("Horn"));
  EXPECT_TRUE(Labels().contains(QStringLiteral("Bell")));
}

// A refused name does not stop the other writes but fails the save and keeps the old name; an

// A save for another array than the one shown (as a paste makes) takes that array's own values,
// never the rows of the shown one.
TEST_F(MiscPanelsTest, ASaveForAnotherArrayTakesItsOwnValuesNotTheShownRows) {
  auto* shown = AddArray("uuid:ra1");
  auto* other = AddArray("uuid:ra3");
  ASSERT_TRUE(other->LoadRelays());
  Show(shown);
  Select("02");
  Spin("raRelayPeriod")->setValue(777);
  ASSERT_TRUE(m_tab->ConfigurationChanged());
  GuiTestHost::TakeEvents();
  bool saved = false;
  ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "SaveDeviceTypeProperties", Q_RETURN_ARG(bool, saved),
                                        Q_ARG(COnlineDeviceObj*, other)));
  EXPECT_TRUE(saved);
  EXPECT_EQ(Output(other, 1)->GetRelayPeriod(), 101U);
  const QStringList sends = Events("array:");
  ASSERT_EQ(sends.size(), 1);
  EXPECT_TRUE(sends.first().startsWith(QStringLiteral("array:send uuid:ra3 p=100,101,")))
      << sends.first().toStdString();
  EXPECT_EQ(Output(shown, 1)->GetRelayPeriod(), 101U) << "the shown array is saved only for itself";
}

// unsent configuration fails the save and leaves the outputs as the array holds them.
TEST_F(MiscPanelsTest, ARelayArraySaveFailureIsAFailureAndKeepsWhatTheArrayHolds) {
  const struct {
    const char* what;
    int answer;
  } sends[] = {{"array:send", 1}, {"array:send", -1}};
  for (const auto& send : sends) {
    SCOPED_TRACE(send.answer);
    auto* array = AddArray(send.answer > 0 ? "uuid:ra1" : "uuid:ra2");
    Show(array);
    Select("01");
    Spin("raRelayPulse")->setValue(9);
    Answers()[send.what] = send.answer;
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    EXPECT_EQ(Output(array, 0)->GetRelayPulses(), 0U);
    EXPECT_TRUE(m_apply->isEnabled());
    Answers().clear();
  }

  auto* array = AddArray("uuid:ra1");
  Show(array);
  Select("02");
  Widget<QLineEdit>("raDeviceNameEdit")->setText(QStringLiteral("Lamp"));
  Answers()["setattr friendlyName_1"] = 0;
  Writes().clear();
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Writes().filter(QStringLiteral("_")).size(), 22);
  EXPECT_EQ(Output(array, 1)->GetDeviceName(), QString());
  EXPECT_EQ(array->GetAttribute(QStringLiteral("friendlyName_1")), QString());
}

// Copy survives the rows being rebuilt; paste takes name, location and settings but not the
// physical output, and marks both changes; paste is offered only with a copy, online and with
// the attribute right; reset puts the array's values back under the zero-padded number.
TEST_F(MiscPanelsTest, TheRowMenuCopiesPastesAndResetsOutputs) {
  auto* array = AddArray("uuid:ra1");
  Show(array);
  ZtPopupMenu* menu = Menu("01");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isItemEnabled(0));
  EXPECT_FALSE(menu->isItemEnabled(1));
  EXPECT_TRUE(menu->isItemEnabled(3));
  Choose("Horn", 0);
  Show(array);  // the rows and their copies are made anew
  EXPECT_TRUE(Menu("02")->isItemEnabled(1));

  Answers()["box"] = kNo;
  Choose("02", 1);
  EXPECT_EQ(Output(array, 1)->GetRelayPeriod(), 101U);
  EXPECT_FALSE(m_tab->ConfigurationChanged());

  Answers()["box"] = kYes;
  Choose("02", 1);
  EXPECT_EQ(List()->currentItem()->text(0), QStringLiteral("Horn"));
  EXPECT_EQ(Spin("raRelayPeriod")->value(), 104);
  EXPECT_EQ(Widget<QLabel>("raOutputLabel")->text(), QStringLiteral("2"));
  EXPECT_TRUE(m_tab->ConfigurationChanged());
  EXPECT_TRUE(m_tab->AttributesChanged());

  // Reset: the array's values, labelled by number although the output is named.
  List()->currentItem()->setText(0, QStringLiteral("Pasted"));
  Choose("Pasted", 3);
  EXPECT_EQ(List()->currentItem()->text(0), QStringLiteral("02"));
  EXPECT_EQ(Spin("raRelayPeriod")->value(), 101);
  Choose("Horn", 3);
  EXPECT_EQ(List()->currentItem()->text(0), QStringLiteral("05"));
  EXPECT_EQ(Spin("raRelayPulse")->value(), 4);

  array->SetState(OFFLINE);
  EXPECT_FALSE(Menu("01")->isItemEnabled(1));
}

// ---- System logger ----

// A pruning the log reports as 0 shows unchecked with its proposal and its spin box off; others
// show checked with their value. The record count and the sizes take up to 100000000.
TEST_F(MiscPanelsTest, TheSystemLoggerPageShowsPruningOffWithItsProposals) {
  const struct {
    int period, record;
    bool periodOn, recordOn;
    int periodShown, recordShown;
  } cases[] = {
      {0, 0, false, false, 7, 1000}, {30, 20000, true, true, 30, 20000}, {1, 0, true, false, 1, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    Answers()["log:period"] = c.period;
    Answers()["log:record"] = c.record;
    auto* logger = AddLogger("uuid:sl");
    Show(logger);
    EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::SYSTEM_LOGGER_TYPE);
    EXPECT_EQ(Events("log:"), QStringList{QStringLiteral("log:read uuid:sl")});
    EXPECT_TRUE(Widget<QGroupBox>("syslogCfgBox")->isEnabled());
    EXPECT_EQ(Widget<QCheckBox>("syslogPrunePeriodCB")->isChecked(), c.periodOn);
    EXPECT_EQ(Spin("syslogPrunePeriod")->isEnabled(), c.periodOn);
    EXPECT_EQ(Spin("syslogPrunePeriod")->value(), c.periodShown);
    EXPECT_EQ(Widget<QCheckBox>("syslogPruneRecordCB")->isChecked(), c.recordOn);
    EXPECT_EQ(Spin("syslogPruneRecord")->isEnabled(), c.recordOn);
    EXPECT_EQ(Spin("syslogPruneRecord")->value(), c.recordShown);
    EXPECT_EQ(Spin("syslogMaxLog")->value(), 5000);
    EXPECT_EQ(Spin("syslogMaxQue")->value(), 200);
    EXPECT_EQ(Widget<QComboBox>("syslogLogLevel")->currentIndex(), 1);
    EXPECT_TRUE(Widget<QGroupBox>("syslogNotUsedGB")->isHidden());
    CDataStore::Instance()->RemoveOnlineDevice(logger);
  }
  for (const char* name : {"syslogPruneRecord", "syslogMaxLog", "syslogMaxQue"}) {
    SCOPED_TRACE(name);
    Spin(name)->setValue(100000000);
    EXPECT_EQ(Spin(name)->value(), 100000000);
    Spin(name)->setValue(100000001);
    EXPECT_EQ(Spin(name)->value(), 100000000);
  }
  Picture("systemlogger");
}

// Nothing changed: nothing sent or logged. Changed: the values sent, a switched-off pruning as 0
// without a message, and each other change logged after the send, the level by its texts.
TEST_F(MiscPanelsTest, TheSystemLoggerSaveSendsAndLogsEachChangeAfterTheSend) {
  Answers()["log:record"] = 500;
  auto* logger = AddLogger("uuid:sl");
  Show(logger);
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(Events("log:").isEmpty());

  Widget<QCheckBox>("syslogPrunePeriodCB")->click();
  EXPECT_TRUE(Spin("syslogPrunePeriod")->isEnabled());
  Spin("syslogPrunePeriod")->setValue(14);
  Widget<QCheckBox>("syslogPruneRecordCB")->click();
  Widget<QComboBox>("syslogLogLevel")->setCurrentIndex(3);
  Spin("syslogMaxLog")->setValue(6000);
  Spin("syslogMaxQue")->setValue(300);
  ASSERT_TRUE(m_tab->ConfigurationChanged());
  GuiTestHost::TakeEvents();
  const int before = RingCount(QStringLiteral("system log"));
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Events("log:"), QStringList{QStringLiteral("log:send uuid:sl 14 0 6000 300 3")});
  EXPECT_EQ(logger->GetPruneRecord(), 0U);
  EXPECT_EQ(logger->GetMaxQuery(), 300U);
  EXPECT_EQ(RingCount(QStringLiteral("system log")) - before, 4);
  EXPECT_EQ(RingCount(QStringLiteral("pruning period from 0 to 14")), 1);
  EXPECT_EQ(RingCount(QStringLiteral("log level from Warnings to Debug")), 1);
  EXPECT_EQ(RingCount(QStringLiteral("maximum log size from 5000 to 6000")), 1);
  EXPECT_EQ(RingCount(QStringLiteral("maximum query size from 200 to 300")), 1);
  EXPECT_EQ(RingCount(QStringLiteral("pruning record count")), 0);
}

// An unsent change leaves the object as the log holds it and logs nothing; Apply stays on.
TEST_F(MiscPanelsTest, AnUnsentSystemLoggerChangeIsAFailureAndLeavesNoTrace) {
  for (int answer : {1, -1}) {
    SCOPED_TRACE(answer);
    auto* logger = AddLogger("uuid:sl");
    Show(logger);
    Spin("syslogMaxLog")->setValue(7000 + answer);
    Answers()["log:send"] = answer;
    const int before = RingCount(QStringLiteral("system log"));
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    EXPECT_EQ(logger->GetMaxLog(), 5000U);
    EXPECT_EQ(RingCount(QStringLiteral("system log")), before);
    EXPECT_TRUE(m_apply->isEnabled());
    Answers().clear();
    CDataStore::Instance()->RemoveOnlineDevice(logger);
  }
}

// ---- Wireless and universal ----

// The mode group shows only with a mode; the button group only with the kind's service; filling
// marks nothing changed; the button, the save and a paste send nothing and the saves answer true.
TEST_F(MiscPanelsTest, TheWirelessAndUniversalPagesShowTheirGroupsAndSaveNothing) {
  auto* plain = AddPlain<COnlineWirelessDeviceObj>("uuid:w1", "Wireless", nullptr);
  auto* bridge = AddPlain<COnlineWirelessDeviceObj>("uuid:w2", "Wireless", "Wireless");
  bridge->SetWirelessMode(QStringLiteral("Access point"));
  Show(plain);
  EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::WIRELESS_TYPE);
  EXPECT_TRUE(Widget<QGroupBox>("wirelessCfgBox")->isEnabled());
  EXPECT_TRUE(Widget<QGroupBox>("wirelessModeGroupBox")->isHidden());
  EXPECT_TRUE(Widget<QGroupBox>("wirelessGroupBox")->isHidden());
  Show(bridge);
  EXPECT_FALSE(Widget<QGroupBox>("wirelessModeGroupBox")->isHidden());
  EXPECT_EQ(Widget<QLabel>("wirelessModeLabel")->text(), QStringLiteral("Access point"));
  EXPECT_FALSE(Widget<QGroupBox>("wirelessGroupBox")->isHidden());
  Widget<QPushButton>("wirelessPushButton")->click();
  EXPECT_FALSE(m_tab->ConfigurationChanged());
  EXPECT_FALSE(m_apply->isEnabled());
  Picture("wireless");

  auto* input = AddPlain<COnlineUniversalDeviceObj>("uuid:u1", "UniversalDeviceInput", "Universal");
  auto* bare = AddPlain<COnlineUniversalDeviceObj>("uuid:u2", "UniversalDeviceInput", nullptr);
  Show(input);
  EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::UNIVERSAL_TYPE);
  EXPECT_FALSE(Widget<QGroupBox>("universalbox")->isHidden());
  Widget<QPushButton>("universalPushButton")->click();
  EXPECT_FALSE(m_apply->isEnabled());
  Picture("universal");
  Show(bare);
  EXPECT_TRUE(Widget<QGroupBox>("universalbox")->isHidden());
  EXPECT_TRUE(Widget<QGroupBox>("universalCfgBox")->isEnabled());

  GuiTestHost::TakeEvents();
  Writes().clear();
  for (COnlineDeviceObj* device : QList<COnlineDeviceObj*>{bridge, input}) {
    Show(device);
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "CfgChangedSlot"));
    EXPECT_TRUE(m_tab->SaveDeviceProperties());
  }
  // The tab's own question about the pending change aside, nothing reached a fixture.
  EXPECT_EQ(Events("").filter(QRegularExpression(QStringLiteral("^(?!box:)"))), QStringList());
  EXPECT_TRUE(Writes().isEmpty());
}

// Without the kind's right the page's box is hidden.
TEST_F(MiscPanelsTest, TheWirelessAndUniversalBoxesNeedTheirRights) {
  Show(AddPlain<COnlineWirelessDeviceObj>("uuid:w-none", "Wireless", "Wireless"));
  EXPECT_TRUE(Widget<QGroupBox>("wirelessCfgBox")->isHidden());
  Show(AddPlain<COnlineUniversalDeviceObj>("uuid:u-none", "UniversalDeviceInput", "Universal"));
  EXPECT_TRUE(Widget<QGroupBox>("universalCfgBox")->isHidden());
}

}  // namespace
