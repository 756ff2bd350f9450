// The devices tab with its panels: the page of the device chosen and its deferred fill, the rights
// on the device shown, the change tracking behind Apply, the save of the relay's settings and of
// the name and location, and the question before a changed device is left. The device manager's
// writes, the relay agent and the message box are fixtures answered by this host.
#include "AdminDevicesTab.h"
#include "PanelTestSeams.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/VideoPair.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>
#include <string>
#include <thread>

using namespace paneltest;
using paneltest::named::Add;

namespace {

constexpr const char* kRelaySet = "urn:schemas-varno-com#action#Relay#RelayControl#SetConfiguration";
constexpr const char* kRelayView = "urn:schemas-varno-com#action#Relay#RelayControl#GetConfiguration";
constexpr const char* kCameraSet = "urn:schemas-varno-com#action#Camera#CameraConfiguration#SetConfiguration";
constexpr const char* kCameraView =
    "urn:schemas-varno-com#action#Camera#CameraConfiguration#GetConfiguration";
constexpr const char* kBaseSet = "urn:schemas-varno-com#action#Varno#VarnoConfiguration#SetConfiguration";
constexpr const char* kBaseView = "urn:schemas-varno-com#action#Varno#VarnoConfiguration#GetConfiguration";
constexpr const char* kGateway =
    "urn:schemas-varno-com#action#Gateway#GatewayConfiguration#GetPresentationURL";

zttest::TempDir& Dir() {
  static zttest::TempDir dir("panels");
  return dir;
}

// User "op" (id 23) holds the relay rights on the relays "uuid:r-*" as their names say, and the
// gateway's one right on "uuid:gw"; on the base devices "uuid:v-*" the base rights as their names say.
bool Start() {
  static bool started = false;
  if (started) return true;
  std::string s = "credential op secret 23 en\n";
  for (const char* udn :
       {"uuid:r-set", "uuid:r-off", "uuid:r-b", "uuid:f1", "uuid:f2", "uuid:f3", "uuid:f4", "uuid:f5"}) {
    s += std::string("grant 23 ") + kRelaySet + " " + udn + "\n";
    s += std::string("grant 23 ") + kRelayView + " " + udn + "\n";
  }
  s += std::string("grant 23 ") + kRelayView + " uuid:r-view\n";
  for (const char* udn : {"uuid:c-set", "uuid:c2", "uuid:c3", "uuid:c4", "uuid:c5"}) {
    s += std::string("grant 23 ") + kCameraSet + " " + udn + "\n";
    s += std::string("grant 23 ") + kCameraView + " " + udn + "\n";
  }
  s += std::string("grant 23 ") + kCameraView + " uuid:c-view\n";
  s += std::string("grant 23 ") + kGateway + " uuid:gw\n";
  for (const char* udn : {"uuid:v-set", "uuid:v-off"}) {
    s += std::string("grant 23 ") + kBaseSet + " " + udn + "\n";
    s += std::string("grant 23 ") + kBaseView + " " + udn + "\n";
  }
  s += std::string("grant 23 ") + kBaseView + " uuid:v-view\n";
  std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n";
  const char* kinds[][2] = {
      {"Camera", "COnlineCameraDeviceObj"},         {"Alarm", "COnlineAlarmDeviceObj"},
      {"AlarmArray", "COnlineAlarmArrayDeviceObj"}, {"NetworkVideoRecorder", "COnlineNVRDeviceObj"},
      {"Decoder", "COnlineDecoderDeviceObj"},       {"TXRDecoder", "COnlineTXRDecoderDeviceObj"},
      {"Encoder", "COnlineEncoderDeviceObj"},       {"Wireless", "COnlineWirelessDeviceObj"},
      {"Universal", "COnlineUniversalDeviceObj"},   {"Monitor", "COnlineMonitorDeviceObj"},
      {"TXRMonitor", "COnlineTXRMonitorDeviceObj"}, {"Relay", "COnlineRelayDeviceObj"},
      {"RelayArray", "COnlineRelayArrayDeviceObj"}, {"SystemLog", "COnlineSystemLoggerDeviceObj"}};
  for (const auto& kind : kinds)
    types += std::string(" <device type=\"urn:schemas-varno-com:device:") + kind[0] + "\" class=\"" +
             kind[1] + "\" file=\"f\" name=\"" + kind[0] + "\"/>\n";
  for (const char* service : {"StreamConfiguration", "Wireless", "Universal"})
    types += std::string(" <service name=\"") + service +
             "\" type=\"urn:schemas-varno-com:service:" + service + ":1\" record=\"r\"/>\n";
  types +=
      " <text key=\"GATEWAY_DEVICE\">urn:schemas-varno-com:device:Gateway</text>\n"
      " <text key=\"VARNO_BASE\">urn:schemas-varno-com:device:Varno</text>\n</DeviceTypes>\n";
  started = LogOn(Dir(), s, QStringLiteral(ZT_PANELS_CATALOGUE), types);
  return started;
}

// Runs the event loop, timers included, until `done` holds; bounded.
bool Wait(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// A picture of the page as "panels-<name>.png" among the build's GUI pictures, for a person.
void Picture(QWidget* window, const char* name) {
  window->resize(1000, 680);
  window->show();
  QCoreApplication::processEvents();
  window->grab().save(QStringLiteral(ZT_PANELS_PNG_DIR "/panels-") + QLatin1String(name) +
                      QStringLiteral(".png"));
}

class DevicePanelsTest : public DevicesTabTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    Answers().clear();
    DmWrites().clear();
    TakeTab();
  }
  void TearDown() override {
    ReleaseTab();
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_PANELS_CATALOGUE));
    ClearStore();
  }
  // Binds the page, runs its second stage and fills the tree with the devices listed so far.
  void Bind() {
    ASSERT_NO_FATAL_FAILURE(BindPage());
    ASSERT_NE(m_tab->AttributeBox(), nullptr);
  }
  template <class T>
  T* Widget(const char* name) {
    return m_tab->Page()->findChild<T*>(QString::fromLatin1(name));
  }
  QGroupBox* RelayBox() { return Widget<QGroupBox>("relayCfgBox"); }
  QSpinBox* Period() { return Widget<QSpinBox>("relayPeriod"); }
  QTreeWidgetItem* Row(const COnlineDeviceObj* device) {
    return CDataStore::FindDeviceItem(m_tab->Tree()->topLevelItem(0), device);
  }
  // From here on the factory knows none of the plug-ins `names`.
  static void Without(std::initializer_list<const char*> names) {
    LoadCatalogueWithout(Dir(), QStringLiteral(ZT_PANELS_CATALOGUE), names);
  }
  // The page filled again for the device shown, its edits dropped: what the wait's end runs.
  void Refill() { ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "TimeUpInitControls")); }
  // Shows the device and fills its page at once, the edits of the device shown dropped first.
  void Show(COnlineDeviceObj* device) {
    Refill();
    m_tab->ShowDeviceSettings(device, false);
    ASSERT_EQ(m_tab->CurrentDevice(), device);
    Refill();
  }

  // The tab's association operations, reached as the panels' pages reach them, by name.
  bool InitLists(QGroupBox* box, bool selectable, QTreeWidget* alarms, QTreeWidget* relays) {
    bool result = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "InitAlarmRelayListViews",
                                          Q_RETURN_ARG(bool, result), Q_ARG(QGroupBox*, box),
                                          Q_ARG(bool, selectable), Q_ARG(QTreeWidget*, alarms),
                                          Q_ARG(QTreeWidget*, relays)));
    return result;
  }
  bool SaveLists(COnlineDeviceObj* device, QGroupBox* box, QTreeWidget* alarms, QTreeWidget* relays) {
    bool result = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "SaveAlarmRelayListViews",
                                          Q_RETURN_ARG(bool, result), Q_ARG(COnlineDeviceObj*, device),
                                          Q_ARG(QGroupBox*, box), Q_ARG(QTreeWidget*, alarms),
                                          Q_ARG(QTreeWidget*, relays)));
    return result;
  }
  void RowClicked(QTreeWidgetItem* row) {
    EXPECT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "AlarmRelayListViewSlot",
                                          Q_ARG(QTreeWidgetItem*, row)));
  }
};

