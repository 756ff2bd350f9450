// VelocityChannelBench.cpp: velocity commands through the positioning agent's UDP channel against sendto of
// the same datagram.
//
// Runs against the agents' test bench: a device of the device runtime on
// loopback whose PositioningControl service is scripted to name a UDP
// receiver of this program as its "velocityURL", and its control point.
// Each pair times SetVelocityUDP (request built, rendered, signed where
// signing is on, sent) against sendto of the datagram the agent sent, taken
// once, to the same receiver (which reads nothing meanwhile: loopback drops
// what does not fit, and neither side waits), one command after another on one thread. It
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
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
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
  PassThroughSecurity() : ZentorrSecurity(false) {}
  using ZentorrSecurity::InsertSecurityPragma;
  int InsertSecurityPragma(std::string& message) override { return 1; }
};

class PassThroughControlPoint : public ZentorrControlPoint {
 public:
  ZentorrSecurity* GetSecurity() override { return &passThrough; }
  PassThroughSecurity passThrough;
};

/// Five turns of the agent against sendto of `datagram`; the agent's
/// rates and the ratios, printed.
void Pair(const char* label, PositioningControlAgent* agent, AxisParameters* velocity,
          const std::string& datagram, unsigned short port, std::vector<double>& agentRates) {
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
  DeviceAgent* device = bench.NewDeviceAgent();
  ServiceAgent* service = device->GetServiceAgent(kPositioningType);
  PositioningControlAgent* agent = static_cast<PositioningControlAgent*>(service);
  agent->SetUserID("op-1");
  // One receiver per pair, connected anew: what one pair leaves unread never
  // mixes with the datagram the next one sends as its sample.
  const auto connect = [agent](const UdpReceiver& receiver) {
    ScriptBoard::Instance().Script(
        "GetVelocityURL",
        Row{{{"velocityURL", "udp://127.0.0.1:" + std::to_string(receiver.port) + "/v"}}, 0, 0, 0, false});
    std::string url;
    agent->InitializeUDPSync(&url);
  };
  ZentorrFactory* factory = agent->GetFactory();
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  factory->CreateObject(130, &made);
  factory->Release(-1);
  AxisParameters* velocity = static_cast<AxisParameters*>(made);
  velocity->SetXTranslation(3);
  velocity->SetYTranslation(-2);

  UdpReceiver signedReceiver;
  connect(signedReceiver);
  agent->SetVelocityUDP(velocity);
  const std::vector<std::string> signedText = signedReceiver.Take(300);
  std::vector<double> signedRates;
  if (signedText.size() == 1)
    Pair("signing on", agent, velocity, signedText[0], signedReceiver.port, signedRates);

  // Last: a control point made in the process becomes the process's current
  // one, so the stand-in (used by the channel alone) comes after every
  // request of the real one.
  UdpReceiver plainReceiver;
  connect(plainReceiver);
  PassThroughControlPoint* unsigned_ = new PassThroughControlPoint();
  agent->SetControlPoint(unsigned_);
  agent->SetVelocityUDP(velocity);
  const std::vector<std::string> plain = plainReceiver.Take(300);
  std::vector<double> plainRates;
  if (plain.size() == 1) Pair("signing off", agent, velocity, plain[0], plainReceiver.port, plainRates);
  const bool sampled = plain.size() == 1 && signedText.size() == 1;
  if (!sampled) std::fprintf(stderr, "no datagram arrived\n");

  std::printf("signed commands per second on one thread: min %.0f median %.0f (floor %.0f: %s)\n",
              signedRates.empty() ? 0.0 : *std::min_element(signedRates.begin(), signedRates.end()),
              MedianOf(signedRates), kSignedFloor, MedianOf(signedRates) >= kSignedFloor ? "met" : "NOT met");
  velocity->Release(-1);
  unsigned_->Release(-1);
  service->Release(-1);
  device->Release(-1);
  return sampled ? 0 : 1;
}
