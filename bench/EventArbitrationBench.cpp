// EventArbitrationBench.cpp: the event arbitration agent's notification listener against a bare UDP echo,
// and the delay of notifications while renewals stall at the arbiter.
//
// First pair: one arbiter socket sends a notification that asks for an
// acknowledgement and waits for it, one after another, to the agent's
// listener (security off: a stand-in security object that takes every
// datagram and signs nothing) and to a bare recvfrom/sendto echo thread on a
// second loopback socket. A B A B, five samples a side; printed: min, median
// and max of listener rate / echo rate (target at least 0.5).
//
// Second figure: the agents' test bench scripts its arbiter to answer every
// "RenewSubscription" 2 s late, and the agent holds ten subscriptions of
// duration 0 (due on every pass). While the renewals stall, a notification
// goes out every 20 ms for 6 s; printed: the largest time to its
// acknowledgement (target below 100 ms), beside the largest round trip of
// the bare echo meanwhile.
//
// Run it from <build>/Testing/device: the message security finds the value
// types it signs with through the library map there.
#include "AgentBench/AgentBench.h"
#include "RatioReporter.h"
#include "System/EventArbitrationAgent.h"
#include "System/IEvent.h"
#include "System/SocketUtil.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrSecurity.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

typedef std::chrono::steady_clock Clock;

constexpr int kRoundTrips = 2000;
constexpr double kRatioTarget = 0.5;
constexpr double kDelayTargetMs = 100;

/// Takes every datagram and signs nothing: security switched off.
class OpenSecurity : public ZentorrSecurity {
 public:
  OpenSecurity() : ZentorrSecurity(false) {}
  using ZentorrSecurity::InsertSecurityPragma;
  using ZentorrSecurity::ValidateSecurityPragma;
  int InsertSecurityPragma(std::string& message) override { return 1; }
  int ValidateSecurityPragma(const char* message) override { return 1; }
};

class OpenControlPoint : public ZentorrControlPoint {
 public:
  ZentorrSecurity* GetSecurity() override { return &open; }
  OpenSecurity open;
};

class NullReceiver : public IEvent {
 public:
  void OnEventNotification(UpnpEventNotification& notification) override { ++heard; }
  void OnRenewFailure(const char* sid) override { ++dropped; }
  std::atomic<long> heard{0};
  std::atomic<long> dropped{0};
};

int BoundSocket() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

unsigned short PortOf(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

/// The bare side: echoes every datagram to its sender until stopped.
class Echo {
 public:
  Echo() : m_fd(BoundSocket()), port(PortOf(m_fd)) {
    m_thread = std::thread([this] {
      std::vector<char> buffer(0x40000);
      while (!m_stop.load()) {
        pollfd ready{m_fd, POLLIN, 0};
        if (poll(&ready, 1, 100) != 1) continue;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n =
            recvfrom(m_fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n > 0)
          sendto(m_fd, buffer.data(), static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), length);
      }
    });
  }
  ~Echo() {
    m_stop.store(true);
    m_thread.join();
    close(m_fd);
  }
  Echo(const Echo&) = delete;
  Echo& operator=(const Echo&) = delete;

 private:
  int m_fd;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;

 public:
  unsigned short port;
};

/// One datagram to `port` and its answer: the round trip in milliseconds, or
/// -1 when none came within a second.
double RoundTrip(int fd, unsigned short port, const std::string& text) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  char answer[4096];
  const Clock::time_point start = Clock::now();
  sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, 1000) != 1 || recv(fd, answer, sizeof answer, 0) <= 0) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Round trips per second over kRoundTrips; 0 when one got lost.
double Rate(int fd, unsigned short port, const std::string& text) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kRoundTrips; ++i) {
    if (RoundTrip(fd, port, text) < 0) return 0;
  }
  return kRoundTrips / std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Notification(const std::string& sid) {
  return "NOTIFY /notify HTTP/1.1\r\nHOST: 127.0.0.1\r\nSID: " + sid +
         "\r\nSEQ: 1\r\n\r\n<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\" requireAck=\"1\">"
         "<e:property><Alarm>1</Alarm></e:property></e:propertyset>";
}