// A choice shows the empty page at once; a second choice within the wait restarts it, and only the
// last device chosen is filled, 250 ms later. Choosing the device shown fills nothing again.
TEST_F(DevicePanelsTest, AChoiceShowsTheEmptyPageAndFillsOnlyTheLastDeviceAfterTheWait) {
  auto* a = Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "Bell");
  auto* b = Add<COnlineRelayDeviceObj>("uuid:r-b", "Relay", "Horn");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(a);
  ASSERT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::RELAY_TYPE);
  GuiTestHost::TakeEvents();
  m_tab->ShowDeviceSettings(b, false);
  EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::NO_TYPE);
  EXPECT_FALSE(m_tab->TypeStack()->isHidden());
  ASSERT_TRUE(m_tab->AttrTimer()->isActive());
  EXPECT_EQ(m_tab->AttrTimer()->interval(), 250);
  m_tab->ShowDeviceSettings(a, false);
  EXPECT_EQ(m_tab->CurrentDevice(), a);
  ASSERT_TRUE(Wait([&] { return m_tab->TypeStack()->currentIndex() == CAdminDevicesTab::RELAY_TYPE; }));
  EXPECT_FALSE(m_tab->AttrTimer()->isActive());
  EXPECT_EQ(m_tab->NameEdit()->text(), QStringLiteral("Bell"));
  EXPECT_FALSE(b->IsDeviceCfgLoaded());
  m_tab->NameEdit()->setText(QStringLiteral("edited"));
  m_tab->ShowDeviceSettings(a, false);
  EXPECT_FALSE(m_tab->AttrTimer()->isActive());
  EXPECT_EQ(m_tab->NameEdit()->text(), QStringLiteral("edited"));
}

// The page by the device's class, in the order of the test; a class of no panel gets the base page.
TEST_F(DevicePanelsTest, EachDeviceClassShowsThePageOfItsPanel) {
  struct Case {
    COnlineDeviceObj* device;
    int page;
  } cases[] = {
      {Add<COnlineCameraDeviceObj>("uuid:c", "Camera", "c"), CAdminDevicesTab::CAMERA_TYPE},
      {Add<COnlineAlarmDeviceObj>("uuid:a", "Alarm", "a"), CAdminDevicesTab::ALARM_TYPE},
      {Add<COnlineAlarmArrayDeviceObj>("uuid:aa", "AlarmArray", "aa"), CAdminDevicesTab::ALARM_ARRAY_TYPE},
      {Add<COnlineNVRDeviceObj>("uuid:n", "NetworkVideoRecorder", "n"), CAdminDevicesTab::NVR_TYPE},
      {Add<COnlineDecoderDeviceObj>("uuid:d", "Decoder", "d"), CAdminDevicesTab::DECODER_TYPE},
      {Add<COnlineTXRDecoderDeviceObj>("uuid:td", "TXRDecoder", "td"), CAdminDevicesTab::DECODER_TYPE},
      {Add<COnlineEncoderDeviceObj>("uuid:e", "Encoder", "e"), CAdminDevicesTab::ENCODER_TYPE},
      {Add<COnlineWirelessDeviceObj>("uuid:w", "Wireless", "w"), CAdminDevicesTab::WIRELESS_TYPE},
      {Add<COnlineUniversalDeviceObj>("uuid:u", "Universal", "u"), CAdminDevicesTab::UNIVERSAL_TYPE},
      {Add<COnlineMonitorDeviceObj>("uuid:m", "Monitor", "m"), CAdminDevicesTab::MONITOR_TYPE},
      {Add<COnlineTXRMonitorDeviceObj>("uuid:tm", "TXRMonitor", "tm"), CAdminDevicesTab::MONITOR_TYPE},
      {Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "r"), CAdminDevicesTab::RELAY_TYPE},
      {Add<COnlineRelayArrayDeviceObj>("uuid:ra", "RelayArray", "ra"), CAdminDevicesTab::RELAY_ARRAY_TYPE},
      {Add<COnlineSystemLoggerDeviceObj>("uuid:sl", "SystemLog", "sl"), CAdminDevicesTab::SYSTEM_LOGGER_TYPE},
      {Add<COnlineDeviceObj>("uuid:gw", "Gateway", "gw"), CAdminDevicesTab::NO_TYPE},
  };
  ASSERT_NO_FATAL_FAILURE(Bind());
  for (const Case& c : cases) {
    Show(c.device);
    EXPECT_EQ(m_tab->TypeStack()->currentIndex(), c.page) << c.device->GetUdn().toStdString();
    EXPECT_FALSE(m_apply->isEnabled()) << c.device->GetUdn().toStdString();
  }
}

// The relay's configuration box by the user's rights on that relay and its state; without the view
// right the page is replaced by the notice and the attributes are hidden.
TEST_F(DevicePanelsTest, TheRightsOnTheDeviceShowAndEnableItsConfiguration) {
  struct Case {
    const char* udn;
    DEVICE_STATES state;
    bool shown;
    bool enabled;
  } cases[] = {{"uuid:r-set", ONLINE, true, true},
               {"uuid:r-off", OFFLINE, true, false},
               {"uuid:r-view", ONLINE, true, false},
               {"uuid:r-none", ONLINE, false, false}};
  QList<COnlineDeviceObj*> relays;
  for (const Case& c : cases) relays << Add<COnlineRelayDeviceObj>(c.udn, "Relay", c.udn, "Site", c.state);
  ASSERT_NO_FATAL_FAILURE(Bind());
  for (int i = 0; i < relays.size(); ++i) {
    const Case& c = cases[i];
    Show(relays[i]);
    EXPECT_EQ(!RelayBox()->isHidden(), c.shown) << c.udn;
    EXPECT_EQ(!m_tab->TypeStack()->isHidden(), c.shown) << c.udn;
    EXPECT_EQ(m_tab->PermissionNotice()->isHidden(), c.shown) << c.udn;
    EXPECT_EQ(!m_tab->AttributeBox()->isHidden(), c.shown) << c.udn;
    if (c.shown) {
      EXPECT_EQ(RelayBox()->isEnabled(), c.enabled) << c.udn;
      EXPECT_EQ(m_tab->AttributeBox()->isEnabled(), c.enabled) << c.udn;
    }
  }
}

