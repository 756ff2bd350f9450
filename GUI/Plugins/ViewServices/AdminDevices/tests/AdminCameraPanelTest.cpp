// The camera panel of the devices tab: Apply's attribute writes and configuration send with their
// failures and change log, the stream preset, the live preview of the general tab, the sub-panels'
// pending changes and the audio and group lists. The device manager's writes, the camera agent, the
// motion page, the stream agent and the analytics page are stand-ins answered by this host; the
// preview tile is the real tile over a stand-in player.
#include "AdminDevicesTab.h"
#include "PanelTestSeams.h"
#include "VideoWidget.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/ForeignPlugin.h>
#include <GuiTesting/GuiTestHost.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

using namespace paneltest;

namespace {

constexpr const char* kCameraSet = "urn:schemas-varno-com#action#Camera#CameraConfiguration#SetConfiguration";
constexpr const char* kCameraView =
    "urn:schemas-varno-com#action#Camera#CameraConfiguration#GetConfiguration";

zttest::TempDir& Dir() {
  static zttest::TempDir dir("camerapanel");
  return dir;
}

// User "op" (id 23) may set the configuration of "uuid:c-set" and "uuid:c-hd" and only view that
// of "uuid:c-view".
bool Start() {
  static bool started = false;
  if (started) return true;
  std::string s = "credential op secret 23 en\n";
  for (const char* udn : {"uuid:c-set", "uuid:c-hd", "uuid:c-off"}) {
    s += std::string("grant 23 ") + kCameraSet + " " + udn + "\n";
    s += std::string("grant 23 ") + kCameraView + " " + udn + "\n";
  }
  s += std::string("grant 23 ") + kCameraView + " uuid:c-view\n";
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n"
      " <device type=\"urn:schemas-varno-com:device:Camera\" class=\"COnlineCameraDeviceObj\" file=\"f\" "
      "name=\"Camera\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:Audio\" class=\"COnlineDeviceObj\" file=\"f\" "
      "name=\"Audio\"/>\n";
  for (const char* service : {"StreamConfiguration", "MotionDetection"})
    types += std::string(" <service name=\"") + service +
             "\" type=\"urn:schemas-varno-com:service:" + service + ":1\" record=\"r\"/>\n";
  types += "</DeviceTypes>\n";
  started = LogOn(Dir(), s, QStringLiteral(ZT_CAMERA_PANEL_CATALOGUE), types);
  return started;
}

COnlineCameraDeviceObj* AddCamera(const char* udn, const char* name, DEVICE_STATES state = ONLINE) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QString::fromUtf8(name));
  attributes.insert(QStringLiteral("SYS_PERM_Location"), QStringLiteral("Site"));
  auto* camera = new COnlineCameraDeviceObj(QString::fromLatin1(udn), QString(), attributes, ZtStringMap());
  camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera"));
  camera->SetState(state);
  CDataStore::Instance()->AddOnlineDevice(1, camera);
  return camera;
}

class CameraPanelTest : public DevicesTabTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    Answers().clear();
    DmWrites().clear();
    TakeTab();
  }
  void TearDown() override {
    ReleaseTab();
    m_form.reset();
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_CAMERA_PANEL_CATALOGUE));
    ClearStore();
  }
  template <class T>
  T* Widget(const char* name) {
    return m_tab->Page()->findChild<T*>(QString::fromLatin1(name));
  }
  void Refill() { ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "TimeUpInitControls")); }
  void Show(COnlineDeviceObj* device) {
    Refill();
    m_tab->ShowDeviceSettings(device, false);
    ASSERT_EQ(m_tab->CurrentDevice(), device);
    Refill();
    GuiTestHost::TakeEvents();
    DmWrites().clear();
  }
  CDeviceCameraCtrls* Panel() { return &m_tab->CameraPanel(); }
  // The panel's slots, by name, as its page and the dialogs reach them.
  void Call(const char* slot) { EXPECT_TRUE(QMetaObject::invokeMethod(Panel(), slot)) << slot; }
  void Call(const char* slot, const QStringList& list) {
    EXPECT_TRUE(QMetaObject::invokeMethod(Panel(), slot, Q_ARG(QStringList, list))) << slot;
  }
  // What an edited configuration field tells the tab.
  void MarkConfiguration() {
    EXPECT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "CfgChangedSlot"));
  }
  // The tab's save chain with the camera's panel first.
  bool SaveChain(COnlineDeviceObj* device) {
    bool result = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "SaveDeviceTypeProperties",
                                          Q_RETURN_ARG(bool, result), Q_ARG(COnlineDeviceObj*, device)));
    return result;
  }
  // The lines the log gained since `marker` was written.
  static QStringList LoggedSince(const QString& marker) {
    const QStringList ring = CMsgLogger::Instance()->Ring();
    const int at = static_cast<int>(ring.lastIndexOf(QRegularExpression(QRegularExpression::escape(marker))));
    return at < 0 ? ring : ring.mid(at + 1);
  }
  // Runs the event loop, timers included, until `done` holds, at most 3 s.
  static bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  // Runs the event loop, timers included, for `ms`.
  static void Run(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // A form that binds what the product's form leaves out; it outlives the tab's panel.
  std::unique_ptr<QWidget> m_form;
};

