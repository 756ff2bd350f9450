// PositioningGateBench.cpp: the positioning GUI agent's asynchronous velocities at 100 Hz against a
// camera whose replies take 40 ms, beside the raw service agent's asynchronous velocity call.
//
// The agent comes from the GUI engine's factory as a console would get it, its control point a
// fixture that hands out the agents' bench device agents; the bench's scripted PositioningControl
// service answers "SetVelocity" after 40 ms. Each turn offers 500 values, one every 10 ms (5 s), to
// the agent's SetVelocityAsync, then the same to the raw PositioningControl agent's
// SetVelocityAsync, A B A B, five turns a side, each paced and counted the same way: the
// "SetVelocity" actions the camera took per value offered (the agent's gate: at most 0.25), whether
// the last value arrived, and how long after it was offered. Prints min, median and max of the
// agent's actions per value, of the ratio agent actions / raw actions, and of the last value's
// delay of both sides.
#include "AgentBench/AgentBench.h"
#include "GuiAgentBenchRoad.h"
#include "RatioReporter.h"
#include "System/AxisParameters.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/GuiPositioningCtrlAg.h"
#include "System/IPositioningControlAgent.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kValues = 500;
constexpr auto kPeriod = std::chrono::milliseconds(10);
constexpr int kReplyMs = 40;
constexpr int kSettleSeconds = 10;

struct Turn {
  double actionsPerValue = 0;
  bool lastArrived = false;
  double lastDelayMs = 0;
};

// Whether the camera's "SetVelocity" carries the rotation `x` (the velocity's X rotation).
bool Carries(const Recorded& record, int x) {
  if (record.action != "SetVelocity") return false;
  const std::string value = "<x>" + std::to_string(x) + "</x>";
  for (const std::string& argument : record.raw) {
    if (argument.find(value) != std::string::npos) return true;
  }
  return false;
}

int Actions(std::size_t from) {
  const std::vector<Recorded> records = ScriptBoard::Instance().Records();
  int n = 0;
  for (std::size_t i = from; i < records.size(); ++i) n += records[i].action == "SetVelocity" ? 1 : 0;
  return n;
}

// Offers 1..kValues through `offer` on the period, then waits until the last value has arrived (its
// X rotation `scale` times the value) and no action is in flight.
Turn Run(const std::function<void(int)>& offer, int scale) {
  const std::size_t from = ScriptBoard::Instance().Records().size();
  Clock::time_point next = Clock::now();
  for (int v = 1; v <= kValues; ++v) {
    std::this_thread::sleep_until(next);
    offer(v);
    next += kPeriod;
  }
  const Clock::time_point lastOffered = Clock::now();
  Turn turn;
  const Clock::time_point deadline = lastOffered + std::chrono::seconds(kSettleSeconds);
  while (Clock::now() < deadline) {
    const std::vector<Recorded> records = ScriptBoard::Instance().Records();
    bool arrived = false;
    for (std::size_t i = from; i < records.size() && !arrived; ++i)
      arrived = Carries(records[i], kValues * scale);
    if (arrived) {
      turn.lastArrived = true;
      turn.lastDelayMs = std::chrono::duration<double, std::milli>(Clock::now() - lastOffered).count();
      break;
    }
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The last reply comes back before the next turn offers anything.
  std::this_thread::sleep_for(std::chrono::milliseconds(kReplyMs * 3));
  turn.actionsPerValue = static_cast<double>(Actions(from)) / kValues;
  return turn;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  AgentBench bench;
  std::string error;
  IZtPlugin* plugin =
      guiagenttest::OpenBenchAgent(bench, ZT_PTZ_BENCH_CATALOGUE, STR_POSITIONINGCTRL_AGENT, &error);
  if (plugin == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  IGuiPositioningCtrlAg* agent = AsPositioningCtrlAgent(plugin);
  if (agent == nullptr) {
    std::fprintf(stderr, "%s is not the positioning agent\n", STR_POSITIONINGCTRL_AGENT);
    plugin->Release(-1);
    return 1;
  }
  auto camera = std::make_unique<COnlineDeviceObj>(QString::fromStdString(bench.Udn()), QString(),
                                                   ZtStringMap(), ZtStringMap());
  camera->SetURLBase(QString::fromStdString(bench.DescriptionUrl()));
  camera->SetState(ONLINE);
  agent->SetDevice(camera.get());

  DeviceAgent* device = bench.NewDeviceAgent();
  ServiceAgent* service = device != nullptr ? device->GetServiceAgent(kPositioningType) : nullptr;
  INTERFACE_ZT view = nullptr;
  if (service == nullptr || service->QueryInterface(IPositioningControlAgent::Guid(), &view) < 0) {
    std::fprintf(stderr, "no positioning control agent\n");
    return 1;
  }
  service->SetUserID("op-7");
  auto* raw = static_cast<IPositioningControlAgent*>(view);
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(130, &made, 1);
  auto* velocity = static_cast<AxisParameters*>(made);
  velocity->Initialize();
  ScriptBoard::Instance().Script("SetVelocity", Row{{}, 0, 0, kReplyMs});

  const auto gated = [agent](int v) { agent->SetVelocityAsync(v, -v); };
  const auto direct = [raw, velocity](int v) {
    velocity->SetXRotation(v * 100);
    velocity->SetYRotation(-v * 100);
    raw->SetVelocityAsync(velocity);
  };
  // One of each first: the agent's binding, the raw agent's connection.
  gated(1);
  direct(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(kReplyMs * 5));
  QCoreApplication::processEvents();

  std::vector<double> perValue, ratios, agentDelays, rawDelays;
  bool allArrived = true;
  for (int t = 0; t < kRatioSamples; ++t) {
    const Turn a = Run(gated, 100);
    const Turn b = Run(direct, 100);
    allArrived = allArrived && a.lastArrived && b.lastArrived;
    perValue.push_back(a.actionsPerValue);
    if (b.actionsPerValue > 0) ratios.push_back(a.actionsPerValue / b.actionsPerValue);
    agentDelays.push_back(a.lastDelayMs);
    rawDelays.push_back(b.lastDelayMs);
    std::printf("turn %d: agent %.3f actions per value (last %s, %.0f ms), raw %.3f (last %s, %.0f ms)\n", t,
                a.actionsPerValue, a.lastArrived ? "arrived" : "MISSING", a.lastDelayMs, b.actionsPerValue,
                b.lastArrived ? "arrived" : "MISSING", b.lastDelayMs);
  }
  PrintRatioSpread("SetVelocityAsync actions per value offered", perValue, " (at most 0.25)", 3);
  PrintRatioSpread("agent actions / raw agent actions", ratios, "", 3);
  PrintRatioSpread("last value's delay after it was offered, agent (ms)", agentDelays, "", 0);
  PrintRatioSpread("last value's delay after it was offered, raw agent (ms)", rawDelays, "", 0);
  const bool met = allArrived && MedianOf(perValue) <= 0.25;
  std::printf("the last value arrived in every turn: %s; actions per value at most 0.25: %s\n",
              allArrived ? "yes" : "NO", MedianOf(perValue) <= 0.25 ? "met" : "NOT met");

  velocity->Release(-1);
  service->Release(-1);
  device->Release(-1);
  agent->PrepFinalRelease();
  plugin->Release(-1);
  camera.reset();
  CFactory::Instance()->UnloadAll();
  QCoreApplication::processEvents();
  ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
  guiagenttest::SetBenchControlPoint(nullptr);
  return met ? 0 : 1;
}