// The base page: the gateway's one token is both rights; a type of no row shows the attributes
// disabled.
TEST_F(DevicePanelsTest, TheBasePageAndAnAbsentDeviceManagerFollowTheirRules) {
  auto* gateway = Add<COnlineDeviceObj>("uuid:gw", "Gateway", "Gate");
  auto* other = Add<COnlineDeviceObj>("uuid:x", "Thing", "Thing");
  auto* denied = Add<COnlineDeviceObj>("uuid:gw2", "Gateway", "Gate 2");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(gateway);
  EXPECT_TRUE(m_tab->AttributeBox()->isEnabled());
  EXPECT_FALSE(m_tab->TypeStack()->isHidden());
  Show(other);
  EXPECT_FALSE(m_tab->AttributeBox()->isHidden());
  EXPECT_FALSE(m_tab->AttributeBox()->isEnabled());
  EXPECT_FALSE(m_tab->TypeStack()->isHidden());
  Show(denied);
  EXPECT_TRUE(m_tab->AttributeBox()->isHidden());
  EXPECT_FALSE(m_tab->PermissionNotice()->isHidden());
  EXPECT_TRUE(m_tab->TypeStack()->isHidden());
}

// The base page of a kind whose view and set rights are two tokens: the view right alone shows the
// page read-only, the set right enables it only while the device is online.
TEST_F(DevicePanelsTest, TheBasePageTellsTheViewRightFromTheSetRight) {
  struct Case {
    const char* udn;
    DEVICE_STATES state;
    bool shown;
    bool enabled;
  } cases[] = {{"uuid:v-set", ONLINE, true, true},
               {"uuid:v-off", OFFLINE, true, false},
               {"uuid:v-view", ONLINE, true, false},
               {"uuid:v-none", ONLINE, false, false}};
  QList<COnlineDeviceObj*> devices;
  for (const Case& c : cases) devices << Add<COnlineDeviceObj>(c.udn, "Varno", c.udn, "Site", c.state);
  ASSERT_NO_FATAL_FAILURE(Bind());
  for (int i = 0; i < devices.size(); ++i) {
    const Case& c = cases[i];
    Show(devices[i]);
    EXPECT_EQ(!m_tab->AttributeBox()->isHidden(), c.shown) << c.udn;
    EXPECT_EQ(m_tab->PermissionNotice()->isHidden(), c.shown) << c.udn;
    if (c.shown) {
      EXPECT_EQ(m_tab->AttributeBox()->isEnabled(), c.enabled) << c.udn;
    }
  }
}

// With the device manager away when the page was bound, no right is asked.
TEST_F(DevicePanelsTest, WithoutTheDeviceManagerAtBindingNoRightIsAsked) {
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r-none", "Relay", "Bell");
  GuiTestHost::SetDMAnswer(0);
  CUtility::SetDMIsAvailable();
  ASSERT_NO_FATAL_FAILURE(Bind());
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  ASSERT_FALSE(m_tab->DmOnlineAtBind());
  Show(relay);
  EXPECT_FALSE(RelayBox()->isHidden());
  EXPECT_TRUE(RelayBox()->isEnabled());
}

// The fill sets the spin boxes, whose signals reach the change slots; the enabling after it clears
// them again. Then each kind of change switches Apply on, with its flag or none.
TEST_F(DevicePanelsTest, ApplyStaysOffAfterTheFillAndEachChangeSwitchesItOn) {
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "Bell");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(relay);
  EXPECT_EQ(Period()->value(), 400);
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_FALSE(m_tab->ConfigurationChanged());

  m_tab->NameEdit()->setText(QStringLiteral("Bell"));
  EXPECT_FALSE(m_apply->isEnabled());
  m_tab->NameEdit()->setText(QStringLiteral("bell"));
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_FALSE(m_tab->ConfigurationChanged());
  EXPECT_FALSE(m_tab->AttributesChanged());

  Refill();
  m_tab->CfgChanged();
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_FALSE(m_tab->ConfigurationChanged());

  Refill();
  m_tab->AttrChanged();
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_TRUE(m_tab->AttributesChanged());

  Refill();
  Period()->setValue(500);
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_TRUE(m_tab->ConfigurationChanged());
}

// A change of the device shown that the device manager reports refreshes its attributes only: the
// page keeps what it shows, hidden or not.
TEST_F(DevicePanelsTest, AReportedChangeRefreshesTheAttributesOnly) {
  auto* hidden = Add<COnlineRelayDeviceObj>("uuid:r-none", "Relay", "Bell");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(hidden);
  ASSERT_TRUE(m_tab->TypeStack()->isHidden());
  hidden->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Chime"));
  GuiTestHost::TakeEvents();
  m_tab->DeviceModified(hidden, MODIFIED_DM);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(m_tab->NameEdit()->text(), QStringLiteral("Chime"));
  EXPECT_TRUE(m_tab->TypeStack()->isHidden());
  EXPECT_TRUE(m_tab->InitsWholePage());
  EXPECT_TRUE(Events("relay:read").isEmpty());
}

// The relay page: the output number or the software-relay text, the settings as the relay holds
// them; a relay that cannot be read leaves its box disabled but shown.
TEST_F(DevicePanelsTest, TheRelayPageShowsTheRelaysSettings) {
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "Bell");
  auto* soft = Add<COnlineRelayDeviceObj>("uuid:r-b", "Relay", "Soft");
  auto* unread = Add<COnlineRelayDeviceObj>("uuid:r-off", "Relay", "Mute");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Answers()["relay:output"] = 0;
  Show(relay);
  EXPECT_EQ(Widget<QLabel>("outputLabel")->text(), QStringLiteral("0"));
  EXPECT_EQ(Period()->value(), 400);
  EXPECT_EQ(Widget<QSpinBox>("relayCycle")->value(), 50);
  EXPECT_EQ(Widget<QSpinBox>("relayPulse")->value(), 3);
  EXPECT_EQ(Widget<QComboBox>("relayMode")->currentIndex(), 2);
  EXPECT_TRUE(relay->IsDeviceCfgLoaded());
  Picture(m_tabs.get(), "relay");
  Answers()["relay:output"] = -1;
  Show(soft);
  EXPECT_EQ(Widget<QLabel>("outputLabel")->text(), QStringLiteral("ADMIN_SOFTWARE_RELAY"));
  Answers()["relay:read"] = 1;
  Show(unread);
  EXPECT_FALSE(RelayBox()->isHidden());
  EXPECT_FALSE(RelayBox()->isEnabled());
  EXPECT_FALSE(unread->IsDeviceCfgLoaded());
}

