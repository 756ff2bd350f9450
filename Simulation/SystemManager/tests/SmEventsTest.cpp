// SmEventsTest.cpp: the event arbiter's catalog and the event router's sync events through their agents on
// the program.
#include "SmRoad.h"
#include "SystemManagerProcess.h"

#include "System/CombinedEventCatalog.h"
#include "System/CombinedEventEntry.h"
#include "System/CombinedEventQuery.h"
#include "System/EventsRequest.h"
#include "System/IEventLoggingAgent.h"
#include "System/LoggableEvent.h"
#include "System/ICombinedEventConfigurationAgent.h"
#include "System/ISyncEventAgent.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/SmStore.h"
#include "System/SmSystemLog.h"
#include "System/ZentorrControlPoint.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace {

using zttest::Held;

constexpr const char* kArbiterType = "urn:schemas-varno-com:device:EventArbiter:1";
constexpr const char* kRouterType = "urn:schemas-varno-com:device:EventRouter:1";
constexpr const char* kCatalogType = "urn:schemas-varno-com:service:CombinedEventConfiguration:1";
constexpr const char* kSyncType = "urn:schemas-varno-com:service:SyncEvent:1";
constexpr const char* kLoggingType = "urn:schemas-varno-com:service:EventLogging:1";
constexpr const char* kReportingType = "urn:schemas-varno-com:service:EventReporting:1";

/// The event source's side of the router's polls on loopback: its
/// description and its EventReporting service's "Ready", answered signed
/// (or, while `answer` is false, refused at once: the connection closes
/// without an answer); the sequence number and the time of each poll.
class EventSource {
 public:
  explicit EventSource(std::string udn) : m_udn(std::move(udn)) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    socklen_t length = sizeof address;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_fd, 8) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  ~EventSource() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) ::close(m_fd);
  }
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;

  /// At a host the source is not on: the router polls at the peer that registers.
  std::string Location() const { return "http://10.77.0.1:" + std::to_string(m_port) + "/d.xml"; }
  std::vector<std::string> Polls() {
    std::lock_guard<std::mutex> held(m_lock);
    return m_polls;
  }
  /// When the last poll arrived (the epoch of the clock before any).
  std::chrono::steady_clock::time_point LastPoll() {
    std::lock_guard<std::mutex> held(m_lock);
    return m_last;
  }
  std::atomic<bool> answer{true};

 private:
  static std::string Sequence(const std::string& body) {
    const std::string::size_type at = body.find("seqNum=");
    if (at == std::string::npos) return "?";
    std::string::size_type begin = body.find_first_of("0123456789", at);
    const std::string::size_type end = body.find_first_not_of("0123456789", begin);
    return begin == std::string::npos ? "?" : body.substr(begin, end - begin);
  }
  std::string Reply(const std::string& type, const std::string& body) {
    std::string text = "HTTP/1.1 200 OK\r\nCONTENT-TYPE: " + type +
                       "\r\nCONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // Signed with the test's key: the system manager takes signed answers only.
    ZentorrControlPoint::security.InsertSecurityPragma(text);
    return text;
  }
  void Serve() {
    while (!m_stop) {
      pollfd ready{m_fd, POLLIN, 0};
      if (::poll(&ready, 1, 100) != 1) continue;
      const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string request;
      char buffer[4096];
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      std::string::size_type head = std::string::npos;
      std::size_t wanted = 0;
      while (std::chrono::steady_clock::now() < until && request.size() < 262144) {
        if (head == std::string::npos && (head = request.find("\r\n\r\n")) != std::string::npos) {
          const std::string::size_type cl = request.find("CONTENT-LENGTH:");
          const std::string::size_type cl2 = request.find("Content-Length:");
          const std::string::size_type at = cl != std::string::npos ? cl : cl2;
          wanted =
              at != std::string::npos && at < head ? std::strtoul(request.c_str() + at + 15, nullptr, 10) : 0;
        }
        if (head != std::string::npos && request.size() >= head + 4 + wanted) break;
        pollfd in{client, POLLIN, 0};
        if (::poll(&in, 1, 100) != 1) continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      std::string reply;
      if (request.compare(0, 4, "GET ") == 0) {
        reply =
            Reply("text/xml",
                  "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion>"
                  "<major>1</major><minor>0</minor></specVersion><device><deviceType>urn:schemas-varno-com:"
                  "device:Camera:1</deviceType><friendlyName>Camera</friendlyName><UDN>" +
                      m_udn + "</UDN><serviceList><service><serviceType>" + kReportingType +
                      "</serviceType><serviceId>urn:varno-com:serviceId:EventReporting-1</serviceId>"
                      "<SCPDURL>/scpd.xml</SCPDURL><controlURL>/control/EventReporting-1</controlURL>"
                      "<eventSubURL>/event/EventReporting-1</eventSubURL></service></serviceList></device>"
                      "</root>");
      } else if (request.compare(0, 5, "POST ") == 0) {
        bool answering = false;
        {
          // Decided as the poll is seen: a poll the test has seen keeps
          // the answer it was meant to get.
          std::lock_guard<std::mutex> held(m_lock);
          m_polls.push_back(Sequence(head == std::string::npos ? request : request.substr(head)));
          m_last = std::chrono::steady_clock::now();
          answering = answer;
        }
        if (answering) {
          reply =
              Reply("text/xml; charset=\"utf-8\"",
                    std::string("<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/"
                                "soap/envelope/\" s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/"
                                "\"><s:Body><u:ReadyResponse xmlns:u=\"") +
                        kReportingType + "\"></u:ReadyResponse></s:Body></s:Envelope>");
        }
      }
      if (!reply.empty()) (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(client);
    }
  }

  std::string m_udn;
  int m_fd = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  std::mutex m_lock;
  std::vector<std::string> m_polls;
  std::chrono::steady_clock::time_point m_last;
};

std::vector<std::string> Rows(const std::string& db, const char* sql) {
  sqlite3* handle = nullptr;
  std::vector<std::string> out;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        out.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
      }
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(handle);
  return out;
}

class SmEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A network of the case's own, where the program's own records find its
    // system log at once (see SmRoad::AnswerSystemLog).
    if (zttest::EnterPrivateNetwork()) road.AnswerSystemLog();
    ASSERT_TRUE(sm.Start()) << sm.Error();
    ASSERT_NO_FATAL_FAILURE(road.Connect(sm));
    adminPassword = smtest::AdminPassword(sm);
  }
  // The login of `name` through the user-and-role agent.
  int Login(const std::string& name, const std::string& password) { return road.Login(name, password); }
  // A plain SOAP action without a header from loopback: an unsigned caller's.
  std::string Plain(const char* path, const char* type, const char* action, const std::string& arguments) {
    return smtest::Exchange("127.0.0.1", sm.HttpPort(),
                            smtest::SoapRequest(sm.HttpPort(), path, type, action, arguments));
  }
  // The text of a fault of `code` in such an answer.
  static std::string Fault(const char* code) {
    return std::string("&lt;eResult&gt;") + code + "&lt;/eResult&gt;";
  }

  zttest::LogCapture log;
  smtest::SystemManagerProcess sm;
  smtest::SmRoad road{"smevents"};
  std::string adminPassword;
};

TEST_F(SmEventsTest, TheCombinedEventCatalogIsKeptPagedAndWrittenOnlyWithTheRight) {
  ServiceAgent* service = road.Service(kCatalogType, kArbiterType);
  auto* catalog = smtest::ViewOf<ICombinedEventConfigurationAgent>(service);
  ASSERT_NE(catalog, nullptr);
  Held<CombinedEventEntry> entry(new CombinedEventEntry());
  entry->SetFriendlyName("Door and window");
  entry->PushOpStack("AND");
  // Not logged in: refused, as a framework fault.
  const zttest::Fault refused = zttest::FaultFrom([&] { catalog->AddEventEntrySync(entry.ptr); });
  EXPECT_EQ(refused.code, -3);

  const int admin = Login("admin", adminPassword);
  ASSERT_GT(admin, 0);
  service->SetUserID(std::to_string(admin).c_str());
  std::vector<std::string> uris;
  for (const char* name : {"Door and window", "Gate", "Fence"}) {
    Held<CombinedEventEntry> e(new CombinedEventEntry());
    e->SetFriendlyName(name);
    uris.push_back(catalog->AddEventEntrySync(e.ptr));
    // The arbiter's own URI with the combined event's UID after the "#".
    EXPECT_NE(uris.back().find("/urn:varno-com:serviceId:CombinedEventConfiguration-1#uuid:"),
              std::string::npos)
        << uris.back();
  }
  EXPECT_NE(uris[0], uris[1]);
  // Written again under its identity, the entry keeps it and its place.
  Held<CombinedEventEntry> again(new CombinedEventEntry());
  again->SetFriendlyName("Gate, east");
  again->SetEventURI(uris[1]);
  EXPECT_EQ(catalog->AddEventEntrySync(again.ptr), uris[1]);

  // Read page by page as the virtual-event agent does.
  Held<CombinedEventQuery> query(new CombinedEventQuery());
  query->SetMaxEntries(2);
  std::vector<std::string> names;
  for (int pages = 0; pages < 5; ++pages) {
    Held<CombinedEventCatalog> page(new CombinedEventCatalog());
    catalog->QueryCatalogSync(query.ptr, page.ptr);
    for (int i = 0; i < page->GetNumberOfEntries(); ++i) {
      Held<CombinedEventEntry> got(page->GetEntry(i));
      names.push_back(got->GetFriendlyName());
    }
    std::string id;
    unsigned timeout = 0;
    page->GetQueryId(id, &timeout);
    if (id.empty() || page->GetNextEntry() == 0) break;
    query->SetQueryId(id);
    query->SetNextEntry(page->GetNextEntry());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Door and window", "Gate, east", "Fence"}));

  catalog->DeleteEventEntrySync(uris[0]);
  EXPECT_EQ(Rows(sm.Dir("Private/SystemManager.db"), "SELECT uri FROM combined_events ORDER BY id;"),
            (std::vector<std::string>{uris[1], uris[2]}));
  catalog->DeleteAllEntriesSync();
  EXPECT_TRUE(Rows(sm.Dir("Private/SystemManager.db"), "SELECT uri FROM combined_events;").empty());
}

TEST_F(SmEventsTest, AcknowledgementsAndSnoozesAreRecordedWithTheCaller) {
  ServiceAgent* service = road.Service(kSyncType, kRouterType);
  auto* sync = smtest::ViewOf<ISyncEventAgent>(service);
  ASSERT_NE(sync, nullptr);
  const int admin = Login("admin", adminPassword);
  ASSERT_GT(admin, 0);
  service->SetUserID(std::to_string(admin).c_str());
  sync->AckSync("uuid:camera-1", 7, 1700000000);
  sync->SnoozeSync("uuid:camera-1", 8, 1700000001, 15);
  EXPECT_EQ(
      Rows(sm.Dir("Private/SystemManager.db"),
           "SELECT udn || ' ' || event_id || ' ' || time_s || ' ' || COALESCE(snooze_min, '-') || ' ' ||"
           " user_id || ' ' || peer FROM sync_events ORDER BY id;"),
      (std::vector<std::string>{"uuid:camera-1 7 1700000000 - " + std::to_string(admin) + " 127.0.0.1",
                                "uuid:camera-1 8 1700000001 15 " + std::to_string(admin) + " 127.0.0.1"}));
  // Its numbers are 32-bit decimals: taken up to 4294967295, a bad argument past it.
  const struct {
    const char* eventId;
    std::string answer;
  } kNumbers[] = {{"4294967295", "HTTP/1.1 200 "}, {"4294967296", Fault("-7")}};
  for (const auto& c : kNumbers) {
    SCOPED_TRACE(c.eventId);
    const std::string answer = Plain("/control/SyncEvent-1", kSyncType, "Ack",
                                     std::string("<udn>uuid:camera-2</udn><eventId>") + c.eventId +
                                         "</eventId><timeSec>1700000002</timeSec>");
    EXPECT_NE(answer.find(c.answer), std::string::npos) << answer;
  }
}

TEST_F(SmEventsTest,
       TheRouterPollsARegisteredSourceAtItsPeerAdvancesAfterEachBatchAndDropsItAfterThreeFailures) {
  ServiceAgent* service = road.Service(kLoggingType, kRouterType);
  auto* router = smtest::ViewOf<IEventLoggingAgent>(service);
  ASSERT_NE(router, nullptr);
  // The test's control point stands for the source: its own tree only.
  const std::string udn = road.Cp()->GetDeviceUDN();
  ASSERT_FALSE(udn.empty());
  EventSource source(udn);
  // The shortest interval the router keeps to.
  constexpr unsigned kPollSeconds = 5;
  const zttest::Fault other = zttest::FaultFrom([&] {
    router->RegisterDeviceSync("uuid:another-tree", source.Location().c_str(), 4294967294U, kPollSeconds);
  });
  EXPECT_EQ(other.code, -3);
  // Its numbers are 32-bit decimals: read up to 4294967295 (this unsigned
  // caller is then refused), a bad argument past it or where they would wrap.
  const struct {
    const char* sequence;
    const char* code;
  } kNumbers[] = {{"4294967295", "-3"}, {"4294967296", "-7"}, {"18446744073709551617", "-7"}};
  for (const auto& c : kNumbers) {
    SCOPED_TRACE(c.sequence);
    const std::string answer = Plain("/control/EventLogging-1", kLoggingType, "RegisterDevice",
                                     "<sourceUdn>" + udn + "</sourceUdn><sourceLoc>" + source.Location() +
                                         "</sourceLoc><sequence>" + c.sequence + "</sequence><pollInterval>" +
                                         std::to_string(kPollSeconds) + "</pollInterval>");
    EXPECT_NE(answer.find(Fault(c.code)), std::string::npos) << answer;
  }
  router->RegisterDeviceSync(udn.c_str(), source.Location().c_str(), 4294967294U, kPollSeconds);
  // Polled at once, with a number other than the source's last.
  ASSERT_TRUE(smtest::WaitFor([&] { return !source.Polls().empty(); }, 30));
  EXPECT_EQ(source.Polls()[0], "4294967295");

  // The batch of that poll, delivered: the next poll acknowledges it.
  Held<EventsRequest> request(new EventsRequest());
  request->SetEventsSourceUdn(udn.c_str());
  request->SetSequenceNumber(4294967295U);
  CZtObjList<LoggableEvent, ZT_OBJ_LIST::COlLoadClassAlloc<LoggableEvent>> events("loggableEvent");
  Held<LoggableEvent> event(new LoggableEvent());
  event->SetDeviceUDN(udn.c_str());
  event->SetLogId("log-1");
  events.Push(event.ptr);
  router->LogEventsSync(request.ptr, &events, 0);
  // Each event of the batch is an entry of the system log about its device.
  sm::SmLogFilter filter;
  filter.devices = {udn};
  const std::vector<sm::SmLogRecord> logged =
      sm::SmSystemLog(std::make_shared<sm::SmStore>(sm.Dir())).Query(filter);
  ASSERT_EQ(logged.size(), 1U);
  EXPECT_EQ(logged[0].serviceType, "urn:schemas-varno-com:service:EventLogging:1");
  EXPECT_NE(logged[0].entry.find("log-1"), std::string::npos);
  router->RequestPollSync(udn.c_str());
  ASSERT_TRUE(smtest::WaitFor([&] { return source.Polls().size() >= 2; }, 30));
  EXPECT_EQ(source.Polls()[1], "0");

  // Three polls unanswered: the source is dropped, its batches refused. The
  // first is asked for at once, the other two come on the interval; each
  // is refused as it arrives.
  source.answer = false;
  router->RequestPollSync(udn.c_str());
  // Two intervals; the bound leaves a loaded ThreadSanitizer run the room of
  // each poll's whole 15 s time-out.
  ASSERT_TRUE(smtest::WaitFor([&] { return source.Polls().size() >= 5; }, 150));
  request->SetSequenceNumber(0);
  ASSERT_TRUE(smtest::WaitFor(
      [&] { return zttest::FaultFrom([&] { router->LogEventsSync(request.ptr, &events, 0); }).code == -3; },
      30));
  // A source still polled would be polled one interval after its last poll.
  std::this_thread::sleep_until(source.LastPoll() + std::chrono::seconds(kPollSeconds + 1));
  EXPECT_EQ(source.Polls().size(), 5U);
}

}  // namespace
