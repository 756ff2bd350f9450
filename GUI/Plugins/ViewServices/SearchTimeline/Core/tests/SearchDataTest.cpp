// SearchDataTest.cpp: the search data model: zoom, the intervals it keeps and finds, its recorders and the
// counts its views hear of a two-stage search.
#include "GuiTesting/GuiTestHost.h"
#include "System/IntervalQuery.h"
#include "System/OnlineDeviceObj.h"
#include "System/SearchData.h"
#include "System/Utility.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Fixed and in UTC, so the second offsets mean the same in any local zone.
const QDateTime kBase = QDateTime(QDate(2026, 12, 28), QTime(8, 0), Qt::UTC);

// Makes a recording from second offsets to kBase. Nothing here deletes it: the tests pass it
// straight to the model or into an event for the model. The milliseconds of the start are kept
// apart from the start time, which stays on the whole second.
CInterval* Interval(qint64 from, qint64 to, RECORDTYPE type = CONTINUOUS,
                    MEDIA::DELETION_PRIORITY priority = MEDIA::MEDIUM, int msec = 0) {
  QDateTime start = kBase.addSecs(from);
  QDateTime end = kBase.addSecs(to);
  auto* interval = new CInterval(start, end);
  interval->SetType(type);
  interval->SetDeletionPriority(priority);
  interval->SetStartMSec(msec);
  return interval;
}

class SearchDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    CUtility::SetRunningFlag();
    data = std::make_unique<CZtSearchData>();
    // Keeps the signals in the order they were emitted, so a test can compare the whole sequence
    // and not just the last count.
    QObject::connect(data.get(), &CZtSearchData::NewSearchResults,
                     [this](bool done, int count) { heard.emplace_back(done, count); });
  }
  // Plays an event as a query would send it and runs the queue before returning, so the model has
  // dealt with one event before the next is posted. Qt's queue owns the posted event and deletes
  // it.
  void Post(bool done, int count) {
    QCoreApplication::postEvent(data.get(), new CUpdateSearchResultsEvent(done, count));
    GuiTestHost::RunPostedEvents();
  }

  std::unique_ptr<CZtSearchData> data;
  std::vector<std::pair<bool, int>> heard;
};

// The shift is a percentage of the present span: 100 keeps it, 50 halves it, 200 doubles it. The
// result is then held between 40 and 43,200,000 s.
TEST_F(SearchDataTest, ZoomStaysWithinItsBoundsAndTheScaleFollowsTheSpan) {
  EXPECT_EQ(data->GetTotalSeconds(), 360000);
  EXPECT_EQ(data->GetCurrentScale(), TIMESCALE_DAYS);
  // The span does not change, but the scale does: the days a new model starts with are not what
  // the calculation gives for 360000 s.
  data->ZoomShift(100);
  EXPECT_EQ(data->GetTotalSeconds(), 360000);
  EXPECT_EQ(data->GetCurrentScale(), TIMESCALE_HOURS) << "recalculated: a quarter of 3600 s";
  // Pairs on both sides of each switch, which comes where a 400th of the span passes a minute, an
  // hour or a day. 24000 / 400 = 60 still gives minutes, 24400 / 400 = 61 gives hours; the limit
  // itself belongs to the finer scale.
  const struct {
    int seconds;
    TIMESCALE scale;
  } spans[] = {{24000, TIMESCALE_MINUTES}, {24400, TIMESCALE_HOURS},   {1440000, TIMESCALE_HOURS},
               {1440400, TIMESCALE_DAYS},  {34560000, TIMESCALE_DAYS}, {34560400, TIMESCALE_MONTHS}};
  for (const auto& s : spans) {
    data->SetTotalSeconds(s.seconds);
    EXPECT_EQ(data->GetCurrentScale(), s.scale) << s.seconds;
  }
  data->SetTotalSeconds(100);
  data->ZoomShift(50);
  EXPECT_EQ(data->GetTotalSeconds(), 50);
  // Half of 50 would be 25, which is raised to 40.
  data->ZoomShift(50);
  EXPECT_EQ(data->GetTotalSeconds(), 40) << "the minimum span";
  EXPECT_EQ(data->GetCurrentScale(), TIMESCALE_SECONDS);
  data->SetTotalSeconds(40000000);
  // Doubling would give 80,000,000, which is cut to 43,200,000, or 500 days.
  data->ZoomShift(200);
  EXPECT_EQ(data->GetTotalSeconds(), 43200000) << "the maximum span";
  EXPECT_EQ(data->GetCurrentScale(), TIMESCALE_YEARS);
}

TEST_F(SearchDataTest, TheSegmentLevelOfAZoom) {
  // Each level starts at exactly its limit: 999 is still level 0, 1000 is level 1. The limits are
  // 1000 times the gaps of 1, 60, 3600 and 216000 s up to which neighbouring intervals join at
  // levels 1 to 4, so the two sets of numbers must change together.
  const std::pair<int, int> levels[] = {{1, 0},         {999, 0},       {1000, 1},    {59999, 1},
                                        {60000, 2},     {3599999, 2},   {3600000, 3}, {215999000, 3},
                                        {216000000, 4}, {2000000000, 4}};
  for (const auto& l : levels) EXPECT_EQ(data->GetSegmentLevel(l.first), l.second) << l.first;
}

