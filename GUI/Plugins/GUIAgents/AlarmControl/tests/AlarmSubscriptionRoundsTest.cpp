// AlarmSubscriptionRoundsTest.cpp: the engine's alarm subscription asked again for a device whose
// subscription failed while its retry is still due waits for that one retry, and a service the
// device does not list is never tried again.
#include "GuiAgentRoad.h"
#include "GuiAgentRoadTest.h"
#include "GuiAlarmCtrlAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/AlarmSub.h"
#include "System/AlarmSubscriberAg.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <atomic>

namespace {

using guiagenttest::Road;

const QString kAlarmControlType = QStringLiteral("urn:schemas-varno-com:service:AlarmControl:1");

// The application's single-shot timers that are running: a retry is one of them.
int RunningTimers() {
  int running = 0;
  for (const QTimer* t : QCoreApplication::instance()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
    if (t->isActive()) ++running;
  return running;
}

// Stands under the agent's name in the factory: every subscription fails as one the device never
// answers does (logged by the agent, nothing handed to the alarm subscription).
class NeverAgent : public IZtPlugin, public IAlarmSubscriberAg {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  QString GetPluginName() override { return QLatin1String(STR_ALARMCTRL_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Subscribe(COnlineDeviceObj* /*device*/, QString /*type*/) override { ++subscriptions; }
  void Unsubscribe(COnlineDeviceObj* /*device*/, QString /*sid*/, QString /*type*/) override {}

  std::atomic<int> subscriptions{0};
};

class AlarmSubscriptionRoundsTest : public guiagenttest::RoadSuiteTest {
 protected:
  static void SetUpTestSuite() {
    StartSuite({guiagenttest::Planned(siminstall::PlannedDevice::Kind::AlarmArray, "Alarm array")});
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_array = Road::Device(0);
    ASSERT_NE(m_array, nullptr);
    CFactory::Instance()->ShareInstance(STR_ALARMCTRL_AGENT, &m_agent);
  }
  void TearDown() override {
    CFactory::Instance()->WithdrawInstance(&m_agent);
    GuiTestHost::RunPostedEvents();
  }
  static bool Subscribed(const QString& udn) {
    for (const CAlarmSub::Registration& r : CAlarmSub::Instance()->Registrations())
      if (r.udn == udn && r.serviceType == kAlarmControlType) return true;
    return false;
  }

  NeverAgent m_agent;
  COnlineDeviceObj* m_array = nullptr;
};

// The device comes up again (a change, the list reloaded) while its first retry is due: it is
// asked at once, and still only one retry waits, after the first failure's second, not two.
TEST_F(AlarmSubscriptionRoundsTest, ADeviceAskedAgainWhileItsRetryIsDueGetsNoSecondRetry) {
  const int before = RunningTimers();
  CAlarmSub::Instance()->SubscribeDevice(m_array);
  EXPECT_EQ(RunningTimers(), before + 1);
  CAlarmSub::Instance()->SubscribeDevice(m_array);
  EXPECT_EQ(m_agent.subscriptions.load(), 2);
  EXPECT_EQ(RunningTimers(), before + 1) << "a second retry for a device already waiting";
  // The one retry comes after a second, and fails again: the next waits two.
  EXPECT_TRUE(GuiTestHost::Spin([this] { return m_agent.subscriptions.load() >= 3; }, 5));
  GuiTestHost::Spin([] { return false; }, 1);
  EXPECT_EQ(m_agent.subscriptions.load(), 3);
  // The real agent back: the waiting retry subscribes, and nothing more is due.
  CFactory::Instance()->WithdrawInstance(&m_agent);
  EXPECT_TRUE(GuiTestHost::Spin([this] { return Subscribed(m_array->GetUdn()); }, 10));
  CAlarmSub::Instance()->CancelDevice(m_array);
}

// A device whose description lists no alarm control: the failure to subscribe to it is no failure
// to try again, as nothing would ever come of it.
TEST_F(AlarmSubscriptionRoundsTest, AServiceTheDeviceDoesNotListIsNeverTriedAgain) {
  const ZtStringMap listed = m_array->GetServices();
  ZtStringMap without;
  for (auto it = listed.constBegin(); it != listed.constEnd(); ++it)
    if (CUtility::TypeWithoutVersion(it.key()) != CUtility::TypeWithoutVersion(kAlarmControlType))
      without.insert(it.key(), it.value());
  ASSERT_LT(without.size(), listed.size()) << "the array lists its alarm control";
  m_array->SetServices(without);
  const int before = RunningTimers();
  CAlarmSub::Instance()->SubscribeDevice(m_array);
  EXPECT_EQ(m_agent.subscriptions.load(), 1);
  EXPECT_EQ(RunningTimers(), before);
  GuiTestHost::Spin([] { return false; }, 2);
  EXPECT_EQ(m_agent.subscriptions.load(), 1) << "tried again";
  m_array->SetServices(listed);
}

}  // namespace
