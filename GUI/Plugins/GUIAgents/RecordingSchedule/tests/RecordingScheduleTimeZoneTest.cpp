// RecordingScheduleTimeZoneTest.cpp: a change of the console's time zone moves the daily times the
// recorders keep, and with a time that crosses midnight its days too; entries without readable daily
// times stay as they are, and the session's bias is left as it was.
#include "GuiAgentRoad.h"
#include "GuiRecordingScheduleAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "RecordingScheduleRoad.h"
#include "RecordingScheduleRoadFixture.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/IRecordingScheduleAgent.h"
#include "System/OnlineDeviceObj.h"
#include "System/RecordSchedule.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleQuery.h"
#include "System/ScheduleVideoOutput.h"
#include "System/ServiceAgent.h"
#include "System/StringList.h"
#include "System/Utility.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <QMutexLocker>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using rsroad::Road;

// What a recorder keeps of one entry.
struct Kept {
  std::string start;
  std::string end;
  std::string startDate;
  std::string endDate;
  QStringList days;
};

QStringList Items(StringList* list) {
  QStringList items;
  for (int i = 0; list != nullptr && i < list->GetLength(); ++i)
    items << QString::fromUtf8(list->GetItem(static_cast<unsigned>(i)).c_str());
  return items;
}

// The installation recorder's own RecordingSchedule service, apart from the GUI agent.
class Witness : public rsroad::RecorderWitness {
 public:
  using RecorderWitness::RecorderWitness;
  std::map<std::string, Kept> Entries() {
    std::map<std::string, Kept> kept;
    zttest::Held<ScheduleQuery> query(new ScheduleQuery());
    zttest::Held<RecordSchedule> page(new RecordSchedule());
    Schedule()->QueryScheduleSync(query.ptr, page.ptr, 60);
    for (int i = 0; i < page->GetNumberOfEntries(); ++i) {
      zttest::Held<ScheduleEntry> entry(page->GetEntry(i));
      kept[entry->GetEntryGroup()] = {entry->GetDailyStartTime(), entry->GetDailyEndTime(),
                                      entry->GetStartDate(), entry->GetEndDate(),
                                      Items(entry->GetDaysOfWeek())};
    }
    return kept;
  }
};

class RecordingScheduleTimeZoneTest : public rsroad::RoadAgentTest {
 protected:
  // Writing entries fetches the installation's DST periods, which the utility keeps until the
  // console's last step of shut-down gives them back.
  static void TearDownTestSuite() { CUtility::CleanUpStrings(); }
  void SetUp() override {
    RoadAgentTest::SetUp();
    if (!AgentTaken()) return;
    CDataStore::Instance()->SetBias(120);
    m_witness = std::make_unique<Witness>(m_agent->GetRecordingScheduleService());
    ASSERT_TRUE(m_witness->Ready());
    m_witness->Clear();
    Road::TakeBoxes();
  }
  void TearDown() override {
    if (m_witness != nullptr && m_witness->Ready()) m_witness->Clear();
    m_witness.reset();
    CDataStore::Instance()->SetBias(0);
    RoadAgentTest::TearDown();
  }
  // Whether this build writes date-time entries into recorder entries.
  bool WritesEntries() {
    CScheduleEntry local;
    local.SetStartDate(QStringLiteral("2010-03-01"));
    local.SetStartTime(QStringLiteral("08:00:00"));
    local.SetStopTime(QStringLiteral("17:00:00"));
    zttest::Held<ScheduleEntry> entry(new ScheduleEntry());
    return m_agent->SaveDateTimeInfo(entry.ptr, &local) && !entry->GetDailyStartTime().empty();
  }

  std::unique_ptr<Witness> m_witness;
};

TEST_F(RecordingScheduleTimeZoneTest, MovesEveryDailyTimeByTheChangeOfBias) {
  if (!WritesEntries()) GTEST_SKIP() << "this build does not write date-time entries yet";
  m_witness->Add("Day", "13:00:00", "22:00:59", "2010-03-01T00:00:00", "2010-03-31T23:59:59");
  m_witness->Add("Whole day", "05:00:00", "04:59:59", "2010-03-01", "");
  // A second recorder whose schedule comes in pages of two.
  ASSERT_TRUE(Road::ClearStoredEntries(rsroad::kUpdateRecorder));
  for (const char* group : {"P1", "P2", "P3"}) {
    zttest::Held<ScheduleEntry> entry(new ScheduleEntry());
    entry->SetEntryGroup(group);
    entry->SetStartDate("2010-03-01T00:00:00");
    entry->SetDailyStartTime("13:00:00");
    entry->SetDailyEndTime("22:00:59");
    std::string xml;
    xml << *entry.ptr;
    ASSERT_TRUE(Road::AddStoredEntry(rsroad::kUpdateRecorder, xml, nullptr));
  }
  Road::SetPageSize(2);
  Road::TakeActions();

  // One hour east: UTC = local + 4 h instead of + 5 h.
  EXPECT_TRUE(m_agent->ConvertSchedules(300, 240));
  Road::SetPageSize(0);
  const QStringList actions = Road::TakeActions();
  EXPECT_EQ(actions.filter(QStringLiteral("1 QuerySchedule")).size(), 2)
      << actions.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(actions.filter(QStringLiteral("1 ModifyScheduleEntry")).size(), 3);
  std::vector<std::string> paged;
  ASSERT_TRUE(Road::StoredEntries(rsroad::kUpdateRecorder, &paged));
  ASSERT_EQ(paged.size(), 3U);
  for (const std::string& xml : paged) {
    EXPECT_NE(xml.find(">12:00:00<"), std::string::npos) << xml;
    EXPECT_NE(xml.find(">21:00:59<"), std::string::npos) << xml;
  }
  Road::ClearStoredEntries(rsroad::kUpdateRecorder);
  EXPECT_EQ(CDataStore::Instance()->GetBias(), 120) << "the session's bias stays";
  std::map<std::string, Kept> kept = m_witness->Entries();
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_EQ(kept["Day"].start, "12:00:00");
  EXPECT_EQ(kept["Day"].end, "21:00:59");
  EXPECT_EQ(kept["Day"].startDate, "2010-03-01T00:00:00");
  EXPECT_EQ(kept["Day"].endDate, "2010-03-31T23:59:59");
  EXPECT_EQ(kept["Day"].days, QStringList{QStringLiteral("Monday")});
  EXPECT_EQ(kept["Whole day"].start, "04:00:00");
  EXPECT_EQ(kept["Whole day"].end, "03:59:59");
}

