// MonitorCfgAgentBench.cpp: the monitor configuration GUI agent's volume read against the raw
// service agent's on the same loopback device.
//
// The agent comes from the GUI engine's factory as a console would get it, with the monitor road's
// fixtures: a control point that hands out the agents' bench device agents, and a device manager
// that logs the operator on and grants the access checks. Each turn times 500
// GetMonitorVolume calls of the GUI agent (access check, binding, cached device and service
// agents, user id, the action) against 500 GetVolumeSync calls of the MonitorConfiguration
// service agent of the same device, A B A B, five turns; the ratio is GUI agent time / raw time
// (1 means no cost of its own, target <= 1.2). Prints min, median and max of the per-turn ratios.
#include "AgentBench/AgentBench.h"
#include "MonitorConfigRoad.h"
#include "RatioReporter.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMonitorCfgAg.h"
#include "System/IMonitorConfigurationAgent.h"
#include "System/OnlineDeviceObj.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace agenttest;

namespace {

AgentBench* g_bench = nullptr;

typedef std::chrono::steady_clock Clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) ZentorrControlPoint* GuiAgentBenchControlPoint() {
  return g_bench != nullptr ? g_bench->ControlPoint() : nullptr;
}
extern "C" __attribute__((visibility("default"))) int MonitorRoadGrant() { return 1; }

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  AgentBench bench;
  g_bench = &bench;
  if (!bench.Start()) {
    std::fprintf(stderr, "bench device: %s\n", bench.error.c_str());
    return 1;
  }
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MONITOR_ROAD_CATALOGUE)) ||
      !CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("any"))) {
    std::fprintf(stderr, "no factory or no logon\n");
    return 1;
  }
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_MONITORCFG_AGENT);
  if (plugin == nullptr) {
    std::fprintf(stderr, "no GuiMonitorCfgAg\n");
    return 1;
  }
  // The agent's own class, whose type information the benchmark links under the type check.
  auto* agent = static_cast<CGuiMonitorCfgAg*>(plugin);
  auto monitor = std::make_unique<COnlineMonitorDeviceObj>(QString::fromStdString(bench.Udn()), QString(),
                                                           ZtStringMap(), ZtStringMap());
  monitor->SetURLBase(QString::fromStdString(bench.DescriptionUrl()));
  monitor->SetState(ONLINE);

  DeviceAgent* device = bench.NewDeviceAgent();
  ServiceAgent* service = device != nullptr ? device->GetServiceAgent(kMonitorType) : nullptr;
  void* view = nullptr;
  if (service == nullptr || service->QueryInterface(IMonitorConfigurationAgent::kInterfaceId, &view) != 1) {
    std::fprintf(stderr, "no monitor configuration agent\n");
    return 1;
  }
  service->SetUserID("op-7");
  auto* raw = static_cast<IMonitorConfigurationAgent*>(view);
  ScriptBoard::Instance().Script("GetVolume", Row{{{"volume", "11"}}});

  constexpr int kCalls = 500;
  unsigned int volume = 0;
  // One call each first: the GUI agent's device agent and echo request, the raw agent's connection.
  if (!agent->GetMonitorVolume(monitor.get(), volume)) {
    std::fprintf(stderr, "GetMonitorVolume failed\n");
    return 1;
  }
  raw->GetVolumeSync(&volume);
  std::vector<double> ratios;
  for (int turn = 0; turn < kRatioSamples; ++turn) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kCalls; ++i) agent->GetMonitorVolume(monitor.get(), volume);
    const double gui = SecondsSince(start);
    start = Clock::now();
    for (int i = 0; i < kCalls; ++i) raw->GetVolumeSync(&volume);
    const double direct = SecondsSince(start);
    ratios.push_back(gui / direct);
    std::printf("turn %d: GetMonitorVolume %.1f us, GetVolumeSync %.1f us\n", turn, gui / kCalls * 1e6,
                direct / kCalls * 1e6);
  }
  PrintRatioSpread("GetMonitorVolume / GetVolumeSync", ratios, " (target <= 1.2)");

  service->Release(-1);
  device->Release(-1);
  plugin->Release(-1);
  CDataStore::Instance()->Logout();
  CFactory::Instance()->UnloadAll();
  QCoreApplication::processEvents();
  g_bench = nullptr;
  return 0;
}
