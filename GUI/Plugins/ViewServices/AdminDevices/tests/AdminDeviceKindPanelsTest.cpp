// The recorder and encoder panels of the devices tab: their fill from the device object (read
// through the kind's configuration agent the first time), their save to the agents with the values
// read back from the object, the recorder's user-change log and its encoder part found by address,
// and the failures that must leave the object as the device holds it. The agents, the relay agent
// (the encoder's association lists) and the message box are fixtures answered by this host.
#include "AdminDevicesTab.h"
#include "PanelTestSeams.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

using namespace paneltest;

namespace {

constexpr const char* kNVRSet =
    "urn:schemas-varno-com#action#NetworkVideoRecorder#NVRConfiguration#SetConfiguration";
constexpr const char* kNVRView =
    "urn:schemas-varno-com#action#NetworkVideoRecorder#NVRConfiguration#GetConfiguration";
constexpr const char* kEncoderSet =
    "urn:schemas-varno-com#action#Encoder#EncoderConfiguration#SetConfiguration";
constexpr const char* kEncoderView =
    "urn:schemas-varno-com#action#Encoder#EncoderConfiguration#GetConfiguration";
constexpr const char* kMonitorSet =
    "urn:schemas-varno-com#action#Monitor#MonitorConfiguration#SetDummyConfiguration";
constexpr const char* kMonitorView =
    "urn:schemas-varno-com#action#Monitor#MonitorConfiguration#ViewDummyConfiguration";

zttest::TempDir& Dir() {
  static zttest::TempDir dir("kindpanels");
  return dir;
}

// User "op" (id 23) holds the recorder rights on "uuid:n*", the encoder rights on "uuid:e*" and the
// monitor rights on "uuid:m*"; only the view right on "uuid:n-view", "uuid:e-view" and "uuid:m-view".
bool Start() {
  static bool started = false;
  if (started) return true;
  std::string s = "credential op secret 23 en\nanswer MsgLoggerBox OK\n";
  for (const char* udn : {"uuid:n1", "uuid:n2", "uuid:n3"}) {
    s += std::string("grant 23 ") + kNVRSet + " " + udn + "\n";
    s += std::string("grant 23 ") + kNVRView + " " + udn + "\n";
  }
  s += std::string("grant 23 ") + kNVRView + " uuid:n-view\n";
  for (const char* udn : {"uuid:e1", "uuid:e2", "uuid:e3"}) {
    s += std::string("grant 23 ") + kEncoderSet + " " + udn + "\n";
    s += std::string("grant 23 ") + kEncoderView + " " + udn + "\n";
  }
  for (const char* udn : {"uuid:m1", "uuid:m2", "uuid:m3", "uuid:tm"}) {
    s += std::string("grant 23 ") + kMonitorSet + " " + udn + "\n";
    s += std::string("grant 23 ") + kMonitorView + " " + udn + "\n";
  }
  s += std::string("grant 23 ") + kEncoderView + " uuid:e-view\n";
  s += std::string("grant 23 ") + kMonitorView + " uuid:m-view\n";
  std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n";
  const char* kinds[][2] = {{"NetworkVideoRecorder", "COnlineNVRDeviceObj"},
                            {"Encoder", "COnlineEncoderDeviceObj"},
                            {"Relay", "COnlineRelayDeviceObj"},
                            {"Monitor", "COnlineMonitorDeviceObj"},
                            {"TXRMonitor", "COnlineTXRMonitorDeviceObj"},
                            {"Decoder", "COnlineDecoderDeviceObj"}};
  for (const auto& kind : kinds)
    types += std::string(" <device type=\"urn:schemas-varno-com:device:") + kind[0] + "\" class=\"" +
             kind[1] + "\" file=\"f\" name=\"" + kind[0] + "\"/>\n";
  for (const char* service : {"Wireless", "AlarmRelay"})
    types += std::string(" <service name=\"") + service +
             "\" type=\"urn:schemas-varno-com:service:" + service + ":1\" record=\"r\"/>\n";
  types += " <text key=\"VARNO_BASE\">urn:schemas-varno-com:device:Varno</text>\n</DeviceTypes>\n";
  started = LogOn(Dir(), s, QStringLiteral(ZT_KINDPANELS_CATALOGUE), types);
  return started;
}

// A device of `kind` in the store at the address `ip`, with the services named.
template <class Class>
Class* Add(const char* udn, const char* kind, const char* ip, DEVICE_STATES state = ONLINE,
           const char* model = "", std::initializer_list<const char*> services = {}) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Dev ") + QLatin1String(udn + 5));
  attributes.insert(QStringLiteral("SYS_PERM_Location"), QStringLiteral("Site"));
  attributes.insert(QStringLiteral("SYS_UpnpModelName"), QLatin1String(model));
  ZtStringMap serviceMap;
  for (const char* service : services)
    serviceMap.insert(
        QStringLiteral("urn:schemas-varno-com:service:") + QLatin1String(service) + QStringLiteral(":1"),
        QLatin1String(service));
  auto* device = new Class(QString::fromLatin1(udn), QString(), attributes, serviceMap);
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(kind));
  device->SetURLBase(QStringLiteral("http://") + QLatin1String(ip) + QStringLiteral(":80/desc.xml"));
  device->SetState(state);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