// Apply on a changed relay: the settings go out in the agent's order, then the new name and the
// moved location reach the device manager; the rename is logged and the row moves with the device.
TEST_F(DevicePanelsTest, ApplySendsTheRelaysSettingsThenWritesNameAndLocation) {
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "Bell", "Site/Hall");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(relay);
  Period()->setValue(750);
  Widget<QSpinBox>("relayCycle")->setValue(25);
  Widget<QSpinBox>("relayPulse")->setValue(4);
  Widget<QComboBox>("relayMode")->setCurrentIndex(1);
  m_tab->NameEdit()->setText(QStringLiteral("  Door bell "));
  m_tab->SetEditedLocation({QStringLiteral("Site"), QStringLiteral("Yard/East")});
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Events("relay:"), QStringList{QStringLiteral("relay:send uuid:r-set 750 25 4 1")});
  EXPECT_EQ(DmWrites(), (QStringList{QStringLiteral("uuid:r-set friendlyName=Door bell"),
                                     QStringLiteral("uuid:r-set SYS_PERM_Location=Site/Yard&slash;East")}));
  EXPECT_EQ(relay->GetRelayPeriod(), 750U);
  EXPECT_EQ(relay->GetRelayMode(), 1U);
  EXPECT_EQ(relay->GetDeviceName(), QStringLiteral("Door bell"));
  EXPECT_EQ(relay->GetAttribute(QStringLiteral("SYS_Location")), QStringLiteral("Site/Yard&slash;East"));
  EXPECT_TRUE(RingHas(QStringLiteral("Door bell")));
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_FALSE(m_tab->ConfigurationChanged());
  QTreeWidgetItem* row = Row(relay);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(m_tab->CurrentTreeItem(), row);
  EXPECT_EQ(m_tab->Tree()->currentItem(), row);
  ASSERT_NE(row->parent(), nullptr);
  EXPECT_TRUE(row->parent()->text(0).startsWith(QStringLiteral("Yard/East")))
      << row->parent()->text(0).toStdString();

  // Unchanged name and location: nothing written.
  DmWrites().clear();
  Period()->setValue(760);
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(DmWrites().isEmpty());

  // The form's largest values and last mode pass unchanged; a combo with nothing chosen keeps the
  // relay's mode.
  struct Round {
    int period, cycles, pulses, modeIndex;
    const char* sent;
  } rounds[] = {
      {3600000, 100, 65535, 4, "relay:send uuid:r-set 3600000 100 65535 4"},
      {0, 0, 0, -1, "relay:send uuid:r-set 0 0 0 4"},
  };
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.sent);
    Period()->setValue(r.period);
    Widget<QSpinBox>("relayCycle")->setValue(r.cycles);
    Widget<QSpinBox>("relayPulse")->setValue(r.pulses);
    Widget<QComboBox>("relayMode")->setCurrentIndex(r.modeIndex);
    GuiTestHost::TakeEvents();
    ASSERT_TRUE(m_tab->SaveDeviceProperties());
    EXPECT_EQ(Events("relay:"), QStringList{QLatin1String(r.sent)});
  }
}

// A failed send or refused write answers false and keeps Apply on, so that Apply can try again;
// the relay object keeps what the relay holds.
TEST_F(DevicePanelsTest, FailuresAreFailuresAndNothingUnsentStays) {
  struct Case {
    const char* what;
    int answer;
    bool locationWritten;  // after the name, which is always written
    const char* name;      // the object's name afterwards
  } cases[] = {
      {"relay:send", 1, true, "New"},
      {"relay:send", -1, true, "New"},
      {"setattr friendlyName", 0, false, "Bell"},
      {"setattr SYS_PERM_Location", 0, true, "New"},
      {"setattr friendlyName", -1, false, "Bell"},
  };
  const char* udns[] = {"uuid:f1", "uuid:f2", "uuid:f3", "uuid:f4", "uuid:f5"};
  QList<COnlineRelayDeviceObj*> relays;
  for (const char* udn : udns) relays << Add<COnlineRelayDeviceObj>(udn, "Relay", "Bell");
  ASSERT_NO_FATAL_FAILURE(Bind());
  for (int i = 0; i < relays.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.answer));
    COnlineRelayDeviceObj* relay = relays[i];
    Answers().clear();
    Show(relay);
    Period()->setValue(900);
    m_tab->NameEdit()->setText(QStringLiteral("New"));
    m_tab->SetEditedLocation({QStringLiteral("Elsewhere")});
    Answers()[c.what] = c.answer;
    DmWrites().clear();
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    const QString udn = relay->GetUdn();
    QStringList writes{udn + QStringLiteral(" friendlyName=New")};
    if (c.locationWritten) writes << udn + QStringLiteral(" SYS_PERM_Location=Elsewhere");
    EXPECT_EQ(DmWrites(), writes);
    EXPECT_EQ(relay->GetDeviceName(), QString::fromLatin1(c.name));
    const bool sendFailed = QLatin1String(c.what) == QLatin1String("relay:send");
    EXPECT_EQ(relay->GetRelayPeriod(), sendFailed ? 400U : 900U);
    EXPECT_TRUE(m_apply->isEnabled());
    EXPECT_TRUE(m_tab->ConfigurationChanged());
  }
}

// Without the relay agent nothing is sent: the save fails, the relay keeps what it holds, and the
// missing agent is logged once.
TEST_F(DevicePanelsTest, WithoutTheRelayAgentTheSaveFails) {
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "Bell");
  relay->SetRelayOutputConfig({1, 2, 400, 50, 3});
  relay->SetConfigRead(true);
  ASSERT_NO_FATAL_FAILURE(Bind());
  ASSERT_NO_FATAL_FAILURE(Without({"GuiRelayCfgAg"}));
  Show(relay);
  for (int round = 0; round < 2; ++round) {
    Period()->setValue(900);
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    EXPECT_EQ(relay->GetRelayPeriod(), 400U);
    EXPECT_TRUE(m_apply->isEnabled());
  }
  int logged = 0;
  for (const QString& line : CMsgLogger::Instance()->Ring())
    logged += line.contains(QLatin1String("GuiRelayCfgAg")) ? 1 : 0;
  EXPECT_EQ(logged, 1);
}

// A blank name, and Apply on an offline device: boxes, nothing written.
TEST_F(DevicePanelsTest, ABlankNameOrAnOfflineDeviceWritesNothing) {
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "Bell");
  auto* offline = Add<COnlineRelayDeviceObj>("uuid:r-off", "Relay", "", "Site", OFFLINE);
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(relay);
  m_tab->NameEdit()->setText(QStringLiteral("   "));
  GuiTestHost::TakeEvents();
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Events("box:"), QStringList{QStringLiteral("box:1|0|RDX2200|ADMIN_ER_DEVICE_NAME")});
  EXPECT_EQ(m_tab->NameEdit()->text(), QStringLiteral("Bell"));
  EXPECT_TRUE(m_apply->isEnabled());

  Show(offline);
  Period()->setValue(1);
  ASSERT_TRUE(m_apply->isEnabled());
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Events("box:"), QStringList{QStringLiteral("box:0|0|RDX2200|ADMIN_DEVICE_OFFLINE_SAVE")});
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_TRUE(Events("relay:send").isEmpty());
  EXPECT_TRUE(DmWrites().isEmpty());
}

// Leaving a changed device asks first: No discards the edits and shows the new device; Yes with a
// failing save keeps the device shown and its row selected.
TEST_F(DevicePanelsTest, LeavingAChangedDeviceAsksFirst) {
  auto* a = Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "Bell");
  auto* b = Add<COnlineRelayDeviceObj>("uuid:r-b", "Relay", "Horn");
  ASSERT_NO_FATAL_FAILURE(Bind());
  m_tab->Tree()->setCurrentItem(Row(a));
  ASSERT_TRUE(Wait([&] { return m_tab->TypeStack()->currentIndex() == CAdminDevicesTab::RELAY_TYPE; }));
  Period()->setValue(999);
  Answers()["box"] = 0x10000;
  GuiTestHost::TakeEvents();
  m_tab->Tree()->setCurrentItem(Row(b));
  EXPECT_EQ(Events("box:"), QStringList{QStringLiteral("box:3|0|RDX2200|ADMIN_SAVE_DEVICE")});
  EXPECT_EQ(m_tab->CurrentDevice(), b);
  EXPECT_EQ(a->GetRelayPeriod(), 400U);
  EXPECT_TRUE(Events("relay:send").isEmpty());

  ASSERT_TRUE(Wait([&] { return !m_tab->AttrTimer()->isActive(); }));
  Period()->setValue(998);
  Answers()["box"] = 0x4000;
  Answers()["relay:send"] = 1;
  m_tab->Tree()->setCurrentItem(Row(a));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(m_tab->CurrentDevice(), b);
  EXPECT_EQ(m_tab->Tree()->currentItem(), Row(b));
  EXPECT_TRUE(Row(b)->isSelected());
  EXPECT_TRUE(m_apply->isEnabled());
}

