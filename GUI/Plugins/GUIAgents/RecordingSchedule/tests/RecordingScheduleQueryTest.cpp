// RecordingScheduleQueryTest.cpp: schedule queries page through a recorder's schedule and hand each
// page's items to the receiver, end on the recorder's paging state or a bound, and report a failure
// once; active recordings and the channel count; nothing is sent to a recorder that can't be had.
#include "GuiAgentRoad.h"
#include "GuiRecordingScheduleAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "RecordingScheduleRoad.h"
#include "RecordingScheduleRoadFixture.h"
#include "SimInstallation.h"
#include "Source/GuiRecordingSchedulePaging.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/IRecordingScheduleAgent.h"
#include "System/RecordSchedule.h"
#include "System/RecordingInfo.h"
#include "System/RkException.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleQuery.h"
#include "System/ScheduleVideoOutput.h"
#include "System/ServiceAgent.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace {

using rsroad::Road;

// A recording-schedule agent that answers QuerySchedule from a script of (next entry, query id)
// pages, the last one again when the script runs out, and keeps what each request carried.
class ScriptedSchedule : public IRecordingScheduleAgent {
 public:
  explicit ScriptedSchedule(std::vector<std::pair<unsigned, std::string>> pages, bool advance = false)
      : m_pages(std::move(pages)), m_advance(advance) {}
  void QueryScheduleSync(ScheduleQuery* query, RecordSchedule* schedule, int /*timeout*/) override {
    m_requests.emplace_back(query->GetNextEntry(), query->GetQueryId());
    const std::size_t at = std::min(m_requests.size(), m_pages.size()) - 1;
    unsigned next = m_pages[at].first;
    if (m_advance) next = static_cast<unsigned>(m_requests.size());
    schedule->SetNextEntry(next);
    schedule->SetQueryId(m_pages[at].second.c_str(), 0);
  }
  std::vector<std::pair<unsigned, std::string>> m_requests;

  void SetControlAsync(IZentorr* /*sink*/) override {}
  void Start() override {}
  void Stop() override {}
  ZentorrFactory* GetFactory() override { return nullptr; }
  void AddScheduleEntryAsync(ScheduleEntry* /*entry*/, int /*timeout*/) override {}
  void AddScheduleEntrySync(ScheduleEntry* /*entry*/, unsigned* /*number*/, int /*timeout*/) override {}
  void ModifyScheduleEntryAsync(ScheduleEntry* /*entry*/, int /*timeout*/) override {}
  void ModifyScheduleEntrySync(ScheduleEntry* /*entry*/, unsigned* /*number*/, int /*timeout*/) override {}
  void DeleteScheduleEntryAsync(unsigned /*number*/, int /*timeout*/) override {}
  void DeleteScheduleEntrySync(unsigned /*number*/, int /*timeout*/) override {}
  void DeleteScheduleEntryGroupAsync(std::string /*group*/, int /*timeout*/) override {}
  void DeleteScheduleEntryGroupSync(std::string /*group*/, int /*timeout*/) override {}
  void DeleteAllScheduleEntriesAsync(int /*timeout*/) override {}
  void DeleteAllScheduleEntriesSync(int /*timeout*/) override {}
  void QueryScheduleAsync(ScheduleQuery* /*query*/, int /*timeout*/) override {}
  void GetChannelsUsedAsync(int /*timeout*/) override {}
  void GetChannelsUsedSync(int* /*used*/, int* /*count*/, int /*timeout*/) override {}
  void GetActiveRecordingsAsync(StringList& /*uris*/, int /*timeout*/) override {}
  void GetActiveRecordingsSync(StringList& /*uris*/, RecordingInfoList& /*list*/, int /*timeout*/) override {}

 private:
  std::vector<std::pair<unsigned, std::string>> m_pages;
  bool m_advance;
};

struct Walked {
  bool result;
  std::size_t pagesSeen;
};

Walked Walk(ScriptedSchedule& recorder) {
  zttest::Held<ScheduleQuery> query(new ScheduleQuery());
  std::size_t seen = 0;
  const bool result = recordingschedule::WalkSchedule(
      &recorder, query.ptr, 60, QStringLiteral("uuid:scripted"), [&seen](RecordSchedule* /*page*/) {
        ++seen;
        return true;
      });
  return {result, seen};
}

