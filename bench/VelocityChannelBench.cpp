// VelocityChannelBench.cpp: velocity commands through the positioning agent's UDP channel against sendto of
// the same datagram.
//
// Runs against the agents' test bench: a device of the device runtime on
// loopback whose PositioningControl service is scripted to name a UDP
// receiver of this program as its "velocityURL", and its control point.
// Each pair times SetVelocityUDP (request built, rendered, signed where
// signing is on, sent) against sendto of the datagram the agent sent, taken
// once, to the same receiver, one command after another on one thread. It
// runs with signing off (a stand-in security object that leaves the text as
// it is, since the control point's own always signs) and on (the control
// point's key). Each pair runs A B A B, five samples a side, and prints
// min, median and max of the per-turn ratio agent rate / sendto rate, and
// the agent's signed rate against its floor of 2,000 commands per second.
//
// Run it from <build>/Testing/device: the message security finds the value
// types it signs with through the library map there.
#include "AgentBench/AgentBench.h"
#include "RatioReporter.h"
#include "System/AxisParameters.h"
#include "System/PositioningControlAgent.h"
#include "System/ZentorrFactory.h"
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
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

typedef std::chrono::steady_clock Clock;

constexpr int kCommands = 2000;
constexpr double kSignedFloor = 2000;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Signs nothing: the text stays as signing switched off leaves it.
class PassThroughSecurity : public ZentorrSecurity {
 public:
  using ZentorrSecurity::InsertSecurityPragma;
  int InsertSecurityPragma(std::string& message) override { return 1; }
};

class PassThroughControlPoint : public ZentorrControlPoint {
 public:
  ZentorrSecurity* GetSecurity() override { return &passThrough; }
  PassThroughSecurity passThrough;
};

/// A UDP receiver on 127.0.0.1 that drains what arrives on a thread of its
/// own and keeps the last datagram.
class Receiver {
 public:
  Receiver() {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
      while (!m_stop) {
        pollfd ready{m_fd, POLLIN, 0};
        if (poll(&ready, 1, 100) != 1) continue;
        char buffer[65536];
        const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
          std::lock_guard<std::mutex> held(m_lock);
          m_last.assign(buffer, static_cast<size_t>(n));
          ++m_count;
        }
      }
    });
  }
  ~Receiver() {
    m_stop = true;
    m_thread.join();
    close(m_fd);
  }
  /// Waits up to a second for a datagram after `count` and gives the last.
  std::string After(unsigned long count) {
    for (int i = 0; i < 100; ++i) {
      {
        std::lock_guard<std::mutex> held(m_lock);
        if (m_count > count) return m_last;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::string();
  }
  unsigned long Count() {
    std::lock_guard<std::mutex> held(m_lock);
    return m_count;
  }

  unsigned short port = 0;

 private:
  int m_fd = -1;
  std::atomic<bool> m_stop{false};
  std::mutex m_lock;
  std::string m_last;
  unsigned long m_count = 0;
  std::thread m_thread;
};

/// Five turns of the agent against sendto of `datagram`; the agent's
/// rates and the ratios, printed.
void Pair(const char* label, PositioningControlAgent* agent, AxisParameters* velocity, const std::string& datagram,
          unsigned short port, std::vector<double>& agentRates) {
  const int raw = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  std::vector<double> ratios;
  for (int turn = 0; turn < kRatioSamples; ++turn) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kCommands; ++i) agent->SetVelocityUDP(velocity);
    const double ours = kCommands / SecondsSince(start);
    start = Clock::now();
    for (int i = 0; i < kCommands; ++i)
      sendto(raw, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    const double theirs = kCommands / SecondsSince(start);
    agentRates.push_back(ours);
    ratios.push_back(ours / theirs);
    std::printf("%s turn %d: SetVelocityUDP %.0f commands/s, sendto %.0f datagrams/s\n", label, turn, ours,
                theirs);
  }
  close(raw);
  PrintRatioSpread(std::string(label) + ": SetVelocityUDP rate / sendto rate", ratios, "", 3);
}

}  // namespace

int main() {
  AgentBench bench;
  if (!bench.Start()) {
    std::fprintf(stderr, "bench device: %s\n", bench.error.c_str());
    return 1;
  }
  Receiver receiver;
  DeviceAgent* device = bench.NewDeviceAgent();
  ServiceAgent* service = device->GetServiceAgent(kPositioningType);
  PositioningControlAgent* agent = static_cast<PositioningControlAgent*>(service);
  agent->SetUserID("op-1");
  ScriptBoard::Instance().Script(
      "GetVelocityURL", Row{{{"velocityURL", "udp://127.0.0.1:" + std::to_string(receiver.port) + "/v"}}, 0, 0, 0,
                            false});
  std::string url;
  agent->InitializeUDPSync(&url);
  ZentorrFactory* factory = agent->GetFactory();
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  factory->CreateObject(130, &made);
  factory->Release(-1);
  AxisParameters* velocity = static_cast<AxisParameters*>(made);
  velocity->SetXTranslation(3);
  velocity->SetYTranslation(-2);

  PassThroughControlPoint* unsigned_ = new PassThroughControlPoint();
  agent->SetControlPoint(unsigned_);
  unsigned long count = receiver.Count();
  agent->SetVelocityUDP(velocity);
  const std::string plain = receiver.After(count);
  std::vector<double> plainRates;
  if (!plain.empty()) Pair("signing off", agent, velocity, plain, receiver.port, plainRates);

  agent->SetControlPoint(bench.ControlPoint());
  count = receiver.Count();
  agent->SetVelocityUDP(velocity);
  const std::string signedText = receiver.After(count);
  std::vector<double> signedRates;
  if (!signedText.empty()) Pair("signing on", agent, velocity, signedText, receiver.port, signedRates);
  if (plain.empty() || signedText.empty()) std::fprintf(stderr, "no datagram arrived\n");

  std::printf("signed commands per second on one thread: min %.0f median %.0f (floor %.0f: %s)\n",
              signedRates.empty() ? 0.0 : *std::min_element(signedRates.begin(), signedRates.end()),
              MedianOf(signedRates), kSignedFloor, MedianOf(signedRates) >= kSignedFloor ? "met" : "NOT met");
  velocity->Release(-1);
  unsigned_->Release(-1);
  service->Release(-1);
  device->Release(-1);
  return plain.empty() || signedText.empty() ? 1 : 0;
}
