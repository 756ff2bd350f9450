// The script event and device selection dialogs over the simulated installation: its alarm array's
// inputs, its virtual events, its cameras and the devices of its tree of locations, as the console's
// device manager lists them in the session store.
#include "DevicePicker.h"
#include "GuiAgentRoad.h"
#include "GuiVirtualEvAg.h"
#include "PickerTestHost.h"
#include "ScriptEventPicker.h"
#include "SimInstallation.h"
#include "System/DMAbstractSlots.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kVirtualArray = "Virtual events";

CScriptEventPicker* AsEventPicker(IZtPlugin* plugin) { return static_cast<CScriptEventPicker*>(plugin); }
CDevicePicker* AsDevicePicker(IZtPlugin* plugin) { return static_cast<CDevicePicker*>(plugin); }

bool g_ready = false;
std::string g_error;

class SelectionRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    siminstall::Installation plan;
    if (!siminstall::ParseInstallation(siminstall::DefaultInstallationText(), &plan, &g_error)) return;
    siminstall::PlannedDevice virtualArray =
        guiagenttest::Planned(siminstall::PlannedDevice::Kind::VirtualAlarmArray, kVirtualArray);
    virtualArray.alarmInputs = 4;
    plan.devices.push_back(virtualArray);
    g_ready = guiagenttest::Road::Start(plan.devices, &g_error) && NameVirtualEvents();
    if (!g_ready) return;
    // The dialogs' forms in the road's working directory, and the picker device directory's
    // catalogue for the plug-ins the road has not made yet (the paired list views' stand-in).
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    for (const char* form : {"fScriptSelectEventDlg", "fDeviceSelectionDlg"}) {
      for (const char* variant : {"", "NTSC", "PAL"}) {
        QFile::copy(
            QStringLiteral(ZT_PICKER_DEVICE_DIR "/Packages/Views/LMX/%1.ui").arg(QLatin1String(form)),
            QStringLiteral("Packages/Views/LMX/%1%2.ui").arg(QLatin1String(form), QLatin1String(variant)));
      }
    }
    g_ready = CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_PICKER_CATALOGUE));
  }
  static void TearDownTestSuite() { guiagenttest::Road::Stop(); }
  // Two virtual events the operator named, at positions 0 and 2 of the virtual array, read into its
  // object by the virtual-event agent as the console's administration reads them.
  static bool NameVirtualEvents() {
    COnlineDeviceObj* array = guiagenttest::Road::Device(static_cast<size_t>(DeviceNamed(kVirtualArray)));
    if (dynamic_cast<COnlineVAADeviceObj*>(array) == nullptr) {
      g_error = "the virtual array is not listed as one";
      return false;
    }
    IZtPlugin* dm = CFactory::Instance()->GetPlugin("DMAbstract");
    IZtPlugin* agent = CFactory::Instance()->GetPlugin(STR_VIRTUALEVENT_AGENT);
    bool named = dm != nullptr && agent != nullptr;
    for (const auto& [key, value] :
         {std::pair<const char*, const char*>{"friendlyName_0", "Doors"}, {"friendlyName_2", "Gate"}}) {
      named = named && static_cast<IDMAbstract*>(dm)->SetDeviceAttributeValue(
                           array->GetUDN(), QLatin1String(key), QLatin1String(value));
    }
    named = named && AsVirtualEventAgent(agent) != nullptr &&
            AsVirtualEventAgent(agent)->GetVAAConfiguration(array);
    if (agent != nullptr) agent->Release(-1);
    if (dm != nullptr) dm->Release(-1);
    if (!named) g_error = "the virtual events could not be named";
    return named;
  }
  void SetUp() override { ASSERT_TRUE(g_ready) << g_error; }

  /// The index among the installation's devices of the one named `name`.
  static int DeviceNamed(const char* name) {
    const auto& devices = guiagenttest::Road::Installation()->Devices();
    for (size_t i = 0; i < devices.size(); ++i)
      if (devices[i].plan.name == name) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(SelectionRoadTest, TheEventDialogOffersTheAlarmArraysInputsAndReturnsThePreselectedOne) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("ScriptSelectEventDlg");
  ASSERT_NE(plugin, nullptr);
  CScriptEventPicker* picker = AsEventPicker(plugin);
  COnlineDeviceObj* array = guiagenttest::Road::Device(static_cast<size_t>(DeviceNamed("Alarm array")));
  ASSERT_NE(array, nullptr);
  QString name;
  QString uid = array->GetUDN();
  int index = 2;
  bool motion = false;
  QStringList paths;
  GuiTestHost::Soon([&] {
    if (picker->Dialog() == nullptr || !picker->Dialog()->isVisible()) return;
    paths = pickertest::Paths(picker->Tree());
    pickertest::Picture(picker->Dialog(), "event-road");
    picker->Dialog()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  });
  EXPECT_TRUE(picker->Initialize(nullptr, QStringLiteral("patrol"), &name, &uid, &index, &motion));
  // The array's inputs, loaded by the dialog through the alarm configuration agent, named after the
  // array; the cameras offer analytics but no motion detection, so they are in the analytics folder
  // only; the virtual events in theirs. Each device under the place the installation's registry
  // gives it.
  QStringList want{QStringLiteral("DIAGNOSTIC_ALARMS/DEVICE_OFFLINE"),
                   QStringLiteral("DIAGNOSTIC_ALARMS/DEVICE_ONLINE")};
  EXPECT_EQ(paths.mid(0, 2), want) << "the diagnostic folder comes first";
  for (int i = 1; i <= 8; ++i) want << QStringLiteral("ALARM_DEVICE/Main building/Alarm array-%1").arg(i);
  want << QStringLiteral("ANALYTIC_ALARMS/Main building/Lobby/Camera 1")
       << QStringLiteral("ANALYTIC_ALARMS/Main building/Car park/Camera 2")
       << QStringLiteral("ANALYTIC_ALARMS/Warehouse/Camera 3");
  want << QStringLiteral("ADMIN_VIRTUAL_EVENTS/Doors") << QStringLiteral("ADMIN_VIRTUAL_EVENTS/Gate");
  // The other folders come as their devices come in the list, which the registry's order decides.
  paths.sort();
  want.sort();
  EXPECT_EQ(paths, want) << paths.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(name, QStringLiteral("Alarm array-3"));
  EXPECT_EQ(uid, array->GetUDN());
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(motion);
  plugin->Release(-1);
}

