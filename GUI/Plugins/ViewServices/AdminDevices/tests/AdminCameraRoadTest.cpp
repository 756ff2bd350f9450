// The camera panel over the simulated installation: Apply on a camera's page writes its attributes
// through the console's "DMAbstract" to the system manager's registry and sends its configuration
// through the console's camera agent to the simulated camera, whose configuration reads it back;
// the operator's change is logged with the message's five texts.
#include "AdminDevicesTab.h"
#include "AdminRoadParts.h"
#include "GuiAgentRoad.h"
#include "GuiCameraCfgAg.h"
#include "SimInstallation.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/GuiCameraCfgAg.h"
#include "System/GuiMessages.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtTrans.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <string>

namespace {

// Runs one end-to-end case against a simulated installation shared by the whole suite. The suite
// set-up starts the installation and lays out the forms and the device kind list in the working
// directory, recording in g_ready and g_error whether that worked. The case then edits a camera's
// page, saves it, and checks the result from three independent sides: the registry, the camera's
// own configuration and the log. The order matters: the old hue is noted before the edit, and
// earlier log lines are taken before the save.
IZtDeviceManagerSeam* AsDm(IZtPlugin* plugin) { return static_cast<IZtDeviceManagerSeam*>(plugin); }

using adminroad::AsTab;
using adminroad::RowOf;
using adminroad::Shows;

// Stays false until the suite set-up has started the installation, and is put back to false by a
// later step that fails; SetUp reads it before each test body.
bool g_ready = false;
std::string g_error;

// A plan that does not parse gives an empty list, and the parser's error text is not passed on.
std::vector<siminstall::PlannedDevice> Devices() {
  siminstall::Installation plan;
  std::string error;
  if (!siminstall::ParseInstallation(siminstall::DefaultInstallationText(), &plan, &error)) return {};
  return plan.devices;
}

class AdminCameraRoadTest : public ::testing::Test {
 protected:
  // An early return here does not itself fail a test. It leaves g_ready false, and the assertion
  // in SetUp then fails the case with g_error as its message.
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    g_ready = guiagenttest::Road::Start(Devices(), &g_error);
    if (!g_ready) return;
    CUtility::SetDMIsAvailable();
    if (!CUtility::DMIsAvailable()) {
      g_ready = false;
      g_error = "the device manager is not available";
      return;
    }
    // The tab's forms and the kinds it shows, in the road's working directory, written as the
    // tab's own road writes them.
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    // Both directories must exist first, since neither QFile::copy nor opening a file for writing
    // creates missing directories.
    QDir().mkpath(QStringLiteral("Packages/Devices"));
    for (const char* form : {"fDUIAdminDeviceTab", "fDVRProgressDlg"}) {
      // One source form is stored under three names, for example fDVRProgressDlg.ui,
      // fDVRProgressDlgNTSC.ui and fDVRProgressDlgPAL.ui, all with the same content. QFile::copy
      // does not overwrite, so a target that already exists stays as it is.
      for (const char* variant : {"", "NTSC", "PAL"}) {
        QFile::copy(
            QStringLiteral(ZT_PICKER_DEVICE_DIR "/Packages/Views/LMX/%1.ui").arg(QLatin1String(form)),
            QStringLiteral("Packages/Views/LMX/%1%2.ui").arg(QLatin1String(form), QLatin1String(variant)));
      }
    }
    QFile picker(QStringLiteral(ZT_PICKER_DEVICE_DIR "/Packages/Devices/DVR_Types.xml"));
    QFile types(QStringLiteral("Packages/Devices/DVR_Types.xml"));
    // The source is opened first, so if it is missing the short circuit leaves the target
    // untouched; opening the target for writing empties it.
    if (!picker.open(QIODevice::ReadOnly) || !types.open(QIODevice::WriteOnly)) {
      g_ready = false;
      g_error = "no list of the kinds the tab shows";
      return;
    }
    QByteArray list = picker.readAll();
    // The closing tag is replaced by two relay entries followed by the same tag, which keeps the
    // list well formed. A list without that exact tag would be written unchanged.
    list.replace("</Devices>",
                 "  <device deviceType=\"urn:schemas-varno-com:device:Relay\"/>\n"
                 "  <device deviceType=\"COnlineRelayDeviceObj\"/>\n</Devices>");
    types.write(list);
  }
  static void TearDownTestSuite() { guiagenttest::Road::Stop(); }
  // A fatal failure in SetUp keeps the test body from running, so the body can rely on a started
  // installation.
  void SetUp() override { ASSERT_TRUE(g_ready) << g_error; }
};

