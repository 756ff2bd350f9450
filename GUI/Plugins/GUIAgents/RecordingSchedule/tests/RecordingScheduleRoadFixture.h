// RecordingScheduleRoadFixture.h: the fixture the agent's road suites share. It sits beside
// RecordingScheduleRoad.h rather than in it, since the road's receiver plug-in builds that header
// without the test framework.
#ifndef ZT_GUIAGENTS_RECORDINGSCHEDULEROADFIXTURE_H
#define ZT_GUIAGENTS_RECORDINGSCHEDULEROADFIXTURE_H

#include "GuiRecordingScheduleAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "RecordingScheduleRoad.h"
#include "System/Factory.h"

#include <gtest/gtest.h>

#include <string>

namespace rsroad {

/// The road started once per suite and the agent taken from the factory for each test, its
/// reference given back after it; a test without the GUI application is skipped. A suite's own
/// SetUp calls this one first and goes on only when `AgentTaken()`; its own TearDown calls this
/// one last.
class RoadAgentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_ready = Road::Start(&s_error); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_plugin = CFactory::Instance()->GetPlugin(STR_RECORDINGSCHEDULE_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    m_agent = AsRecordingScheduleAg(m_plugin);
  }
  void TearDown() override {
    if (m_plugin != nullptr) m_plugin->Release(-1);
    m_plugin = nullptr;
  }
  bool AgentTaken() const { return m_agent != nullptr && !IsSkipped() && !HasFatalFailure(); }

  static inline bool s_ready = false;
  static inline std::string s_error;
  IZtPlugin* m_plugin = nullptr;
  CGuiRecordingScheduleAg* m_agent = nullptr;
};

}  // namespace rsroad

#endif