// The save chain: a relay whose settings were not changed saves its name only; a camera, whose
// panel comes later, and which this user may not see, writes nothing, whatever the name field holds.
TEST_F(DevicePanelsTest, OnlyWhatWasChangedAndMayBeEditedIsSaved) {
  auto* camera = Add<COnlineCameraDeviceObj>("uuid:c", "Camera", "Cam");
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "Bell");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(relay);
  GuiTestHost::TakeEvents();
  m_tab->NameEdit()->setText(QStringLiteral("Bell 2"));
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(DmWrites(), QStringList{QStringLiteral("uuid:r-set friendlyName=Bell 2")});
  EXPECT_TRUE(Events("relay:send").isEmpty());

  Show(camera);
  ASSERT_TRUE(m_tab->AttributeBox()->isHidden());
  DmWrites().clear();
  m_tab->CfgChanged();
  EXPECT_EQ(m_tab->NameEdit()->text(), QStringLiteral("Bell 2"));
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(DmWrites().isEmpty());
  EXPECT_EQ(camera->GetDeviceName(), QStringLiteral("Cam"));
  EXPECT_EQ(camera->GetAttribute(QStringLiteral("SYS_PERM_Location")), QStringLiteral("Site"));
}

QString Service(const char* name) {
  return QStringLiteral("urn:schemas-varno-com:service:") + QLatin1String(name) + QStringLiteral(":1");
}

QStringList TabNames(QTabWidget* tabs) {
  QStringList names;
  for (int i = 0; i < tabs->count(); ++i) names << tabs->widget(i)->objectName();
  return names;
}

// The camera page: the tab widget's pages by the user's rights on the camera; without the view
// right only a sub-panel's page keeps the page shown.
TEST_F(DevicePanelsTest, TheCameraTabsFollowTheRights) {
  auto* full = Add<COnlineCameraDeviceObj>("uuid:c-set", "Camera", "Door");
  auto* view = Add<COnlineCameraDeviceObj>("uuid:c-view", "Camera", "Hall");
  auto* none = Add<COnlineCameraDeviceObj>("uuid:c-none", "Camera", "Vault");
  auto* analytics = Add<COnlineCameraDeviceObj>("uuid:c-none2", "Camera", "Yard");
  Answers()["quellmark:uuid:c-none2"] = 1;
  ASSERT_NO_FATAL_FAILURE(Bind());
  auto* tabs = Widget<QTabWidget>("cameraSettings");
  const QStringList all{QStringLiteral("cameraAttrTab"), QStringLiteral("cameraCfgTab"),
                        QStringLiteral("cameraCfgTab2")};
  Show(full);
  EXPECT_EQ(TabNames(tabs), all);
  EXPECT_TRUE(Widget<QGroupBox>("cameraCfgBox")->isEnabled());
  EXPECT_FALSE(m_tab->TypeStack()->isHidden());
  Show(none);
  EXPECT_TRUE(TabNames(tabs).isEmpty());
  EXPECT_FALSE(m_tab->PermissionNotice()->isHidden());
  EXPECT_TRUE(m_tab->TypeStack()->isHidden());
  GuiTestHost::TakeEvents();
  Show(analytics);
  EXPECT_FALSE(m_tab->TypeStack()->isHidden());
  EXPECT_TRUE(m_tab->PermissionNotice()->isHidden());
  EXPECT_EQ(Events("quellmark:"), QStringList{QStringLiteral("quellmark:active 1")});
  Show(view);
  EXPECT_EQ(TabNames(tabs), all);
  EXPECT_FALSE(Widget<QGroupBox>("cameraCfgBox")->isEnabled());
  EXPECT_FALSE(Widget<QGroupBox>("cameraCfgBox2")->isEnabled());
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("CAMERA_GENERAL_TAB"));
  EXPECT_EQ(tabs->tabText(2), QStringLiteral("CAMERA_VIDEO_TAB"));
}

// The configuration read from the camera: groups shown by what the camera supports, the protocol
// address's range by control mode, the value sliders by their modes.
TEST_F(DevicePanelsTest, TheCameraConfigurationShowsWhatTheCameraSupports) {
  auto* bare = Add<COnlineCameraDeviceObj>("uuid:c-set", "Camera", "Door");
  auto* rich = Add<COnlineCameraDeviceObj>("uuid:c2", "Camera", "Hall");
  auto* unread = Add<COnlineCameraDeviceObj>("uuid:c3", "Camera", "Vault");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Answers()["camera:filter"] = -1;
  Answers()["camera:mce"] = -1;
  Show(bare);
  EXPECT_TRUE(Widget<QGroupBox>("noiseFilterGB")->isHidden());
  EXPECT_TRUE(Widget<QCheckBox>("mceServiceCB")->isHidden());
  Answers()["camera:filter"] = 2;
  Answers()["camera:mce"] = 1;
  Show(rich);
  EXPECT_FALSE(Widget<QGroupBox>("noiseFilterGB")->isHidden());
  EXPECT_EQ(Widget<QComboBox>("filterLevel")->currentIndex(), 2);
  EXPECT_FALSE(Widget<QCheckBox>("mceServiceCB")->isHidden());
  EXPECT_TRUE(Widget<QCheckBox>("mceServiceCB")->isChecked());
  EXPECT_FALSE(m_apply->isEnabled());

  auto* mode = Widget<QComboBox>("radezirazCombo");
  auto* address = Widget<QSpinBox>("protocolAddress");
  EXPECT_EQ(mode->currentIndex(), 3);
  EXPECT_EQ(address->value(), 7);
  EXPECT_EQ(std::make_pair(address->minimum(), address->maximum()), std::make_pair(0, 255));
  EXPECT_TRUE(address->isEnabled());
  mode->setCurrentIndex(4);
  emit mode->activated(4);
  EXPECT_EQ(std::make_pair(address->minimum(), address->maximum()), std::make_pair(1, 256));
  EXPECT_TRUE(m_apply->isEnabled());
  mode->setCurrentIndex(1);
  emit mode->activated(1);
  EXPECT_FALSE(address->isEnabled());
  EXPECT_EQ(std::make_pair(address->minimum(), address->maximum()), std::make_pair(1, 256));

  EXPECT_TRUE(Widget<QSlider>("brightnessValue")->isEnabled());
  EXPECT_FALSE(Widget<QSlider>("contrastValue")->isEnabled());
  EXPECT_EQ(Widget<QSlider>("saturationValue")->value(), 130);
  m_tab->ShowDeviceSettings(nullptr, false);
  EXPECT_FALSE(Widget<QComboBox>("brightnessMode")->isEnabled());
  EXPECT_TRUE(Widget<QSlider>("brightnessValue")->isEnabled());

  Answers()["camera:read"] = 1;
  Show(unread);
  EXPECT_FALSE(m_tab->TypeStack()->isHidden());
  EXPECT_FALSE(Widget<QGroupBox>("cameraCfgBox")->isEnabled());
  EXPECT_FALSE(Widget<QComboBox>("cameraTypeCB")->isEnabled());
}

