// IntervalQueryRoadTest.cpp: the interval query against the simulated installation's two recorders: a
// two-stage search, the cut-off after 10000 results with the closing query, a stop during a request and
// the restart of a search that waited for the old query's end, and a model destroyed mid-request.
#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "SimLayouts.h"
#include "System/Factory.h"
#include "System/IntervalQuery.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/SearchData.h"
#include "System/Utility.h"
#include "System/ZtFormatDateTime.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using guiagenttest::Road;
using siminstall::PlannedDevice;

enum : std::size_t { kGate = 0, kYard = 1, kRack1 = 2, kRack2 = 3 };

siminstall::PlannedRecording Recording(const std::string& camera, long agoFrom, long agoTo,
                                       const char* type = "TimedRecord", int priority = 2) {
  siminstall::PlannedRecording r;
  r.camera = camera;
  r.start = "-" + std::to_string(agoFrom);
  r.end = "-" + std::to_string(agoTo);
  r.type = type;
  r.priority = priority;
  return r;
}

/// The road's installation: Gate (recorded by Rack 1) and Yard (by Rack 2), with 30 recordings of
/// Gate and 20 of Yard over both recorders, of every record type.
std::vector<PlannedDevice> Devices() {
  PlannedDevice gate = guiagenttest::Planned(PlannedDevice::Kind::Camera, "Gate");
  gate.codec = "h264";
  PlannedDevice yard = guiagenttest::Planned(PlannedDevice::Kind::Camera, "Yard");
  yard.codec = "mpeg4";
  PlannedDevice rack1 = guiagenttest::Planned(PlannedDevice::Kind::Recorder, "Rack 1");
  rack1.records = {"Gate"};
  PlannedDevice rack2 = guiagenttest::Planned(PlannedDevice::Kind::Recorder, "Rack 2");
  rack2.records = {"Yard"};
  const char* types[] = {"TimedRecord",  "MotionRecord", "AlarmRecord",
                         "ManualRecord", "MarkRecord",   "AnalyticRecord"};
  for (int i = 0; i < 30; ++i)
    (i < 18 ? rack1 : rack2)
        .recordings.push_back(
            Recording("Gate", 90000 - i * 2000, 89000 - i * 2000, types[i % 6], i % 7 == 0 ? 4 : 2));
  for (int i = 0; i < 20; ++i)
    (i < 12 ? rack1 : rack2).recordings.push_back(Recording("Yard", 80000 - i * 3000, 79000 - i * 3000));
  return {gate, yard, rack1, rack2};
}

/// Queries each recorder answered so far, from its control socket ("queries <n> ...").
int Queries(std::size_t recorder) {
  const std::string answer = Road::Installation()->Control(recorder, "queries?");
  return answer.rfind("queries ", 0) == 0 ? std::stoi(answer.substr(8)) : -1;
}

class IntervalQueryRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    s_ready = Road::Start(Devices(), &error);
    s_error = error;
  }
  static void TearDownTestSuite() { Road::Stop(); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    // A stop that hangs fails the case instead of the whole run.
    CIntervalQuery::SetStopWaitMs(60000);
    gate = Road::Device(kGate);
    yard = Road::Device(kYard);
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(yard, nullptr);
    // The camera's own recorder comes from the registry's association.
    ASSERT_TRUE(GuiTestHost::WaitFor(
        [this] { return !gate->GetAttribute(QStringLiteral("SYS_NvrAssoc")).isEmpty(); }, 60))
        << "Gate has no recorder association";
    data = std::make_unique<CZtSearchData>();
    ASSERT_EQ(data->GetNVRList().size(), 2);
    QObject::connect(data.get(), &CZtSearchData::NewSearchResults,
                     [this](bool done, int count) { heard.emplace_back(done, count); });
  }
  void TearDown() override { data.reset(); }

  bool Done() const { return !heard.empty() && heard.back().first; }
  QString Udn(std::size_t index) const {
    return QString::fromStdString(Road::Installation()->Devices()[index].udn);
  }

  static bool s_ready;
  static std::string s_error;
  COnlineDeviceObj* gate = nullptr;
  COnlineDeviceObj* yard = nullptr;
  std::unique_ptr<CZtSearchData> data;
  std::vector<std::pair<bool, int>> heard;
};

bool IntervalQueryRoadTest::s_ready = false;
std::string IntervalQueryRoadTest::s_error;