// The configuration agent's one recorded call: the camera, then the 18 values it was handed (the
// pair as whether one came), the device first.
QString SendLine(const char* udn, std::initializer_list<int> values) {
  QStringList texts;
  for (int v : values) texts << QString::number(v);
  return QStringLiteral("camera:send %1 %2").arg(QLatin1String(udn), texts.join(QLatin1Char(',')));
}

// Apply writes the attributes in the table's order, each through the device manager with the
// camera's UDN; the alarm trio only when the motion page reports a change; then the configuration
// goes out with every value read back from the object the page was stored in.
TEST_F(CameraPanelTest, ApplyWritesTheAttributesInOrderAndSendsTheConfigurationReadBack) {
  auto* camera = AddCamera("uuid:c-set", "Door");
  Answers()["motion:tab"] = 1;
  Answers()["camera:filter"] = 1;
  Answers()["camera:mce"] = 0;
  ASSERT_NO_FATAL_FAILURE(BindPage());
  Show(camera);
  ASSERT_TRUE(Events("camera:read").isEmpty()) << "read once, at the first fill";
  for (const bool motionChanged : {false, true}) {
    SCOPED_TRACE(motionChanged ? "motion attributes changed" : "motion attributes unchanged");
    Answers()["motion:attr"] = motionChanged ? 1 : 0;
    Answers()["motion:severity"] = 3;
    Call("SetNewCameraGroup", QStringList{QStringLiteral("Gates"), QStringLiteral("North/East")});
    Widget<QSpinBox>("cameraNumber")->setValue(motionChanged ? 12 : 11);
    Widget<QCheckBox>("enableMultiCastRB")->setChecked(true);
    Widget<QComboBox>("cameraTypeCB")->setCurrentIndex(2);
    Widget<QComboBox>("filterLevel")->setCurrentIndex(3);
    Widget<QSlider>("hueValue")->setValue(121);
    m_tab->AttrChanged();
    MarkConfiguration();
    ASSERT_TRUE(m_apply->isEnabled());
    EXPECT_TRUE(m_tab->SaveDeviceProperties());
    EXPECT_FALSE(m_apply->isEnabled());
    const QString number = QString::number(motionChanged ? 12 : 11);
    QStringList expected{QStringLiteral("uuid:c-set SYS_PERM_Group=Gates/North&slash;East"),
                         QStringLiteral("uuid:c-set audioAssoc="), QStringLiteral("uuid:c-set enable=1"),
                         QStringLiteral("uuid:c-set CameraNumber=") + number};
    if (motionChanged)
      expected << QStringLiteral("uuid:c-set Alarm_Comment=Gate")
               << QStringLiteral("uuid:c-set AlarmNumber=0") << QStringLiteral("uuid:c-set Alarm_Severity=3");
    expected << QStringLiteral("uuid:c-set CameraType=2");
    // The covert mark is hidden from this user, so it is not written.
    EXPECT_EQ(DmWrites(), expected);
    const QStringList events = GuiTestHost::TakeEvents();
    const qsizetype reload = events.indexOf(QStringLiteral("camera:read uuid:c-set"));
    const qsizetype send = events.indexOf(
        SendLine("uuid:c-set", {2, -1, -1, 0, 3, 7, 3, 0, 100, 1, 110, 0, 121, 1, 130, 0, 0, -1}));
    EXPECT_GE(reload, 0) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(send, reload) << "the type is written and the configuration reloaded before the send";
    EXPECT_TRUE(events.contains(QStringLiteral("motion:savecb uuid:c-set")));
    EXPECT_EQ(camera->GetCameraNumber(), number.toInt());
    EXPECT_EQ(camera->GetCameraType(), 2) << "the reload does not undo the operator's type";
    EXPECT_EQ(camera->GetCameraGroups(),
              (QStringList{QStringLiteral("Gates"), QStringLiteral("North/East")}));
    EXPECT_TRUE(camera->GetMulticastEnabled());
    EXPECT_EQ(camera->GetMotionAttributes().severity, motionChanged ? 3 : 0);
    DmWrites().clear();
  }
}

