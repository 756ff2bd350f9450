// AgentRoundTripBench.cpp: the lens and key agents' round trips against a raw HTTP POST of the same
// bytes, and concurrent callers on one agent against one.
//
// Both pairs run against the agents' test bench: a device of the device
// runtime on loopback whose LensControl service is scripted, and its
// control point. The first pair times StopSync of the lens agent (request
// built, signed, sent, answered, the signed answer checked) against a raw
// HTTP POST over a new connection of the request bytes the control point
// sends for it, signature included, to the same control URL, reading the
// answer to its end; its ratio is raw time / agent time (1 means no cost
// of its own, target >= 0.8). The second pair has the device answer "Zoom"
// 50 ms late and times 16 threads calling ZoomSync on one agent against one
// thread doing the same calls; its ratio is the rate of 16 over the rate of
// one (16 means no call waits for another, near 1 a hidden lock; target >=
// 12). The third pair times GetKeySync of the key agent against a raw POST
// of its bytes in the same way; its ratio is agent time / raw time (target
// <= 1.5). Each pair runs A B A B, five samples a side, and prints min,
// median and max of the per-turn ratios.
//
// Run it from <build>/Testing/device: the message security finds the value
// types it signs with through the library map there, read as the libraries
// load.
#include "AgentBench/AgentBench.h"
#include "AgentRawPost.h"
#include "System/IDmKeyServiceAgent.h"
#include "System/LensControlAgent.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;
using agentbench::Post;

namespace {

typedef std::chrono::steady_clock Clock;

constexpr int kTurns = 5;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Spread {
  double min;
  double median;
  double max;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

/// Turns of `calls` agent calls against as many raw POSTs of `bytes`, A B
/// A B; each turn's agent time and raw time go to `agent` and `raw`. False
/// when a POST was refused.
template <typename Call>
bool RoundTrips(const char* name, Call call, unsigned short port, const std::string& bytes, int calls,
                std::vector<double>& agent, std::vector<double>& raw) {
  for (int turn = 0; turn < kTurns; ++turn) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) call();
    agent.push_back(SecondsSince(start));
    start = Clock::now();
    for (int i = 0; i < calls; ++i) {
      if (!Post(port, bytes)) return false;
    }
    raw.push_back(SecondsSince(start));
    std::printf("turn %d: %s %.1f us, raw POST %.1f us\n", turn, name, agent.back() / calls * 1e6,
                raw.back() / calls * 1e6);
  }
  return true;
}

}  // namespace

int main() {
  AgentBench bench;
  if (!bench.Start()) {
    std::fprintf(stderr, "bench device: %s\n", bench.error.c_str());
    return 1;
  }
  DeviceAgent* device = bench.NewDeviceAgent();
  ServiceAgent* service = device->GetServiceAgent(kLensType);
  LensControlAgent* lens = static_cast<LensControlAgent*>(service);
  lens->SetUserID("op-1");
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("Zoom", agenttest::Row{{}, 0, 0, 50, false});

  // The bytes the control point sends for StopSync, signed as it signs them.
  std::string bytes;
  unsigned short port = 0;
  if (!agentbench::SignedBytes(
          bench, lens->GetControlURL(), kLensType, "Stop", [](UpnpActionRequest&) {}, bytes, port)) {
    std::fprintf(stderr, "the request could not be signed\n");
    return 1;
  }
  constexpr int kCalls = 1000;
  std::vector<double> lensTimes;
  std::vector<double> lensRaw;
  if (!RoundTrips(
          "StopSync", [lens] { lens->StopSync(); }, port, bytes, kCalls, lensTimes, lensRaw)) {
    std::fprintf(stderr, "the raw POST was refused\n");
    return 1;
  }
  std::vector<double> roundTrip;
  for (int turn = 0; turn < kTurns; ++turn) roundTrip.push_back(lensRaw[turn] / lensTimes[turn]);

  constexpr int kPerThread = 10;
  constexpr int kThreads = 16;
  std::vector<double> concurrency;
  for (int turn = 0; turn < kTurns; ++turn) {
    Clock::time_point start = Clock::now();
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t) {
      callers.emplace_back([lens] {
        for (int i = 0; i < kPerThread; ++i) lens->ZoomSync(1);
      });
    }
    for (std::thread& c : callers) c.join();
    const double many = kThreads * kPerThread / SecondsSince(start);
    start = Clock::now();
    for (int i = 0; i < kPerThread; ++i) lens->ZoomSync(1);
    const double one = kPerThread / SecondsSince(start);
    concurrency.push_back(many / one);
    std::printf("turn %d: 16 threads %.1f calls/s, 1 thread %.1f calls/s\n", turn, many, one);
  }

  // The key agent, as callers reach it: through its interface.
  ServiceAgent* keyService = device->GetServiceAgent(kKeyType);
  void* view = nullptr;
  if (keyService == nullptr || keyService->QueryInterface(IDmKeyServiceAgent::kInterfaceId, &view) != 1) {
    std::fprintf(stderr, "no key agent\n");
    return 1;
  }
  IDmKeyServiceAgent* keys = static_cast<IDmKeyServiceAgent*>(view);
  keyService->SetUserID("op-1");
  board.Script("GetKey", agenttest::Row{{{"found", "0"}}, 0, 0, 0, false});
  std::string keyBytes;
  unsigned short keyPort = 0;
  if (!agentbench::SignedBytes(
          bench, keyService->GetControlURL(), kKeyType, "GetKey",
          [](UpnpActionRequest& r) { r.AddRequestArgument("udn", "uuid:camera-1"); }, keyBytes, keyPort)) {
    std::fprintf(stderr, "the request could not be signed\n");
    return 1;
  }
  std::vector<double> keyTimes;
  std::vector<double> keyRaw;
  const bool keyed = RoundTrips(
      "GetKeySync",
      [keys] {
        int found = 0;
        keys->GetKeySync("uuid:camera-1", nullptr, &found);
      },
      keyPort, keyBytes, kCalls, keyTimes, keyRaw);
  keyService->Release(-1);
  if (!keyed) {
    std::fprintf(stderr, "the raw POST was refused\n");
    return 1;
  }
  std::vector<double> keyRatio;
  for (int turn = 0; turn < kTurns; ++turn) keyRatio.push_back(keyTimes[turn] / keyRaw[turn]);

  const Spread r = SpreadOf(roundTrip);
  std::printf(
      "StopSync against a raw POST of the same bytes (raw time / agent time): min %.3f median %.3f "
      "max %.3f   (target >= 0.8)\n",
      r.min, r.median, r.max);
  const Spread c = SpreadOf(concurrency);
  std::printf(
      "16 threads on one agent against 1, device answering after 50 ms (rate / rate): min %.2f "
      "median %.2f max %.2f   (target >= 12)\n",
      c.min, c.median, c.max);
  const Spread k = SpreadOf(keyRatio);
  std::printf(
      "GetKeySync against a raw POST of the same bytes (agent time / raw time): min %.3f median %.3f "
      "max %.3f   (target <= 1.5)\n",
      k.min, k.median, k.max);
  service->Release(-1);
  device->Release(-1);
  return 0;
}