// GetIntervalUTC may change the time it is given, so the time is set anew before each lookup.
TEST_F(SearchDataTest, ATimeIsFoundInItsRecordingAndMovedInItsFirstSecond) {
  data->AddRecordInterval(Interval(0, 100, CONTINUOUS, MEDIA::MEDIUM, 480));
  data->AddRecordInterval(Interval(200, 300, MOTION, MEDIA::LOCK));
  QDateTime t = kBase.addSecs(100);
  EXPECT_NE(data->GetIntervalUTC(t), nullptr) << "the end is included";
  EXPECT_EQ(t, kBase.addSecs(100));
  t = kBase;
  ASSERT_NE(data->GetIntervalUTC(t), nullptr);
  EXPECT_EQ(t, kBase.addMSecs(480)) << "the first second lands on the true start";
  t = kBase.addSecs(1);
  data->GetIntervalUTC(t);
  EXPECT_EQ(t, kBase.addSecs(1)) << "a second in: not moved";
  t = kBase.addSecs(150);
  EXPECT_EQ(data->GetIntervalUTC(t), nullptr);
  // The export lookup takes a const time and so cannot move it. No export interval was added, so
  // what it finds is one of the recordings.
  const QDateTime kept = kBase;
  EXPECT_NE(data->GetExportIntervalUTC(kept), nullptr);
  EXPECT_EQ(kept, kBase);
  // The answer follows the priority of the recording at that time: 250 lies in the locked one, 50
  // in the one of medium priority.
  t = kBase.addSecs(250);
  EXPECT_TRUE(data->InLockedInterval(t));
  t = kBase.addSecs(50);
  EXPECT_FALSE(data->InLockedInterval(t));
}