// Multicast and Unicast are one choice: clicking either unticks the other, clicking the ticked one
// keeps it, and Apply writes the one the operator left ticked.
TEST_F(CameraPanelTest, MulticastAndUnicastAreOneChoiceOfTwo) {
  auto* camera = AddCamera("uuid:c-set", "Door");
  ASSERT_NO_FATAL_FAILURE(BindPage());
  Show(camera);
  auto* multicast = Widget<QCheckBox>("enableMultiCastRB");
  auto* unicast = Widget<QCheckBox>("enableUniCastRB");
  ASSERT_NE(multicast, nullptr);
  ASSERT_NE(unicast, nullptr);
  ASSERT_FALSE(multicast->isChecked());
  ASSERT_TRUE(unicast->isChecked());
  const struct {
    QCheckBox* clicked;
    bool multicast;
  } clicks[] = {{multicast, true}, {multicast, true}, {unicast, false}, {unicast, false}, {multicast, true}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.clicked->objectName().toStdString());
    c.clicked->click();
    EXPECT_EQ(multicast->isChecked(), c.multicast);
    EXPECT_EQ(unicast->isChecked(), !c.multicast);
  }
  unicast->click();
  ASSERT_TRUE(m_apply->isEnabled());
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(DmWrites().contains(QStringLiteral("uuid:c-set enable=0")))
      << DmWrites().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(camera->GetMulticastEnabled());
}

