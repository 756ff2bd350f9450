// SimVideoOutputRecorderTest.cpp: a simulated recorder's video output answering recording queries from its
// recordings table, page by page, with the delays and faults of its query script.
#include "Recordings.h"
#include "SimVideoOutputSupport.h"
#include "System/AudioQuality.h"
#include "System/RecordedQueriesSimulation.h"
#include "System/SimServiceManager.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/ServiceRequest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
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

/// "YYYY-MM-DDTHH:MM:SS" of UTC seconds, as the table and the sessions write them.
std::string UtcText(long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  return text;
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
  std::vector<std::string> ends;
  std::vector<int> priorities;
};

/// A recorder device with the simulated video output, its directory holding the table, and the
/// recorder's query script on its service manager.
class SimVideoOutputRecorderTest : public ::testing::Test {
 protected:
  void Make(const std::string& table, const std::string& moreServices = "") {
    ASSERT_TRUE(dir.Ok());
    if (!table.empty()) dir.Write("Recordings.xml", table);
    const std::string path = dir.Write(
        "Public/Device.xml", hosttest::Description(hosttest::Device(
                                 kRecorderType, kRecorderUdn, hosttest::Service(kType, kId) + moreServices)));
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
      page.ends.push_back(entry->GetEndTime());
      Held<StreamSession> session(entry->GetStreamSession());
      page.priorities.push_back(session.ptr != nullptr ? static_cast<int>(session->GetDeletionPriority())
                                                       : -1);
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
                  // Still running: answered up to the present (see ARecordingStillRunningIsAnsweredUpToNow).
                  {"ManualRecord", nullptr, MEDIA::DISCARD}};
  for (unsigned i = 0; i < 2; ++i) {
    StreamParameters* entry = nullptr;
    page->GetEntry(i, &entry);
    Held<StreamParameters> held(entry);
    EXPECT_EQ(entry->GetEventType(), expected[i].type);
    Held<StreamSession> session(entry->GetStreamSession());
    ASSERT_NE(session.ptr, nullptr);
    if (expected[i].end != nullptr) {
      EXPECT_EQ(session->GetEndTime(), expected[i].end);
    } else {
      long end = 0;
      EXPECT_TRUE(simvo::ReadUtc(session->GetEndTime(), &end)) << session->GetEndTime();
    }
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
  // A day from now, so the open recording has not reached it whenever the test runs.
  const std::string tomorrow = UtcText(static_cast<long>(std::time(nullptr)) + 86400) + "Z";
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
      {tomorrow.c_str(), "", "", 5, {}},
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

// A recording still running is answered as far as it goes: up to the recorder's present, which a
// console's timeline can export; one that ended keeps its own end.
TEST_F(SimVideoOutputRecorderTest, ARecordingStillRunningIsAnsweredUpToNow) {
  Make(Table(Row(kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00") +
             Row(kCamA, "2026-12-28T10:00:00", "")));
  const long before = static_cast<long>(std::time(nullptr));
  const Page page = Ask(kCamA);
  const long after = static_cast<long>(std::time(nullptr));
  ASSERT_EQ(page.ends.size(), 2U);
  EXPECT_EQ(page.ends[0], "2026-12-28T09:00:00");
  long end = 0;
  ASSERT_TRUE(simvo::ReadUtc(page.ends[1], &end)) << page.ends[1];
  EXPECT_GE(end, before);
  EXPECT_LE(end, after);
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

TEST_F(SimVideoOutputRecorderTest, ALockGivesThePriorityToTheCamerasEntriesWithinTheRangeUnlessFaulted) {
  Make(Table(Row(kCamA, "2026-12-28T08:00:00.480", "2026-12-28T09:00:00") +
             Row(kCamA, "2026-12-28T08:30:00", "2026-12-28T08:30:00", "MotionRecord") +
             // One second outside the range at either end, an open end, another camera.
             Row(kCamA, "2026-12-28T07:59:59", "2026-12-28T08:10:00") +
             Row(kCamA, "2026-12-28T08:50:00", "2026-12-28T09:00:01") +
             Row(kCamA, "2026-12-28T08:55:00", "") +
             Row(kCamB, "2026-12-28T08:10:00", "2026-12-28T08:20:00")));
  const auto set = [this](const char* camera, const char* start, const char* end, const char* priority) {
    zttest::ServiceRequest request(kRecorderUdn, kType, kId, "SetStreamPriority",
                                   {{"sourceUDN", camera},
                                    {"startTime", start},
                                    {"endTime", end},
                                    {"priority", priority},
                                    {"comment", ""}});
    request.Dispatch(*device.ptr);
    return request.ErrorCode();
  };
  EXPECT_EQ(set(kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00", "4"), 0);
  EXPECT_EQ(Ask(kCamA).priorities, (std::vector<int>{4, 4, 2, 2, 2}));
  EXPECT_EQ(Ask(kCamB).priorities, (std::vector<int>{2}));
  // The locked entries are what a query for locked video finds.
  EXPECT_EQ(Ask(kCamA, "", 0, [](StreamQuery& q) { q.SetDeletionPriority(MEDIA::LOCK); }).starts,
            (std::vector<std::string>{"2026-12-28T08:00:00.480", "2026-12-28T08:30:00"}));

  // Under a fault nothing changes; without one the unlock takes.
  ASSERT_TRUE(script->SetFault(501));
  EXPECT_EQ(set(kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00", "2"), 501);
  ASSERT_TRUE(script->SetFault(0));
  EXPECT_EQ(Ask(kCamA).priorities, (std::vector<int>{4, 4, 2, 2, 2}));
  EXPECT_EQ(set(kCamA, "2026-12-28T08:00:00", "2026-12-28T08:59:59", "2"), 0);
  EXPECT_EQ(Ask(kCamA).priorities, (std::vector<int>{4, 2, 2, 2, 2})) << "the range's end holds";
  EXPECT_EQ(set(kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00", "2"), 0);
  EXPECT_EQ(Ask(kCamA).priorities, (std::vector<int>{2, 2, 2, 2, 2}));

  // Refused, nothing changed: no camera, a priority out of its range, a range it cannot read or
  // that ends before it starts.
  const struct {
    const char* camera;
    const char* start;
    const char* end;
    const char* priority;
  } refused[] = {{"", "2026-12-28T08:00:00", "2026-12-28T09:00:00", "4"},
                 {kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00", "6"},
                 {kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00", "x"},
                 {kCamA, "yesterday", "2026-12-28T09:00:00", "4"},
                 {kCamA, "2026-12-28T09:00:00", "2026-12-28T08:00:00", "4"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.camera) + " " + c.start + " " + c.priority);
    EXPECT_NE(set(c.camera, c.start, c.end, c.priority), 0);
  }
  EXPECT_EQ(Ask(kCamA).priorities, (std::vector<int>{2, 2, 2, 2, 2}));
  EXPECT_EQ(set(kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00", "5"), 0) << "5 is a priority too";
}

// Recorded playback pushed by RTP: Connect with "rtp://host:port" from the peer `peer`.
class SimVideoOutputPlaybackTest : public SimVideoOutputRecorderTest {
 protected:
  struct Reply {
    int error = 0;
    int code = 0;
    std::string text;
    std::string session;
    std::string transport;
  };
  Reply Play(const std::string& transport, const std::string& peer, const std::string& camera,
             const std::string& start, const std::string& end) {
    Held<StreamParameters> asked(new StreamParameters());
    asked->SetSourceURI(camera.c_str(), kId);
    asked->SetOutputURI(kRecorderUdn, kId);
    asked->SetTransportURL(transport.c_str());
    asked->SetStartTime(start.c_str());
    asked->SetEndTime(end.c_str());
    asked->SetRefreshInterval(900);
    zttest::ServiceRequest request(kRecorderUdn, kType, kId, "Connect",
                                   {{"streamParameters", ArgumentXml(asked.ptr)}, {"asyncId", "1"}});
    Held<StreamParameters> answer(new StreamParameters());
    const Refusal refusal = ConnectFrom(*Service(), request, peer, answer.ptr);
    Reply reply;
    if (refusal.refused) {
      reply.error = 1;
      reply.code = refusal.code;
      reply.text = refusal.text;
      return reply;
    }
    reply.session = answer->GetSessionId();
    reply.transport = answer->GetTransportURL();
    EXPECT_EQ(answer->GetStartTime(), start);
    EXPECT_EQ(answer->GetEndTime(), end);
    return reply;
  }
  SimVideoOutput* Service() {
    ZentorrService* service = device->GetService(kId, 0, 0);
    service->Release(-1);
    return static_cast<SimVideoOutput*>(service);
  }
  std::string Call(const std::string& action, const std::string& session) {
    zttest::ServiceRequest request(kRecorderUdn, kType, kId, action, {{"sessionId", session}});
    request.Dispatch(*device.ptr);
    if (request.ErrorCode() != 0) return "error";
    Held<StreamParameters> answer(new StreamParameters());
    if (action != "GetSessionParameters") return "ok";
    EXPECT_EQ(request.request.GetResponseArgument("streamParameters", answer.ptr), 1);
    return answer->GetTransportURL();
  }
};

TEST_F(SimVideoOutputPlaybackTest, ARecordingIsPlayedOnlyToTheRequestingPeer) {
  Make(Table(Row(kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00") +
             Row(kCamB, "2026-12-28T08:30:00", "2026-12-28T08:40:00")));
  const Reply played =
      Play("rtp://127.0.0.1:5004", "127.0.0.1", kCamA, "2026-12-28T08:10:00", "2026-12-28T08:11:00");
  ASSERT_EQ(played.error, 0) << played.text;
  EXPECT_EQ(played.session.size(), 32u);
  EXPECT_EQ(played.transport, "rtp://127.0.0.1:5004");
  SimVideoOutput::RecordedTarget target;
  ASSERT_TRUE(Service()->Target(played.session, &target));
  EXPECT_EQ(target.address, "127.0.0.1");
  EXPECT_EQ(target.port, 5004u);
  EXPECT_EQ(target.camera, kCamA);
  EXPECT_EQ(target.start, "2026-12-28T08:10:00");
  EXPECT_EQ(Call("GetSessionParameters", played.session), "rtp://127.0.0.1:5004");

  // Refused: another host than the peer (even on the same machine), no recording of the camera in
  // that range, a destination that is no rtp://address:port.
  const struct {
    const char* transport;
    const char* peer;
    const char* camera;
    const char* start;
    const char* end;
    const char* why;
  } refused[] = {
      {"rtp://127.0.0.2:5004", "127.0.0.1", kCamA, "2026-12-28T08:10:00", "2026-12-28T08:11:00",
       "peer's own"},
      {"rtp://10.1.2.3:5004", "127.0.0.1", kCamA, "2026-12-28T08:10:00", "2026-12-28T08:11:00", "peer's own"},
      {"rtp://127.0.0.1:5004", "127.0.0.1", kCamB, "2026-12-28T08:41:00", "2026-12-28T08:42:00",
       "No recording"},
      {"rtp://127.0.0.1:5004", "127.0.0.1", "uuid:nobody", "", "", "No recording"},
      {"rtp://localhost:5004", "127.0.0.1", kCamA, "2026-12-28T08:10:00", "2026-12-28T08:11:00",
       "not rtp://"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.transport) + " " + c.camera + " " + c.start);
    const Reply r = Play(c.transport, c.peer, c.camera, c.start, c.end);
    EXPECT_EQ(r.code, -20);
    EXPECT_NE(r.text.find(c.why), std::string::npos) << r.text;
  }
  // A recording adjacent to the range's end is still in it.
  EXPECT_EQ(
      Play("rtp://127.0.0.1:5006", "127.0.0.1", kCamB, "2026-12-28T08:40:00", "2026-12-28T08:45:00").error,
      0);
  // The table's entries carry the quality the playback is served in.
  Held<StreamCatalog> page(new StreamCatalog());
  ASSERT_EQ(Ask(kCamA, "", 0, nullptr, page.ptr).entries, 1u);
  StreamParameters* entry = nullptr;
  page->GetEntry(0, &entry);
  Held<StreamParameters> held(entry);
  Held<VideoQuality> quality(entry->GetVideoQuality());
  ASSERT_NE(quality.ptr, nullptr);
  // A named size (the exporters read no other), the cameras' rate and the recording's codec:
  // MPEG-4 unless the table names H.264.
  const simvo::StreamSettings& settings = Service()->Settings();
  EXPECT_EQ(quality->GetResolutionName(), "4SIF");
  EXPECT_EQ(quality->GetResolutionWidth(), 704u);
  EXPECT_EQ(quality->GetResolutionHeight(), 480u);
  EXPECT_EQ(quality->GetFrameRate(), static_cast<double>(settings.frameRate));
  EXPECT_EQ(quality->GetBitRate(), 2000000u);
  EXPECT_EQ(entry->GetFormat(), "Mpeg-4");
  // Closed, the session's target is gone.
  EXPECT_EQ(Call("Disconnect", played.session), "ok");
  EXPECT_FALSE(Service()->Target(played.session, &target));
  EXPECT_EQ(Call("Disconnect", played.session), "error");
}

TEST(RecordingsTableTest, OnlyAnRtpAddressAndPortAreADestination) {
  const struct {
    const char* url;
    bool ok;
    const char* address;
    unsigned port;
  } cases[] = {
      {"rtp://127.0.0.1:5004", true, "127.0.0.1", 5004},
      {"RTP://10.0.0.1:1", true, "10.0.0.1", 1},
      {"rtp://10.0.0.1:65535", true, "10.0.0.1", 65535},
      {"rtp://10.0.0.1:65536", false, "", 0},
      {"rtp://10.0.0.1:0", false, "", 0},
      {"rtp://10.0.0.1:", false, "", 0},
      {"rtp://10.0.0.1", false, "", 0},
      {"rtp://10.0.0.1:123456", false, "", 0},
      {"rtp://10.0.0.1:5004/", false, "", 0},
      {"rtp://10.0.0.1:50a4", false, "", 0},
      {"rtp://:5004", false, "", 0},
      {"rtp://host:5004", false, "", 0},
      {"rtp://10.0.0.256:5004", false, "", 0},
      {"rtsp://10.0.0.1:5004", false, "", 0},
      {"rtp://", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string address;
    unsigned port = 0;
    EXPECT_EQ(simvo::ParseRtpUrl(c.url, &address, &port), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(port, c.port);
  }
}

// The table's two limits: a text of exactly the largest size is read and one byte more is
// refused whole; entries past the most a table holds are left out.
TEST(RecordingsTableTest, TheFileSizeAndTheEntryCountAreBounded) {
  const std::string row = "<recording camera=\"uuid:a\" start=\"2026-12-28T10:00:00\"/>";
  const std::string open = "<recordings>" + row;
  const std::string close = "</recordings>";
  const auto padded = [&](std::size_t size) {
    return open + std::string(size - open.size() - close.size(), ' ') + close;
  };
  simvo::RecordingsTable table;
  ASSERT_TRUE(table.Parse(padded(simvo::RecordingsTable::kMaxFileBytes)));
  EXPECT_EQ(table.entries.size(), 1u);
  EXPECT_FALSE(table.Parse(padded(simvo::RecordingsTable::kMaxFileBytes + 1)));
  EXPECT_TRUE(table.entries.empty());

  // One attribute a row, so that the XML reader's own node budget stays out of the way.
  std::string many = "<recordings>";
  for (std::size_t i = 0; i <= simvo::RecordingsTable::kMaxEntries; ++i)
    many += "<recording camera=\"uuid:a\"/>";
  many += close;
  ASSERT_LE(many.size(), simvo::RecordingsTable::kMaxFileBytes);
  ASSERT_TRUE(table.Parse(many));
  EXPECT_EQ(table.entries.size(), simvo::RecordingsTable::kMaxEntries);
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
  // A playback is H.264 only for the codec "h264", exactly; anything else is MPEG-4.
  ASSERT_TRUE(table.Parse(
      "<recordings><recording camera=\"uuid:a\" codec=\"h264\"/>"
      "<recording camera=\"uuid:b\" codec=\"H264\"/><recording camera=\"uuid:c\"/></recordings>"));
  ASSERT_EQ(table.entries.size(), 3u);
  EXPECT_EQ(table.entries[0].codec, "H264");
  EXPECT_EQ(table.entries[1].codec, "MPEG4");
  EXPECT_EQ(table.entries[2].codec, "MPEG4");
}

}  // namespace

// The recorder's stream control steering a recorded session of its video output.
class SimStreamControlTest : public SimVideoOutputPlaybackTest {
 protected:
  void MakeWithControl(const std::string& table, const std::string& moreServices = "") {
    Make(table, hosttest::Service(kStreamControlType, kStreamControlId) + moreServices);
    ZentorrService* control = device->GetService(kStreamControlId, 0, 0);
    ASSERT_NE(control, nullptr);
    control->Start();
    control->Release(-1);
  }
  /// One action on the stream control: its UPnP error (0 on success) and the answer `answer`.
  int Control(const std::string& action, const zttest::ServiceRequest::Arguments& arguments,
              const char* answer = nullptr, std::string* value = nullptr) {
    zttest::ServiceRequest request(kRecorderUdn, kStreamControlType, kStreamControlId, action, arguments);
    request.Dispatch(*device.ptr);
    if (request.ErrorCode() == 0 && answer != nullptr) *value = request.Response(answer);
    return request.ErrorCode();
  }
  int Play(const std::string& session, const std::string& maxBytes, std::string* pos = nullptr,
           const std::string& speed = "1") {
    std::string ignored;
    return Control("Play",
                   {{"sessionId", session}, {"speed", speed}, {"maxBytes", maxBytes}, {"actionVersion", ""}},
                   "streamPos", pos != nullptr ? pos : &ignored);
  }
  /// A viewer's play: no byte limit, at `speed`.
  int PlayOn(const std::string& session, const std::string& speed = "1") {
    return Play(session, "0", nullptr, speed);
  }
  /// Whether `done` holds within `seconds`, asked every 20 ms.
  static bool PollUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      usleep(20000);
    }
  }
  std::string Seek(const std::string& session, const std::string& time) {
    std::string seekTime;
    const int error = Control("Seek", {{"sessionId", session}, {"startTime", time}}, "seekTime", &seekTime);
    return error == 0 ? seekTime : "error " + std::to_string(error);
  }
  long long Position(const std::string& session) {
    ZentorrService* control = device->GetService(kStreamControlId, 0, 0);
    control->Release(-1);
    long long ms = -1;
    static_cast<SimStreamControl*>(control)->Position(session, &ms);
    return ms;
  }
  static std::string Seconds(unsigned long long seconds) {
    return std::to_string(seconds * SIM_STREAM_CONTROL::kBytesPerSecond);
  }
};

TEST_F(SimStreamControlTest, PlayAndSeekMoveWithinTheSessionsRecordingUntilItsEnd) {
  MakeWithControl(Table(Row(kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00")));
  const Reply played = SimVideoOutputPlaybackTest::Play("rtp://127.0.0.1:5004", "127.0.0.1", kCamA,
                                                        "2026-12-28T08:10:00", "2026-12-28T08:11:00");
  ASSERT_EQ(played.error, 0) << played.text;
  const std::string& s = played.session;

  // Seeks land inside the session's sixty seconds.
  EXPECT_EQ(Seek(s, "2026-12-28T08:10:30"), "2026-12-28T08:10:30");
  EXPECT_EQ(Position(s), 30000);
  EXPECT_EQ(Seek(s, "2026-12-28T08:00:00Z"), "2026-12-28T08:10:00");
  EXPECT_EQ(Position(s), 0);
  EXPECT_EQ(Seek(s, "2026-12-28T08:12:00"), "2026-12-28T08:11:00");
  EXPECT_EQ(Seek(s, "garbled").substr(0, 6), "error ");

  // Plays take the session to its end, where the next play is the end of the stream.
  EXPECT_EQ(Seek(s, "2026-12-28T08:10:00"), "2026-12-28T08:10:00");
  std::string pos;
  EXPECT_EQ(Play(s, Seconds(30), &pos), 0);
  EXPECT_EQ(pos, "3");
  EXPECT_EQ(Position(s), 30000);
  EXPECT_EQ(Seek(s, "2026-12-28T08:10:59"), "2026-12-28T08:10:59");
  // A request past the end stops at it; the last second still plays.
  EXPECT_EQ(Play(s, Seconds(5)), 0);
  EXPECT_EQ(Position(s), 60000);
  EXPECT_EQ(Play(s, "1"), SIM_STREAM_CONTROL::kErrorEndOfStream);
  EXPECT_EQ(Position(s), 60000);
  EXPECT_EQ(Control("Pause", {{"sessionId", s}}), 0);

  // A request size is an unsigned 32-bit decimal.
  for (const char* bad : {"", "12x", "-1", "4294967296", " 5"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(Play(s, bad), 0);
  }
  EXPECT_EQ(Seek(s, "2026-12-28T08:10:00"), "2026-12-28T08:10:00");
  EXPECT_EQ(Play(s, "4294967295"), 0);
  EXPECT_EQ(Position(s), 60000);
}

// A viewer plays without a limit: the recording plays on from the position in real time at the
// play's speed, Pause stops it where it got, a seek plays on from the new place, and at the
// recording's end the next play is the end of the stream.
TEST_F(SimStreamControlTest, APlayWithoutALimitPlaysOnAtItsSpeedUntilPausedOrTheEnd) {
  MakeWithControl(Table(Row(kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00")));
  const Reply played = SimVideoOutputPlaybackTest::Play("rtp://127.0.0.1:5004", "127.0.0.1", kCamA,
                                                        "2026-12-28T08:10:00", "2026-12-28T08:11:00");
  ASSERT_EQ(played.error, 0) << played.text;
  const std::string& s = played.session;

  // The speed is read only without a limit, where it sets the pace.
  for (const char* bad : {"0", "-1", "300.001", "nan", "", "fast"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(PlayOn(s, bad), 0);
  }
  EXPECT_EQ(Play(s, "1", nullptr, "fast"), 0);

  EXPECT_EQ(Seek(s, "2026-12-28T08:10:00"), "2026-12-28T08:10:00");
  EXPECT_EQ(PlayOn(s), 0);
  EXPECT_TRUE(PollUntil([&] { return Position(s) > 0; }, 10)) << "the play stands still";
  // Played again at its speed, it plays on; paused, it stays where it got.
  EXPECT_EQ(PlayOn(s), 0);
  EXPECT_EQ(Control("Pause", {{"sessionId", s}}), 0);
  const long long paused = Position(s);
  EXPECT_LT(paused, 60000);
  EXPECT_FALSE(PollUntil([&] { return Position(s) != paused; }, 1)) << "the pause did not hold";

  // Sought while it plays, it plays on from there, to the end.
  EXPECT_EQ(PlayOn(s), 0);
  EXPECT_EQ(Seek(s, "2026-12-28T08:10:59"), "2026-12-28T08:10:59");
  EXPECT_GE(Position(s), 59000);
  EXPECT_TRUE(PollUntil([&] { return Position(s) == 60000; }, 10)) << "the seek stopped the play";
  EXPECT_EQ(PlayOn(s), SIM_STREAM_CONTROL::kErrorEndOfStream);

  // The fastest step runs the whole minute down in a fifth of a second.
  EXPECT_EQ(Seek(s, "2026-12-28T08:10:00"), "2026-12-28T08:10:00");
  EXPECT_EQ(PlayOn(s, "300"), 0);
  EXPECT_TRUE(PollUntil([&] { return PlayOn(s, "300") == SIM_STREAM_CONTROL::kErrorEndOfStream; }, 10));
}

// An export asks up to the present its query was answered with; the recording goes on. Its
// limited plays go on as far as the recording has got, say so at the present (the tail, 1) and
// send what is recorded since on the next play; a viewer keeps the session's end.
TEST_F(SimStreamControlTest, ARecordingStillBeingMadePlaysOnPastThePresentItWasAskedUpTo) {
  const long now = static_cast<long>(std::time(nullptr));
  MakeWithControl(Table(Row(kCamA, UtcText(now - 60), "")));
  const Reply played = SimVideoOutputPlaybackTest::Play("rtp://127.0.0.1:5004", "127.0.0.1", kCamA,
                                                        UtcText(now - 20), UtcText(now));
  ASSERT_EQ(played.error, 0) << played.text;
  const std::string& s = played.session;

  std::string pos;
  EXPECT_EQ(Play(s, Seconds(10), &pos), 0);
  EXPECT_EQ(pos, "3");
  EXPECT_EQ(Position(s), 10000);
  EXPECT_EQ(Play(s, Seconds(60), &pos), 0);
  EXPECT_EQ(pos, "1") << "the present of the recording is its tail";
  const long long present = Position(s);
  const auto reached = std::chrono::steady_clock::now();
  EXPECT_GE(present, 20000) << "stopped before the session's end";
  EXPECT_LT(present, 60000) << "went past the present";
  // Played again at once, it is at the present again: the tail, not the end of the stream. (The
  // recording goes on by the millisecond, so a play too short to reach the present, one byte say,
  // would answer mid-stream as soon as a millisecond passed between the two plays.)
  EXPECT_EQ(Play(s, Seconds(60), &pos), 0);
  EXPECT_EQ(pos, "1");
  EXPECT_LT(Position(s), 60000) << "went past the present";
  ASSERT_TRUE(PollUntil(
      [&] { return std::chrono::steady_clock::now() - reached >= std::chrono::milliseconds(1500); }, 30));
  EXPECT_EQ(Play(s, Seconds(60), &pos), 0);
  EXPECT_EQ(pos, "1");
  EXPECT_GE(Position(s), present + 1000) << "what was recorded since was not sent";

  // A viewer's seek and unlimited play keep the session's end.
  EXPECT_EQ(Seek(s, UtcText(now + 30)), UtcText(now));
  EXPECT_EQ(Position(s), 20000);
  EXPECT_EQ(PlayOn(s), SIM_STREAM_CONTROL::kErrorEndOfStream);
}

TEST_F(SimStreamControlTest, OnlyTheVideoOutputsLiveSessionsPlayAndTheScriptRefusesThem) {
  MakeWithControl(Table(Row(kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00")));
  const Reply played = SimVideoOutputPlaybackTest::Play("rtp://127.0.0.1:5004", "127.0.0.1", kCamA,
                                                        "2026-12-28T08:10:00", "2026-12-28T08:11:00");
  ASSERT_EQ(played.error, 0) << played.text;
  std::string reply;
  ASSERT_TRUE(script->Answer("play refuse on", &reply));
  EXPECT_EQ(Play(played.session, Seconds(1)), SIM_STREAM_CONTROL::kErrorPlayRefused);
  EXPECT_EQ(Position(played.session), -1);
  // A refusal leaves seeking alone, and is taken back.
  EXPECT_EQ(Seek(played.session, "2026-12-28T08:10:10"), "2026-12-28T08:10:10");
  ASSERT_TRUE(script->Answer("play refuse off", &reply));
  EXPECT_EQ(Play(played.session, Seconds(1)), 0);
  EXPECT_EQ(Position(played.session), 11000);

  EXPECT_NE(Play("0123456789abcdef0123456789abcdef", Seconds(1)), 0);
  EXPECT_NE(Seek("", "2026-12-28T08:10:10"), "2026-12-28T08:10:10");
  EXPECT_NE(Control("Pause", {{"sessionId", "nobody"}}), 0);
  EXPECT_EQ(Control("Reverse", {{"sessionId", played.session}}), 401);
  // Disconnected at the video output, the session is gone here too at once, position and all.
  EXPECT_EQ(Call("Disconnect", played.session), "ok");
  EXPECT_EQ(Position(played.session), -1);
  EXPECT_NE(Play(played.session, Seconds(1)), 0);
}

TEST_F(SimStreamControlTest, TheAudioOutputsSessionsPlayAtTheirByteRateUntilDisconnectedThere) {
  MakeWithControl(Table(Row(kCamA, "2026-12-28T08:00:00", "2026-12-28T09:00:00")),
                  hosttest::Service(kAudioOutputType, kAudioOutputId));
  ZentorrService* audio = device->GetService(kAudioOutputId, 0, 0);
  ASSERT_NE(audio, nullptr);
  audio->Start();
  audio->Release(-1);

  Held<StreamParameters> asked(new StreamParameters());
  asked->ChangeQualityType(MEDIA::AUDIO);
  asked->SetSourceURI(kCamA, kAudioOutputId);
  asked->SetTransportURL("rtp://127.0.0.1:5006");
  asked->SetStartTime("2026-12-28T08:10:00");
  asked->SetEndTime("2026-12-28T08:11:00");
  asked->SetRefreshInterval(600);
  zttest::ServiceRequest connect(kRecorderUdn, kAudioOutputType, kAudioOutputId, "Connect",
                                 {{"streamParameters", ArgumentXml(asked.ptr)}, {"asyncId", "2"}});
  Held<StreamParameters> answer(new StreamParameters());
  ASSERT_FALSE(ConnectFrom(*audio, connect, "127.0.0.1", answer.ptr).refused);
  const std::string session = answer->GetSessionId();

  // Thirty seconds of μ-law are 240000 bytes, a second of the pictures' stream.
  EXPECT_EQ(Seek(session, "2026-12-28T08:10:00"), "2026-12-28T08:10:00");
  EXPECT_EQ(Play(session, std::to_string(30 * SIM_STREAM_CONTROL::kAudioBytesPerSecond)), 0);
  EXPECT_EQ(Position(session), 30000);
  EXPECT_EQ(Play(session, std::to_string(40 * SIM_STREAM_CONTROL::kAudioBytesPerSecond)), 0);
  EXPECT_EQ(Position(session), 60000);
  EXPECT_EQ(Play(session, "1"), SIM_STREAM_CONTROL::kErrorEndOfStream);

  // Disconnected at the audio output, the session is gone here at once.
  zttest::ServiceRequest disconnect(kRecorderUdn, kAudioOutputType, kAudioOutputId, "Disconnect",
                                    {{"sessionId", session}});
  disconnect.Dispatch(*device.ptr);
  ASSERT_EQ(disconnect.ErrorCode(), 0);
  EXPECT_EQ(Position(session), -1);
  EXPECT_NE(Play(session, "1"), 0);
}
