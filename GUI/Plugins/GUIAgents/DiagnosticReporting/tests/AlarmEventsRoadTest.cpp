// AlarmEventsRoadTest.cpp: a simulated camera's analytics alarm and a diagnostic of its base device,
// subscribed to by the alarm-control and diagnostic-reporting agents, reach the alarm dialog's
// entry through the engine's alarm subscription with the fields the dialog reads (profile, state,
// severity, message; the diagnostic's id), and the diagnostic-reporting agent clears the
// diagnostic on the device.
#include "GuiAgentRoad.h"
#include "GuiAlarmCtrlAg.h"
#include "GuiDiagnosticReportingAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "RecordingAlarmDialog.h"
#include "SimInstallation.h"
#include "System/AlarmSub.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"

#include <gtest/gtest.h>

#include <QList>

#include <string>

namespace {

using alarmdialogtest::Heard;
using alarmdialogtest::RecordingAlarmDialog;
using guiagenttest::Road;

const QString kAnalyticsType = QStringLiteral("urn:schemas-varno-com:service:VideoAnalytics:1");
const QString kDiagnosticType = QStringLiteral("urn:schemas-varno-com:service:DiagnosticReporting:1");

class AlarmEventsRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    siminstall::PlannedDevice camera =
        guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera, "Camera");
    camera.codec = "h264";
    s_ready = Road::Start({camera}, &error);
    s_error = error;
  }
  static void TearDownTestSuite() { Road::Stop(); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    CFactory::Instance()->ShareInstance("AlarmPlugin", &m_dialog);
    m_camera = Road::Device(0);
    ASSERT_NE(m_camera, nullptr);
    for (const simtest::Described& d : simtest::DevicesOf(Road::Installation()->Devices()[0]))
      if (d.type.find(":device:Varno:") != std::string::npos)
        m_base = CDataStore::Instance()->FindOnlineDevice(QString::fromStdString(d.udn));
    ASSERT_NE(m_base, nullptr) << "the camera's base device is not listed";
  }
  void TearDown() override { CFactory::Instance()->WithdrawInstance(&m_dialog); }

  static std::string Control(const std::string& line) { return Road::Installation()->Control(0, line); }
  /// Subscribes `device`'s `type` through the agent `name`; the subscription's id, empty when none.
  static QString Subscribe(const char* name, COnlineDeviceObj* device, const QString& type) {
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin(name);
    if (plugin == nullptr) return QString();
    if (IAlarmSubscriberAg* agent = AsAlarmSubscriber(plugin)) agent->Subscribe(device, type);
    plugin->Release(-1);
    const QList<CAlarmSub::Registration> made = CAlarmSub::Instance()->Registrations();
    return !made.isEmpty() && made.last().serviceType == type ? made.last().sid : QString();
  }

  static bool s_ready;
  static std::string s_error;
  RecordingAlarmDialog m_dialog;
  COnlineDeviceObj* m_camera = nullptr;
  COnlineDeviceObj* m_base = nullptr;
};

bool AlarmEventsRoadTest::s_ready = false;
std::string AlarmEventsRoadTest::s_error;

TEST_F(AlarmEventsRoadTest,
       AnAnalyticsAlarmAndADiagnosticReachTheDialogWithTheirFieldsAndTheClearReachesTheDevice) {
  const QString analytics = Subscribe(STR_ALARMCTRL_AGENT, m_camera, kAnalyticsType);
  ASSERT_FALSE(analytics.isEmpty()) << "no subscription to the camera's analytics";
  const QString diagnostics = Subscribe(STR_DIAGREPORTING_AGENT, m_base, kDiagnosticType);
  ASSERT_FALSE(diagnostics.isEmpty()) << "no subscription to the base device's diagnostics";
  // The first events tell nothing yet: no alarm is listed for them.
  GuiTestHost::WaitFor([] { return false; }, 2);
  EXPECT_TRUE(m_dialog.Of(analytics).isEmpty());
  EXPECT_TRUE(m_dialog.Of(diagnostics).isEmpty());

  ASSERT_EQ(Control("analytics Doors on"), "ok");
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !m_dialog.Of(analytics).isEmpty(); }, 30))
      << "the analytics alarm did not reach the dialog";
  Heard h = m_dialog.Of(analytics).first();
  EXPECT_EQ(h.profile, QStringLiteral("Doors"));
  EXPECT_EQ(h.state, 1);
  EXPECT_EQ(h.severity, MAJOR);
  EXPECT_EQ(h.message, QStringLiteral("Analytics alarm of Doors"));
  EXPECT_EQ(h.diagId, -1) << "an analytics alarm is no diagnostic";
  ASSERT_EQ(Control("analytics Doors off"), "ok");
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return m_dialog.Of(analytics).size() >= 2; }, 30))
      << "the alarm's end did not reach the dialog";
  EXPECT_EQ(m_dialog.Of(analytics).at(1).state, 0);

  ASSERT_EQ(Control("diag 10040 on"), "ok");
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !m_dialog.Of(diagnostics).isEmpty(); }, 30))
      << "the diagnostic did not reach the dialog";
  h = m_dialog.Of(diagnostics).first();
  EXPECT_EQ(h.diagId, 10040);
  EXPECT_EQ(h.state, 1);
  EXPECT_TRUE(h.profile.isEmpty());

  IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_DIAGREPORTING_AGENT);
  ASSERT_NE(plugin, nullptr);
  // The agent's own class, whose type information the road links under the type check.
  static_cast<CGuiDiagnosticReportingAg*>(plugin)->ClearDiagnosticState(m_base, h.diagId);
  plugin->Release(-1);
  EXPECT_EQ(Control("diag 10040?"), "cleared");
}

}  // namespace