void Picture(QWidget* window, const char* name) {
  window->resize(1000, 680);
  window->show();
  QCoreApplication::processEvents();
  window->grab().save(QStringLiteral(ZT_KINDPANELS_PNG_DIR "/kindpanels-") + QLatin1String(name) +
                      QStringLiteral(".png"));
}

class KindPanelsTest : public BoundPageTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    Answers().clear();
    ASSERT_NO_FATAL_FAILURE(OpenPage());
  }
  void TearDown() override {
    ReleaseTab();
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_KINDPANELS_CATALOGUE));
    ClearStore();
  }
  QSpinBox* Spin(const char* name) { return Widget<QSpinBox>(name); }
  QCheckBox* Check(const char* name) { return Widget<QCheckBox>(name); }
  QComboBox* Combo(const char* name) { return Widget<QComboBox>(name); }
  // The operator's change: Apply on and the configuration marked changed.
  void Changed() { ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "CfgChangedSlot")); }
  static void Without(std::initializer_list<const char*> names) {
    LoadCatalogueWithout(Dir(), QStringLiteral(ZT_KINDPANELS_CATALOGUE), names);
  }
};

COnlineNVRDeviceObj* ReadRecorder(COnlineNVRDeviceObj* nvr, COnlineNVRDeviceObj::StorageConfig c) {
  nvr->SetStorageConfig(c);
  nvr->SetDeviceCfgLoaded(true);
  return nvr;
}

// ---- Recorder ----

// The first fill reads the recorder and the serial settings of the first online encoder at its
// address; a later fill reads neither again and keeps what the serial combos show.
TEST_F(KindPanelsTest, TheRecorderPageReadsTheRecorderAndItsEncoderPartOnce) {
  Add<COnlineEncoderDeviceObj>("uuid:e-off", "Encoder", "10.0.0.5", OFFLINE);
  Add<COnlineEncoderDeviceObj>("uuid:e-other", "Encoder", "10.0.0.6");
  Add<COnlineEncoderDeviceObj>("uuid:e-first", "Encoder", "10.0.0.5");
  Add<COnlineEncoderDeviceObj>("uuid:e-second", "Encoder", "10.0.0.5");
  auto* nvr = Add<COnlineNVRDeviceObj>("uuid:n1", "NetworkVideoRecorder", "10.0.0.5");
  Answers()["enc:bps"] = 31250;  // a speed the combo does not list
  Show(nvr);
  EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::NVR_TYPE);
  EXPECT_EQ(Events(""),
            (QStringList{QStringLiteral("nvr:read uuid:n1"), QStringLiteral("enc:read uuid:e-first")}));
  EXPECT_TRUE(Widget<QGroupBox>("nvrCfgBox")->isEnabled());
  EXPECT_EQ(Spin("NVRStorageTime")->value(), 100);
  EXPECT_TRUE(Check("pruningEnabledCB")->isChecked());
  EXPECT_TRUE(Spin("pruningDelay")->isEnabled());
  EXPECT_EQ(Spin("pruningDelay")->value(), 12);
  // No video limit: unchecked, proposing 100 / 24 days, its spin box off.
  EXPECT_FALSE(Check("deleteVideoCB")->isChecked());
  EXPECT_EQ(Spin("deleteVideoSB")->value(), 4);
  EXPECT_FALSE(Spin("deleteVideoSB")->isEnabled());
  EXPECT_TRUE(Check("deleteLockedVideoCB")->isChecked());
  EXPECT_EQ(Spin("deleteLockedVideoSB")->value(), 7);
  EXPECT_TRUE(Spin("deleteLockedVideoSB")->isEnabled());
  // The unlisted speed replaces the current item's text of the non-editable combo.
  EXPECT_EQ(Combo("dvr_bpsCombo")->currentText(), QStringLiteral("31250"));
  EXPECT_EQ(Combo("dvr_dataBitsCombo")->currentText(), QStringLiteral("8"));
  EXPECT_EQ(Combo("dvr_parityCombo")->currentIndex(), 2);
  EXPECT_EQ(Combo("dvr_stopBitsCombo")->currentText(), QStringLiteral("1"));
  Picture(m_tabs.get(), "recorder");

  Combo("dvr_dataBitsCombo")->setCurrentIndex(0);
  Show(nvr);
  EXPECT_TRUE(Events("").isEmpty());
  EXPECT_EQ(Combo("dvr_dataBitsCombo")->currentText(), QStringLiteral("7"));

  // The serial settings go to the first online encoder at the address, the unlisted speed too.
  Changed();
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Events("enc:"), QStringList{QStringLiteral("enc:serial uuid:e-first 31250 7 2 1")});
}