TEST_F(IntervalQueryRoadTest, TheCameraThenItsReplacedUdnFromBothRecordersTheOwnRecorderFirst) {
  data->SetSourceUdn(gate->GetUdn());
  data->SetReplacedUdn(yard->GetUdn());
  data->FindRecordedVideo();
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return Done(); }, 120));
  GuiTestHost::RunPostedEvents();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), std::make_pair(false, 0));
  EXPECT_EQ(heard.back(), std::make_pair(true, 50));
  // The first stage's end reaches the views as progress; the second stage's counts run on from it.
  const auto firstEnd = std::find(heard.begin(), heard.end(), std::make_pair(false, 30));
  ASSERT_NE(firstEnd, heard.end());
  for (auto it = firstEnd; it != heard.end(); ++it) EXPECT_GE(it->second, 30);
  EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](const auto& h) { return h.first; }), 1);

  const QList<CInterval*> recorded = data->RecordIntervals();
  ASSERT_EQ(recorded.size() + data->MarkedIntervals().size(), 50);
  // Gate's own recorder (Rack 1) was asked first: its 15 recordings (and 3 marks) come before Rack 2's.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(recorded[i]->GetIntervalUdn(), Udn(kRack1)) << i;
  EXPECT_EQ(recorded[15]->GetIntervalUdn(), Udn(kRack2));
  // Every interval carries its own copy of its recorder, holding the entry's stream.
  for (CInterval* interval : recorded) {
    ASSERT_NE(interval->GetDevice(), nullptr);
    EXPECT_EQ(interval->GetDevice()->GetUdn(), interval->GetIntervalUdn());
    EXPECT_NE(interval->GetDevice(), Road::Device(kRack1));
  }
  // The chains per record type: analytics count as alarms, marks are kept apart.
  int chained = 0;
  for (int type = CONTINUOUS; type <= MANUAL; ++type) {
    int n = 0;
    for (CInterval* i = data->GetIntervalHead(type); i != nullptr; i = i->Next()) {
      EXPECT_EQ(i->GetType(), type);
      ++n;
    }
    EXPECT_GT(n, 0) << type;
    chained += n;
  }
  EXPECT_EQ(chained, recorded.size());
  EXPECT_EQ(data->MarkedIntervals().size(), 5);
  // Each recorder was asked once per stage.
  EXPECT_EQ(Queries(kRack1), 2);
  EXPECT_EQ(Queries(kRack2), 2);

  // A recorder that fails its queries yields nothing; the other still answers.
  ASSERT_EQ(Road::Installation()->Control(kRack1, "query-fault 501"), "ok");
  heard.clear();
  data->Clear();
  data->SetSourceUdn(gate->GetUdn());
  data->SetReplacedUdn(QString());
  // The last search's objects are gone before a new one may start.
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return data->FirstStageQuery() == nullptr; }, 60));
  data->FindRecordedVideo();
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return Done(); }, 120));
  EXPECT_EQ(heard.back(), std::make_pair(true, 12));
  ASSERT_EQ(Road::Installation()->Control(kRack1, "query-fault 0"), "ok");
}

// A plug-in under the video-output agent's name that is not the agent counts as no agent: no
// recorder is asked and the search ends without results.
TEST_F(IntervalQueryRoadTest, APlugInUnderTheAgentsNameThatIsNotTheAgentAsksNoRecorder) {
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_SEARCH_NOT_AGENT_CATALOGUE)));
  const int asked1 = Queries(kRack1);
  const int asked2 = Queries(kRack2);
  data->SetSourceUdn(gate->GetUdn());
  data->FindRecordedVideo();
  const bool done = GuiTestHost::WaitFor([this] { return Done(); }, 120);
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_AGENT_ROAD_CATALOGUE)));
  ASSERT_TRUE(done);
  EXPECT_EQ(heard.back(), std::make_pair(true, 0));
  EXPECT_TRUE(data->RecordIntervals().isEmpty());
  EXPECT_EQ(Queries(kRack1), asked1);
  EXPECT_EQ(Queries(kRack2), asked2);
}

TEST_F(IntervalQueryRoadTest, The10001stResultEndsTheRunWithItsMessageAndTheClosingQuery) {
  // Rack 1 holds 10,600 recordings of Gate, in pages of 500.
  const long now = static_cast<long>(std::time(nullptr));
  {
    std::ofstream table(Road::Installation()->Devices()[kRack1].dir + "/" + siminstall::kRecordingsFile);
    table << "<recordings pageSize=\"500\">";
    const std::string camera = Udn(kGate).toStdString();
    for (long i = 0; i < 10600; ++i) {
      const long start = now - 200000 + i * 10;
      table << "<recording camera=\"" << camera << "\" start=\"" << ZtFormatDateTime::TimeToUTCString(start)
            << "\" end=\"" << ZtFormatDateTime::TimeToUTCString(start + 5) << "\"/>";
    }
    table << "</recordings>";
  }
  const int rack2Before = Queries(kRack2);
  data->SetSourceUdn(gate->GetUdn());
  data->FindRecordedVideo();
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return Done(); }, 240));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(heard.back(), std::make_pair(true, 10001));
  EXPECT_EQ(data->RecordIntervals().size(), 10001);
  // Progress only where a page ended on a multiple of 500.
  for (const auto& h : heard) EXPECT_TRUE(h.first || h.second % 500 == 0) << h.second;
  // The 21st page brought the 10001st result; the paged query was closed with its total.
  const std::string queries = Road::Installation()->Control(kRack1, "queries?");
  EXPECT_EQ(queries.substr(queries.rfind(' ') + 1), "10600/10600") << queries;
  EXPECT_EQ(queries.rfind("queries 22 ", 0), 0u) << queries;
  EXPECT_EQ(Queries(kRack2), rack2Before) << "no further recorder is asked";
  // The message shows as the query ends.
  const auto told = [] {
    for (const QString& line : CMsgLogger::Instance()->Ring()) {
      if (line.contains(QStringLiteral("16857292")) || line.contains(QStringLiteral("more than 10000")))
        return true;
    }
    return false;
  };
  EXPECT_TRUE(GuiTestHost::WaitFor(told, 60))
      << CMsgLogger::Instance()->Ring().join(QLatin1Char('\n')).toStdString();
}