// The IP-dome entry is offered for IP cameras and for cameras of that type, and taken back for others.
TEST_F(DevicePanelsTest, TheIpDomeTypeIsOfferedForIpCamerasOnly) {
  auto* ip = Add<COnlineCameraDeviceObj>("uuid:c-set", "Camera", "Door");
  ip->SetIPCamera(true);
  auto* fixed = Add<COnlineCameraDeviceObj>("uuid:c2", "Camera", "Hall");
  auto* dome = Add<COnlineCameraDeviceObj>("uuid:c3", "Camera", "Vault");
  dome->SetConfig(COnlineCameraDeviceObj::Config{});
  dome->SetCameraType(CDeviceCameraCtrls::DOME_IP);
  ASSERT_NO_FATAL_FAILURE(Bind());
  auto* type = Widget<QComboBox>("cameraTypeCB");
  Show(ip);
  EXPECT_EQ(type->count(), 4);
  EXPECT_EQ(type->itemText(3), QStringLiteral("CAMERA_TYPE_IP_DOME"));
  Show(ip);
  EXPECT_EQ(type->count(), 4) << "offered once";
  Show(fixed);
  EXPECT_EQ(type->count(), 3);
  Show(dome);
  EXPECT_EQ(type->count(), 4);
  EXPECT_EQ(type->currentIndex(), 3);
}

// The covert mark is offered to administrators only: the user id 1 is no administrator by itself.
TEST_F(DevicePanelsTest, TheCovertMarkIsForAdministratorsOnly) {
  Answers()["userdbid"] = 1;
  ASSERT_NO_FATAL_FAILURE(Bind());
  EXPECT_TRUE(Widget<QCheckBox>("checkCovertCamera")->isHidden());
}
TEST_F(DevicePanelsTest, AnAdministratorSeesTheCovertMark) {
  Answers()["userdbid"] = 5;
  Answers()["admin:5"] = 1;
  ASSERT_NO_FATAL_FAILURE(Bind());
  EXPECT_FALSE(Widget<QCheckBox>("checkCovertCamera")->isHidden());
}

// Multicast is hidden for a camera behind a wireless link and offered again for the next camera.
TEST_F(DevicePanelsTest, MulticastIsHiddenBehindAWirelessLinkOnly) {
  auto* link = Add<COnlineWirelessDeviceObj>("uuid:wl", "Wireless", "Link");
  link->AddService(Service("Wireless"), QStringLiteral("w1"));
  Add<COnlineDeviceObj>("uuid:wired", "Varno", "Box");
  auto* far =
      new COnlineCameraDeviceObj(QStringLiteral("uuid:c-set"), QStringLiteral("uuid:wl"),
                                 {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Far")}}, {});
  auto* near =
      new COnlineCameraDeviceObj(QStringLiteral("uuid:c2"), QStringLiteral("uuid:wired"),
                                 {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Near")}}, {});
  for (COnlineCameraDeviceObj* camera : {far, near}) {
    camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera"));
    camera->SetState(ONLINE);
    CDataStore::Instance()->AddOnlineDevice(1, camera);
  }
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(far);
  EXPECT_TRUE(Widget<QWidget>("enableMulticastGB")->isHidden());
  Show(near);
  EXPECT_FALSE(Widget<QWidget>("enableMulticastGB")->isHidden());
}

// An association box as the decoder and encoder pages hold one: the alarm and the relay list, each
// click handed to the tab by the slot's name, as the panels connect them.
class AssociationBox {
 public:
  explicit AssociationBox(CAdminDevicesTab* tab) {
    // A box of a page is a child: one never shown is no hidden one then.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
    box = new QGroupBox(&window);
    int left = 0;
    for (QTreeWidget** list : {&alarms, &relays}) {
      // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
      *list = new QTreeWidget(box);
      (*list)->setColumnCount(2);
      (*list)->setRootIsDecorated(false);
      (*list)->setGeometry(left, 0, 300, 240);
      left += 300;
      EXPECT_TRUE(QObject::connect(*list, SIGNAL(itemClicked(QTreeWidgetItem*, int)),
                                   static_cast<QObject*>(tab),
                                   SLOT(AlarmRelayListViewSlot(QTreeWidgetItem*))));
    }
    box->resize(600, 240);
    window.resize(600, 240);
  }
  // A left click on the row's check box, or on its number when onCheckBox is false.
  static void Click(QTreeWidget* list, int row, bool onCheckBox) {
    list->window()->show();
    QCoreApplication::processEvents();
    QTreeWidgetItem* item = list->topLevelItem(row);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(item);
    option.rect.setWidth(list->columnWidth(0));
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    const QRect check = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    const QPoint at = onCheckBox ? check.center()
                                 : QPoint(list->header()->sectionPosition(1) + 4, option.rect.center().y());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(list->viewport(), &event);
    }
  }
  static QStringList Texts(QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      rows << QStringLiteral("%1:%2:%3:%4")
                  .arg(item->text(0), item->text(1))
                  .arg(item->checkState(0) == Qt::Checked)
                  .arg(item->flags().testFlag(Qt::ItemIsSelectable));
    }
    return rows;
  }

  QWidget window;
  QGroupBox* box = nullptr;
  QTreeWidget* alarms = nullptr;
  QTreeWidget* relays = nullptr;
};

// The lists are filled through the relay agent for the device shown, only while the box and both
// lists are shown; the agent's failure, its exception and its absence give false.
TEST_F(DevicePanelsTest, TheAssociationListsAreFilledOnlyWhileShownAndAsTheAgentAnswers) {
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "Bell");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(relay);
  enum Hide { kNone, kBox, kAlarms, kRelays };
  const QStringList filled{QStringLiteral("Door:5:1:1"), QStringLiteral("Window:50:0:1")};
  const struct Case {
    const char* name;
    Hide hide;
    bool selectable;
    int answer;
    bool result;
    bool asked;
    QStringList alarms;
  } cases[] = {
      {"selectable", kNone, true, 0, true, true, filled},
      {"not selectable",
       kNone,
       false,
       0,
       true,
       true,
       {QStringLiteral("Door:5:1:0"), QStringLiteral("Window:50:0:0")}},
      {"no associations", kNone, true, 2, true, true, {}},
      {"box hidden", kBox, true, 0, false, false, {}},
      {"alarms hidden", kAlarms, true, 0, false, false, {}},
      {"relays hidden", kRelays, true, 0, false, false, {}},
      {"agent fails", kNone, true, 1, false, true, {}},
      {"agent throws", kNone, true, -1, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssociationBox lists(m_tab);
    if (c.hide == kBox) lists.box->hide();
    if (c.hide == kAlarms) lists.alarms->hide();
    if (c.hide == kRelays) lists.relays->hide();
    Answers()["assoc:init"] = c.answer;
    GuiTestHost::TakeEvents();
    EXPECT_EQ(InitLists(lists.box, c.selectable, lists.alarms, lists.relays), c.result);
    const QStringList asked{QStringLiteral("assoc:init uuid:r-set %1").arg(c.selectable ? 1 : 0)};
    EXPECT_EQ(Events("assoc:"), c.asked ? asked : QStringList());
    EXPECT_EQ(AssociationBox::Texts(lists.alarms), c.alarms);
  }
  AssociationBox lists(m_tab);
  EXPECT_FALSE(InitLists(lists.box, true, nullptr, lists.relays));
  EXPECT_FALSE(InitLists(lists.box, true, lists.alarms, nullptr));
  EXPECT_FALSE(InitLists(nullptr, true, lists.alarms, lists.relays));
}

// Ticking an association switches Apply on and the save sends the lists as they are then; a click
// that toggles nothing, or a toggle already told, is no change.
TEST_F(DevicePanelsTest, ATickedAssociationSwitchesApplyOnAndIsSavedTicked) {
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "Bell");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(relay);
  AssociationBox lists(m_tab);
  ASSERT_TRUE(InitLists(lists.box, true, lists.alarms, lists.relays));
  GuiTestHost::TakeEvents();
  // A ticked row as filled and a row of no check test are no change.
  AssociationBox::Click(lists.alarms, 0, false);
  QTreeWidgetItem plain;
  plain.setFlags(plain.flags() | Qt::ItemIsUserCheckable);
  plain.setCheckState(0, Qt::Checked);
  RowClicked(&plain);
  RowClicked(nullptr);
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_FALSE(m_tab->AlarmRelayChanged());
  EXPECT_TRUE(SaveLists(relay, lists.box, lists.alarms, lists.relays));
  EXPECT_TRUE(Events("assoc:").isEmpty()) << "nothing changed, nothing sent";

  AssociationBox::Click(lists.alarms, 1, true);
  ASSERT_EQ(lists.alarms->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_TRUE(m_tab->AlarmRelayChanged());
  Picture(&lists.window, "associations");
  EXPECT_TRUE(SaveLists(relay, lists.box, lists.alarms, lists.relays));
  EXPECT_EQ(
      Events("assoc:"),
      QStringList{QStringLiteral("assoc:save uuid:r-set alarms=Door:5:1,Window:50:1 relays=Siren:0:0")});
  EXPECT_TRUE(m_tab->AlarmRelayChanged()) << "the flag is the whole save's to clear";

  // A successful Apply clears the mark; clicking the row's text then tells the toggle no more.
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_FALSE(m_tab->AlarmRelayChanged());
  AssociationBox::Click(lists.alarms, 1, false);
  EXPECT_FALSE(m_apply->isEnabled());
  AssociationBox::Click(lists.relays, 0, true);
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_TRUE(m_tab->AlarmRelayChanged());
}

// Changed associations are sent only when the operator may change them; a refused or failed send,
// and a missing agent, fail the save.
TEST_F(DevicePanelsTest, TheAssociationsAreSavedOnlyWhenChangedAndChangeable) {
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "Bell");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(relay);
  enum Guard { kNone, kUnchanged, kBoxHidden, kBoxDisabled, kAlarmsDisabled, kRelaysDisabled };
  const struct Case {
    const char* name;
    Guard guard;
    int answer;
    bool result;
    bool sent;
  } cases[] = {
      {"sent", kNone, 0, true, true},
      {"unchanged", kUnchanged, 0, true, false},
      {"box hidden", kBoxHidden, 0, true, false},
      {"box disabled", kBoxDisabled, 0, true, false},
      {"alarms disabled", kAlarmsDisabled, 0, true, false},
      {"relays disabled", kRelaysDisabled, 0, true, false},
      {"send fails", kNone, 1, false, true},
      {"send throws", kNone, -1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Refill();
    AssociationBox lists(m_tab);
    Answers()["assoc:init"] = 0;
    ASSERT_TRUE(InitLists(lists.box, true, lists.alarms, lists.relays));
    if (c.guard != kUnchanged) AssociationBox::Click(lists.relays, 0, true);
    ASSERT_EQ(m_tab->AlarmRelayChanged(), c.guard != kUnchanged);
    if (c.guard == kBoxHidden) lists.box->hide();
    if (c.guard == kBoxDisabled) lists.box->setEnabled(false);
    if (c.guard == kAlarmsDisabled) lists.alarms->setEnabled(false);
    if (c.guard == kRelaysDisabled) lists.relays->setEnabled(false);
    Answers()["assoc:save"] = c.answer;
    GuiTestHost::TakeEvents();
    EXPECT_EQ(SaveLists(relay, lists.box, lists.alarms, lists.relays), c.result);
    EXPECT_EQ(Events("assoc:save").size(), c.sent ? 1 : 0);
  }

  // A device without associations saves empty lists.
  Refill();
  AssociationBox empty(m_tab);
  Answers()["assoc:init"] = 2;
  Answers()["assoc:save"] = 0;
  ASSERT_TRUE(InitLists(empty.box, true, empty.alarms, empty.relays));
  ASSERT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "AlarmRelayChangedSlot"));
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(SaveLists(relay, empty.box, empty.alarms, empty.relays));
  EXPECT_EQ(Events("assoc:"), QStringList{QStringLiteral("assoc:save uuid:r-set alarms= relays=")});
}

