// ParseResultsTest.cpp: one catalogue page turned into intervals for the model: which entries are kept,
// their times, types, priorities and devices, the cut-off after 10000 results, and how a page reaches
// the model.
#include "GuiTesting/GuiTestHost.h"
#include "System/IntervalQuery.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/SearchData.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtFormatDateTime.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

namespace {

using zttest::Held;

struct Entry {
  std::string start, end, type;
  MEDIA::DELETION_PRIORITY priority = MEDIA::MEDIUM;
  bool session = true;
};

void AddEntry(StreamCatalog& catalog, const Entry& e) {
  Held<StreamParameters> p(new StreamParameters());
  p->SetEventType(e.type.c_str());
  if (e.session) {
    p->SetStartTime(e.start.c_str());
    p->SetEndTime(e.end.c_str());
    Held<StreamSession> session(p->GetStreamSession());
    session->SetOutputURI("uuid:nvr", "urn:varno-com:serviceId:VideoOutput-1");
    session->SetDeletionPriority(e.priority);
  }
  catalog.AddEntry(p.ptr);
}

/// Counts the events of the application's own types that reach the watched object.
class CustomEventCount : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() >= QEvent::User) ++count;
    return QObject::eventFilter(watched, event);
  }
};

class ParseResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    CUtility::SetRunningFlag();
    recorder.reset(COnlineNVRDeviceObj::CreateNVRDevice(QStringLiteral("uuid:nvr"), QString(), {}, {}));
    recorder->SetState(OFFLINE);
    query = std::make_unique<CIntervalQuery>(QStringLiteral("uuid:cam"));
    query->SetEvSearchData(&data);
    query->BypassDtorEvent(true);
  }
  std::string Text(long seconds, const char* suffix = "") {
    return ZtFormatDateTime::TimeToUTCString(seconds).substr(0, 19) + suffix;
  }

  CZtSearchData data;
  std::unique_ptr<COnlineDeviceObj> recorder;
  std::unique_ptr<CIntervalQuery> query;
};