// A switched-off period proposes storage time / 24 days from 24 hours on, else 1.
TEST_F(KindPanelsTest, ASwitchedOffPeriodProposesADayPerTwentyFourHoursAtLeastOne) {
  auto* nvr = Add<COnlineNVRDeviceObj>("uuid:n1", "NetworkVideoRecorder", "10.0.0.5");
  const struct {
    unsigned int storage;
    int proposed;
  } cases[] = {{0, 1}, {23, 1}, {24, 1}, {47, 1}, {48, 2}, {100, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storage);
    ReadRecorder(nvr, {c.storage, false, 0, 0, 0});
    Show(nvr);
    EXPECT_EQ(Spin("deleteVideoSB")->value(), c.proposed);
    EXPECT_EQ(Spin("deleteLockedVideoSB")->value(), c.proposed);
    EXPECT_FALSE(Spin("pruningDelay")->isEnabled());
  }
}

// The recorder's values go to its agent as the object holds them; each change is logged once the
// recorder took it, and a period switched off is stored as 0 without a message.
TEST_F(KindPanelsTest, TheRecorderSaveSendsTheObjectsValuesAndLogsTheChangesAfterwards) {
  auto* nvr = ReadRecorder(Add<COnlineNVRDeviceObj>("uuid:n1", "NetworkVideoRecorder", "10.0.0.5"),
                           {100, true, 12, 30, 7});
  Add<COnlineEncoderDeviceObj>("uuid:e1", "Encoder", "10.0.0.5");
  Show(nvr);
  const int storageLogs = RingCount(QStringLiteral("storage time of recorder Dev n1"));
  const int delayLogs = RingCount(QStringLiteral("pruning delay of recorder"));
  const int pruneLogs = RingCount(QStringLiteral("pruning of recorder"));
  const int videoLogs = RingCount(QStringLiteral("video deletion period"));

  // Nothing changed: nothing sent.
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(Events("nvr:").isEmpty());

  Spin("NVRStorageTime")->setValue(240);
  Check("pruningEnabledCB")->click();
  Check("pruningEnabledCB")->click();  // back as it was: no message
  Spin("pruningDelay")->setValue(24);
  Check("deleteLockedVideoCB")->click();  // switched off: 0, no message
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Events("nvr:"), QStringList{QStringLiteral("nvr:send uuid:n1 240 1 24 30 0")});
  EXPECT_EQ(nvr->GetDeviceDelLockedVideo(), 0U);
  EXPECT_EQ(nvr->GetDeviceStorageTime(), 240U);
  EXPECT_EQ(RingCount(QStringLiteral(
                "User op changed the storage time of recorder Dev n1 (uuid:n1) from 100 to 240.")),
            storageLogs + 1);
  EXPECT_EQ(RingCount(QStringLiteral("pruning delay of recorder Dev n1 (uuid:n1) from 12 to 24.")),
            delayLogs + 1);
  EXPECT_EQ(RingCount(QStringLiteral("pruning of recorder")), pruneLogs);
  EXPECT_EQ(RingCount(QStringLiteral("video deletion period")), videoLogs);

  // Switching pruning off and a period on with its proposal logs both.
  Show(nvr);
  Check("pruningEnabledCB")->click();
  Check("deleteLockedVideoCB")->click();
  EXPECT_EQ(Spin("deleteLockedVideoSB")->value(), 10);
  Spin("deleteVideoSB")->setValue(31);
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Events("nvr:"), QStringList{QStringLiteral("nvr:send uuid:n1 240 0 24 31 10")});
  EXPECT_EQ(RingCount(QStringLiteral("User op switched pruning of recorder Dev n1 (uuid:n1) off.")), 1);
  EXPECT_EQ(RingCount(QStringLiteral("video deletion period of recorder Dev n1 (uuid:n1) from 30 to 31.")),
            videoLogs + 1);
}

// A failed or thrown send, or a missing agent, answers false: Apply stays on, the object keeps the
// recorder's values, and no change is logged. The encoder part is not asked then.
TEST_F(KindPanelsTest, AFailedRecorderSendKeepsTheObjectAndLogsNothing) {
  auto* nvr = ReadRecorder(Add<COnlineNVRDeviceObj>("uuid:n1", "NetworkVideoRecorder", "10.0.0.5"),
                           {100, true, 12, 30, 7});
  Add<COnlineEncoderDeviceObj>("uuid:e1", "Encoder", "10.0.0.5");
  const struct {
    int answer;
    bool withoutAgent;
  } cases[] = {{0, true}, {1, false}, {-1, false}};
  // The factory keeps a process-wide agent once made: the case without one comes first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_KINDPANELS_CATALOGUE)));
    if (c.withoutAgent) {
      ASSERT_NO_FATAL_FAILURE(Without({"GuiNVRCfgAg"}));
    }
    Answers()["nvr:send"] = c.answer;
    Show(nvr);
    Spin("NVRStorageTime")->setValue(555);
    Changed();
    GuiTestHost::TakeEvents();
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    const QStringList sent = Events("");
    EXPECT_TRUE(sent.filter(QStringLiteral("enc:")).isEmpty()) << sent.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(nvr->GetDeviceStorageTime(), 100U);
    EXPECT_EQ(nvr->GetDeviceDelVideo(), 30U);
    EXPECT_TRUE(m_apply->isEnabled());
    EXPECT_EQ(RingCount(QStringLiteral("from 100 to 555")), 0);
  }
}

