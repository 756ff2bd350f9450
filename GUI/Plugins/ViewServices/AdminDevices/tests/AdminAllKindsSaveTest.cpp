// AdminAllKindsSaveTest.cpp: Apply over one device of every kind the devices tab has a page for,
// in one tab: each page's change reaches its kind's configuration agent, and only that one. The
// agents, the device manager's writes and the message box are the stand-ins of the kinds' own
// panel cases, answered by this host.
#include "AdminDevicesTab.h"
#include "PanelTestSeams.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

using paneltest::Answers;
using paneltest::DmWrites;

zttest::TempDir& Dir() {
  static zttest::TempDir dir("allkinds");
  return dir;
}

// User "op" (id 23) holds the rights of each kind's page on the one device of that kind.
bool Start() {
  static bool started = false;
  if (started) return true;
  const char* rights[][2] = {
      {"Camera#CameraConfiguration#SetConfiguration", "uuid:c"},
      {"Camera#CameraConfiguration#GetConfiguration", "uuid:c"},
      {"Monitor#MonitorConfiguration#SetDummyConfiguration", "uuid:m"},
      {"Monitor#MonitorConfiguration#ViewDummyConfiguration", "uuid:m"},
      {"NetworkVideoRecorder#NVRConfiguration#SetConfiguration", "uuid:n"},
      {"NetworkVideoRecorder#NVRConfiguration#GetConfiguration", "uuid:n"},
      {"Encoder#EncoderConfiguration#SetConfiguration", "uuid:e"},
      {"Encoder#EncoderConfiguration#GetConfiguration", "uuid:e"},
      {"Decoder#DecoderConfiguration#SetConfiguration", "uuid:d"},
      {"Decoder#DecoderConfiguration#GetConfiguration", "uuid:d"},
      {"WXR#WXRConfiguration#SetConfiguration", "uuid:t"},
      {"SystemManagerDevice#DeviceRegistry#GetDeviceAttributeValue", "uuid:t"},
      {"Alarm#AlarmControl#SetConfiguration", "uuid:a"},
      {"Alarm#AlarmControl#GetConfiguration", "uuid:a"},
      {"Relay#RelayControl#SetConfiguration", "uuid:r"},
      {"Relay#RelayControl#GetConfiguration", "uuid:r"},
      {"AlarmArray#AlarmArrayConfiguration#SetConfiguration", "uuid:aa"},
      {"AlarmArray#AlarmArrayConfiguration#GetConfiguration", "uuid:aa"},
      {"RelayArray#RelayArrayConfiguration#SetConfiguration", "uuid:ra"},
      {"RelayArray#RelayArrayConfiguration#GetConfiguration", "uuid:ra"},
      {"SystemLogDevice#SystemLog#SetConfiguration", "uuid:sl"},
      {"SystemLogDevice#SystemLog#GetConfiguration", "uuid:sl"},
      {"Wireless#WirelessConfiguration#GetPresentationURL", "uuid:w"},
      {"UniversalDeviceInput#UniversalDeviceConfiguration#GetURL", "uuid:u"},
  };
  std::string s = "credential op secret 23 en\nanswer MsgLoggerBox OK\n";
  for (const auto& right : rights)
    s += std::string("grant 23 urn:schemas-varno-com#action#") + right[0] + " " + right[1] + "\n";
  std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n";
  const char* kinds[][2] = {{"Camera", "COnlineCameraDeviceObj"},
                            {"Monitor", "COnlineMonitorDeviceObj"},
                            {"NetworkVideoRecorder", "COnlineNVRDeviceObj"},
                            {"Encoder", "COnlineEncoderDeviceObj"},
                            {"Decoder", "COnlineDecoderDeviceObj"},
                            {"TXRDecoder", "COnlineTXRDecoderDeviceObj"},
                            {"Alarm", "COnlineAlarmDeviceObj"},
                            {"Relay", "COnlineRelayDeviceObj"},
                            {"AlarmArray", "COnlineAlarmArrayDeviceObj"},
                            {"RelayArray", "COnlineRelayArrayDeviceObj"},
                            {"SystemLogDevice", "COnlineSystemLoggerDeviceObj"},
                            {"Wireless", "COnlineWirelessDeviceObj"},
                            {"UniversalDeviceInput", "COnlineUniversalDeviceObj"}};
  for (const auto& kind : kinds)
    types += std::string(" <device type=\"urn:schemas-varno-com:device:") + kind[0] + "\" class=\"" +
             kind[1] + "\" file=\"f\" name=\"" + kind[0] + "\"/>\n";
  for (const char* service : {"StreamConfiguration", "Wireless", "Universal"})
    types += std::string(" <service name=\"") + service +
             "\" type=\"urn:schemas-varno-com:service:" + service + ":1\" record=\"r\"/>\n";
  types += " <text key=\"VARNO_BASE\">urn:schemas-varno-com:device:Varno</text>\n</DeviceTypes>\n";
  started = paneltest::LogOn(Dir(), s, QStringLiteral(ZT_ALLKINDS_CATALOGUE), types);
  return started;
}