TEST(RecordingSchedulePagingTest, EndsOnTheRecordersPagingStateAndCarriesItForward) {
  ScriptedSchedule paged({{3, "q1"}, {6, "q1"}, {0, "q1"}});
  const Walked walked = Walk(paged);
  EXPECT_TRUE(walked.result);
  EXPECT_EQ(walked.pagesSeen, 3U) << "every page is delivered, the last one too";
  ASSERT_EQ(paged.m_requests.size(), 3U);
  EXPECT_EQ(paged.m_requests[0], std::make_pair(0U, std::string()));
  EXPECT_EQ(paged.m_requests[1], std::make_pair(3U, std::string("q1")));
  EXPECT_EQ(paged.m_requests[2], std::make_pair(6U, std::string("q1")));

  // An empty query id ends the walk whatever the next entry says.
  ScriptedSchedule noId({{5, ""}});
  const Walked once = Walk(noId);
  EXPECT_TRUE(once.result);
  EXPECT_EQ(once.pagesSeen, 1U);
  EXPECT_EQ(noId.m_requests.size(), 1U);
}

TEST(RecordingSchedulePagingTest, StopsARecorderThatDoesNotAdvanceOrNeverEnds) {
  // The same next entry and query id again: stopped at the second page, as failed.
  ScriptedSchedule stuck({{3, "q"}, {3, "q"}});
  const Walked repeated = Walk(stuck);
  EXPECT_FALSE(repeated.result);
  EXPECT_EQ(stuck.m_requests.size(), 2U);
  EXPECT_EQ(repeated.pagesSeen, 2U);
  // A new query id is progress.
  ScriptedSchedule renewed({{3, "a"}, {3, "b"}, {0, "b"}});
  EXPECT_TRUE(Walk(renewed).result);
  EXPECT_EQ(renewed.m_requests.size(), 3U);

  // A recorder that always has one page more is asked exactly the bound's number of times.
  ScriptedSchedule endless({{1, "q"}}, true);
  const Walked bounded = Walk(endless);
  EXPECT_FALSE(bounded.result);
  EXPECT_EQ(endless.m_requests.size(), static_cast<std::size_t>(recordingschedule::kMaxPages));
}

// The installation recorder's own RecordingSchedule service, apart from the GUI agent.
class Witness : public rsroad::RecorderWitness {
 public:
  using RecorderWitness::Add;
  using RecorderWitness::RecorderWitness;
  // Adds a continuous entry of every camera of the recorder at 13:00 to 22:00 UTC.
  unsigned Add(const char* group) {
    return Add(group, "13:00:00", "22:00:59", "2010-03-01T00:00:00", nullptr);
  }
};

class RecordingScheduleQueryTest : public rsroad::RoadAgentTest {
 protected:
  void SetUp() override {
    RoadAgentTest::SetUp();
    if (!AgentTaken()) return;
    m_bias = CDataStore::Instance()->GetBias();
    Road::TakeItems();
    Road::TakeBoxes();
    Road::TakeActions();
  }
  void TearDown() override {
    CDataStore::Instance()->SetBias(m_bias);
    Road::SetPageSize(0);
    Road::FailAction(std::string());
    RoadAgentTest::TearDown();
  }
  // The road's in-process recorders, when the fixture has them.
  static bool HasTestRecorders() { return !Road::RecorderUdn(rsroad::kUpdateRecorder).isEmpty(); }
  static std::string Entry(const char* group) {
    zttest::Held<ScheduleEntry> entry(new ScheduleEntry());
    entry->SetEntryGroup(group);
    entry->SetDailyStartTime("13:00:00");
    entry->SetDailyEndTime("22:00:59");
    entry->SetStartDate("2010-03-01T00:00:00");
    zttest::Held<ScheduleVideoOutput> output(new ScheduleVideoOutput());
    output->SetOutputURI("*", "*");
    entry->AddScheduleVideoOutput(output.ptr);
    std::string xml;
    xml << *entry.ptr;
    return xml;
  }

  int m_bias = 0;
};