// Each changed picture value is logged with the user, the camera's name and UDN and the old and
// new values; a mode change alone is sent but not logged; a camera on the system-settings entry
// logs the picture quality at every configuration save.
TEST_F(CameraPanelTest, ChangedValuesAreLoggedWithTheirOldAndNewValues) {
  auto* camera = AddCamera("uuid:c-set", "Door");
  Answers()["camera:filter"] = 1;
  ASSERT_NO_FATAL_FAILURE(BindPage());
  Show(camera);
  auto* filter = Widget<QComboBox>("filterLevel");
  auto* mode = Widget<QComboBox>("radezirazCombo");
  const QString before = filter->itemText(1);
  filter->setCurrentIndex(2);
  mode->setCurrentIndex(4);
  Widget<QSpinBox>("protocolAddress")->setValue(9);
  Widget<QSlider>("brightnessValue")->setValue(101);
  Widget<QSlider>("contrastValue")->setValue(111);
  Widget<QSlider>("hueValue")->setValue(122);
  Widget<QSlider>("saturationValue")->setValue(133);
  MarkConfiguration();
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  const QString who = QStringLiteral("User op changed the %1 of camera Door (uuid:c-set) from %2 to %3.");
  for (const QString& line :
       {who.arg(QStringLiteral("filter level"), before, filter->itemText(2)),
        who.arg(QStringLiteral("coaxial control"), mode->itemText(3), mode->itemText(4)),
        who.arg(QStringLiteral("protocol address"), QStringLiteral("7"), QStringLiteral("9")),
        who.arg(QStringLiteral("brightness"), QStringLiteral("100"), QStringLiteral("101")),
        who.arg(QStringLiteral("contrast"), QStringLiteral("110"), QStringLiteral("111")),
        who.arg(QStringLiteral("hue"), QStringLiteral("120"), QStringLiteral("122")),
        who.arg(QStringLiteral("saturation"), QStringLiteral("130"), QStringLiteral("133")),
        who.arg(QStringLiteral("picture quality"), QString(), QStringLiteral("PQ_SYSTEM_SETTINGS_CM"))})
    EXPECT_TRUE(RingHas(line)) << line.toStdString();

  // Nothing but the brightness mode: sent, and only the picture quality logged again.
  Show(camera);
  Widget<QComboBox>("brightnessMode")->setCurrentIndex(1);
  MarkConfiguration();
  CMsgLogger::Instance()->LogText(QStringLiteral("mode alone"), 0);
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  QStringList logged;
  for (const QString& line : LoggedSince(QStringLiteral("mode alone")))
    if (line.contains(QLatin1String("User op changed"))) logged << line;
  ASSERT_EQ(logged.size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(logged.at(0).contains(QLatin1String("picture quality")));
  EXPECT_EQ(camera->GetBrightnessMode(), 1);
}

// A failed or thrown send answers false, keeps Apply on and puts the object's configuration back;
// a refused attribute is reported, the others still written and the configuration still sent, and
// the save answers false; without the agent nothing is taken for saved.
TEST_F(CameraPanelTest, FailuresAreFailuresAndUnsentValuesDoNotStay) {
  auto* camera = AddCamera("uuid:c-set", "Door");
  ASSERT_NO_FATAL_FAILURE(BindPage());
  for (const int answer : {1, 2}) {
    SCOPED_TRACE(answer == 1 ? "refused" : "thrown");
    Show(camera);
    Answers()["camera:send"] = answer;
    Widget<QSlider>("hueValue")->setValue(150);
    Widget<QComboBox>("filterLevel")->setCurrentIndex(2);
    MarkConfiguration();
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    EXPECT_TRUE(m_apply->isEnabled());
    EXPECT_EQ(camera->GetHueValue(), 120U);
    EXPECT_EQ(camera->GetFilterLevel(), 0);
    EXPECT_EQ(camera->GetPictureQualityLocal(), 0);
  }
  EXPECT_FALSE(RingHas(QStringLiteral("The camera did not take its configuration")))
      << "a camera without presets shows nothing itself";
  Answers()["camera:send"] = 0;

  Show(camera);
  Answers()["setattr CameraNumber"] = 0;
  Widget<QSpinBox>("cameraNumber")->setValue(44);
  Widget<QSlider>("hueValue")->setValue(151);
  m_tab->AttrChanged();
  MarkConfiguration();
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(RingHas(QStringLiteral("The device registry did not take the change of Door.")));
  EXPECT_TRUE(DmWrites().contains(QStringLiteral("uuid:c-set CameraType=0"))) << "the writes go on";
  EXPECT_EQ(camera->GetCameraNumber(), 0);
  EXPECT_EQ(Events("camera:send").size(), 1);
  EXPECT_EQ(camera->GetHueValue(), 151U) << "the sent configuration stays";
  Answers().erase("setattr CameraNumber");
}

// Without the camera agent nothing reaches the camera: the save fails and the object keeps its
// values.
TEST_F(CameraPanelTest, WithoutTheCameraAgentNothingIsTakenForSaved) {
  auto* camera = AddCamera("uuid:c-set", "Door");
  COnlineCameraDeviceObj::Config read;
  read.hueValue = 120;
  camera->SetConfig(read);
  ASSERT_NO_FATAL_FAILURE(
      LoadCatalogueWithout(Dir(), QStringLiteral(ZT_CAMERA_PANEL_CATALOGUE), {"GuiCameraCfgAg"}));
  ASSERT_NO_FATAL_FAILURE(BindPage());
  Show(camera);
  Widget<QSlider>("hueValue")->setValue(152);
  MarkConfiguration();
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_EQ(camera->GetHueValue(), 120U);
}

// A stream-preset camera: the chosen preset is applied after the send, a refused preset fails the
// save; a failed send shows its message, discards the sub-panels' changes and applies no preset.
TEST_F(CameraPanelTest, AChosenStreamPresetIsAppliedAfterTheSend) {
  auto* camera = AddCamera("uuid:c-hd", "Gate");
  camera->AddService(QStringLiteral("urn:schemas-varno-com:service:StreamConfiguration:1"),
                     QStringLiteral("s"));
  Answers()["presets"] = 1;
  Answers()["quellmark:uuid:c-hd"] = 1;
  ASSERT_NO_FATAL_FAILURE(BindPage());
  Show(camera);
  auto* quality = Widget<QComboBox>("picqualityCB");
  quality->setCurrentIndex(quality->findText(QStringLiteral("HD low")));
  MarkConfiguration();
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  QStringList events = GuiTestHost::TakeEvents();
  int send = -1;
  for (int i = 0; i < events.size() && send < 0; ++i)
    if (events.at(i).startsWith(QLatin1String("camera:send uuid:c-hd "))) send = i;
  const int apply = static_cast<int>(events.indexOf(QStringLiteral("preset:apply uuid:c-hd low")));
  EXPECT_GE(send, 0) << events.join(QLatin1Char('\n')).toStdString();
  EXPECT_GT(apply, send);
  EXPECT_EQ(camera->GetPictureQualityName(), QStringLiteral("HD low"));

  Show(camera);
  quality->setCurrentIndex(quality->findText(QStringLiteral("HD high")));
  MarkConfiguration();
  Answers()["preset:apply"] = 1;
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(RingHas(QStringLiteral("The camera did not take the stream preset.")));
  Answers()["preset:apply"] = 0;

  Show(camera);
  quality->setCurrentIndex(quality->findText(QStringLiteral("HD low")));
  MarkConfiguration();
  Answers()["camera:send"] = 1;
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  events = GuiTestHost::TakeEvents();
  EXPECT_TRUE(RingHas(QStringLiteral("The camera did not take its configuration")));
  EXPECT_TRUE(events.contains(QStringLiteral("quellmark:cancel")));
  EXPECT_FALSE(events.contains(QStringLiteral("preset:apply uuid:c-hd low")));
}

// What runs without the tab's change flags and what does not run without the right: a switch
// changed on the motion page alone sends the configuration; a hidden MCE box sends "unsupported";
// a camera whose configuration may only be viewed saves its attributes alone.
TEST_F(CameraPanelTest, TheConfigurationPartRunsByItsOwnConditions) {
  auto* camera = AddCamera("uuid:c-set", "Door");
  auto* viewed = AddCamera("uuid:c-view", "Hall");
  Answers()["camera:mce"] = -1;
  ASSERT_NO_FATAL_FAILURE(BindPage());
  Show(camera);
  ASSERT_TRUE(Widget<QCheckBox>("mceServiceCB")->isHidden());
  EXPECT_TRUE(SaveChain(camera));
  EXPECT_TRUE(Events("camera:send").isEmpty()) << "nothing changed";
  Answers()["motion:cb"] = 1;
  EXPECT_TRUE(SaveChain(camera));
  const QStringList sends = Events("camera:send");
  ASSERT_EQ(sends.size(), 1);
  EXPECT_EQ(sends.at(0).section(QLatin1Char(','), 3, 3), QStringLiteral("-1")) << "MCE";
  EXPECT_TRUE(DmWrites().isEmpty());
  Answers()["motion:cb"] = 0;

  // Without the set right neither part may run.
  Show(viewed);
  ASSERT_FALSE(Widget<QGroupBox>("cameraCfgBox")->isEnabled());
  m_tab->AttrChanged();
  MarkConfiguration();
  EXPECT_TRUE(SaveChain(viewed));
  EXPECT_TRUE(DmWrites().isEmpty());
  EXPECT_TRUE(Events("camera:send").isEmpty());
  // A configuration box switched off alone leaves the attributes to be saved.
  Show(camera);
  Widget<QGroupBox>("cameraCfgBox")->setEnabled(false);
  Widget<QSpinBox>("cameraNumber")->setValue(5);
  m_tab->AttrChanged();
  MarkConfiguration();
  EXPECT_TRUE(SaveChain(camera));
  EXPECT_TRUE(DmWrites().contains(QStringLiteral("uuid:c-set CameraNumber=5")));
  EXPECT_TRUE(Events("camera:send").isEmpty());
  EXPECT_TRUE(SaveChain(nullptr));
}

// Showing the general tab of an online camera plays it in the tile 500 ms later; another page of the
// tab widget resets the tile; an offline camera, or a timer that fires after the attribute box was
// disabled, leaves the tile idle.
TEST_F(CameraPanelTest, TheGeneralTabPreviewsAnOnlineCamera) {
  auto* camera = AddCamera("uuid:c-set", "Door");
  auto* offline = AddCamera("uuid:c-off", "Vault", OFFLINE);
  ASSERT_NO_FATAL_FAILURE(BindPage());
  m_tabs->resize(1000, 680);
  m_tabs->show();
  IZtMediaWidget* tile = Panel()->PreviewTile();
  ASSERT_NE(tile, nullptr) << "the form's preview host holds the tile";
  Show(camera);
  auto* settings = Widget<QTabWidget>("cameraSettings");
  settings->setCurrentIndex(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Panel()->PreviewTimer()->isActive());
  EXPECT_FALSE(tile->IsActive()) << "not before the wait";
  EXPECT_TRUE(Until([&] { return tile->IsActive(); }));
  EXPECT_EQ(tile->GetUdn(), QStringLiteral("uuid:c-set"));
  m_tab->Page()->window()->grab().save(QStringLiteral(ZT_CAMERA_PANEL_PNG_DIR "/camera-panel-preview.png"));

  settings->setCurrentIndex(1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(tile->IsActive());
  EXPECT_TRUE(tile->GetUdn().isEmpty());
  settings->setCurrentIndex(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Panel()->PreviewTimer()->isActive());
  Widget<QGroupBox>("cameraAttributeBox")->setEnabled(false);
  Run(700);
  EXPECT_FALSE(tile->IsActive());
  Widget<QGroupBox>("cameraAttributeBox")->setEnabled(true);

  Show(offline);
  settings->setCurrentIndex(1);
  settings->setCurrentIndex(0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Panel()->PreviewTimer()->isActive());
  Run(700);
  EXPECT_FALSE(tile->IsActive());
  EXPECT_TRUE(tile->GetUdn().isEmpty());
}

// The sub-panels' pending changes are applied or discarded in the order motion, audio, analytics.
TEST_F(CameraPanelTest, PendingSubPanelChangesAreAppliedOrDiscarded) {
  auto* camera = AddCamera("uuid:c-set", "Door");
  Answers()["quellmark:uuid:c-set"] = 1;
  ASSERT_NO_FATAL_FAILURE(BindPage());
  Show(camera);
  m_tab->CancelSelections();
  QStringList events;
  for (const QString& e : GuiTestHost::TakeEvents())
    if (e.startsWith(QLatin1String("motion:")) || e.startsWith(QLatin1String("quellmark:"))) events << e;
  EXPECT_EQ(events, (QStringList{QStringLiteral("motion:cancel"), QStringLiteral("quellmark:cancel")}));
  m_tab->CleanUpSelections(false);
  events.clear();
  for (const QString& e : GuiTestHost::TakeEvents())
    if (e.startsWith(QLatin1String("motion:")) || e.startsWith(QLatin1String("quellmark:"))) events << e;
  EXPECT_EQ(events, (QStringList{QStringLiteral("motion:apply"), QStringLiteral("quellmark:apply")}));
}

// A change of the camera shown rebuilds its row and ends the analytics page's active state; a change
// of another camera leaves it alone.
TEST_F(CameraPanelTest, AChangeOfTheShownCameraEndsItsActiveAnalytics) {
  auto* camera = AddCamera("uuid:c-mod", "Door");
  auto* other = AddCamera("uuid:c-other", "Yard");
  Answers()["quellmark:uuid:c-mod"] = 1;
  Answers()["quellmark:isactive"] = 1;
  ASSERT_NO_FATAL_FAILURE(BindPage());
  Show(camera);
  m_tab->DeviceModified(other, MODIFIED_DM);
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::TakeEvents().contains(QStringLiteral("quellmark:active 0")));
  m_tab->DeviceModified(camera, MODIFIED_DM);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(m_tab->CurrentDevice(), camera);
  EXPECT_TRUE(GuiTestHost::TakeEvents().contains(QStringLiteral("quellmark:active 0")));
  Answers()["quellmark:isactive"] = 0;
}

// The group list marks the attributes changed only when it differs, in order, from the camera's and
// only while nothing else is pending; the list is taken in every case.
TEST_F(CameraPanelTest, ANewGroupListMarksAChangeOnlyWhenItDiffersInOrder) {
  auto* camera = AddCamera("uuid:c-set", "Door");
  camera->AddAttribute(QStringLiteral("SYS_PERM_Group"), QStringLiteral("A/B"));
  ASSERT_NO_FATAL_FAILURE(BindPage());
  Show(camera);
  Call("SetNewCameraGroup", QStringList{QStringLiteral("A"), QStringLiteral("B")});
  EXPECT_FALSE(m_apply->isEnabled());
  Call("SetNewCameraGroup", QStringList{QStringLiteral("B"), QStringLiteral("A")});
  EXPECT_TRUE(m_apply->isEnabled());
  MarkConfiguration();
  Call("SetNewCameraGroup", QStringList{QStringLiteral("C")});
  EXPECT_EQ(Panel()->m_CameraGroupList, QStringList{QStringLiteral("C")});
}

// The audio list of a form that binds it: names of online devices, else the UDN; delete and the
// wrapping moves keep the list and the box in one order; the buttons follow the selection.
TEST_F(CameraPanelTest, TheAudioListKeepsItsBoxAndItsUdnsInOneOrder) {
  auto* camera = AddCamera("uuid:c-set", "Door");
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Mic"));
  auto* mic = new COnlineDeviceObj(QStringLiteral("uuid:a1"), QString(), attributes, ZtStringMap());
  mic->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Audio"));
  mic->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, mic);
  ASSERT_NO_FATAL_FAILURE(BindPage());
  m_form = std::make_unique<QWidget>();
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
  auto* box = new QListWidget(m_form.get());
  box->setObjectName(QStringLiteral("audioListBox"));
  QPushButton* buttons[3];
  const char* names[] = {"deleteAudioBtn", "moveAudioUp", "moveAudioDown"};
  for (int i = 0; i < 3; ++i) {
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
    buttons[i] = new QPushButton(m_form.get());
    buttons[i]->setObjectName(QLatin1String(names[i]));
  }
  ASSERT_TRUE(QMetaObject::invokeMethod(Panel(), "BindListWidgets", Q_ARG(QWidget*, m_form.get())));
  Show(camera);
  const QStringList udns{QStringLiteral("uuid:a1"), QStringLiteral("uuid:x2"), QStringLiteral("uuid:x3")};
  Call("SetNewAudioAssoc", QStringList(udns));
  EXPECT_TRUE(m_apply->isEnabled()) << "the camera has none";
  auto texts = [box] {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->item(i)->text();
    return out;
  };
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("Mic"), QStringLiteral("uuid:x2"), QStringLiteral("uuid:x3")}));

  box->setCurrentRow(0);
  Call("MoveUpAudioBtn");
  EXPECT_EQ(Panel()->m_AudioAssocList, (QStringList{udns[1], udns[2], udns[0]}));
  EXPECT_EQ(texts().last(), QStringLiteral("Mic"));
  EXPECT_EQ(box->currentRow(), 2);
  Call("MoveDownAudioBtn");
  EXPECT_EQ(Panel()->m_AudioAssocList, udns);
  EXPECT_EQ(box->currentRow(), 0);

  box->setCurrentRow(2);
  Call("DeleteAudioBtn");
  EXPECT_EQ(Panel()->m_AudioAssocList, (QStringList{udns[0], udns[1]}));
  EXPECT_EQ(box->currentRow(), 1) << "the new last entry";
  for (QPushButton* b : buttons) b->setEnabled(false);
  Call("AudioSelectionChgd");
  EXPECT_TRUE(buttons[0]->isEnabled());
  EXPECT_TRUE(buttons[1]->isEnabled());
  Call("DeleteAudioBtn");
  Call("DeleteAudioBtn");
  EXPECT_EQ(box->count(), 0);
  EXPECT_TRUE(Panel()->m_AudioAssocList.isEmpty());
  for (QPushButton* b : buttons) b->setEnabled(true);
  Call("AudioSelectionChgd");
  for (QPushButton* b : buttons) EXPECT_FALSE(b->isEnabled());

  Call("SetNewAudioAssoc", QStringList({udns[0]}));
  box->setCurrentRow(0);
  buttons[1]->setEnabled(false);
  Call("AudioSelectionChgd");
  EXPECT_TRUE(buttons[0]->isEnabled());
  EXPECT_FALSE(buttons[1]->isEnabled()) << "one entry leaves the moves as they were";
}