// The virtual events come straight into their folder under their names, the position of the
// second counting the unnamed one before it; preselected by that position, it is the one returned.
TEST_F(SelectionRoadTest, TheEventDialogOffersTheVirtualEventsAndReturnsThePreselectedOne) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("ScriptSelectEventDlg");
  ASSERT_NE(plugin, nullptr);
  CScriptEventPicker* picker = AsEventPicker(plugin);
  COnlineDeviceObj* array = guiagenttest::Road::Device(static_cast<size_t>(DeviceNamed(kVirtualArray)));
  ASSERT_NE(array, nullptr);
  QString name;
  QString uid = array->GetUDN();
  int index = 2;
  bool motion = false;
  QStringList paths;
  GuiTestHost::Soon([&] {
    if (picker->Dialog() == nullptr || !picker->Dialog()->isVisible()) return;
    paths = pickertest::Paths(picker->Tree());
    pickertest::Picture(picker->Dialog(), "event-virtual-road");
    picker->Dialog()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  });
  EXPECT_TRUE(picker->Initialize(nullptr, QStringLiteral("patrol"), &name, &uid, &index, &motion));
  EXPECT_EQ(paths.filter(QStringLiteral("ADMIN_VIRTUAL_EVENTS/")),
            (QStringList{QStringLiteral("ADMIN_VIRTUAL_EVENTS/Doors"),
                         QStringLiteral("ADMIN_VIRTUAL_EVENTS/Gate")}));
  EXPECT_EQ(name, QStringLiteral("Gate"));
  EXPECT_EQ(uid, array->GetUDN());
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(motion);
  plugin->Release(-1);
}