// Next is the earliest start over the types, previous the latest, and both must lie more than a
// second away. At 1001 the start at 1000 is too close and the alarm at 500 has no later recording
// of its type, so the previous one is 0; at 1002 it is 1000.
TEST_F(SearchDataTest, NextAndPreviousRecordingsAcrossTheTypes) {
  data->AddRecordInterval(Interval(0, 100));
  data->AddRecordInterval(Interval(1000, 1100));
  data->AddRecordInterval(Interval(500, 600, ALARM));
  data->AddRecordInterval(Interval(5000, 5100, MANUAL));
  // A start one second off is not "more than one second" away; a type whose recordings all end
  // before the time gives no previous one.
  const struct {
    qint64 at;
    qint64 next;  // -1: none
    qint64 prev;
  } cases[] = {{-10, 0, -1},     {-1, 500, -1},   {50, 500, 0},       {498, 500, 0}, {499, 1000, 0},
               {550, 1000, 500}, {1001, 5000, 0}, {1002, 5000, 1000}, {6000, -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    const QDateTime t = kBase.addSecs(c.at);
    // Both directions go through the same check. No recording starts before kBase, so a negative
    // offset is free to mean that nothing is found.
    for (const auto& found : {std::make_pair(data->FindNextInterval(t), c.next),
                              std::make_pair(data->FindPrevInterval(t), c.prev)}) {
      if (found.second < 0) {
        EXPECT_EQ(found.first, nullptr);
      } else {
        ASSERT_NE(found.first, nullptr);
        EXPECT_EQ(kBase.secsTo(found.first->GetStartTimeUTC()), found.second);
      }
    }
  }
}

TEST_F(SearchDataTest, ResultsEventsFillTheListsAndTheExtent) {
  // The start of a search, with nothing found yet, puts both ends of the extent at the present
  // time. The two seconds allowed below cover the time between the two clock readings.
  data->updateSearchResults(false, 0);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  EXPECT_LE(qAbs(data->GetIntervalsStart().secsTo(now)), 2);
  EXPECT_EQ(data->GetIntervalsStart(), data->GetIntervalsEnd());
  for (CInterval* i : {Interval(100, 200), Interval(50, 60, MOTION), Interval(10, 400, MARKED)})
    QCoreApplication::postEvent(data.get(), new CSearchResults(i));
  // A result without an interval adds nothing to the lists.
  QCoreApplication::postEvent(data.get(), new CSearchResults(nullptr));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(data->RecordIntervals().size(), 2);
  EXPECT_EQ(data->MarkedIntervals().size(), 1);
  EXPECT_EQ(data->GetIntervalHead(MARKED), nullptr) << "marks have no chain";
  // The end of the search sets the extent from the recordings alone: 50 to 200, although the mark
  // runs from 10 to 400.
  data->updateSearchResults(true, 2);
  EXPECT_EQ(data->GetIntervalsStart(), kBase.addSecs(50));
  EXPECT_EQ(data->GetIntervalsEnd(), kBase.addSecs(200));
  // Adding an export interval is announced as a finished search, with the count of the export
  // list.
  data->AddExportInterval(Interval(0, 10));
  EXPECT_EQ(heard.back(), std::make_pair(true, 1));
  data->ClearExportIntervals();
  EXPECT_TRUE(data->ExportIntervals().isEmpty());
  int walked = 0;
  // Returning false ends the walk: the first call makes walked 1, and 1 < 1 is false, so the
  // second recording is not visited.
  data->ForEachRecordInterval([&walked](CInterval*) { return ++walked < 1; });
  EXPECT_EQ(walked, 1) << "the walk stops when told";
  data->Clear();
  EXPECT_TRUE(data->RecordIntervals().isEmpty());
  EXPECT_EQ(data->GetIntervalHead(CONTINUOUS), nullptr);
}

// 30 results for the camera, then 20 for its replaced UDN: the views hear the first stage's end as
// progress, running totals, then the sum.
TEST_F(SearchDataTest, TwoStagesAddUpAndAnEmptyFirstStageEndsTwice) {
  // With a replaced UDN set, the first end of a search starts the second stage instead of
  // finishing the search.
  data->SetReplacedUdn(QStringLiteral("uuid:replaced"));
  Post(false, 0);
  Post(false, 30);
  Post(true, 30);
  ASSERT_NE(data->SecondStageQuery(), nullptr) << "the second stage began";
  // The second stage's own query finds no recorder here; its events are played.
  ASSERT_TRUE(data->SecondStageQuery()->wait(QDeadlineTimer(30000)));
  // The second stage counts from 0 again, and the model adds the 30 of the first: 0, 20 and 20 are
  // heard as 30, 50 and 50.
  Post(false, 0);
  Post(false, 20);
  Post(true, 20);
  // The third entry is the end of the first stage, passed on as not done. Only the last one
  // carries true, so a view cannot take the search for finished halfway.
  EXPECT_EQ(heard, (std::vector<std::pair<bool, int>>{
                       {false, 0}, {false, 30}, {false, 30}, {false, 30}, {false, 50}, {true, 50}}));
}

// Without a second stage each end is passed on as it comes; a repeated one is not dropped.
TEST_F(SearchDataTest, ASearchWithoutReplacedUdnEndsAtEachDoneAnEmptyOneTwice) {
  Post(false, 0);
  Post(true, 0);
  Post(true, 0);
  EXPECT_EQ(heard, (std::vector<std::pair<bool, int>>{{false, 0}, {true, 0}, {true, 0}}));
  EXPECT_EQ(data->SecondStageQuery(), nullptr);
}

TEST_F(SearchDataTest, RecordersComeAndGoAndOneReportedTwiceIsListedTwice) {
  std::unique_ptr<COnlineDeviceObj> recorder(
      COnlineNVRDeviceObj::CreateNVRDevice(QStringLiteral("uuid:nvr"), QString(), {}, {}));
  std::unique_ptr<COnlineDeviceObj> camera(
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam"), QString(), {}, {}));
  ASSERT_NE(recorder, nullptr);
  // The list does not look for duplicates, while the camera and the null pointer below are not
  // added to it.
  data->DeviceOnline(recorder.get());
  data->DeviceOnline(recorder.get());
  data->DeviceOnline(camera.get());
  data->DeviceOnline(nullptr);
  EXPECT_EQ(data->GetNVRList().size(), 2);
  ZtPtrListIterator<COnlineDeviceObj> it = data->GetNVRListIterator();
  EXPECT_EQ(it.current(), recorder.get());
  data->DeviceOffline(recorder.get(), false);
  EXPECT_EQ(it.current(), recorder.get()) << "the iterator follows the list: on the second entry now";
  EXPECT_EQ(data->GetNVRList().size(), 1) << "only the first entry goes";
  // Changing the state alone does not touch the list. The model acts on the notice of it: offline
  // takes the recorder out, online puts it back.
  recorder->SetState(OFFLINE);
  data->DeviceModified(recorder.get(), MODIFIED_DM);
  EXPECT_EQ(data->GetNVRList().size(), 1) << "only a state change of the device manager counts";
  data->DeviceModified(recorder.get(), MODIFIED_STATE_DM);
  EXPECT_TRUE(data->GetNVRList().isEmpty());
  recorder->SetState(ONLINE);
  data->DeviceModified(recorder.get(), MODIFIED_STATE_DM);
  EXPECT_EQ(data->GetNVRList().size(), 1);
  // The list holds plain pointers, and the recorder is deleted at the end of this test, before the
  // fixture's model. Taking it out first leaves no dangling entry.
  data->DeviceOffline(recorder.get(), false);
}

TEST_F(SearchDataTest, ASearchWithoutASourceDoesNothingAndAStartedOneTakesIt) {
  data->FindRecordedVideo();
  EXPECT_EQ(data->FirstStageQuery(), nullptr);
  data->SetSourceUdn(QStringLiteral("uuid:cam"));
  data->FindRecordedVideo();
  ASSERT_NE(data->FirstStageQuery(), nullptr);
  // Starting a search uses up the source, so the next search needs SetSourceUdn again.
  EXPECT_TRUE(data->GetSourceUdn().isEmpty());
  // No recorder: the query ends by itself, and its object goes through the clean-up.
  EXPECT_TRUE(GuiTestHost::WaitFor([this] { return data->FirstStageQuery() == nullptr; }, 60));
}

}  // namespace