// A device of `kind` (a device type's last part) named `name` at the address `ip`, with the
// attributes and services given; none of them read yet, so that each page reads its agent.
template <class Class>
Class* Add(const char* udn, const char* kind, const char* name, const char* ip,
           std::initializer_list<std::pair<const char*, const char*>> extra = {},
           std::initializer_list<const char*> services = {}) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QLatin1String(name));
  attributes.insert(QStringLiteral("SYS_PERM_Location"), QStringLiteral("Site"));
  for (const auto& [key, value] : extra) attributes.insert(QLatin1String(key), QLatin1String(value));
  ZtStringMap serviceMap;
  for (const char* service : services)
    serviceMap.insert(
        QStringLiteral("urn:schemas-varno-com:service:") + QLatin1String(service) + QStringLiteral(":1"),
        QLatin1String(service));
  auto* device = new Class(QLatin1String(udn), QString(), attributes, serviceMap);
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(kind));
  device->SetURLBase(QStringLiteral("http://") + QLatin1String(ip) + QStringLiteral(":80/desc.xml"));
  device->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

// What the stand-ins record when something goes out to a device; their reads, identifies and the
// message box are left out.
const QRegularExpression& SendPattern() {
  static const QRegularExpression pattern(QStringLiteral(
      "^(camera:send|preset:apply|mon:set|mon:channel|nvr:send|enc:send|enc:serial|dec:send|dec:file|"
      "alarm:send|alarm:array|relay:send|array:send|log:send|assoc:save) "));
  return pattern;
}

class AllKindsSaveTest : public paneltest::BoundPageTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    Answers().clear();
    DmWrites().clear();
    ASSERT_NO_FATAL_FAILURE(TakeTab());
  }
  void TearDown() override {
    ReleaseTab();
    ClearStore();
  }
  // The operator picks entry `index` of `combo`, as a click on it does.
  static void Pick(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    ASSERT_TRUE(QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, index)));
  }
  // Makes `row` of the list named `list` the current one, as a click on it does.
  void Current(const char* list, int row) {
    auto* rows = Widget<QTreeWidget>(list);
    rows->setCurrentItem(rows->topLevelItem(row));
  }
};