TEST_F(IntervalQueryRoadTest,
       AStopDuringARequestEndsWithoutCompletionAndAWaitingSearchStartsAfterTheOldQuery) {
  ASSERT_EQ(Road::Installation()->Control(kRack1, "query-delay 2000"), "ok");
  data->SetSourceUdn(gate->GetUdn());
  data->FindRecordedVideo();
  QPointer<CIntervalQuery> old(data->FirstStageQuery());
  ASSERT_FALSE(old.isNull());
  ASSERT_TRUE(GuiTestHost::WaitFor([] { return Queries(kRack1) >= 1; }, 60));
  // A new search while the old one waits for its answer: the old is stopped and waited for.
  data->SetSourceUdn(yard->GetUdn());
  data->FindRecordedVideo();
  EXPECT_TRUE(old.isNull() || old->isFinished());
  EXPECT_EQ(data->GetSourceUdn(), yard->GetUdn()) << "the new search waits for the old query's end";
  EXPECT_EQ(Queries(kRack1), 1) << "no page after the stop";
  GuiTestHost::RunPostedEvents();
  EXPECT_TRUE(std::none_of(heard.begin(), heard.end(), [](const auto& h) { return h.first; }))
      << "a stopped search posts no completion";
  ASSERT_EQ(Road::Installation()->Control(kRack1, "query-delay 0"), "ok");
  // The old object goes through the clean-up; its end event starts the new search.
  ASSERT_TRUE(GuiTestHost::WaitFor([this, &old] { return old.isNull() && Done(); }, 120));
  EXPECT_TRUE(data->GetSourceUdn().isEmpty());
  EXPECT_EQ(heard.back(), std::make_pair(true, 20));
}

// The model goes while its query waits for a recorder that takes 20 s to answer: the destruction
// returns at once instead of waiting for the answer, and the query, cut off from the model, ends
// on its own once the answer comes.
TEST_F(IntervalQueryRoadTest, DestroyingTheModelDoesNotWaitForARecordersAnswer) {
  constexpr int kAnswerMs = 20000;
  ASSERT_EQ(Road::Installation()->Control(kRack1, "query-delay " + std::to_string(kAnswerMs)), "ok");
  data->SetSourceUdn(gate->GetUdn());
  data->FindRecordedVideo();
  QPointer<CIntervalQuery> query(data->FirstStageQuery());
  ASSERT_FALSE(query.isNull());
  ASSERT_TRUE(GuiTestHost::WaitFor([] { return Queries(kRack1) >= 1; }, 60));
  const auto start = std::chrono::steady_clock::now();
  data.reset();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(kAnswerMs / 2)) << "the GUI thread waited for the recorder";
  EXPECT_FALSE(query.isNull() || query->isFinished()) << "the query still waits for its answer";
  ASSERT_EQ(Road::Installation()->Control(kRack1, "query-delay 0"), "ok");
  // Under AddressSanitizer a page posted to the model that went would show here.
  ASSERT_TRUE(GuiTestHost::WaitFor([&query] { return query.isNull(); }, 120)) << "the query never ended";
  GuiTestHost::RunPostedEvents();
}

// A cancel stops the running query and the search waiting for it: no thread is left that nobody
// stops when the model's owner goes.
TEST_F(IntervalQueryRoadTest, ACancelAlsoDropsTheSearchWaitingForTheStoppedQuery) {
  ASSERT_EQ(Road::Installation()->Control(kRack1, "query-delay 2000"), "ok");
  data->SetSourceUdn(gate->GetUdn());
  data->FindRecordedVideo();
  QPointer<CIntervalQuery> old(data->FirstStageQuery());
  ASSERT_FALSE(old.isNull());
  ASSERT_TRUE(GuiTestHost::WaitFor([] { return Queries(kRack1) >= 1; }, 60));
  data->SetSourceUdn(yard->GetUdn());
  data->CancelQuery();
  EXPECT_TRUE(old.isNull() || old->isFinished());
  EXPECT_TRUE(data->GetSourceUdn().isEmpty());
  ASSERT_EQ(Road::Installation()->Control(kRack1, "query-delay 0"), "ok");
  ASSERT_TRUE(GuiTestHost::WaitFor([&old] { return old.isNull(); }, 120));
  GuiTestHost::RunPostedEvents();
  EXPECT_TRUE(data->FirstStageQuery() == nullptr) << "the end event started no new search";
}

}  // namespace