// Without the relay agent the lists are not filled, and a change is never taken for a saved one;
// without a change nothing is lost.
TEST_F(DevicePanelsTest, WithoutTheRelayAgentNoAssociationIsFilledOrTakenForSaved) {
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r-set", "Relay", "Bell");
  ASSERT_NO_FATAL_FAILURE(Bind());
  ASSERT_NO_FATAL_FAILURE(Without({"GuiRelayCfgAg"}));
  Show(relay);
  AssociationBox lists(m_tab);
  EXPECT_FALSE(InitLists(lists.box, true, lists.alarms, lists.relays));
  EXPECT_TRUE(SaveLists(relay, lists.box, lists.alarms, lists.relays));
  ASSERT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "AlarmRelayChangedSlot"));
  EXPECT_FALSE(SaveLists(relay, lists.box, lists.alarms, lists.relays));
  EXPECT_TRUE(Events("assoc:").isEmpty());
  const QStringList ring = CMsgLogger::Instance()->Ring();
  EXPECT_TRUE(!ring.isEmpty() && ring.last().contains(QLatin1String("GuiRelayCfgAg")));
}

VideoQuality* Quality(VIDEO::VIDEO_SIZE size, unsigned int bitRate, double frameRate) {
  auto* quality = new VideoQuality();  // NOLINT(cppcoreguidelines-owning-memory): the pair takes a reference
  quality->Create(size, bitRate, frameRate, 1.0, VIDEO::NTSC);
  quality->SetMediaFormat(size == VIDEO::_FOURCIF ? "H.264" : "MJPEG");
  return quality;
}
VideoPair* Pair(const char* name, VideoQuality* primary, VideoQuality* secondary) {
  auto* pair = new VideoPair();  // NOLINT(cppcoreguidelines-owning-memory): the caller's reference
  pair->SetName(name);
  pair->SetPrimary(primary);
  pair->SetSecondary(secondary);
  primary->Release(-1);
  secondary->Release(-1);
  return pair;
}

class CameraPictureQualityTest : public DevicePanelsTest {
 protected:
  void TearDown() override {
    CDataStore::Instance()->ClearPictureQualities();
    CDataStore::Instance()->SetSystemVideoPairXml(QString());
    DevicePanelsTest::TearDown();
  }
  QStringList Details() {
    QStringList texts;
    for (const char* name : {"compressionStream1", "resStream1", "frameRateStream1", "bitRateStream1",
                             "compressionStream2", "resStream2", "frameRateStream2", "bitRateStream2"})
      texts << Widget<QLabel>(name)->text();
    return texts;
  }
  QStringList Entries() {
    QStringList texts;
    for (int i = 0; i < Combo()->count(); ++i) texts << Combo()->itemText(i);
    return texts;
  }
  QComboBox* Combo() { return Widget<QComboBox>("picqualityCB"); }
};