TEST_F(RecordingScheduleTimeZoneTest, MovesTheDaysOfATimeThatCrossesMidnight) {
  if (!WritesEntries()) GTEST_SKIP() << "this build does not write date-time entries yet";
  m_witness->Add("Night", "23:30:00", "01:00:59", "2010-03-01T00:00:00", "");
  // One hour west: 18:30 local on Monday is now 00:30 UTC on Tuesday.
  EXPECT_TRUE(m_agent->ConvertSchedules(300, 360));
  std::map<std::string, Kept> kept = m_witness->Entries();
  ASSERT_EQ(kept.count("Night"), 1U);
  EXPECT_EQ(kept["Night"].start, "00:30:00");
  EXPECT_EQ(kept["Night"].end, "02:00:59");
  EXPECT_EQ(kept["Night"].days, QStringList{QStringLiteral("Tuesday")});
  EXPECT_EQ(kept["Night"].startDate, "2010-03-02T00:00:00");
  EXPECT_TRUE(kept["Night"].endDate.empty());
}

TEST_F(RecordingScheduleTimeZoneTest, LeavesEntriesWithoutReadableDailyTimesAsTheyAre) {
  m_witness->Add("No times", "", "", "2010-03-01", "2010-03-31");
  m_witness->Add("Broken", "25:99", "22:00:59", "2010-03-01T00:00:00", "");
  EXPECT_TRUE(m_agent->ConvertSchedules(300, 240));
  std::map<std::string, Kept> kept = m_witness->Entries();
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_TRUE(kept["No times"].start.empty());
  EXPECT_EQ(kept["No times"].startDate, "2010-03-01");
  EXPECT_EQ(kept["No times"].endDate, "2010-03-31");
  EXPECT_EQ(kept["Broken"].start, "25:99") << "an unreadable time is not emptied";
  EXPECT_EQ(kept["Broken"].end, "22:00:59");
  EXPECT_EQ(kept["Broken"].days, QStringList{QStringLiteral("Monday")});
  EXPECT_EQ(CDataStore::Instance()->GetBias(), 120);
}

TEST_F(RecordingScheduleTimeZoneTest, IsFalseAndSendsNothingWithoutAnOnlineRecorder) {
  m_witness->Add("Day", "13:00:00", "22:00:59", "2010-03-01T00:00:00", "");
  // Every recorder of the session's list offline for the call. The list stays locked until they
  // are back: the device manager may report one online again at any moment (a registry event
  // arriving late on a busy machine), and the agent reads the list under the same lock, which is
  // the thread's own to take again.
  std::vector<COnlineDeviceObj*> taken;
  bool converted = true;
  {
    QMutexLocker lock(CDataStore::Instance()->GetDeviceListMutex());
    for (rsroad::Recorder r :
         {rsroad::kInstallationRecorder, rsroad::kUpdateRecorder, rsroad::kFailingRecorder}) {
      COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(Road::RecorderUdn(r));
      if (device == nullptr || device->GetState() != ONLINE) continue;
      device->SetState(OFFLINE);
      taken.push_back(device);
    }
    if (!taken.empty()) converted = m_agent->ConvertSchedules(300, 240);
    for (COnlineDeviceObj* device : taken) device->SetState(ONLINE);
  }
  ASSERT_FALSE(taken.empty());
  EXPECT_FALSE(converted);
  EXPECT_TRUE(m_agent->NVRList().isEmpty());
  EXPECT_EQ(m_witness->Entries()["Day"].start, "13:00:00");
}

TEST_F(RecordingScheduleTimeZoneTest, IsFalseWhenARecorderFails) {
  if (Road::RecorderUdn(rsroad::kFailingRecorder).isEmpty())
    GTEST_SKIP() << "the road has no failing recorder yet";
  m_witness->Add("No times", "", "", "2010-03-01", "");
  Road::FailAction("QuerySchedule");
  EXPECT_FALSE(m_agent->ConvertSchedules(300, 240));
  Road::FailAction(std::string());
  EXPECT_TRUE(Road::TakeBoxes().isEmpty()) << "the conversion shows no message";
}

}  // namespace