TEST_F(RecordingScheduleQueryTest, HandsTheWholeScheduleToTheReceiverInLocalTime) {
  Witness recorder(m_agent->GetRecordingScheduleService());
  ASSERT_TRUE(recorder.Ready());
  recorder.Clear();
  recorder.Add("Week");
  recorder.Add("Weekend");
  CDataStore::Instance()->SetBias(300);

  const QString udn = Road::RecorderUdn(rsroad::kInstallationRecorder);
  EXPECT_TRUE(m_agent->QueryEntireSchedule(QString(), udn, QStringLiteral("AdminPlugin")));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor is taken back";
  EXPECT_EQ(m_agent->GetPluginReceiver(), QLatin1String("AdminPlugin"));
  std::vector<rsroad::ReceivedItem> items = Road::TakeItems();
  ASSERT_EQ(items.size(), 2U);
  EXPECT_EQ(items[0].item->GetName(), QLatin1String("Week"));
  EXPECT_EQ(items[1].item->GetName(), QLatin1String("Weekend"));
  EXPECT_FALSE(items[0].motionOnly);
  EXPECT_EQ(items[0].item->GetDateTimeEntry(0)->GetStartTime(), QLatin1String("08:00:00"));
  EXPECT_EQ(items[0].item->GetDateTimeEntry(0)->GetNVREntry(0)->GetUID(), udn);

  // The cameras' query hands its items over with the motion flag.
  EXPECT_TRUE(m_agent->QueryCamerasSchedule(QString(), udn, {Road::CameraUdn(0)},
                                            QStringLiteral("AdminPlugin"), true));
  items = Road::TakeItems();
  ASSERT_FALSE(items.empty());
  EXPECT_TRUE(items[0].motionOnly);
  EXPECT_TRUE(Road::TakeBoxes().isEmpty());
  recorder.Clear();
}

TEST_F(RecordingScheduleQueryTest, SendsNothingAndShowsNothingForARecorderThatCannotBeHad) {
  const QString nowhere = QStringLiteral("uuid:no-such-recorder");
  EXPECT_FALSE(m_agent->QueryEntireSchedule(QString(), nowhere, QStringLiteral("AdminPlugin")));
  EXPECT_FALSE(m_agent->QueryCamerasSchedule(QString(), nowhere, {}, QStringLiteral("AdminPlugin"), false));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(m_agent->GetTotalChannels(QString(), nowhere), 0U);
  RECORDING_INFO_LIST recordings;
  EXPECT_FALSE(m_agent->GetActiveRecordings(nowhere, {QStringLiteral("rtsp://camera/1")}, recordings));
  EXPECT_TRUE(Road::TakeBoxes().isEmpty());
  EXPECT_TRUE(Road::TakeActions().isEmpty());
  EXPECT_TRUE(Road::TakeItems().empty());
}

TEST_F(RecordingScheduleQueryTest, AnswersActiveRecordingsOfTheRecorder) {
  const QString udn = Road::RecorderUdn(rsroad::kInstallationRecorder);
  RECORDING_INFO_LIST recordings;
  EXPECT_TRUE(m_agent->GetActiveRecordings(udn, {QStringLiteral("rtsp://camera/1")}, recordings));
  EXPECT_TRUE(Road::TakeBoxes().isEmpty());
}

TEST_F(RecordingScheduleQueryTest, ReadsAPagedScheduleAndCountsChannels) {
  if (!HasTestRecorders()) GTEST_SKIP() << "the road has no in-process recorders yet";
  const auto recorder = rsroad::kUpdateRecorder;
  ASSERT_TRUE(Road::ClearStoredEntries(recorder));
  for (const char* group : {"A", "B", "C", "D", "E"})
    ASSERT_TRUE(Road::AddStoredEntry(recorder, Entry(group), nullptr));
  Road::SetPageSize(2);
  Road::TakeActions();
  EXPECT_TRUE(
      m_agent->QueryEntireSchedule(QString(), Road::RecorderUdn(recorder), QStringLiteral("AdminPlugin")));
  EXPECT_EQ(Road::TakeItems().size(), 5U);
  EXPECT_EQ(Road::TakeActions().filter(QStringLiteral("QuerySchedule")).size(), 3) << "three pages";

  Road::SetChannels(recorder, 3, 16);
  EXPECT_EQ(m_agent->GetTotalChannels(QString(), Road::RecorderUdn(recorder)), 16U);
  Road::ClearStoredEntries(recorder);
}

TEST_F(RecordingScheduleQueryTest, AFailureOnALaterPageKeepsTheItemsAndShowsOneBox) {
  if (!HasTestRecorders()) GTEST_SKIP() << "the road has no in-process recorders yet";
  const auto recorder = rsroad::kFailingRecorder;
  ASSERT_TRUE(Road::ClearStoredEntries(recorder));
  for (const char* group : {"A", "B", "C", "D", "E"})
    ASSERT_TRUE(Road::AddStoredEntry(recorder, Entry(group), nullptr));
  Road::SetPageSize(2);
  Road::FailAction("QuerySchedule", 2);
  EXPECT_FALSE(
      m_agent->QueryEntireSchedule(QString(), Road::RecorderUdn(recorder), QStringLiteral("AdminPlugin")));
  EXPECT_EQ(Road::TakeItems().size(), 4U) << "the first two pages stay delivered";
  const QStringList boxes = Road::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  Road::FailAction(std::string());
  Road::ClearStoredEntries(recorder);
}

}  // namespace
