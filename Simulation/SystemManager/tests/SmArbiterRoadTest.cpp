// SmArbiterRoadTest.cpp: a control point's subscription through the event arbiter of the program, in a
// network of its own: a test device's GENA events arrive as signed datagrams on the delivery group.
#include "SmRoad.h"
#include "SystemManagerProcess.h"

#include "System/IEvent.h"
#include "System/IEventArbitrationAgent.h"
#include "System/LogEntry.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/SmRegistry.h"
#include "System/SmArbiter.h"
#include "System/SmStore.h"
#include "System/SmSystemLog.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZtMsgDeprecated.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using zttest::Held;

// The fixture names the service by this pair: the device type picks the arbiter's device in the
// program's tree, and kArbitrationType the service on it.
constexpr const char* kArbiterType = "urn:schemas-varno-com:device:EventArbiter:1";
constexpr const char* kArbitrationType = "urn:schemas-varno-com:service:EventArbitration:1";
constexpr const char* kDeviceUdn = "uuid:sm-test-camera";
constexpr const char* kServiceId = "urn:varno-com:serviceId:Alarm-1";
// GenaDevice answers with this one id and repeats it as the SID of its NOTIFY. The two must be
// equal, since the arbiter finds the event URI of an incoming event by that id; the probe sees
// another id, the arbiter's own.
constexpr const char* kGenaSid = "uuid:gena-test-1";

/// What the control point's agent hands on: "sid seq status".
class Probe : public IEvent {
 public:
  // Keeps each event as one line of text, so that order, number and status compare in one step:
  // sequence 1 with status -2 becomes "<sid> 1 -2". The lock lets the test read while the agent
  // delivers.
  void OnEventNotification(UpnpEventNotification& notification) override {
    std::lock_guard<std::mutex> held(m_lock);
    m_events.push_back(notification.GetSID() + " " + std::to_string(notification.GetEventKey()) + " " +
                       std::to_string(notification.GetStatus()));
  }
  void OnRenewFailure(const char* /*sid*/) override {}
  // A copy made under the lock, so that the caller may index it while further events are added.
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> held(m_lock);
    return m_events;
  }

 private:
  std::mutex m_lock;
  std::vector<std::string> m_events;
};

/// The test device's evented service: answers GENA subscriptions on
/// loopback and sends NOTIFY to the callback it was given.
class GenaDevice {
 public:
  // Binds port 0, so the kernel picks a free port, and getsockname reads it back for Port(). On
  // failure the port stays 0 and no thread runs, which the destructor allows for. The thread
  // starts last, once descriptor and port are set.
  GenaDevice() {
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
  // The order matters: Serve() polls m_fd until it has seen m_stop, so the descriptor is closed
  // only after the join. An idle thread notices within 100 ms, one that is reading a request
  // within about five seconds.
  ~GenaDevice() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) ::close(m_fd);
  }
  GenaDevice(const GenaDevice&) = delete;
  GenaDevice& operator=(const GenaDevice&) = delete;

  int Port() const { return m_port; }
  std::string Callback() {
    std::lock_guard<std::mutex> held(m_lock);
    return m_callback;
  }
  // Counts exact method names, so "SUBSCRIBE" does not also count "UNSUBSCRIBE".
  int Requests(const std::string& method) {
    std::lock_guard<std::mutex> held(m_lock);
    int n = 0;
    for (const auto& m : m_methods) n += m == method ? 1 : 0;
    return n;
  }
  /// One event to the subscriber; its HTTP status line.
  std::string Notify(int seq, const std::string& properties) {
    const std::string url = Callback();
    const std::string::size_type host = url.find("://");
    const std::string::size_type colon = url.find(':', host + 3);
    const std::string::size_type path = url.find('/', host + 3);
    if (host == std::string::npos || colon == std::string::npos || path == std::string::npos) return "";
    const std::string address = url.substr(host + 3, colon - host - 3);
    const int port =
        static_cast<int>(std::strtol(url.substr(colon + 1, path - colon - 1).c_str(), nullptr, 10));
    // Built before the head, because CONTENT-LENGTH needs its size in bytes.
    const std::string body =
        "<?xml version=\"1.0\"?>\n<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\">" + properties +
        "</e:propertyset>";
    std::string text = "NOTIFY " + url.substr(path) + " HTTP/1.1\r\nHOST: " + address + ":" +
                       std::to_string(port) +
                       "\r\nCONTENT-TYPE: text/xml\r\nCONTENT-LENGTH: " + std::to_string(body.size()) +
                       "\r\nNT: upnp:event\r\nNTS: upnp:propchange\r\nSID: " + kGenaSid +
                       "\r\nSEQ: " + std::to_string(seq) + "\r\n\r\n" + body;
    // Signed with the test's key, which the system manager knows: it takes signed messages only.
    ZentorrControlPoint::security.InsertSecurityPragma(text);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<unsigned short>(port));
    to.sin_addr.s_addr = inet_addr(address.c_str());
    std::string answer;
    // MSG_NOSIGNAL turns a connection closed by the peer into a failed send, where SIGPIPE would
    // end the whole test program. After a failed or partial send no answer is awaited.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
      pollfd ready{fd, POLLIN, 0};
      char buffer[512] = {};
      if (::poll(&ready, 1, 10000) == 1) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, 0);
        if (n > 0) answer.assign(buffer, static_cast<std::size_t>(n));
      }
    }
    if (fd >= 0) ::close(fd);
    // Without a line end find gives npos and substr keeps the whole text, so no answer at all
    // comes back as an empty string.
    return answer.substr(0, answer.find("\r\n"));
  }

 private:
  void Serve() {
    while (!m_stop) {
      // A bounded wait in place of a blocking accept, so that m_stop is looked at about ten times
      // a second.
      pollfd ready{m_fd, POLLIN, 0};
      if (::poll(&ready, 1, 100) != 1) continue;
      const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string request;
      char buffer[4096];
      // One thread serves one client after another; the limits of 5 s and 64 KiB keep a client
      // that never sends the blank line from holding it for good.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 &&
             std::chrono::steady_clock::now() < until) {
        pollfd in{client, POLLIN, 0};
        if (::poll(&in, 1, 100) != 1) continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      {
        // The request is recorded before the reply is sent, so a caller that has its answer is
        // already counted. The lock ends with this block and is not held while sending.
        std::lock_guard<std::mutex> held(m_lock);
        m_methods.push_back(request.substr(0, request.find(' ')));
        const std::string::size_type open = request.find("CALLBACK: <");
        // Passes npos on when there is no callback header, so a request without one, such as a
        // cancellation, leaves the earlier callback in place.
        const std::string::size_type close = open == std::string::npos ? open : request.find('>', open);
        if (close != std::string::npos) m_callback = request.substr(open + 11, close - open - 11);
      }
      std::string reply = std::string("HTTP/1.1 200 OK\r\nSID: ") + kGenaSid +
                          "\r\nTIMEOUT: Second-1800\r\nContent-Length: 0\r\n\r\n";
      ZentorrControlPoint::security.InsertSecurityPragma(reply);
      (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(client);
    }
  }

  int m_fd = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  // Guards m_callback and m_methods, which Serve() writes and the test's thread reads.
  std::mutex m_lock;
  std::string m_callback;
  std::vector<std::string> m_methods;
};

