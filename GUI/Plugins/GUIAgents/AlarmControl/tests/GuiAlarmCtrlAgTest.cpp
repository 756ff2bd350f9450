// GuiAlarmCtrlAgTest.cpp: the alarm subscription agent subscribes to the simulated alarm array's
// input, hands the subscription to the engine's alarm subscription, whose receiver then hears the
// raised input until the subscription is cancelled; a service the device lacks subscribes nothing,
// and a cancellation's reply lets the device agent go.
#include "GuiAgentRoad.h"
#include "GuiAgentRoadTest.h"
#include "GuiAlarmCtrlAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/AlarmSub.h"
#include "System/Factory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using guiagenttest::Road;

const QString kAlarmControlType = QStringLiteral("urn:schemas-varno-com:service:AlarmControl:1");

class GuiAlarmCtrlAgTest : public guiagenttest::RoadSuiteTest {
 protected:
  static void SetUpTestSuite() {
    StartSuite({guiagenttest::Planned(siminstall::PlannedDevice::Kind::AlarmArray, "Alarm array")});
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_plugin = CFactory::Instance()->GetPlugin(STR_ALARMCTRL_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    // The test links the agent's type information: its class is found as any other.
    m_agent = static_cast<CGuiAlarmCtrlAg*>(m_plugin);
    ASSERT_NE(m_agent, nullptr);
    m_device = Road::Device(0);
    ASSERT_NE(m_device, nullptr);
  }
  void TearDown() override {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  static std::string Alarm(const char* line) { return Road::Installation()->Control(0, line); }

  IZtPlugin* m_plugin = nullptr;
  CGuiAlarmCtrlAg* m_agent = nullptr;
  COnlineDeviceObj* m_device = nullptr;
};

TEST_F(GuiAlarmCtrlAgTest, ASubscriptionGoesToTheAlarmSubscriptionWhichHearsTheInputUntilCancelled) {
  CAlarmSub* sub = CAlarmSub::Instance();
  const qsizetype before = sub->Registrations().size();
  m_agent->Subscribe(m_device, kAlarmControlType);
  const QList<CAlarmSub::Registration> registrations = sub->Registrations();
  ASSERT_EQ(registrations.size(), before + 1);
  const CAlarmSub::Registration& made = registrations.last();
  EXPECT_EQ(made.device, m_device);
  EXPECT_EQ(made.serviceType, kAlarmControlType);
  ASSERT_FALSE(made.sid.isEmpty());

  // The initial event may come first; the raised input's must come after it.
  GuiTestHost::WaitFor([&] { return sub->EventCount() > 0; }, 10);
  const int heard = sub->EventCount();
  ASSERT_EQ(Alarm("alarm 1 on"), "ok");
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return sub->EventCount() > heard; }, 30))
      << "the raised input reached the alarm subscription's receiver";

  m_agent->Unsubscribe(m_device, made.sid, kAlarmControlType);
  EXPECT_EQ(sub->Registrations().size(), before + 1) << "a cancellation is not told to it";
  const int afterCancel = sub->EventCount();
  ASSERT_EQ(Alarm("alarm 1 off"), "ok");
  // The device would have sent its event within this time had the subscription stayed.
  GuiTestHost::WaitFor([] { return false; }, 3);
  EXPECT_EQ(sub->EventCount(), afterCancel);
}

TEST_F(GuiAlarmCtrlAgTest, AServiceTheDeviceLacksSubscribesNothing) {
  CAlarmSub* sub = CAlarmSub::Instance();
  const qsizetype before = sub->Registrations().size();
  m_agent->Subscribe(m_device, QStringLiteral("urn:schemas-varno-com:service:LensControl:1"));
  EXPECT_EQ(sub->Registrations().size(), before);
  m_agent->Subscribe(nullptr, kAlarmControlType);
  EXPECT_EQ(sub->Registrations().size(), before);
}

TEST_F(GuiAlarmCtrlAgTest, ACancellationsReplyLetsTheDeviceAgentGo) {
  m_agent->SetDevice(m_device);
  m_agent->SetAgent();
  ASSERT_NE(m_agent->GetDeviceAgentPtr(), nullptr);
  m_agent->OnCancelSubscriptionAsync();
  EXPECT_EQ(m_agent->GetDeviceAgentPtr(), nullptr);
}

}  // namespace