// The encoder part: offline at the first fill, the box is disabled, the operator told, and the next
// fill reads again; gone at the save, the save fails; a refused serial send keeps its object.
TEST_F(KindPanelsTest, TheRecordersEncoderPartMustBeThereAndTakeItsSettings) {
  auto* nvr = Add<COnlineNVRDeviceObj>("uuid:n1", "NetworkVideoRecorder", "10.0.0.5");
  auto* encoder = Add<COnlineEncoderDeviceObj>("uuid:e1", "Encoder", "10.0.0.5", OFFLINE);
  const int told = RingCount(QStringLiteral("Dev n1"));
  Show(nvr);
  EXPECT_FALSE(Widget<QGroupBox>("nvrCfgBox")->isEnabled());
  EXPECT_FALSE(nvr->IsDeviceCfgLoaded());
  EXPECT_GT(RingCount(QStringLiteral("Dev n1")), told);

  encoder->SetState(ONLINE);
  GuiTestHost::TakeEvents();
  Show(nvr);
  EXPECT_EQ(Events(""),
            (QStringList{QStringLiteral("nvr:read uuid:n1"), QStringLiteral("enc:read uuid:e1")}));
  EXPECT_TRUE(Widget<QGroupBox>("nvrCfgBox")->isEnabled());

  Answers()["enc:serial"] = 1;
  Combo("dvr_stopBitsCombo")->setCurrentIndex(1);
  Changed();
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(encoder->GetDeviceSerialStopBits(), 1);
  EXPECT_TRUE(m_apply->isEnabled());

  encoder->SetState(OFFLINE);
  Answers()["enc:serial"] = 0;
  GuiTestHost::TakeEvents();
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(Events("enc:").isEmpty());
}

// Without the view right the page is hidden and the notice shown; the save sends nothing.
TEST_F(KindPanelsTest, WithoutTheViewRightTheRecorderPageIsHidden) {
  auto* nvr = Add<COnlineNVRDeviceObj>("uuid:n-none", "NetworkVideoRecorder", "10.0.0.5");
  auto* viewer = Add<COnlineNVRDeviceObj>("uuid:n-view", "NetworkVideoRecorder", "10.0.0.7");
  Show(nvr);
  EXPECT_TRUE(Widget<QGroupBox>("nvrCfgBox")->isHidden());
  EXPECT_FALSE(m_tab->PermissionNotice()->isHidden());
  EXPECT_TRUE(Events("nvr:").isEmpty());
  ReadRecorder(viewer, {100, false, 0, 0, 0});
  Show(viewer);
  EXPECT_FALSE(Widget<QGroupBox>("nvrCfgBox")->isHidden());
  EXPECT_FALSE(Widget<QGroupBox>("nvrCfgBox")->isEnabled());
  Changed();
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(Events("nvr:").isEmpty());
}

// ---- Encoder ----

COnlineEncoderDeviceObj* ReadEncoder(COnlineEncoderDeviceObj* encoder,
                                     COnlineEncoderDeviceObj::EncoderSettings s) {
  encoder->SetEncoderSettings(s);
  encoder->SetDeviceCfgLoaded(true);
  return encoder;
}

