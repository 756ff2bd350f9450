// GuiUpnpCfgAgRoadTest.cpp: the console's own settings go to every device of the simulated
// installation as one system action.
#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "GuiUpnpCfgAg.h"
#include "SimInstallation.h"
#include "System/Factory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class GuiUpnpCfgAgRoadTest : public ::testing::Test {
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

bool GuiUpnpCfgAgRoadTest::s_ready = false;
std::string GuiUpnpCfgAgRoadTest::s_error;

TEST_F(GuiUpnpCfgAgRoadTest, TheConsolesSettingsReachEveryDeviceAsOneSystemAction) {
  auto& devices = guiagenttest::Road::Installation()->Devices();
  ASSERT_FALSE(devices.empty());
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_UPNPCFG_AGENT);
  ASSERT_NE(plugin, nullptr);
  // A renewal interval no device starts with.
  EXPECT_TRUE(static_cast<CGuiUpnpCfgAg*>(plugin)->SetConfig(90, 1234, QStringLiteral("10.9.8.7")));
  plugin->Release(-1);
  for (const auto& d : devices) {
    const std::string path = d.dir + "/Private/Config.xml";
    std::string text;
    const bool taken = GuiTestHost::WaitFor(
        [&] {
          text = FileText(path);
          return text.find(">1234</renewInterval>") != std::string::npos;
        },
        60);
    EXPECT_TRUE(taken) << d.udn << ": " << text;
    EXPECT_NE(text.find("<ntpAddress>10.9.8.7</ntpAddress>"), std::string::npos) << d.udn;
  }
}

}  // namespace
