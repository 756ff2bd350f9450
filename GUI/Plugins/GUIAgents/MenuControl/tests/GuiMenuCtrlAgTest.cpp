// GuiMenuCtrlAgTest.cpp: the camera-menu agent opens, drives and closes the simulated camera's
// menu, sends nothing to a device without the service, takes its sink off the service agent before
// the last release and binds the service agent again once the device agent was renewed.
#include "GuiAgentRoad.h"
#include "GuiMenuCtrlAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/ServiceAgent.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using guiagenttest::Road;
using zttest::Held;

constexpr const char* kMenuType = "urn:schemas-varno-com:service:MenuControl:1";

// Whether the service agent has a sink (the reference it gives back is released).
bool HasSink(ServiceAgent* agent) {
  IZentorr* sink = agent->GetControlAsync();
  if (sink == nullptr) return false;
  sink->Release(-1);
  return true;
}

class GuiMenuCtrlAgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    siminstall::PlannedDevice camera =
        guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera, "Menu camera");
    camera.codec = "h264";
    s_ready = Road::Start(
        {camera, guiagenttest::Planned(siminstall::PlannedDevice::Kind::AlarmArray, "Alarm array")}, &error);
    s_error = error;
  }
  static void TearDownTestSuite() { Road::Stop(); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_plugin = CFactory::Instance()->GetPlugin(STR_MENUCTRL_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    m_agent = static_cast<CGuiMenuCtrlAg*>(m_plugin);
    ASSERT_NE(m_agent, nullptr);
    m_camera = Road::Device(0);
    ASSERT_NE(m_camera, nullptr);
    ASSERT_NE(Road::Device(1), nullptr);
  }
  void TearDown() override {
    if (m_plugin != nullptr) {
      m_agent->PrepFinalRelease();
      m_plugin->Release(-1);
    }
  }
  static std::string Menu() { return Road::Installation()->Control(0, "menu?"); }
  // The menu's log has grown by `moves` (the camera answers each action in turn).
  static bool Reached(const std::string& before, const std::string& moves) {
    return GuiTestHost::WaitFor(
        [&] {
          const std::string now = Menu();
          return now.size() >= moves.size() &&
                 now.compare(now.size() - moves.size(), moves.size(), moves) == 0 &&
                 now.size() > before.size();
        },
        30);
  }

  static bool s_ready;
  static std::string s_error;
  IZtPlugin* m_plugin = nullptr;
  CGuiMenuCtrlAg* m_agent = nullptr;
  COnlineDeviceObj* m_camera = nullptr;
};

bool GuiMenuCtrlAgTest::s_ready = false;
std::string GuiMenuCtrlAgTest::s_error;

TEST_F(GuiMenuCtrlAgTest, EveryCommandReachesTheCameraWithItsValue) {
  m_agent->SetDevice(m_camera);
  const std::string before = Menu();
  ASSERT_NE(before, "error");
  ASSERT_TRUE(m_agent->openMenu());
  ASSERT_TRUE(Reached(before, " EnterMenu")) << Menu();
  EXPECT_EQ(Menu().rfind("open", 0), 0U) << Menu();
  // Each move is awaited before the next: the replies may come in any order, the log keeps the
  // order the camera took them in.
  struct Move {
    void (CGuiMenuCtrlAg::*op)();
    const char* logged;
  };
  const Move moves[] = {{&CGuiMenuCtrlAg::up, " VScroll:0"},   {&CGuiMenuCtrlAg::down, " VScroll:1"},
                        {&CGuiMenuCtrlAg::left, " HScroll:0"}, {&CGuiMenuCtrlAg::right, " HScroll:1"},
                        {&CGuiMenuCtrlAg::select, " Select"},  {&CGuiMenuCtrlAg::escape, " Escape"}};
  for (const Move& move : moves) {
    const std::string was = Menu();
    (m_agent->*move.op)();
    EXPECT_TRUE(Reached(was, move.logged)) << move.logged << " in " << Menu();
  }
  const std::string was = Menu();
  ASSERT_TRUE(m_agent->closeMenu());
  ASSERT_TRUE(Reached(was, " ExitMenu")) << Menu();
  EXPECT_EQ(Menu().rfind("closed", 0), 0U) << Menu();
}

TEST_F(GuiMenuCtrlAgTest, ADeviceWithoutTheServiceSendsNothingAndOpensTrue) {
  m_agent->SetDevice(Road::Device(1));
  const std::string before = Menu();
  EXPECT_TRUE(m_agent->openMenu());
  EXPECT_TRUE(m_agent->closeMenu());
  m_agent->down();
  // The camera would have answered within this time had anything reached it.
  GuiTestHost::WaitFor([] { return false; }, 2);
  EXPECT_EQ(Menu(), before);
}

TEST_F(GuiMenuCtrlAgTest, TheSinkLeavesTheServiceAgentBeforeTheLastReleaseAndComesBackOnARenewedDeviceAgent) {
  m_agent->SetDevice(m_camera);
  const std::string before = Menu();
  ASSERT_TRUE(m_agent->openMenu());
  ASSERT_TRUE(Reached(before, " EnterMenu")) << Menu();
  // The device agent hands out the service agent it keeps: the one the menu agent holds.
  ASSERT_NE(m_agent->GetDeviceAgentPtr(), nullptr);
  Held<ServiceAgent> witness(m_agent->GetDeviceAgentPtr()->GetServiceAgent(kMenuType));
  ASSERT_NE(witness.ptr, nullptr);
  ASSERT_TRUE(HasSink(witness.ptr));
  m_agent->PrepFinalRelease();
  EXPECT_FALSE(HasSink(witness.ptr));

  // A renewed device agent: the held service agent is dropped and looked up again, the sink set
  // on the one found and not on the old one.
  m_agent->ClearAgent();
  const std::string was = Menu();
  m_agent->select();
  EXPECT_TRUE(Reached(was, " Select")) << Menu();
  ASSERT_NE(m_agent->GetDeviceAgentPtr(), nullptr);
  Held<ServiceAgent> renewed(m_agent->GetDeviceAgentPtr()->GetServiceAgent(kMenuType));
  ASSERT_NE(renewed.ptr, nullptr);
  EXPECT_TRUE(HasSink(renewed.ptr));
  if (renewed.ptr != witness.ptr) {
    EXPECT_FALSE(HasSink(witness.ptr));
  }
}

}  // namespace