// The page follows the encoder: relay follow read through the agent, the serial box for the
// EXN52 and EXN61 families, the wireless group and the association lists by the services.
TEST_F(KindPanelsTest, TheEncoderPageFollowsTheEncodersModelAndServices) {
  auto* full = Add<COnlineEncoderDeviceObj>("uuid:e1", "Encoder", "10.0.0.8", ONLINE, "EXN5200",
                                            {"Wireless", "AlarmRelay"});
  Show(full);
  EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::ENCODER_TYPE);
  EXPECT_EQ(Events("enc:"), QStringList{QStringLiteral("enc:read uuid:e1")});
  EXPECT_FALSE(Widget<QFrame>("encoderRelayBox")->isHidden());
  EXPECT_TRUE(Check("camAlarm1CB")->isChecked());
  EXPECT_FALSE(Check("camAlarm2CB")->isChecked());
  EXPECT_TRUE(Check("camAlarm3CB")->isChecked());
  EXPECT_FALSE(Check("camAlarm2CB")->isHidden());
  EXPECT_FALSE(Widget<QFrame>("encoderSerialBox")->isHidden());
  EXPECT_FALSE(Widget<QFrame>("encoderWirelessGroupBox")->isHidden());
  EXPECT_FALSE(Widget<QGroupBox>("alarmRelayEncoderBox")->isHidden());
  EXPECT_TRUE(Widget<QGroupBox>("alarmRelayEncoderBox")->isEnabled());
  EXPECT_EQ(Widget<QTreeWidget>("alarmEncoderLV")->topLevelItemCount(), 2);
  EXPECT_EQ(Combo("cam_bpsCombo")->currentText(), QStringLiteral("9600"));
  EXPECT_EQ(Combo("cam_parityCombo")->currentIndex(), 2);
  Picture(m_tabs.get(), "encoder");

  const struct {
    const char* udn;
    const char* model;
    int follow1;
    bool relayBox, serialBox, oneAlarm;
  } cases[] = {
      {"uuid:e2", "EXN6100", 0, true, true, true},
      {"uuid:e3", "VX-4", -1, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    auto* encoder = ReadEncoder(Add<COnlineEncoderDeviceObj>(c.udn, "Encoder", "10.0.0.9", ONLINE, c.model),
                                {c.follow1, 0, 0, true, 9600, 8, 0, 1});
    Show(encoder);
    EXPECT_EQ(!Widget<QFrame>("encoderRelayBox")->isHidden(), c.relayBox);
    EXPECT_EQ(!Widget<QFrame>("encoderSerialBox")->isHidden(), c.serialBox);
    EXPECT_EQ(Check("camAlarm2CB")->isHidden(), c.oneAlarm);
    EXPECT_EQ(Check("camAlarm3CB")->isHidden(), c.oneAlarm);
    EXPECT_TRUE(Widget<QFrame>("encoderWirelessGroupBox")->isHidden());
    EXPECT_TRUE(Widget<QGroupBox>("alarmRelayEncoderBox")->isHidden());
    EXPECT_EQ(Widget<QTreeWidget>("alarmEncoderLV")->topLevelItemCount(), 0);
  }
}

// The save sends the three boxes, hidden ones included, as the encoder shown set them, and the
// serial values the (maybe hidden) combos hold; the association lists go to the tab every time.
TEST_F(KindPanelsTest, TheEncoderSaveSendsTheShownEncodersStateAndTheLists) {
  auto* first = ReadEncoder(Add<COnlineEncoderDeviceObj>("uuid:e1", "Encoder", "10.0.0.8", ONLINE, "EXN6100"),
                            {1, 1, 1, true, 9600, 8, 0, 1});
  auto* second =
      ReadEncoder(Add<COnlineEncoderDeviceObj>("uuid:e2", "Encoder", "10.0.0.9", ONLINE, "EXN6100"),
                  {0, 0, 0, true, 31250, 7, 1, 2});
  Show(first);
  Show(second);
  GuiTestHost::TakeEvents();
  Check("camAlarm1CB")->click();
  EXPECT_TRUE(m_apply->isEnabled());
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  const QStringList events = Events("");
  ASSERT_FALSE(events.isEmpty());
  EXPECT_EQ(events.first(), QStringLiteral("enc:send uuid:e2 1 0 0 31250 7 1 2"));
  EXPECT_EQ(second->GetDeviceRelayFollow1(), 1);

  // Nothing changed: only the lists are handed to the tab, which saves nothing unchanged.
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(Events("enc:").isEmpty());

  // A refused or thrown send answers false and keeps the object; the lists are not saved.
  for (int answer : {1, -1}) {
    SCOPED_TRACE(answer);
    Answers()["enc:send"] = answer;
    Show(second);
    Combo("cam_dataBitsCombo")->setCurrentIndex(1);
    Changed();
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    EXPECT_EQ(second->GetDeviceSerialDataBits(), 7);
    EXPECT_TRUE(m_apply->isEnabled());
  }
}

// ---- Monitor ----

COnlineMonitorDeviceObj* AddMonitor(const char* udn, const char* kind = "Monitor", const char* model = "VX-4",
                                    const char* parent = "") {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Wall ") + QLatin1String(udn + 5));
  attributes.insert(QStringLiteral("SYS_PERM_Location"), QStringLiteral("Site"));
  attributes.insert(QStringLiteral("SYS_UpnpModelName"), QLatin1String(model));
  attributes.insert(QStringLiteral("MonitorNumber"), QStringLiteral("12"));
  COnlineMonitorDeviceObj* monitor =
      QLatin1String(kind) == QLatin1String("TXRMonitor")
          ? new COnlineTXRMonitorDeviceObj(QLatin1String(udn), QLatin1String(parent), attributes,
                                           ZtStringMap())
          : new COnlineMonitorDeviceObj(QLatin1String(udn), QLatin1String(parent), attributes, ZtStringMap());
  monitor->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(kind));
  monitor->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, monitor);
  return monitor;
}