/// An SSDP bye-bye of the test device on the group, from loopback.
void SayByeBye() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  in_addr loopback{};
  loopback.s_addr = inet_addr("127.0.0.1");
  sockaddr_in group{};
  group.sin_family = AF_INET;
  group.sin_port = htons(1900);
  group.sin_addr.s_addr = inet_addr("239.255.255.250");
  const std::string text = std::string(
                               "NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nNT: upnp:rootdevice\r\n"
                               "NTS: ssdp:byebye\r\nUSN: ") +
                           kDeviceUdn + "::upnp:rootdevice\r\n\r\n";
  // Multicast leaves by the interface chosen here, so this has to succeed before the first sendto.
  if (fd >= 0 && ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback) == 0) {
    // UDP may lose a datagram, so the same farewell goes out three times.
    for (int i = 0; i < 3; ++i) {
      (void)::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&group), sizeof group);
    }
  }
  if (fd >= 0) ::close(fd);
}

// Runs the whole way of an event: the device sends NOTIFY to the program, the arbiter turns it
// into a datagram on the group, and the control point's agent hands it to the probe. Members are
// destroyed in reverse order, so the road ends first, while probe, program and device still exist.
class SmArbiterRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The delivery group's fixed port: a network of this case's own.
    if (!zttest::EnterPrivateNetwork() || std::system("ip route add 224.0.0.0/4 dev lo") != 0) {
      GTEST_SKIP() << "no private network namespace here (needs root)";
    }
    // The program's own records find its system log at once.
    road.AnswerSystemLog();
    // Its sockets in the case's network too.
    device = std::make_unique<GenaDevice>();
    ASSERT_TRUE(sm.Start()) << sm.Error();
    // A fatal failure inside Connect returns only from Connect; this wrapper ends SetUp too,
    // before the lookups below use the road.
    ASSERT_NO_FATAL_FAILURE(road.Connect(sm));
    service = road.Service(kArbitrationType, kArbiterType);
    ASSERT_NE(service, nullptr);
    agent = smtest::ViewOf<IEventArbitrationAgent>(service);
    ASSERT_NE(agent, nullptr);
    // Set before listening starts, so that no datagram arrives without a receiver.
    agent->SetIEventPtr(&probe);
    ASSERT_EQ(agent->ListenNotificationMultiCast("239.255.255.250", 2902), 1);
    // The test device stands in the registry as a device reports itself.
    sm::SmDeviceRecord camera;
    // The event path is relative and takes host and port from the description URL, so the arbiter
    // subscribes at the test device's own port.
    camera.udn = kDeviceUdn;
    camera.attributes = {
        {"SYS_UpnpDevDescUrl", "http://127.0.0.1:" + std::to_string(device->Port()) + "/d.xml"}};
    camera.services = {
        {kServiceId, "urn:schemas-varno-com:service:Alarm:1", "/control/Alarm-1", "/event/Alarm-1"}};
    // Written through a store of the test's own on the program's directory: the running program
    // gets the record from there, not by a call.
    sm::SmRegistry(std::make_shared<sm::SmStore>(sm.Dir())).Report({camera}, 600, std::time(nullptr));
  }

  zttest::LogCapture log;
  std::unique_ptr<GenaDevice> device;
  smtest::SystemManagerProcess sm;
  // Before the road: the agent hands it events until the control point stops.
  Probe probe;
  smtest::SmRoad road{"smarbiter"};
  // Two views of one object: agent is obtained from service. The fixture releases neither.
  ServiceAgent* service = nullptr;
  IEventArbitrationAgent* agent = nullptr;
};

