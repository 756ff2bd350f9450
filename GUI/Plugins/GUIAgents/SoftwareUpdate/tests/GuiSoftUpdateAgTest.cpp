// GuiSoftUpdateAgTest.cpp: the software update agent reads the package version from the software
// update service of a device's embedded base device, and reports a failed read to the operator only
// when asked to.
#include "GuiSoftUpdateAg.h"
#include "GuiAgentDeviceHost.h"
#include "GuiAgentMessages.h"
#include "GuiTesting/GuiTestHost.h"
#include "HostTestSupport.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/ModuleCatalog.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/SimHost.h"
#include "System/SimServiceManager.h"
#include "System/Utility.h"
#include "System/ZentorrDevice.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr const char* kRootUdn = "uuid:update-road";
constexpr const char* kBaseUdn = "uuid:update-road-base";

std::string Manifest(const char* version) {
  zttest::Held<ModuleCatalog> catalog(new ModuleCatalog());
  catalog->SetModelName("RoadModel");
  catalog->SetPackageVersion(version);
  std::string text;
  catalog->ToStr("moduleCatalog", text);
  return text;
}

class GuiSoftUpdateAgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // The root offers nothing itself: the service lives on the embedded base device only.
    const std::string base =
        hosttest::Device("urn:schemas-varno-com:device:Varno:1", kBaseUdn,
                         hosttest::Service("urn:schemas-varno-com:service:SoftwareUpdate:1",
                                           "urn:varno-com:serviceId:SoftwareUpdate-1"));
    ASSERT_TRUE(m_device.dir.Ok());
    m_device.dir.Write("Public/Manifest.xml", Manifest("4.2.17"));
    ASSERT_TRUE(m_device.Start("urn:schemas-varno-com:device:UpdateRoad:1", kRootUdn, "", base))
        << "the device did not start";

    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE)));
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_GUI_DEVICE_TYPES)));
    ASSERT_TRUE(m_device.StartConsole("uuid:update-road-console"))
        << "the control point did not start: " << m_device.consoleError;
    ZtGuiAgentBase::SetPingProgramForTesting("true");
    CUtility::SetRunningFlag();
    CDataStore::Instance()->GetPreferences()->SetUserID(QStringLiteral("17"));
    device =
        std::make_unique<COnlineDeviceObj>(QLatin1String(kRootUdn), QString(), ZtStringMap(), ZtStringMap());
    device->SetURLBase(QString::fromStdString(guiagenttest::DeviceHost::DescriptionUrl()));
    device->SetState(ONLINE);
    m_plugin = CFactory::Instance()->GetPlugin(STR_SOFTUPDATE_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    m_agent = AsSoftUpdateAg(m_plugin);
    TakeMessages();
  }
  void TearDown() override {
    if (m_plugin != nullptr) m_plugin->Release(-1);
    m_plugin = nullptr;
    m_device.Stop();
    ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
    CUtility::SetLoadingFlag();
    TakeMessages();
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }

  static QStringList TakeMessages() { return guiagenttest::TakeMessages(); }

  guiagenttest::DeviceHost m_device;
  std::unique_ptr<COnlineDeviceObj> device;
  IGuiSoftUpdateAg* m_agent = nullptr;

 private:
  IZtPlugin* m_plugin = nullptr;
};

TEST_F(GuiSoftUpdateAgTest, ReadsThePackageVersionFromTheBaseDevicesService) {
  QString version = QStringLiteral("unset");
  ASSERT_TRUE(m_agent->GetVersionNumStr(device.get(), version, true));
  EXPECT_EQ(version, QStringLiteral("4.2.17"));
  zttest::Held<ModuleCatalog> catalog(new ModuleCatalog());
  ASSERT_TRUE(m_agent->GetVersionNum(device.get(), catalog.ptr, false));
  EXPECT_EQ(catalog->GetModelName(), "RoadModel");
  EXPECT_EQ(catalog->GetPackageVersion(), "4.2.17");
  EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_F(GuiSoftUpdateAgTest, NoDeviceOrNoBaseDeviceGivesFalseWithoutAMessage) {
  QString version = QStringLiteral("unset");
  EXPECT_FALSE(m_agent->GetVersionNumStr(nullptr, version, true));
  zttest::Held<ModuleCatalog> catalog(new ModuleCatalog());
  EXPECT_FALSE(m_agent->GetVersionNum(nullptr, catalog.ptr, true));
  // An offline device is not asked for its base device.
  device->SetState(OFFLINE);
  EXPECT_FALSE(m_agent->GetVersionNumStr(device.get(), version, true));
  EXPECT_EQ(version, QStringLiteral("unset"));
  EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_F(GuiSoftUpdateAgTest, AFailedReadWarnsTheOperatorOnlyWhenAsked) {
  QString version = QStringLiteral("unset");
  ASSERT_TRUE(m_agent->GetVersionNumStr(device.get(), version, false));
  // The device goes away under the cached agents: "GetModules" fails.
  m_device.host->Stop();
  version = QStringLiteral("unset");
  EXPECT_FALSE(m_agent->GetVersionNumStr(device.get(), version, false));
  EXPECT_EQ(version, QStringLiteral("unset"));
  EXPECT_TRUE(TakeMessages().isEmpty());
  EXPECT_FALSE(m_agent->GetVersionNumStr(device.get(), version, true));
  EXPECT_EQ(version, QStringLiteral("unset"));
  const QStringList shown = TakeMessages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.front().contains(QStringLiteral("update-road"))) << shown.front().toStdString();
}

}  // namespace
