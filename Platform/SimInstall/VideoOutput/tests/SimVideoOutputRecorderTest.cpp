// SimVideoOutputRecorderTest.cpp: a simulated recorder's video output answering recording queries from its
// recordings table, page by page, with the delays and faults of its query script.
#include "Recordings.h"
#include "SimVideoOutputSupport.h"
#include "System/RecordedQueriesSimulation.h"
#include "System/SimServiceManager.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/ServiceRequest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace simvotest;

namespace {

constexpr const char* kRecorderUdn = "uuid:sim-recorder-1";
constexpr const char* kRecorderType = "urn:schemas-varno-com:device:NetworkVideoRecorder:1";
constexpr const char* kCamA = "uuid:cam-a";
constexpr const char* kCamB = "uuid:cam-b";

std::string Row(const std::string& camera, const std::string& start, const std::string& end,
                const std::string& type = "TimedRecord", const std::string& priority = "2") {
  return "<recording camera=\"" + camera + "\" start=\"" + start + "\" end=\"" + end + "\" type=\"" + type +
         "\" priority=\"" + priority + "\"/>";
}

std::string Table(const std::string& rows, const std::string& attributes = "") {
  return "<?xml version=\"1.0\"?>\n<recordings" + attributes + ">" + rows + "</recordings>\n";
}

/// One page as the recorder answered it.
struct Page {
  int error = 0;
  unsigned entries = 0, next = 0, total = 0;
  std::string id;
  std::vector<std::string> starts;
};

/// A recorder device with the simulated video output, its directory holding the table, and the
/// recorder's query script on its service manager.
class SimVideoOutputRecorderTest : public ::testing::Test {
 protected:
  void Make(const std::string& table) {
    ASSERT_TRUE(dir.Ok());
    if (!table.empty()) dir.Write("Recordings.xml", table);
    const std::string path = dir.Write(
        "Public/Device.xml",
        hosttest::Description(hosttest::Device(kRecorderType, kRecorderUdn, hosttest::Service(kType, kId))));
    manager.ptr = new devsim::SimServiceManager();
    manager->Attach(script);
    device.ptr = new CameraDevice(clock.Get());
    device->SetServiceManager(manager.ptr);
    device->Create(path.c_str(), nullptr);
    ZentorrService* service = device->GetService(kId, 0, 0);
    ASSERT_NE(service, nullptr);
    service->Start();
    service->Release(-1);
  }

  /// One Query of camera `camera` continuing `id` at `next`; `shape` fills the rest.
  Page Ask(const std::string& camera, const std::string& id = "", unsigned next = 0,
           const std::function<void(StreamQuery&)>& shape = nullptr, StreamCatalog* keep = nullptr) {
    Held<StreamQuery> query(new StreamQuery());
    query->SetSourceURI(camera.c_str(), kId);
    query->SetOutputURI(kRecorderUdn, kId);
    query->SetEventURN("AllRecord");
    query->SetQueryId(id.c_str());
    query->SetNextEntry(next);
    if (shape) shape(*query.ptr);
    zttest::ServiceRequest request(kRecorderUdn, kType, kId, "Query",
                                   {{"streamQuery", ArgumentXml(query.ptr)}, {"asyncId", "3"}});
    request.Dispatch(*device.ptr);
    Page page;
    page.error = request.ErrorCode();
    if (page.error != 0) return page;
    Held<StreamCatalog> own(new StreamCatalog());
    StreamCatalog* catalog = keep != nullptr ? keep : own.ptr;
    EXPECT_EQ(request.request.GetResponseArgument("streamCatalog", catalog), 1);
    page.entries = catalog->GetNumberOfEntries();
    page.next = catalog->GetNextEntry();
    page.total = catalog->GetTotalEntries();
    unsigned extra = 0;
    catalog->GetQueryId(page.id, &extra);
    for (unsigned i = 0; i < page.entries; ++i) {
      StreamParameters* entry = nullptr;
      catalog->GetEntry(i, &entry);
      Held<StreamParameters> held(entry);
      page.starts.push_back(entry->GetStartTime());
    }
    return page;
  }