TEST_F(SmArbiterRoadTest, EventsArriveSignedOnTheGroupAreAcknowledgedRenewedAndEndWithTheDevice) {
  // An event URI is the UDN, a slash and the service id, here
  // "uuid:sm-test-camera/urn:varno-com:serviceId:Alarm-1".
  const std::string uri = std::string(kDeviceUdn) + "/" + kServiceId;
  // A callback at a host the request names is refused.
  const zttest::Fault refused = zttest::FaultFrom([&] {
    std::string sid;
    agent->SubscribeToEventSync("httpu://10.1.2.3:4000/", uri, 600, 1, sid);
  });
  EXPECT_EQ(refused.code, -7);
  std::string sid;
  try {
    agent->SubscribeToEventSync("httpmu://239.255.255.250:2902/", uri, 600, 1, sid);
  } catch (CRkException& e) {
    FAIL() << e.ToStr("exception");
  }
  ASSERT_FALSE(sid.empty());
  EXPECT_LE(sid.size(), 43U);
  // Notify() can address the arbiter only once the device's thread has read the callback from the
  // SUBSCRIBE.
  ASSERT_TRUE(smtest::WaitFor([&] { return !device->Callback().empty(); }, 10));
  // A second subscription to the same event URI shares the GENA one, which
  // stays while the first holds it.
  std::string second;
  agent->SubscribeToEventSync("httpmu://239.255.255.250:2902/", uri, 600, 0, second);
  EXPECT_NE(second, sid);
  EXPECT_EQ(agent->UnsubscribeFromEventSync(second), 0);
  // That something does not happen cannot be waited for; the pause gives a stray SUBSCRIBE or
  // UNSUBSCRIBE time to reach the device before the counts are taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(device->Requests("SUBSCRIBE"), 1);
  EXPECT_EQ(device->Requests("UNSUBSCRIBE"), 0);
  // A verified caller's own event goes to the system log.
  agent->ReportEventSync("<event>door forced</event>");
  {
    sm::SmSystemLog log(std::make_shared<sm::SmStore>(sm.Dir()));
    sm::SmLogFilter filter;
    // The program writes records of its own to the same log; the filter leaves only those of this
    // service, so exactly one is expected.
    filter.serviceTypes = {"urn:schemas-varno-com:service:EventArbitration:1"};
    const std::vector<sm::SmLogRecord> records = log.Query(filter);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_FALSE(records[0].logId.empty());
    EXPECT_EQ(records[0].kind, sm::SmLogRecord::kMessage);
    Held<LogEntry> entry(new LogEntry());
    ASSERT_TRUE(records[0].ToEntry(*entry.ptr));
    CZtMsgDeprecated message;
    ASSERT_EQ(entry->GetMsg(&message), 1);
    ASSERT_EQ(message.GetParamCount(), 2U);
    EXPECT_EQ(message.GetParam(0), std::string("127.0.0.1"));
    EXPECT_EQ(message.GetParam(1), std::string("<event>door forced</event>"));
  }

  EXPECT_EQ(device->Notify(0, "<e:property><Alarm>1</Alarm></e:property>"), "HTTP/1.1 200 OK");
  ASSERT_TRUE(smtest::WaitFor([&] { return !probe.Events().empty(); }, 10));
  // The arbiter's id stands here, not kGenaSid, with sequence number 0 and status 0. The second
  // subscription is cancelled already and adds no line.
  EXPECT_EQ(probe.Events()[0], sid + " 0 0");
  // Acknowledged: not sent again after the resend time has passed (twice
  // over: without the acknowledgement it would come once it has).
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * sm::SmArbiter::kResendMs));
  EXPECT_EQ(probe.Events(), (std::vector<std::string>{sid + " 0 0"}));

  // Success shows only in that nothing is thrown; the unknown id next to it must raise a fault.
  agent->RenewSubscriptionSync(sid, 600);
  const zttest::Fault unknown = zttest::FaultFrom([&] { agent->RenewSubscriptionSync("uuid:unknown", 600); });
  EXPECT_NE(unknown.code, 0);

  // The device leaves: the last datagram has status -2.
  SayByeBye();
  ASSERT_TRUE(smtest::WaitFor([&] { return probe.Events().size() >= 2; }, 15));
  // The farewell takes the next number of the same subscription, 1 after 0.
  EXPECT_EQ(probe.Events()[1], sid + " 1 -2");
}

}  // namespace