// While it lives, answers the colour dialog that opens: `color` chosen, or cancelled when invalid;
// it looks for the dialog every 10 ms, at most 200 times.
class ColorAnswer {
 public:
  explicit ColorAnswer(QColor color) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, color] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        if (++m_tries >= 200) m_timer.stop();
        return;
      }
      m_timer.stop();
      if (color.isValid()) {
        dialog->setCurrentColor(color);
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
    m_timer.start(10);
  }

 private:
  QTimer m_timer;
  int m_tries = 0;
};

// The view right alone shows the encoder's and the monitor's configuration and attributes read-only;
// their view and set rights are two tokens each.
TEST_F(KindPanelsTest, TheViewRightAloneShowsTheEncoderAndMonitorPagesReadOnly) {
  const struct {
    COnlineDeviceObj* device;
    const char* box;
  } cases[] = {{Add<COnlineEncoderDeviceObj>("uuid:e-view", "Encoder", "10.0.0.8"), "encoderCfgBox"},
               {AddMonitor("uuid:m-view"), "monCfgBox"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    Show(c.device);
    ASSERT_NE(Widget<QGroupBox>(c.box), nullptr);
    EXPECT_FALSE(Widget<QGroupBox>(c.box)->isHidden());
    EXPECT_FALSE(Widget<QGroupBox>(c.box)->isEnabled());
    EXPECT_TRUE(m_tab->PermissionNotice()->isHidden());
    EXPECT_FALSE(m_tab->AttributeBox()->isHidden());
    EXPECT_FALSE(m_tab->AttributeBox()->isEnabled());
  }
}

// The first fill reads the monitor and its channels; the layout combo holds the supported layouts
// by name (4x3 is 7, 3x2 is 8, values outside 0 to 8 none), and the other values by their indexes.
TEST_F(KindPanelsTest, TheMonitorPageShowsTheMonitorsSettings) {
  auto* monitor = AddMonitor("uuid:m1");
  Show(monitor);
  EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::MONITOR_TYPE);
  EXPECT_EQ(Events("mon:"),
            (QStringList{QStringLiteral("mon:read uuid:m1"), QStringLiteral("mon:readchannel uuid:m1 0")}));
  QComboBox* layouts = Combo("monitorLayoutCB");
  QStringList names;
  for (int i = 0; i < layouts->count(); ++i) names << layouts->itemText(i);
  EXPECT_EQ(names, (QStringList{QStringLiteral("ADMIN_SINGLE"), QStringLiteral("ADMIN_QUAD"),
                                QStringLiteral("ADMIN_3x2"), QStringLiteral("ADMIN_4x3")}));
  EXPECT_EQ(layouts->currentText(), QStringLiteral("ADMIN_4x3"));
  EXPECT_TRUE(Check("monitorAudioServiceCB")->isChecked());
  EXPECT_EQ(Combo("monitorTypeCB")->currentIndex(), 1);
  EXPECT_EQ(Combo("monitorTimeFormatCB")->currentIndex(), 1);
  EXPECT_EQ(Combo("monitorTimeStampLoc")->currentIndex(), 2);
  EXPECT_EQ(Combo("monitorNameStampLoc")->currentIndex(), 3);
  EXPECT_EQ(Combo("monitorDisplayMotion")->currentIndex(), 1);
  EXPECT_EQ(Combo("monitorDisplayAnalytics")->currentIndex(), 0);
  EXPECT_EQ(Combo("alertBlinkRate")->currentIndex(), 1);
  EXPECT_EQ(Combo("nameFontSize")->currentIndex(), 1);
  EXPECT_EQ(Combo("dateTimeFontSize")->currentIndex(), 2);
  EXPECT_EQ(Widget<QSpinBox>("monitorNumber")->value(), 12);
  EXPECT_EQ(Widget<QFrame>("monitorBorderColorFrame")->palette().color(QPalette::Window).rgb(), 0xFF112233U);
  EXPECT_TRUE(Widget<QFrame>("monitorActiveBorderColorFrame")->isHidden());
  Picture(m_tabs.get(), "monitor");

  // The lowest stored alert stamp (1) is the first item; a rate of 5 is the first rate.
  Answers()["mon:blink"] = 5;
  Answers()["mon:alertstamp"] = 1;
  Combo("monitorAlertStampLoc")->setCurrentIndex(2);
  monitor->SetConfigRead(false);
  Show(monitor);
  EXPECT_EQ(Combo("monitorAlertStampLoc")->currentIndex(), 0);
  EXPECT_EQ(Combo("alertBlinkRate")->currentIndex(), 0);
}