TEST_F(SelectionRoadTest, TheDeviceDialogReturnsTheIdAndNameOfACameraOfTheTree) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("DeviceSelectionDlg");
  ASSERT_NE(plugin, nullptr);
  CDevicePicker* picker = AsDevicePicker(plugin);
  COnlineDeviceObj* camera = guiagenttest::Road::Device(static_cast<size_t>(DeviceNamed("Camera 2")));
  ASSERT_NE(camera, nullptr);
  // Placed by the operator: the device manager lists the location with the device.
  COnlineDeviceObj* placed = guiagenttest::Road::Device(static_cast<size_t>(DeviceNamed("Camera 1")));
  ASSERT_NE(placed, nullptr);
  {
    ZtOnlineListLocker lock(CDataStore::Instance()->GetOnlineListMutex());
    placed->AddAttribute(QStringLiteral("SYS_PERM_Location"), QStringLiteral("Site/Yard"));
  }
  QString uid = camera->GetUDN();
  QString name;
  QStringList paths;
  GuiTestHost::Soon([&] {
    if (picker->Dialog() == nullptr || !picker->Dialog()->isVisible()) return;
    paths = pickertest::Paths(picker->Tree());
    pickertest::Picture(picker->Dialog(), "device-road");
    picker->Dialog()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  });
  EXPECT_TRUE(picker->Initialize(nullptr, QStringLiteral("Camera to show"),
                                 QStringLiteral("urn:schemas-varno-com:device:Camera"), &uid, &name));
  // Only the cameras, the preselected one checked; the place the operator gave before the
  // registry's.
  paths.sort();
  EXPECT_EQ(paths, (QStringList{QStringLiteral("Main building/Car park/Camera 2*"),
                                QStringLiteral("Site/Yard/Camera 1"), QStringLiteral("Warehouse/Camera 3")}));
  EXPECT_EQ(uid, camera->GetUDN());
  EXPECT_EQ(name, QStringLiteral("Camera 2"));
  plugin->Release(-1);
}

// A simulated camera is an event source through its analytics service: listed in the analytics
// folder, and preselected as an analytics event (no motion flag) it is the one returned.
TEST_F(SelectionRoadTest, TheEventDialogListsASimulatedCameraByItsAnalyticsAndReturnsIt) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("ScriptSelectEventDlg");
  ASSERT_NE(plugin, nullptr);
  CScriptEventPicker* picker = AsEventPicker(plugin);
  COnlineDeviceObj* camera = guiagenttest::Road::Device(static_cast<size_t>(DeviceNamed("Camera 2")));
  ASSERT_NE(camera, nullptr);
  QString name;
  QString uid = camera->GetUDN();
  int index = -1;
  bool motion = false;
  QStringList paths;
  GuiTestHost::Soon([&] {
    if (picker->Dialog() == nullptr || !picker->Dialog()->isVisible()) return;
    paths = pickertest::Paths(picker->Tree());
    pickertest::Picture(picker->Dialog(), "event-road-camera");
    picker->Dialog()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  });
  EXPECT_TRUE(picker->Initialize(nullptr, QStringLiteral("patrol"), &name, &uid, &index, &motion));
  EXPECT_TRUE(paths.contains(QStringLiteral("ANALYTIC_ALARMS/Main building/Car park/Camera 2")))
      << paths.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(paths.filter(QStringLiteral("MOTION_ALARMS/")).isEmpty())
      << "no camera offers motion detection";
  EXPECT_EQ(name, QStringLiteral("Camera 2"));
  EXPECT_EQ(uid, camera->GetUDN());
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(motion);
  plugin->Release(-1);
}

}  // namespace
