// DVRScheduleRoadTest.cpp: the weekly schedule page on the GUI agents' road: a host of its own builds
// the recording page against the simulated installation's two recorders and their cameras, as the
// console's own device manager discovers them, and follows a recorder that goes offline and comes back.
#include "DVRScheduleTab.h"
#include "GuiAgentRoad.h"

#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"

#include "System/DataStore.h"
#include "System/ZtViewService.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using guiagenttest::Road;
using siminstall::PlannedDevice;

// The build tree's folder `name`, beside the installed catalogue's "Private".
std::string BuildPath(const std::string& name) {
  std::string path = ZT_GUI_AGENT_ROAD_CATALOGUE;
  return path.replace(path.rfind("/Private/"), std::string::npos, "/" + name);
}

// The host a console would be: the recording page in a tab widget, the store's notices handed on.
class Host : public IZtViewServiceBase {
 public:
  Host() {
    m_recording.InitScheduleTab(&m_tabs, &m_apply);
    CDataStore::Instance()->AddDeviceView(this);
  }
  ~Host() override { CDataStore::Instance()->RemoveDeviceView(this); }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  void DeviceOnline(COnlineDeviceObj* device) override { Tab().DeviceOnline(device); }
  void DeviceOffline(COnlineDeviceObj* device, bool deleted) override {
    Tab().DeviceOffline(device, deleted);
  }
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override {
    Tab().DeviceModified(device, state);
  }
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override { Tab().DeviceListUpdated(type); }
  CDVRScheduleTab& Tab() { return m_recording.ScheduleTab(); }
  QComboBox* Combo(const char* name) { return Tab().GetPage()->findChild<QComboBox*>(QLatin1String(name)); }

  QTabWidget m_tabs;
  QPushButton m_apply;
  CDVRRecordingTab m_recording;
};

QStringList Items(QComboBox* combo) {
  QStringList items;
  for (int i = 0; combo != nullptr && i < combo->count(); ++i) items.append(combo->itemText(i));
  return items;
}

class ScheduleRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto camera = [](const char* name) {
      PlannedDevice planned = guiagenttest::Planned(PlannedDevice::Kind::Camera, name);
      planned.codec = "h264";
      return planned;
    };
    s_ready = Road::Start(
        {guiagenttest::Planned(PlannedDevice::Kind::Recorder, "Recorder B"),
         guiagenttest::Planned(PlannedDevice::Kind::Recorder, "Recorder A"), camera("gate"), camera("Dock")},
        &s_error);
    if (!s_ready) return;
    // The page's form in the console's views folder.
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    QFile::remove(QStringLiteral("Packages/Views/LMX/fDVRScheduleDlg.ui"));
    s_ready = QFile::copy(
        QString::fromStdString(BuildPath("AdminViewDevice/Packages/Views/LMX/fDVRScheduleDlg.ui")),
        QStringLiteral("Packages/Views/LMX/fDVRScheduleDlg.ui"));
    if (!s_ready) s_error = "no form of the page in the administration tests' folder";
  }
  static void TearDownTestSuite() { Road::Stop(); }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << s_error;
  }
  static std::size_t IndexOf(const char* name) {
    auto& devices = Road::Installation()->Devices();
    for (std::size_t i = 0; i < devices.size(); ++i) {
      if (devices[i].plan.name == name) return i;
    }
    return devices.size();
  }
  static bool s_ready;
  static std::string s_error;
};

bool ScheduleRoadTest::s_ready = false;
std::string ScheduleRoadTest::s_error;

TEST_F(ScheduleRoadTest, TheInstallationsRecordersAndCamerasAreListedAndFollowed) {
  Host host;
  ASSERT_NE(host.Tab().GetPage(), nullptr);
  host.m_tabs.show();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return host.Tab().IsInitialised(); }, 20));
  const QStringList both{QStringLiteral("Recorder A"), QStringLiteral("Recorder B")};
  EXPECT_EQ(Items(host.Combo("dvrComboBox")), both);
  // The cameras of the shown recorder, the capital first.
  EXPECT_EQ(Items(host.Combo("cameraCombBox")),
            (QStringList{QStringLiteral("Dock"), QStringLiteral("gate")}));
  ASSERT_EQ(host.Tab().GetDVRRecords().size(), 2);
  EXPECT_EQ(host.Tab().GetDVRRecords().at(0)->m_CameraUIDList.size(), 2);
  // A recorder that goes offline leaves the list; online again, it is listed in its place. The
  // store reports both as the device manager does when it hears of them.
  const std::size_t a = IndexOf("Recorder A");
  ASSERT_LT(a, Road::Installation()->Devices().size());
  COnlineDeviceObj* recorder = Road::Device(a);
  ASSERT_NE(recorder, nullptr);
  CDataStore::Instance()->SetDeviceState(recorder, OFFLINE);
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [&] { return Items(host.Combo("dvrComboBox")) == QStringList{QStringLiteral("Recorder B")}; }, 10));
  EXPECT_EQ(host.Tab().GetDVRIndex(), 0);
  CDataStore::Instance()->SetDeviceState(recorder, ONLINE);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return Items(host.Combo("dvrComboBox")) == both; }, 10));
  EXPECT_EQ(host.Tab().GetDVRRecords().at(0)->m_CameraUIDList.size(), 2);
  EXPECT_EQ(host.Tab().GetCurrentDVR()->m_strDVRName, QStringLiteral("Recorder B"))
      << "the recorder shown stays shown when one is listed before it";
  EXPECT_EQ(host.Tab().GetDVRIndex(), 1);
}

}  // namespace