TEST_F(AdminCameraRoadTest, ApplyReachesTheRegistryAndTheCameraAndIsLogged) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  ASSERT_NE(plugin, nullptr);
  CAdminDevicesTab* tab = AsTab(plugin);
  CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
  QTabWidget tabs;
  QPushButton apply;
  ASSERT_NE(tab->InitDeviceTab(&tabs, &apply), nullptr);
  tabs.resize(1000, 680);
  tabs.show();
  // Initialisation may finish only after InitDeviceTab has returned, so the tree is not searched
  // for the camera's row until the tab reports it is ready.
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tab->IsInitialised(); }, 10));
  COnlineCameraDeviceObj* camera = adminroad::OnlineCamera("Camera 3");
  ASSERT_NE(camera, nullptr);
  QTreeWidgetItem* row = RowOf(tab->Tree(), camera);
  ASSERT_NE(row, nullptr);
  tab->Tree()->setCurrentItem(row);
  ASSERT_TRUE(Shows(tab, CAdminDevicesTab::CAMERA_TYPE));
  ASSERT_TRUE(tab->Page()->findChild<QGroupBox*>(QStringLiteral("cameraCfgBox"))->isEnabled());
  auto* hue = tab->Page()->findChild<QSlider*>(QStringLiteral("hueValue"));
  auto* number = tab->Page()->findChild<QSpinBox*>(QStringLiteral("cameraNumber"));
  auto* multicast = tab->Page()->findChild<QCheckBox*>(QStringLiteral("enableMultiCastRB"));
  ASSERT_NE(hue, nullptr);
  ASSERT_NE(number, nullptr);
  ASSERT_NE(multicast, nullptr);
  const unsigned int before = camera->GetHueValue();
  // The new hue always differs from the old one by 17, so there is a real change to save and log.
  // Subtracting only from 200 upwards keeps the unsigned value from wrapping: 0 becomes 17, 199
  // becomes 216 and 200 becomes 183.
  const unsigned int after = before >= 200 ? before - 17 : before + 17;
  hue->setValue(static_cast<int>(after));
  number->setValue(42);
  multicast->setChecked(true);
  // setChecked emits toggled but not clicked, so the signal an operator's click would send is
  // emitted by hand.
  emit multicast->clicked();
  // Each simulated camera shares its name with the device it is embedded in, which the save would
  // question as a duplicate name (the menus' cases ask it): the camera gets a name of its own.
  tab->NameEdit()->setText(QStringLiteral("Yard camera"));
  ASSERT_TRUE(apply.isEnabled());
  // The result is dropped on purpose: lines logged up to here are taken now, so that the search
  // further down concerns the save.
  guiagenttest::Road::TakeLogLines();
  ASSERT_TRUE(tab->SaveDeviceProperties());
  EXPECT_FALSE(apply.isEnabled());

  IZtPlugin* dmPlugin = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(dmPlugin, nullptr);
  const QString udn = camera->GetUdn();
  // The first pair spells out its type because the loop's element type is deduced from it; the
  // second can then be plain braces. The ticked box is expected in the registry as "1".
  for (const auto& [key, value] :
       {std::pair<const char*, const char*>{"CameraNumber", "42"}, {"enable", "1"}}) {
    QString stored;
    EXPECT_TRUE(AsDm(dmPlugin)->GetDeviceAttributeValue(udn, QLatin1String(key), &stored)) << key;
    EXPECT_EQ(stored, QLatin1String(value)) << key;
  }
  dmPlugin->Release(-1);

  // The camera's own configuration, read afresh.
  CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_CAMERACFG_AGENT), 0);
  ASSERT_EQ(agent.IsEmpty(), 0);
  CAMERA_CONFIGURATION::CAMERA_TYPE type{};
  RK_BOOL typeConfigurable = 0, controlConfigurable = 0, local = 0;
  ZENTORR::_TRI_STATE_CONFIG motion{}, audio{}, mce{};
  CAMERA_CONFIGURATION::CONTROL_MODE control{};
  CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT audioHardware{};
  int address = 0, filter = 0, brightnessMode = 0, contrastMode = 0, hueMode = 0, saturationMode = 0;
  RK_UINT32 brightness = 0, contrast = 0, hueRead = 0, saturation = 0;
  QString pair;
  IGuiCameraCfgAg* cameraAgent = AsCameraCfgAgent(&*agent);
  ASSERT_NE(cameraAgent, nullptr);
  ASSERT_TRUE(cameraAgent->GetConfiguration(camera, type, typeConfigurable, motion, audio, mce, control,
                                            controlConfigurable, address, filter, brightnessMode, brightness,
                                            contrastMode, contrast, hueMode, hueRead, saturationMode,
                                            saturation, local, pair, audioHardware, false));
  // The hue is compared with the value set on the slider, not with the camera object, so an object
  // updated without the device being reached would not pass. The type, brightness and saturation,
  // which the case did not edit, must agree between device and object.
  EXPECT_EQ(hueRead, after);
  EXPECT_EQ(static_cast<int>(type), camera->GetCameraType());
  EXPECT_EQ(brightness, camera->GetBrightnessValue());
  EXPECT_EQ(saturation, camera->GetSaturationValue());

  const QString logged = guiagenttest::Road::TakeLogLines().join(QLatin1Char('\n'));
  // The first arg call fills %1 to %3 and the next two fill %4 and %5, so an old hue of 100 gives
  // P4("100") P5("117"). P2 is still "Camera 3", the name from before the rename made in the same
  // save.
  EXPECT_TRUE(
      logged.contains(QStringLiteral("msgId(%1) P1(\"%2\") P2(\"Camera 3\") P3(\"%3\") P4(\"%4\") P5(\"%5\")")
                          .arg(QString::number(MSG_INFO_CAMERA_HUE_5),
                               QString::fromStdString(guiagenttest::Road::Installation()->AdminUser()), udn)
                          .arg(before)
                          .arg(after)))
      << logged.toStdString();
  tab->Page()->grab().save(QStringLiteral(ZT_PICKER_PNG_DIR "/admin-devices-camera-saved.png"));
  // Events still queued are delivered while the tab's plugin is held, before it is released.
  GuiTestHost::RunPostedEvents();
  plugin->Release(-1);
}

}  // namespace