  hosttest::HostDir dir{""};
  zttest::LogCapture log;
  TestClock clock;
  std::shared_ptr<devsim::RecordedQueriesSimulation> script =
      std::make_shared<devsim::RecordedQueriesSimulation>();
  Held<devsim::SimServiceManager> manager{nullptr};
  Held<CameraDevice> device{nullptr};
};

TEST_F(SimVideoOutputRecorderTest, TheCamerasRecordingsComeInPagesUntilTheClosingQuery) {
  Make(Table(Row(kCamA, "2026-12-28T08:00:00.480", "2026-12-28T09:00:00") +
                 Row(kCamB, "2026-12-28T08:30:00", "2026-12-28T08:40:00") +
                 Row(kCamA, "2026-12-28T09:10:00", "2026-12-28T09:20:00", "MotionRecord", "4") +
                 // No camera, or a priority out of its range: left out.
                 Row("", "2026-12-28T09:30:00", "2026-12-28T09:40:00") +
                 Row(kCamA, "2026-12-28T09:30:00", "2026-12-28T09:40:00", "TimedRecord", "6") +
                 Row(kCamA, "2026-12-28T10:00:00", "2026-12-28T10:05:00", "AlarmRecord") +
                 Row(kCamA, "2026-12-28T11:00:00", "", "ManualRecord", "0") +
                 Row(kCamA, "garbled", ".000T.000"),
             " pageSize=\"2\""));
  const Page first = Ask(kCamA);
  ASSERT_EQ(first.error, 0);
  EXPECT_EQ(first.total, 5u);
  EXPECT_EQ(first.next, 2u);
  EXPECT_FALSE(first.id.empty());
  EXPECT_EQ(first.starts, (std::vector<std::string>{"2026-12-28T08:00:00.480", "2026-12-28T09:10:00"}));
  const Page second = Ask(kCamA, first.id, first.next);
  EXPECT_EQ(second.id, first.id);
  EXPECT_EQ(second.next, 4u);
  EXPECT_EQ(second.starts, (std::vector<std::string>{"2026-12-28T10:00:00", "2026-12-28T11:00:00"}));
  const Page third = Ask(kCamA, first.id, second.next);
  EXPECT_EQ(third.next, 0u);
  EXPECT_EQ(third.total, 5u);
  // A text the recorder cannot read goes out as it was written: the reader judges it.
  EXPECT_EQ(third.starts, (std::vector<std::string>{"garbled"}));
  // The closing query: an empty page and no next one.
  const Page closing = Ask(kCamA, first.id, 5);
  EXPECT_EQ(closing.entries, 0u);
  EXPECT_EQ(closing.next, 0u);
  EXPECT_EQ(closing.total, 5u);
  // A new query gets an id of its own.
  EXPECT_NE(Ask(kCamA).id, first.id);
  EXPECT_EQ(Ask(kCamB).total, 1u);
  EXPECT_EQ(Ask("uuid:nobody").total, 0u);

  // Each entry: the camera as source, this recorder as output, its session's times and priority.
  Held<StreamCatalog> page(new StreamCatalog());
  Ask(kCamA, first.id, 2, nullptr, page.ptr);
  ASSERT_EQ(page->GetNumberOfEntries(), 2u);
  const struct {
    const char* type;
    const char* end;
    MEDIA::DELETION_PRIORITY priority;
  } expected[] = {{"AlarmRecord", "2026-12-28T10:05:00", MEDIA::MEDIUM},
                  {"ManualRecord", "", MEDIA::DISCARD}};
  for (unsigned i = 0; i < 2; ++i) {
    StreamParameters* entry = nullptr;
    page->GetEntry(i, &entry);
    Held<StreamParameters> held(entry);
    EXPECT_EQ(entry->GetEventType(), expected[i].type);
    Held<StreamSession> session(entry->GetStreamSession());
    ASSERT_NE(session.ptr, nullptr);
    EXPECT_EQ(session->GetEndTime(), expected[i].end);
    EXPECT_EQ(session->GetDeletionPriority(), expected[i].priority);
    std::string udn, service;
    session->GetOutputURI(udn, service);
    EXPECT_EQ(udn, kRecorderUdn);
    EXPECT_EQ(service, kId);
    session->GetSourceURI(udn, service);
    EXPECT_EQ(udn, kCamA);
  }
  // The query script heard every query with its next entry and total.
  std::string reply;
  ASSERT_TRUE(script->Answer("queries?", &reply));
  EXPECT_EQ(reply, "queries 8 0/5 2/5 4/5 5/5 0/5 0/1 0/0 2/5");
}

TEST_F(SimVideoOutputRecorderTest, TheQuerysRangeTypeAndPriorityChooseTheEntries) {
  Make(Table(Row(kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00") +
             Row(kCamA, "2026-12-28T09:00:01", "2026-12-28T09:30:00", "MotionRecord", "4") +
             Row(kCamA, "2026-12-28T10:00:00", "", "AlarmRecord") + Row(kCamA, "garbled", "")));
  const struct {
    const char* start;
    const char* end;
    const char* urn;
    int priority;
    std::vector<std::string> starts;
  } cases[] = {
      {"", "", "", 5, {"2026-12-28T08:00:00", "2026-12-28T09:00:01", "2026-12-28T10:00:00", "garbled"}},
      // Both ends of the range hold: an entry ending at its start, one starting at its end.
      {"2026-12-28T09:00:00", "2026-12-28T09:00:01", "", 5, {"2026-12-28T08:00:00", "2026-12-28T09:00:01"}},
      {"2026-12-28T09:00:01", "", "", 5, {"2026-12-28T09:00:01", "2026-12-28T10:00:00", "garbled"}},
      {"", "2026-12-28T09:00:00", "", 5, {"2026-12-28T08:00:00"}},
      // An open recording runs until now; a "Z" is read as UTC.
      {"2027-01-01T00:00:00Z", "", "", 5, {}},
      {"2026-12-28T10:30:00Z", "", "", 5, {"2026-12-28T10:00:00", "garbled"}},
      {"", "", "MotionRecord", 5, {"2026-12-28T09:00:01"}},
      {"", "", "AllRecord", 4, {"2026-12-28T09:00:01"}},
      {"", "", "", 2, {"2026-12-28T08:00:00", "2026-12-28T10:00:00", "garbled"}},
      // A bound it cannot read matches nothing.
      {"yesterday", "", "", 5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.end + " " + c.urn + " " + std::to_string(c.priority));
    const Page page = Ask(kCamA, "", 0, [&](StreamQuery& q) {
      if (*c.start) q.SetStartTime(c.start);
      if (*c.end) q.SetEndTime(c.end);
      if (*c.urn) q.SetEventURN(c.urn);
      q.SetDeletionPriority(static_cast<MEDIA::DELETION_PRIORITY>(c.priority));
    });
    EXPECT_EQ(page.error, 0);
    EXPECT_EQ(page.starts, c.starts);
  }
}

TEST_F(SimVideoOutputRecorderTest, ThePageSizeIsTheTablesWithinItsBoundsAndTheQuerysMaximumWhenSmaller) {
  std::string rows;
  for (int i = 0; i < 1002; ++i) rows += Row(kCamA, "2026-12-28T08:00:00", "2026-12-28T08:10:00");
  const struct {
    const char* attributes;
    unsigned maxEntries;
    unsigned entries;
  } cases[] = {{" pageSize=\"1000\"", 0, 1000},
               {" pageSize=\"1001\"", 0, 100},
               {" pageSize=\"0\"", 0, 100},
               {" pageSize=\"1\"", 0, 1},
               {"", 0, 100},
               {" pageSize=\"7\"", 3, 3},
               {" pageSize=\"7\"", 8, 7}};
  Make(Table(rows));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    dir.Write("Recordings.xml", Table(rows, c.attributes));
    // The table is read again once it changed.
    const Page page = Ask(kCamA, "", 0, [&](StreamQuery& q) { q.SetMaxEntries(c.maxEntries); });
    EXPECT_EQ(page.entries, c.entries);
    EXPECT_EQ(page.next, c.entries);
    EXPECT_EQ(page.total, 1002u);
  }
  // The last page ends the query; without a table there is nothing.
  dir.Write("Recordings.xml", Table(rows, " pageSize=\"1000\""));
  EXPECT_EQ(Ask(kCamA, "q", 1000).entries, 2u);
  EXPECT_EQ(Ask(kCamA, "q", 1000).next, 0u);
  ASSERT_EQ(::unlink(dir.Path("Recordings.xml").c_str()), 0);
  EXPECT_EQ(Ask(kCamA).total, 0u);
}

TEST_F(SimVideoOutputRecorderTest, TheScriptsFaultAndDelayHoldEveryQueryUntilTaken) {
  Make(Table(Row(kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00")));
  ASSERT_TRUE(script->SetFault(501));
  EXPECT_EQ(Ask(kCamA).error, 501);
  EXPECT_EQ(Ask(kCamA).error, 501);
  ASSERT_TRUE(script->SetFault(0));
  EXPECT_EQ(Ask(kCamA).error, 0);
  ASSERT_TRUE(script->SetDelay(300));
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(Ask(kCamA).total, 1u);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
  std::string reply;
  ASSERT_TRUE(script->Answer("queries?", &reply));
  EXPECT_EQ(reply, "queries 4 0/1 0/1 0/1 0/1");
}

TEST(RecordingsTableTest, TextsAreReadAsUtcAndATableOfAnotherRootIsEmpty) {
  long seconds = 0;
  EXPECT_TRUE(simvo::ReadUtc("2026-12-28T10:00:00", &seconds));
  EXPECT_EQ(seconds, 1798452000);
  EXPECT_TRUE(simvo::ReadUtc("2026-12-28T10:00:00.999Z", &seconds));
  EXPECT_EQ(seconds, 1798452000);
  EXPECT_FALSE(simvo::ReadUtc("", &seconds));
  EXPECT_FALSE(simvo::ReadUtc(".000T.000", &seconds));
  simvo::RecordingsTable table;
  EXPECT_FALSE(
      table.Parse("<schedule><recording camera=\"uuid:a\" start=\"2026-12-28T10:00:00\"/></schedule>"));
  EXPECT_TRUE(table.entries.empty());
  EXPECT_FALSE(table.Parse("<recordings>"));
  // A missing type is continuous recording and a missing priority medium.
  ASSERT_TRUE(
      table.Parse("<recordings><recording camera=\"uuid:a\" start=\"2026-12-28T10:00:00\"/></recordings>"));
  ASSERT_EQ(table.entries.size(), 1u);
  EXPECT_EQ(table.entries[0].type, "TimedRecord");
  EXPECT_EQ(table.entries[0].priority, 2);
  EXPECT_FALSE(table.entries[0].endKnown);
}

}  // namespace