// One device of each kind, shown in turn in the same tab: the operator's one change on its page
// switches Apply on; Apply answers true, switches itself off, and what went out is that kind's
// send alone, with the changed value, and the device manager's writes the kind's save makes. The
// wireless and universal pages have nothing to send: their name change is written, nothing sent.
TEST_F(AllKindsSaveTest, ApplyOnEachKindsPageReachesThatKindsAgent) {
  auto* camera = Add<COnlineCameraDeviceObj>("uuid:c", "Camera", "Gate camera", "10.0.0.1");
  auto* monitor = Add<COnlineMonitorDeviceObj>("uuid:m", "Monitor", "Wall", "10.0.0.2",
                                               {{"SYS_UpnpModelName", "VX-4"}, {"MonitorNumber", "12"}});
  auto* encoder = Add<COnlineEncoderDeviceObj>("uuid:e", "Encoder", "Encoder", "10.0.0.3",
                                               {{"SYS_UpnpModelName", "EXN6100"}});
  // The recorder's serial settings are its encoder part's, the encoder at its address.
  auto* recorder = Add<COnlineNVRDeviceObj>("uuid:n", "NetworkVideoRecorder", "Recorder", "10.0.0.3");
  auto* decoder = Add<COnlineDecoderDeviceObj>("uuid:d", "Decoder", "Decoder", "10.0.0.4",
                                               {{"SYS_UpnpModelName", "DX-400"}});
  auto* display = Add<COnlineTXRDecoderDeviceObj>("uuid:t", "TXRDecoder", "Display", "10.0.0.5");
  display->SetDecoderFile(QStringLiteral("/srv/walls/a.xml"));
  auto* alarm = Add<COnlineAlarmDeviceObj>("uuid:a", "Alarm", "Door contact", "10.0.0.6");
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r", "Relay", "Bell", "10.0.0.7");
  auto* alarms = Add<COnlineAlarmArrayDeviceObj>("uuid:aa", "AlarmArray", "Alarm panel", "10.0.0.8");
  auto* relays = Add<COnlineRelayArrayDeviceObj>("uuid:ra", "RelayArray", "Relay panel", "10.0.0.9");
  auto* logger = Add<COnlineSystemLoggerDeviceObj>("uuid:sl", "SystemLogDevice", "System log", "10.0.0.10");
  auto* wireless =
      Add<COnlineWirelessDeviceObj>("uuid:w", "Wireless", "Bridge", "10.0.0.11", {}, {"Wireless"});
  auto* universal = Add<COnlineUniversalDeviceObj>("uuid:u", "UniversalDeviceInput", "Input", "10.0.0.12", {},
                                                   {"Universal"});
  // Bound once every device is in the store, so that the tree lists them all.
  ASSERT_NO_FATAL_FAILURE(BindPage());

  const struct {
    const char* kind;
    COnlineDeviceObj* device;
    std::function<void()> change;
    QStringList sent;
    QStringList written;
  } rows[] = {
      {"camera",
       camera,
       [this] { Widget<QSlider>("hueValue")->setValue(121); },
       {QStringLiteral("camera:send uuid:c 0,-1,-1,0,3,7,0,0,100,1,110,0,121,1,130,0,0,-1")},
       {}},
      {"monitor",
       monitor,
       [this] { Widget<QCheckBox>("monitorAudioServiceCB")->click(); },
       {QStringLiteral("mon:set uuid:m 0 1 7 1 00112233 00445566 00ffffff 00000000 00ff0000 000000ff 8"),
        QStringLiteral("mon:channel uuid:m -1 2 3 1 0 1 1 2 0")},
       {}},
      {"recorder",
       recorder,
       [this] { Widget<QSpinBox>("NVRStorageTime")->setValue(240); },
       {QStringLiteral("nvr:send uuid:n 240 1 12 0 7"), QStringLiteral("enc:serial uuid:e 9600 8 2 1")},
       {}},
      {"encoder",
       encoder,
       [this] { Widget<QCheckBox>("camAlarm1CB")->click(); },
       {QStringLiteral("enc:send uuid:e 0 0 1 9600 8 2 1")},
       {}},
      {"decoder",
       decoder,
       [this] { Pick(Widget<QComboBox>("stopBitsCombo"), 1); },
       {QStringLiteral("dec:send uuid:d en 1 0 1 19200 8 2 2")},
       {}},
      {"display decoder",
       display,
       [this] { Widget<QLineEdit>("decoderFileEdit")->setText(QStringLiteral("/srv/walls/b.xml")); },
       {QStringLiteral("dec:file uuid:t /srv/walls/b.xml")},
       {}},
      {"alarm",
       alarm,
       [this] { Widget<QSpinBox>("dwellTimeSpin")->setValue(45); },
       {QStringLiteral("alarm:send uuid:a 1 1 0 45")},
       {QStringLiteral("uuid:a Alarm_Severity=0")}},
      {"relay",
       relay,
       [this] { Widget<QSpinBox>("relayPeriod")->setValue(500); },
       {QStringLiteral("relay:send uuid:r 500 50 3 2")},
       {}},
      {"alarm array",
       alarms,
       [this] {
         Current("alarmArrayLV", 1);
         Widget<QSpinBox>("aaDwellTimeSpin")->setValue(45);
       },
       {QStringLiteral("alarm:array uuid:aa p=0,1,0 e=1,1,1 s=0,0,0 d=10,45,30")},
       {}},
      {"relay array",
       relays,
       [this] {
         Current("relayArrayLV", 1);
         Widget<QSpinBox>("raRelayPeriod")->setValue(777);
       },
       {QStringLiteral(
           "array:send uuid:ra p=100,777,102,103,104,105,106,107,108,109,110 "
           "c=10,11,12,13,14,15,16,17,18,19,20 n=0,1,2,3,4,5,6,7,8,9,10 m=0,1,2,3,4,0,1,2,3,4,0")},
       {}},
      {"system logger",
       logger,
       [this] { Widget<QSpinBox>("syslogMaxLog")->setValue(6000); },
       {QStringLiteral("log:send uuid:sl 0 0 6000 200 1")},
       {}},
      {"wireless",
       wireless,
       [this] { m_tab->NameEdit()->setText(QStringLiteral("Bridge 2")); },
       {},
       {QStringLiteral("uuid:w friendlyName=Bridge 2")}},
      {"universal",
       universal,
       [this] { m_tab->NameEdit()->setText(QStringLiteral("Input 2")); },
       {},
       {QStringLiteral("uuid:u friendlyName=Input 2")}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    ASSERT_NO_FATAL_FAILURE(Show(row.device));
    ASSERT_FALSE(m_apply->isEnabled()) << "the fill marks nothing";
    row.change();
    ASSERT_TRUE(m_apply->isEnabled()) << "the operator's change switches Apply on";
    GuiTestHost::TakeEvents();
    DmWrites().clear();
    EXPECT_TRUE(m_tab->SaveDeviceProperties());
    EXPECT_FALSE(m_apply->isEnabled());
    const QStringList events = GuiTestHost::TakeEvents();
    EXPECT_EQ(events.filter(SendPattern()), row.sent) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(DmWrites(), row.written);
  }
}

}  // namespace