// Saving maps the names back, stores colours as 0x00RRGGBB and the alert stamp as index + 1, and
// sends the monitor's settings, then every channel's, read back from the object.
TEST_F(KindPanelsTest, TheMonitorSaveSendsTheSettingsThenEveryChannel) {
  auto* monitor = AddMonitor("uuid:m1");
  // A stored alert stamp of 0 leaves the combo where it was; a blink rate of 7 shows as slow.
  Answers()["mon:blink"] = 7;
  Show(monitor);
  Combo("monitorAlertStampLoc")->setCurrentIndex(2);
  Show(monitor);
  EXPECT_EQ(Combo("monitorAlertStampLoc")->currentIndex(), 2);
  EXPECT_EQ(Combo("alertBlinkRate")->currentIndex(), 2);
  const struct {
    int index;
    int layout;
  } cases[] = {{0, 0}, {1, 1}, {2, 8}, {3, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    Combo("monitorLayoutCB")->setCurrentIndex(c.index);
    Changed();
    GuiTestHost::TakeEvents();
    ASSERT_TRUE(m_tab->SaveDeviceProperties());
    EXPECT_EQ(
        Events("mon:"),
        (QStringList{QStringLiteral("mon:set uuid:m1 1 1 %1 1 00112233 00445566 00ffffff 00000000 00ff0000 "
                                    "000000ff 10")
                         .arg(c.layout),
                     QStringLiteral("mon:channel uuid:m1 -1 2 3 1 0 3 1 2 0")}));
    EXPECT_EQ(monitor->GetDeviceMonitorLayout(), c.layout);
  }
  EXPECT_EQ(monitor->GetDeviceAlertBlinkRate(), 10U);
  EXPECT_EQ(monitor->GetDeviceAlertStampLoc(), 3);
}

// A click on a colour frame opens the chooser as its button does; a chosen colour enables Apply and
// is saved without alpha, a cancelled one changes nothing.
TEST_F(KindPanelsTest, AColourFrameOpensTheChooser) {
  auto* monitor = AddMonitor("uuid:m1");
  Show(monitor);
  QFrame* frame = Widget<QFrame>("monitorTextBkgrdColorFrame");
  ASSERT_FALSE(m_apply->isEnabled());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  {
    ColorAnswer cancel{QColor()};
    QApplication::sendEvent(frame, &press);
  }
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_EQ(frame->palette().color(frame->backgroundRole()).rgb(), 0xFF000000U);
  {
    ColorAnswer chosen{QColor(0x12, 0x34, 0x56, 0x80)};
    QApplication::sendEvent(frame, &press);
  }
  EXPECT_TRUE(m_apply->isEnabled());
  {
    ColorAnswer white{QColor(Qt::white)};
    Widget<QPushButton>("monitorBorderColorBtn")->click();
  }
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(monitor->GetDeviceTextBkgrdColor(), 0x00123456U);
  EXPECT_EQ(monitor->GetDeviceBorderColor(), 0x00FFFFFFU);
  EXPECT_EQ(Events("mon:set").value(0).section(QLatin1Char(' '), 6, 9),
            QStringLiteral("00ffffff 00445566 00ffffff 00123456"));
}

// A refused monitor-wide send keeps every value; a refused channel send keeps the channels'
// values only. Apply stays on; a refused monitor number is reported and fails the save.
TEST_F(KindPanelsTest, ARefusedMonitorSendKeepsWhatTheMonitorHolds) {
  auto* monitor = AddMonitor("uuid:m1");
  Show(monitor);
  for (const char* what : {"mon:set", "mon:channel"}) {
    SCOPED_TRACE(what);
    Answers().clear();
    Answers()[what] = 1;
    Show(monitor);
    Combo("monitorTypeCB")->setCurrentIndex(0);
    Combo("nameFontSize")->setCurrentIndex(0);
    Changed();
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    EXPECT_EQ(monitor->GetDeviceMonitorType(), std::string(what) == "mon:set" ? 1 : 0);
    EXPECT_EQ(monitor->GetDeviceNameFontSize(), 1);
    EXPECT_TRUE(m_apply->isEnabled());
  }
  Answers().clear();
  monitor->SetDeviceMonitorType(1);
  Show(monitor);
  Answers()["setattr MonitorNumber"] = 0;
  Widget<QSpinBox>("monitorNumber")->setValue(44);
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(monitor->GetDeviceMonitorNum(), 12);
  Answers().clear();
  Widget<QSpinBox>("monitorNumber")->setValue(45);
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(monitor->GetDeviceMonitorNum(), 45);
}

// The number the monitor page saves is the one its row in the devices tree shows, read from the
// tree itself and not from the monitor object the save wrote.
TEST_F(KindPanelsTest, TheMonitorsTreeRowShowsTheNumberThePageSaved) {
  auto* monitor = AddMonitor("uuid:m1");
  m_tab->DeviceListUpdated(ZT_ALL_TYPES);
  Show(monitor);
  auto row = [&] {
    for (QTreeWidgetItemIterator it(m_tab->Tree()); *it != nullptr; ++it) {
      COnlineDeviceObj* d = CDataStore::GetItemDevice(*it);
      if (d != nullptr && d->GetUdn() == QLatin1String("uuid:m1")) return (*it)->text(0).toStdString();
    }
    return std::string("no row");
  };
  EXPECT_EQ(row(), "Wall m1 (# 12)");
  Widget<QSpinBox>("monitorNumber")->setValue(45);
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(row(), "Wall m1 (# 45)");
}

// A decoder-display monitor shows no attributes box: its number is not saved, its settings are.
TEST_F(KindPanelsTest, ADecoderDisplayMonitorSavesNoNumber) {
  auto* monitor = AddMonitor("uuid:tm", "TXRMonitor");
  Show(monitor);
  EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::MONITOR_TYPE);
  EXPECT_TRUE(Widget<QGroupBox>("monAttrBox")->isHidden());
  EXPECT_TRUE(Widget<QGroupBox>("layoutGroupBox")->isHidden());
  Widget<QSpinBox>("monitorNumber")->setValue(44);
  Changed();
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Events("mon:").size(), 2);
  EXPECT_EQ(monitor->GetDeviceMonitorNum(), 12);
}