// Each lens command sends its start value at once and 0 after the stop delay, on a timer of its
// function, never a wait; a second command within the delay restarts that stop only. The agent is
// bound again for another camera, after the lens moving on the camera it leaves was stopped.
TEST_F(CameraPanelTest, ALensCommandStopsAfterItsDelayOnATimerOfItsOwn) {
  auto* door = AddCamera("uuid:c-set", "Door");
  auto* gate = AddCamera("uuid:c-hd", "Gate");
  ASSERT_NO_FATAL_FAILURE(BindPage());
  Panel()->SetLensStopDelay(300);
  Show(door);
  const struct {
    const char* slot;
    const char* start;
    const char* stop;
  } commands[] = {{"IrisOpenSlot", "lens:iris 2", "lens:iris 0"},
                  {"IrisClosedSlot", "lens:iris 1", "lens:iris 0"},
                  {"FocusFarSlot", "lens:focus 1", "lens:focus 0"},
                  {"FocusNearSlot", "lens:focus 2", "lens:focus 0"}};
  for (const auto& c : commands) {
    SCOPED_TRACE(c.slot);
    Call(c.slot);
    QStringList started;
    // The agent is bound to the camera at its first command.
    if (&c == &commands[0]) started << QStringLiteral("lens:clear");
    started << QLatin1String(c.start) + QStringLiteral(" uuid:c-set");
    EXPECT_EQ(Events("lens:"), started);
    Run(150);
    EXPECT_TRUE(Events("lens:").isEmpty()) << "not before the delay";
    Run(300);
    EXPECT_EQ(Events("lens:"), QStringList{QLatin1String(c.stop) + QStringLiteral(" uuid:c-set")});
  }
  // A focus command within the delay restarts the focus stop; the iris stop runs its own course.
  Call("IrisOpenSlot");
  Run(150);
  Call("FocusNearSlot");
  Run(200);
  Call("FocusFarSlot");
  Run(200);
  EXPECT_EQ(
      Events("lens:"),
      (QStringList{QStringLiteral("lens:iris 2 uuid:c-set"), QStringLiteral("lens:focus 2 uuid:c-set"),
                   QStringLiteral("lens:iris 0 uuid:c-set"), QStringLiteral("lens:focus 1 uuid:c-set")}));
  Run(300);
  EXPECT_EQ(Events("lens:"), QStringList{QStringLiteral("lens:focus 0 uuid:c-set")});

  // The iris still opening on the first camera is stopped there before the agent moves on.
  Panel()->SetLensStopDelay(20000);
  Call("IrisOpenSlot");
  EXPECT_EQ(Events("lens:"), QStringList{QStringLiteral("lens:iris 2 uuid:c-set")});
  Show(gate);
  Call("FocusNearSlot");
  EXPECT_EQ(Events("lens:"),
            (QStringList{QStringLiteral("lens:iris 0 uuid:c-set"), QStringLiteral("lens:clear"),
                         QStringLiteral("lens:focus 2 uuid:c-hd")}));
}

