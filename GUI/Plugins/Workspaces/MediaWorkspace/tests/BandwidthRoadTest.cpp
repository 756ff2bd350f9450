// BandwidthRoadTest.cpp: this console's bandwidth share, published by the workspace plug-in through
// the console's own device manager against the simulated installation's system manager, and read
// back at the system manager's registry apart from the device manager.
#include "ControlPtPlugin.h"
#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/MediaWorkspace.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The registry's own text of `name`, asked of the system manager through the control point;
// "<not found>" when the registry has none, "<no registry>" when it cannot be asked.
std::string RegistryText(const std::string& name) {
  const simtest::SimInstallation* installation = guiagenttest::Road::Installation();
  IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  if (installation == nullptr || cp == nullptr) return "<no registry>";
  std::string text = "<no registry>";
  DeviceAgent* sm = nullptr;
  ServiceAgent* service = nullptr;
  try {
    sm = AsControlPoint(cp)->GetDeviceAgent(installation->Sm().RootUdn().c_str(),
                                            installation->SmDescriptionUrl().c_str());
    service = sm != nullptr ? sm->GetServiceAgent("urn:schemas-varno-com:service:DeviceRegistry:1") : nullptr;
    void* view = nullptr;
    if (service != nullptr && service->QueryInterface(IDmDeviceRegistryServiceAgent::Guid(), &view) >= 0 &&
        view != nullptr) {
      const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
      service->SetUserID(user.constData());
      std::string value;
      int found = 0;
      static_cast<IDmDeviceRegistryServiceAgent*>(view)->SysCfgGetSync(name, &value, &found);
      text = found != 0 ? value : "<not found>";
    }
  } catch (const CRkException&) {
    text = "<no registry>";
  }
  if (service != nullptr) service->Release(-1);
  if (sm != nullptr) sm->Release(-1);
  cp->Release(-1);
  return text;
}

class BandwidthRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_ready = guiagenttest::Road::Start({}, &s_error); }
  static void TearDownTestSuite() { guiagenttest::Road::Stop(); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
  }
  static bool s_ready;
  static std::string s_error;
};

bool BandwidthRoadTest::s_ready = false;
std::string BandwidthRoadTest::s_error;

// The limit and the session count as the administration leaves them at the registry give the share;
// the shared list keeps the other consoles' entries and gets this console's entry replaced, or
// appended when it had none (a host that only begins with this console's address is another one).
TEST_F(BandwidthRoadTest, TheWorkspacePublishesTheConsolesShareInTheRegistrysSharedList) {
  // The road's console speaks from this address.
  ASSERT_EQ(CUtility::GetHostIpAddress(), "127.0.0.1");
  IZtPlugin* facade = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(facade, nullptr);
  auto* dm = static_cast<IDMAbstract*>(facade);
  GenericPluginParams params("MediaWorkspace", nullptr);
  auto* workspace = static_cast<CMediaWorkspace*>(CFactory::Instance()->CreatePlugin(&params));
  ASSERT_NE(workspace, nullptr);
  struct Case {
    const char* limit;
    const char* sessions;
    const char* before;
    const char* result;
    const char* after;
  };
  const Case cases[] = {
      {"T1", "4", "10.0.0.2:768/127.0.0.1:128", "384", "10.0.0.2:768/127.0.0.1:384"},
      {"3000", "2", "10.0.0.2:768", "768", "10.0.0.2:768/127.0.0.1:768"},
      {"T1", "1", "127.0.0.10:512", "T1", "127.0.0.10:512/127.0.0.1:1544"},
      {"lan", "3", "127.0.0.1:384/10.0.0.2:256", "LOCAL", "127.0.0.1:0/10.0.0.2:256"},
      {"1544", "0", "", "LOCAL", "127.0.0.1:0"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(dm->SetSYSCfg(QStringLiteral("bandwidthLimit"), QString::fromLatin1(c.limit)));
    ASSERT_TRUE(dm->SetSYSCfg(QStringLiteral("bandwidthSessions"), QString::fromLatin1(c.sessions)));
    ASSERT_TRUE(dm->SetSYSCfg(QStringLiteral("SYS_CFG_RC_BANDWIDTH"), QString::fromLatin1(c.before)));
    EXPECT_EQ(workspace->CalculateBandwidth().toStdString(), c.result) << c.limit << " / " << c.sessions;
    EXPECT_EQ(RegistryText("SYS_CFG_RC_BANDWIDTH"), c.after)
        << c.limit << " / " << c.sessions << " from \"" << c.before << "\"";
  }
  workspace->Release(-1);
  facade->Release(-1);
}

}  // namespace
