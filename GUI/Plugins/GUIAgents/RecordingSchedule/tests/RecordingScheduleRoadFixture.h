// RecordingScheduleRoadFixture.h: the fixture the agent's road suites share, and the witness of
// the installation recorder's own schedule service. It sits beside
// RecordingScheduleRoad.h rather than in it, since the road's receiver plug-in builds that header
// without the test framework.
#ifndef ZT_GUIAGENTS_RECORDINGSCHEDULEROADFIXTURE_H
#define ZT_GUIAGENTS_RECORDINGSCHEDULEROADFIXTURE_H

#include "GuiAgentRoad.h"
#include "GuiRecordingScheduleAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "RecordingScheduleRoad.h"
#include "SimInstallation.h"
#include "System/Factory.h"
#include "System/IRecordingScheduleAgent.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleVideoOutput.h"
#include "System/ServiceAgent.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <cstddef>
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
    m_agent = dynamic_cast<CGuiRecordingScheduleAg*>(m_plugin);
    ASSERT_NE(m_agent, nullptr);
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

/// The installation recorder's own RecordingSchedule service (of `serviceType`), apart from the
/// GUI agent. Not `Ready()` when the installation has no such recorder or service.
class RecorderWitness {
 public:
  explicit RecorderWitness(const QString& serviceType) {
    const std::string udn = Road::RecorderUdn(kInstallationRecorder).toStdString();
    simtest::SimInstallation* installation = guiagenttest::Road::Installation();
    for (std::size_t i = 0; installation != nullptr && i < installation->Devices().size(); ++i) {
      if (installation->Devices()[i].udn == udn)
        m_service.ptr = guiagenttest::Road::Service(i, serviceType.toLatin1().constData());
    }
    void* part = nullptr;
    if (m_service.ptr != nullptr && m_service->QueryInterface(IRecordingScheduleAgent::Guid(), &part) >= 0)
      m_schedule = static_cast<IRecordingScheduleAgent*>(part);
  }
  bool Ready() const { return m_schedule != nullptr; }
  IRecordingScheduleAgent* operator->() { return m_schedule; }
  void Clear() { m_schedule->DeleteAllScheduleEntriesSync(60); }
  /// Adds a Monday entry of every camera of the recorder with these UTC daily times and dates (no
  /// end date when `endDate` is null); the recorder's number of it.
  unsigned Add(const char* group, const char* start, const char* end, const char* startDate,
               const char* endDate) {
    zttest::Held<ScheduleEntry> entry(new ScheduleEntry());
    entry->SetEntryGroup(group);
    entry->SetStartDate(startDate);
    if (endDate != nullptr) entry->SetEndDate(endDate);
    entry->SetDailyStartTime(start);
    entry->SetDailyEndTime(end);
    entry->AddDayOfWeek("Monday");
    zttest::Held<ScheduleVideoOutput> output(new ScheduleVideoOutput());
    output->SetOutputURI("*", "*");
    entry->AddScheduleVideoOutput(output.ptr);
    unsigned number = 0;
    m_schedule->AddScheduleEntrySync(entry.ptr, &number, 60);
    return number;
  }

 protected:
  IRecordingScheduleAgent* Schedule() const { return m_schedule; }

 private:
  zttest::Held<ServiceAgent> m_service;
  IRecordingScheduleAgent* m_schedule = nullptr;
};

}  // namespace rsroad

#endif