// The system's pairs behind a separator that cannot be chosen; a "PAL_" pair's details in PAL
// terms, whatever the quality's own format; the stored name found in any letter case.
TEST_F(CameraPictureQualityTest, TheSystemPairsAndTheirDetails) {
  CZtAutoRef<VideoPair> pal(
      Pair("PAL_HIGH", Quality(VIDEO::_FOURCIF, 1999999, 30), Quality(VIDEO::_CIF, 512000, 15)), 0);
  CZtAutoRef<VideoPair> plain(
      Pair("NTSC_LOW", Quality(VIDEO::_FOURCIF, 1000, 30), Quality(VIDEO::_QCIF, 999, 7.5)), 0);
  CDataStore::Instance()->AddPictureQuality(QStringLiteral("PAL high"), pal.Raw());
  CDataStore::Instance()->AddPictureQuality(QStringLiteral("Plain"), plain.Raw());
  CDataStore::Instance()->SetDefaultVideoPair(plain.Raw());
  auto* local = Add<COnlineCameraDeviceObj>("uuid:c-set", "Camera", "Door");
  COnlineCameraDeviceObj::Config config;
  config.pictureQualityLocal = true;
  config.videoPair = QStringLiteral("pal HIGH");
  local->SetConfig(config);
  auto* system = Add<COnlineCameraDeviceObj>("uuid:c2", "Camera", "Hall");
  config.pictureQualityLocal = false;
  config.videoPair = QStringLiteral("Plain");
  system->SetConfig(config);
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(local);
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("PQ_SYSTEM_SETTINGS_CM"),
                                    QLatin1String(CDeviceCameraCtrls::kSeparator), QStringLiteral("PAL high"),
                                    QStringLiteral("Plain")}));
  EXPECT_EQ(Combo()->model()->flags(Combo()->model()->index(1, 0)), Qt::NoItemFlags);
  EXPECT_EQ(Combo()->model()->flags(Combo()->model()->index(2, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  EXPECT_EQ(Combo()->currentText(), QStringLiteral("PAL high"));
  EXPECT_EQ(Details(), (QStringList{QStringLiteral("H.264"), QStringLiteral("704 x 576"),
                                    QStringLiteral("25 PQ_FPS"), QStringLiteral("1999 PQ_BITRATE"),
                                    QStringLiteral("MJPEG"), QStringLiteral("352 x 288"),
                                    QStringLiteral("12.5 PQ_FPS"), QStringLiteral("512 PQ_BITRATE")}));
  EXPECT_FALSE(Widget<QGroupBox>("detailsGB")->isHidden());
  EXPECT_FALSE(Widget<QPushButton>("camCustomizeBtn")->isEnabled());
  EXPECT_FALSE(m_apply->isEnabled());
  Widget<QTabWidget>("cameraSettings")->setCurrentIndex(2);
  Picture(m_tabs.get(), "camera");

  Show(system);
  EXPECT_EQ(Combo()->currentIndex(), 0);
  EXPECT_TRUE(system->GetPictureQualityName().isEmpty());
  EXPECT_EQ(Details().mid(1, 3), (QStringList{QStringLiteral("704 x 480"), QStringLiteral("30 PQ_FPS"),
                                              QStringLiteral("1 PQ_BITRATE")}));

  // The last size of the table is read from its PAL row; a custom size keeps its own width and height.
  VideoQuality* custom = Quality(VIDEO::VS_CUSTOM, 64000, 6);
  custom->SetResolutionWidth(640);
  custom->SetResolutionHeight(360);
  CZtAutoRef<VideoPair> edges(Pair("PAL_EDGE", Quality(VIDEO::_D1, 1000, 30), custom), 0);
  CDataStore::Instance()->AddPictureQuality(QStringLiteral("Edges"), edges.Raw());
  Show(local);
  const int edgeIndex = Combo()->findText(QStringLiteral("Edges"));
  ASSERT_GE(edgeIndex, 0);
  Combo()->setCurrentIndex(edgeIndex);
  EXPECT_EQ(Details().at(1), QStringLiteral("720 x 576"));
  EXPECT_EQ(Details().at(5), QStringLiteral("640 x 360"));
  Show(system);

  // A setting that cannot be read leaves the details empty and the page up.
  CDataStore::Instance()->SetSystemVideoPairXml(QStringLiteral("<broken"));
  Combo()->setCurrentIndex(2);
  Combo()->setCurrentIndex(0);
  EXPECT_EQ(Details(), QStringList(8));
}

TEST_F(CameraPictureQualityTest, WithoutSystemPairsOnlyTheSystemEntry) {
  auto* camera = Add<COnlineCameraDeviceObj>("uuid:c-set", "Camera", "Door");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Show(camera);
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("PQ_SYSTEM_SETTINGS_CM")});
}

// A camera with stream presets: the custom entry, the separator and the agent's presets; the
// preset's details per stream id; the noise filter and hue only for a model text with "EXN61".
TEST_F(CameraPictureQualityTest, StreamPresetCamerasListTheirPresets) {
  auto* hd = Add<COnlineCameraDeviceObj>("uuid:c-set", "Camera", "Door");
  hd->AddService(Service("StreamConfiguration"), QStringLiteral("s1"));
  hd->AddAttribute(QStringLiteral("SYS_UpnpModelName"), QStringLiteral("VX-EXN61-B"));
  auto* bare = Add<COnlineCameraDeviceObj>("uuid:c2", "Camera", "Hall");
  bare->AddService(Service("StreamConfiguration"), QStringLiteral("s1"));
  bare->AddAttribute(QStringLiteral("SYS_UpnpModelName"), QStringLiteral("vx-exn61"));
  ASSERT_NO_FATAL_FAILURE(Bind());
  Answers()["presets"] = 1;
  Show(hd);
  EXPECT_EQ(Entries(),
            (QStringList{QStringLiteral("PQ_CUSTOM_CM"), QLatin1String(CDeviceCameraCtrls::kSeparator),
                         QStringLiteral("HD high"), QStringLiteral("HD low")}));
  EXPECT_EQ(Combo()->currentText(), QStringLiteral("HD high"));
  EXPECT_EQ(hd->GetPictureQualityLocal(), 1);
  EXPECT_EQ(Details(),
            (QStringList{QStringLiteral("H.264"), QStringLiteral("1280 x 720"), QStringLiteral("25 PQ_FPS"),
                         QStringLiteral("4000 PQ_BITRATE"), QStringLiteral("MJPEG"), QStringLiteral("0 x 0"),
                         QString(), QStringLiteral("-5 PQ_BITRATE")}));
  EXPECT_FALSE(Widget<QGroupBox>("noiseFilterGB")->isHidden());
  EXPECT_FALSE(Widget<QComboBox>("hueMode")->isHidden());

  Answers()["presets"] = 0;
  Show(bare);
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("PQ_CUSTOM_CM")});
  EXPECT_TRUE(Widget<QPushButton>("camCustomizeBtn")->isEnabled());
  EXPECT_TRUE(Widget<QGroupBox>("detailsGB")->isHidden());
  EXPECT_TRUE(Widget<QGroupBox>("noiseFilterGB")->isHidden());
  EXPECT_TRUE(Widget<QComboBox>("hueMode")->isHidden());
}

}  // namespace