// Analytics by the monitor's model, in this order: "LMX2600" off, "LMX2602" on, "TQ" from version
// 1.5, "EXN" and "WXR" from 1.4, others on; without the software-update agent the version is
// unknown.
TEST_F(KindPanelsTest, AnalyticsFollowTheModelAndVersion) {
  const struct {
    const char* udn;
    const char* model;
    const char* version;
    bool enabled;
  } cases[] = {{"uuid:m1", "LMX2600TQ", "2.0", false},   {"uuid:m2", "TQ2700", "01.05.00", true},
               {"uuid:m3", "TQ2700", "01.04.00", false}, {"uuid:m1", "EXN6100", "01.04.00", true},
               {"uuid:m2", "EXN6100", "", false},        {"uuid:m3", "WXR10", "1.5", false},
               {"uuid:m1", "LMX2602", "", true},         {"uuid:m2", "VX-4", "", true}};
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model + std::string(" ") + c.version);
    CDataStore* store = CDataStore::Instance();
    if (COnlineDeviceObj* old = store->GetOnlineDevice(QLatin1String(c.udn))) {
      Show(nullptr);
      store->RemoveOnlineDevice(old);
      GuiTestHost::RunPostedEvents();
    }
    auto* monitor = AddMonitor(c.udn, "Monitor", c.model);
    monitor->SetSoftwareVersion(QLatin1String(c.version));
    Show(monitor);
    EXPECT_EQ(Combo("monitorDisplayAnalytics")->isEnabled(), c.enabled) << round++;
  }
}

TEST(MonitorVersion, TheSecondNumberCountsOnlyBeforeASecondDot) {
  const struct {
    const char* version;
    int n;
    bool above;
  } cases[] = {{"2.0", 9, true},  {"01.04.00", 3, true}, {"01.04.00", 4, false}, {"01.05.00", 4, true},
               {"1.5", 0, false}, {"1.10.0", 9, true},   {"x.y.z", 0, false},    {"", 0, false},
               {"2", 0, false},   {".9.", 3, true},      {"1..", 0, false}};
  for (const auto& c : cases)
    EXPECT_EQ(VersionAbove01x(QLatin1String(c.version), c.n), c.above) << c.version << " " << c.n;
}

// The combo rule of the serial settings: the match, else the edit text of an editable combo, else
// the current item's text.
TEST(SerialCombo, TheMatchElseTheEditTextElseTheCurrentItemsText) {
  ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
  QComboBox fixed;
  fixed.addItems({QStringLiteral("2400"), QStringLiteral("9600")});
  SetComboCurrentText(&fixed, QStringLiteral("9600"));
  EXPECT_EQ(fixed.currentIndex(), 1);
  SetComboCurrentText(&fixed, QStringLiteral("96"));
  EXPECT_EQ(fixed.currentIndex(), 1);
  EXPECT_EQ(fixed.itemText(1), QStringLiteral("96"));
  EXPECT_EQ(fixed.itemText(0), QStringLiteral("2400"));
  EXPECT_EQ(ComboNumber(&fixed), 96);
  QComboBox editable;
  editable.setEditable(true);
  editable.addItems({QStringLiteral("2400"), QStringLiteral("9600")});
  SetComboCurrentText(&editable, QStringLiteral("4800"));
  EXPECT_EQ(editable.currentText(), QStringLiteral("4800"));
  EXPECT_EQ(editable.itemText(0), QStringLiteral("2400"));
  SetComboCurrentText(&editable, QStringLiteral("odd"));
  EXPECT_EQ(ComboNumber(&editable), 0);
  EXPECT_EQ(ComboNumber(nullptr), 0);
}

}  // namespace