TEST_F(ParseResultsTest, UnreadableOpenAndReversedEntriesGoAndAFutureEndIsCutToNow) {
  const long now = static_cast<long>(QDateTime::currentSecsSinceEpoch());
  Held<StreamCatalog> catalog(new StreamCatalog());
  const Entry entries[] = {
      {Text(now - 3600, ".480"), Text(now - 3000), "MotionRecord", MEDIA::LOCK},
      {"garbled", Text(now - 3000), "TimedRecord"},                              // no start: gone, not 1970
      {Text(now - 3600), ".000T.000", "TimedRecord"},                            // open end: gone
      {Text(now - 3600), "", "TimedRecord"},                                     // empty end: gone
      {Text(now - 3600), Text(now - 3601), "TimedRecord"},                       // end before start: gone
      {Text(now - 3600), Text(now - 3600), "AnalyticRecord"},                    // end at start: delivered
      {Text(now - 600), Text(now + 3600), "MarkRecord"},                         // end later than now: cut
      {Text(now - 500), Text(now - 400), "ManualRecord", MEDIA::MEDIUM, false},  // no session: gone
      {Text(now - 300), Text(now - 200), "SomethingElse"},
  };
  for (const Entry& e : entries) AddEntry(*catalog.ptr, e);
  catalog->SetNextEntry(9);
  catalog->SetQueryId("q7", 0);
  std::string id;
  EXPECT_EQ(query->ParseResults(catalog.ptr, id, recorder.get()), 9);
  EXPECT_EQ(id, "q7");
  GuiTestHost::RunPostedEvents();
  const QList<CInterval*> recorded = data.RecordIntervals();
  ASSERT_EQ(recorded.size(), 3);
  ASSERT_EQ(data.MarkedIntervals().size(), 1);
  EXPECT_EQ(recorded[0]->GetType(), MOTION);
  EXPECT_EQ(recorded[0]->GetStartMSec(), 480);
  EXPECT_EQ(recorded[0]->GetDeletionPriority(), MEDIA::LOCK);
  EXPECT_EQ(recorded[0]->GetStartTimeUTC().toSecsSinceEpoch(), now - 3600);
  EXPECT_EQ(recorded[0]->GetIntervalUdn(), QStringLiteral("uuid:nvr"));
  // Each carries a copy of the recorder, online, holding its own entry.
  ASSERT_NE(recorded[0]->GetDevice(), nullptr);
  EXPECT_NE(recorded[0]->GetDevice(), recorder.get());
  EXPECT_EQ(recorded[0]->GetDevice()->GetState(), ONLINE);
  Held<StreamParameters> held(recorded[0]->GetDevice()->GetStreamParameters());
  EXPECT_EQ(held->GetEventType(), "MotionRecord");
  EXPECT_EQ(recorded[1]->GetType(), ALARM) << "analytics count as alarms";
  EXPECT_EQ(recorded[1]->GetStartTimeUTC(), recorded[1]->GetEndTimeUTC());
  EXPECT_EQ(recorded[2]->GetType(), CONTINUOUS);
  CInterval* mark = data.MarkedIntervals().front();
  EXPECT_LE(mark->GetEndTimeUTC().toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
  EXPECT_GE(mark->GetEndTimeUTC().toSecsSinceEpoch(), now);
}

TEST_F(ParseResultsTest, TheEntryThatBringsTheCountTo10001IsTheLastDelivered) {
  const long now = static_cast<long>(QDateTime::currentSecsSinceEpoch());
  std::string id;
  // 9,990 results already, then a page of 20.
  for (int page = 0; page < 2; ++page) {
    Held<StreamCatalog> catalog(new StreamCatalog());
    const int n = page == 0 ? 9990 : 20;
    for (int i = 0; i < n; ++i) {
      const long start = now - 200000 + (page * 9990 + i) * 10;
      AddEntry(*catalog.ptr, {Text(start), Text(start + 5), "TimedRecord"});
    }
    catalog->SetNextEntry(page == 0 ? 9990 : 10010);
    query->ParseResults(catalog.ptr, id, recorder.get());
  }
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(data.RecordIntervals().size(), 10001);
}

// A query thread posting each result into the GUI thread's queue posts thousands of events there
// while the GUI thread posts its own: each page reaches the model as one posted event, whatever
// its size, and the model takes the results in their order.
TEST_F(ParseResultsTest, APageReachesTheModelThroughOnePostedEvent) {
  CustomEventCount posted;
  data.installEventFilter(&posted);
  const long now = static_cast<long>(QDateTime::currentSecsSinceEpoch());
  std::string id;
  for (int page = 0; page < 2; ++page) {
    Held<StreamCatalog> catalog(new StreamCatalog());
    for (int i = 0; i < 500; ++i) {
      const long start = now - 200000 + (page * 500 + i) * 10;
      AddEntry(*catalog.ptr, {Text(start), Text(start + 5), "TimedRecord"});
    }
    query->ParseResults(catalog.ptr, id, recorder.get());
    GuiTestHost::RunPostedEvents();
    EXPECT_EQ(posted.count, page + 1) << "page " << page;
    ASSERT_EQ(data.RecordIntervals().size(), (page + 1) * 500);
  }
  const QList<CInterval*> recorded = data.RecordIntervals();
  for (int i = 1; i < recorded.size(); ++i)
    ASSERT_LT(recorded[i - 1]->GetStartTimeUTC(), recorded[i]->GetStartTimeUTC()) << i;
}

// Results handed over and not yet taken go with a model destroyed first (the address sanitizer's
// leak check sees an interval left behind).
TEST_F(ParseResultsTest, AModelDestroyedBeforeItTookAPageDeletesItsIntervals) {
  auto model = std::make_unique<CZtSearchData>();
  query->SetEvSearchData(model.get());
  const long now = static_cast<long>(QDateTime::currentSecsSinceEpoch());
  Held<StreamCatalog> catalog(new StreamCatalog());
  for (int i = 0; i < 3; ++i)
    AddEntry(*catalog.ptr, {Text(now - 900 + i * 10), Text(now - 895 + i * 10), "TimedRecord"});
  std::string id;
  query->ParseResults(catalog.ptr, id, recorder.get());
  query->Detach();
  model.reset();
  GuiTestHost::RunPostedEvents();
  EXPECT_TRUE(data.RecordIntervals().isEmpty());
}

bool InRing(const QString& text) {
  for (const QString& line : CMsgLogger::Instance()->Ring()) {
    if (line.contains(text)) return true;
  }
  return false;
}

// A query's message waits for its end, so that the box's own posts come after the query's last;
// its end has the thread deleted on the GUI thread, and so does a model that goes before it took
// the end.
TEST_F(ParseResultsTest, AQuerysMessageShowsAtItsEndAndItsEndHasItDeletedTakenOrNot) {
  for (const bool taken : {true, false}) {
    SCOPED_TRACE(taken ? "taken" : "the model went first");
    const QString text = QStringLiteral("a query's message, %1").arg(taken ? 1 : 2);
    auto model = std::make_unique<CZtSearchData>();
    QPointer<CIntervalQuery> ended(new CIntervalQuery(QStringLiteral("uuid:cam")));
    ended->BypassDtorEvent(true);
    model->HandOver(new CSearchMessageEvent(text));
    GuiTestHost::RunPostedEvents();
    EXPECT_FALSE(InRing(text)) << "shown before the query ended";
    model->HandOver(new CIntervalQueryEnded(ended.data()));
    if (!taken) model.reset();
    EXPECT_TRUE(GuiTestHost::WaitFor([&ended] { return ended.isNull(); }, 30)) << "the ended query was kept";
    EXPECT_EQ(InRing(text), taken);
  }
}

}  // namespace
