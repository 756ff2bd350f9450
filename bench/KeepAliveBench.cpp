// KeepAliveBench.cpp: the latency of an output agent's Connect while a refresh pass waits on a slow device,
// against the idle Connect latency.
//
// Runs against the agents' test bench: a device of the device runtime on
// loopback whose VideoOutput service is scripted, and its control point.
// The keep-alive runs on the test clock, so a refresh falls due when the
// bench moves the clock. A busy turn lets one session's refresh start while
// the device answers RefreshSession 2 s late, then times one ConnectSync of
// another session: the registry stays locked across the refresh by design,
// so that Connect waits for it. An idle turn times the same ConnectSync
// with no pass running. Turns alternate (idle, busy), five a side; the
// ratio busy / idle is printed as min, median and max. It is a measured
// figure, not a target.
//
// Run it from <build>/Testing/device: the message security finds the value
// types it signs with through the library map there.
#include "AgentBench/AgentBench.h"
#include "KeepAliveTestClock.h"
#include "MediaSink.h"
#include "System/StreamParameters.h"
#include "System/VideoOutputAgent.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

typedef std::chrono::steady_clock Clock;

constexpr int kTurns = 5;

/// Connects `id` and answers the seconds it took.
double TimedConnect(MediaOutputAgent* agent, StreamParameters* reply, const std::string& id) {
  ScriptBoard::Instance().Script("Connect", Row{{{"streamParameters", ParametersXml(id.c_str())}}});
  StreamParameters* request = new StreamParameters();
  const Clock::time_point start = Clock::now();
  agent->ConnectSync(request, reply);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  request->Release(-1);
  return seconds;
}

}  // namespace

int main() {
  KeepAliveTestClock& clock = KeepAliveTestClock::Instance();
  AgentBench bench;
  if (!bench.Start()) {
    std::fprintf(stderr, "bench device: %s\n", bench.error.c_str());
    return 1;
  }
  DeviceAgent* device = bench.NewDeviceAgent();
  MediaOutputAgent* video = static_cast<MediaOutputAgent*>(device->GetServiceAgent(kVideoOutputType));
  if (video == nullptr) {
    std::fprintf(stderr, "no VideoOutput agent\n");
    return 1;
  }
  ScriptBoard& board = ScriptBoard::Instance();
  StreamParameters* reply = new StreamParameters();
  std::vector<double> ratios;
  for (int turn = 0; turn < kTurns; ++turn) {
    const std::string n = std::to_string(turn);
    board.Script("RefreshSession", Row{});
    const double idle = TimedConnect(video, reply, "idle-" + n);
    video->DisconnectSync(reply->GetSessionId().c_str());

    TimedConnect(video, reply, "due-" + n);
    if (!clock.Settle()) return 1;
    board.Script("RefreshSession", Row{{}, 0, 0, 2000, false});
    const size_t before = board.Records().size();
    clock.Advance(601);
    // The refresh is under way once the device has taken it.
    while (board.Records().size() == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double busy = TimedConnect(video, reply, "busy-" + n);
    video->DisconnectSync(reply->GetSessionId().c_str());
    video->DisconnectSync(("due-" + n).c_str());
    if (!clock.Settle()) return 1;
    ratios.push_back(busy / idle);
    std::printf("turn %d: idle Connect %.2f ms, Connect behind a 2 s refresh %.1f ms\n", turn, idle * 1e3,
                busy * 1e3);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("busy / idle Connect latency: min %.1f median %.1f max %.1f\n", ratios.front(),
              ratios[ratios.size() / 2], ratios.back());
  reply->Release(-1);
  video->Release(-1);
  device->Release(-1);
  return 0;
}