// A plug-in under the motion service's name that is not the motion service. Its own call stands
// where the page's would in its table; it stays for the process, as a page may keep what it took.
class ForeignMotion : public GuiTestHost::ForeignPlugin {
 public:
  ForeignMotion()
      : ForeignPlugin(QStringLiteral("urn:schemas-varno-com:service:MotionDetection:1"),
                      QStringLiteral("Service")) {}
  virtual bool Add(COnlineDeviceObj* /*camera*/, QTabWidget* /*tabs*/, QObject* /*notify*/) {
    return ++calls > 0;
  }
};

// Such a plug-in is given back at once: the camera gets no motion page and the panel's apply and
// cancel reach no motion service.
TEST_F(CameraPanelTest, APlugInUnderTheMotionServicesNameThatIsNotOneIsGivenBackUnused) {
  static ForeignMotion foreign;
  CFactory::Instance()->ShareInstance("urn:schemas-varno-com:service:MotionDetection:1", &foreign);
  const int held = foreign.RefCnt();
  auto* camera = AddCamera("uuid:c-set", "Door");
  Answers()["motion:tab"] = 1;
  ASSERT_NO_FATAL_FAILURE(BindPage());
  Show(camera);
  m_tab->CancelSelections();
  m_tab->CleanUpSelections(false);
  CFactory::Instance()->WithdrawInstance(&foreign);
  EXPECT_EQ(foreign.calls, 0);
  EXPECT_EQ(foreign.RefCnt(), held);
  for (const QString& e : GuiTestHost::TakeEvents())
    EXPECT_FALSE(e.startsWith(QLatin1String("motion:"))) << e.toStdString();
}

}  // namespace