EventArbitrationAgent* NewAgent(AgentBench& bench, ZentorrControlPoint* cp, IEvent* receiver) {
  auto* agent = new EventArbitrationAgent(nullptr, "schemas-varno-com", "EventArbitration", "1");
  agent->SetDeviceUDN(bench.Udn().c_str());
  agent->SetServiceID(kArbitrationId);
  agent->SetControlURL(bench.ControlUrl(kArbitrationId).c_str());
  agent->SetControlPoint(cp);
  agent->SetIEventPtr(receiver);
  agent->Start();
  return agent;
}

unsigned short Listen(EventArbitrationAgent* agent) {
  const unsigned short port =
      SocketUtil::GetFreePort(static_cast<unsigned short>(30000 + getpid() % 20000), 2000, 0);
  if (port == 0 || agent->ListenNotificationUDP("", port) != 1) return 0;
  for (int i = 0; i < 500 && !agent->ListenerRunning(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return agent->ListenerRunning() ? port : 0;
}

}  // namespace

int main() {
  AgentBench bench;
  if (!bench.Start()) {
    std::fprintf(stderr, "bench device: %s\n", bench.error.c_str());
    return 1;
  }
  NullReceiver receiver;
  Echo echo;
  const int arbiter = BoundSocket();

  // ---- notification delay while ten renewals stall 2 s ------------------------------------------
  ScriptBoard::Instance().Script("RenewSubscription", Row{{}, 0, 0, 2000, false});
  EventArbitrationAgent* stalled = NewAgent(bench, bench.ControlPoint(), &receiver);
  stalled->AddSubscriptionID("uuid:bench-2", "", 3600);
  for (int i = 0; i < 10; ++i) stalled->AddSubscriptionID("uuid:stall-" + std::to_string(i), "", 0);
  const unsigned short stalledPort = Listen(stalled);

  std::string signedText = Notification("uuid:bench-2");
  ZentorrControlPoint::security.InsertSecurityPragma(signedText);
  // Until the first renewal is under way.
  for (int i = 0; i < 300 && ScriptBoard::Instance().Records().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  double worst = 0;
  double worstEcho = 0;
  int lost = 0;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(6);
  while (stalledPort != 0 && Clock::now() < end) {
    const double ms = RoundTrip(arbiter, stalledPort, signedText);
    if (ms < 0) ++lost;
    worst = std::max(worst, ms);
    worstEcho = std::max(worstEcho, RoundTrip(arbiter, echo.port, signedText));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const size_t renewals = ScriptBoard::Instance().Records().size();
  std::printf(
      "renewals sent meanwhile: %zu (%ld failed); largest acknowledgement delay %.2f ms (echo %.2f ms), "
      "%d lost\n",
      renewals, receiver.dropped.load(), worst, worstEcho, lost);
  std::printf("target below %.0f ms: %s\n", kDelayTargetMs,
              lost == 0 && worst < kDelayTargetMs ? "met" : "NOT met");
  stalled->Release(-1);

  // ---- acknowledged datagrams per second, security off -------------------------------------------
  // Last: a control point made in the process becomes the process's current
  // one, so the stand-in comes after every request of the real one.
  OpenControlPoint* open = new OpenControlPoint();
  EventArbitrationAgent* plain = NewAgent(bench, open, &receiver);
  plain->AddSubscriptionID("uuid:bench-1", "", 3600);
  const unsigned short plainPort = Listen(plain);
  const std::string text = Notification("uuid:bench-1");
  std::vector<double> ratios;
  for (int turn = 0; turn < kRatioSamples && plainPort != 0; ++turn) {
    const double ours = Rate(arbiter, plainPort, text);
    const double theirs = Rate(arbiter, echo.port, text);
    std::printf("turn %d: listener %.0f acknowledged datagrams/s, echo %.0f datagrams/s\n", turn, ours,
                theirs);
    if (theirs > 0) ratios.push_back(ours / theirs);
  }
  PrintRatioSpread("listener rate / echo rate", ratios, "", 3);
  std::printf("target at least %.1f: %s\n", kRatioTarget,
              !ratios.empty() && MedianOf(ratios) >= kRatioTarget ? "met" : "NOT met");
  plain->Release(-1);

  open->Release(-1);
  close(arbiter);
  return !ratios.empty() && stalledPort != 0 ? 0 : 1;
}
