// VirtualAlarmArrayLockBench.cpp: how long the virtual-event agent's QueryVAADevices keeps the
// engine's device list locked while the virtual alarm array it reads answers each action in 50 ms.
//
// The array is the agents' bench device, listed in the engine as a virtual alarm array of size 4;
// its scripted AlarmArrayConfiguration service answers "GetArraySize" and each "GetConfiguration"
// after 50 ms, so one QueryVAADevices makes five actions (about 250 ms). While it runs, a second
// thread takes and releases the device-list mutex every 0.2 ms, as the device manager's own threads
// do, and keeps the longest it had to wait for it: the longest hold it saw. Against it, as the
// baseline, the array's own answer time: a bare GetArraySizeSync of the control point's own agent.
// Interleaved turns (A B A B ...), kRatioSamples of each; the longest hold's min, median and max
// (target: below 10 ms), the answer time's, and their ratio.
#include "AgentBench/AgentBench.h"
#include "GuiAgentBenchRoad.h"
#include "GuiVirtualEvAg.h"
#include "RatioReporter.h"
#include "System/AlarmArrayConfigurationAgent.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"

#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReplyMs = 50;
constexpr int kArraySize = 4;
constexpr double kTargetMs = 10.0;
constexpr auto kProbePeriod = std::chrono::microseconds(200);

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes the device list's mutex on the period until stopped; the longest wait for it.
class Prober {
 public:
  Prober() : m_thread([this] { Run(); }) {}
  ~Prober() { Stop(); }
  Prober(const Prober&) = delete;
  Prober& operator=(const Prober&) = delete;
  double Stop() {
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
    return m_longestMs;
  }

 private:
  void Run() {
    QRecursiveMutex* mutex = CDataStore::Instance()->GetDeviceListMutex();
    while (!m_stop.load()) {
      const Clock::time_point asked = Clock::now();
      mutex->lock();
      const Clock::time_point got = Clock::now();
      mutex->unlock();
      const double waited = Ms(got - asked);
      if (waited > m_longestMs) m_longestMs = waited;
      std::this_thread::sleep_for(kProbePeriod);
    }
  }
  std::atomic<bool> m_stop{false};
  double m_longestMs = 0;
  std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  AgentBench bench;
  std::string error;
  IZtPlugin* plugin =
      guiagenttest::OpenBenchAgent(bench, ZT_VAA_BENCH_CATALOGUE, STR_VIRTUALEVENT_AGENT, &error);
  if (plugin == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  IGuiVirtualEvAg* agent = AsVirtualEventAgent(plugin);
  if (agent == nullptr) {
    std::fprintf(stderr, "the plug-in under the agent's name is not the virtual-event agent\n");
    return 1;
  }
  const QString udn = QString::fromStdString(bench.Udn());
  {
    COnlineVAADeviceObj* array =
        COnlineVAADeviceObj::CreateVAADevice(udn, QString(), ZtStringMap(), ZtStringMap());
    array->SetURLBase(QString::fromStdString(bench.DescriptionUrl()));
    array->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:VirtualAlarmArray:1"));
    array->SetState(ONLINE);
    CDataStore::Instance()->AddOnlineDevice(1, array);
  }

  DeviceAgent* device = bench.NewDeviceAgent();
  ServiceAgent* service = device != nullptr ? device->GetServiceAgent(kAlarmArrayType) : nullptr;
  if (service == nullptr) {
    std::fprintf(stderr, "no alarm array configuration agent\n");
    return 1;
  }
  service->SetUserID("op-7");
  auto* raw = static_cast<AlarmArrayConfigurationAgent*>(service);
  ScriptBoard::Instance().Script("GetArraySize", Row{{{"size", std::to_string(kArraySize)}}, 0, 0, kReplyMs});
  ScriptBoard::Instance().Script("GetConfiguration", Row{{}, 0, 0, kReplyMs});

  const auto query = [agent]() {
    CVirtualEvItemList list;
    return agent->QueryVAADevices(&list);
  };
  const auto answer = [raw]() {
    unsigned int size = 0;
    const Clock::time_point sent = Clock::now();
    raw->GetArraySizeSync(&size);
    return Ms(Clock::now() - sent);
  };
  // One of each first: the agent's binding, the raw agent's connection.
  const int arrays = query();
  answer();
  if (arrays != 1) {
    std::fprintf(stderr, "QueryVAADevices read %d arrays, not 1\n", arrays);
    return 1;
  }

  std::vector<double> holds, answers, ratios;
  for (int t = 0; t < kRatioSamples; ++t) {
    Prober prober;
    const Clock::time_point started = Clock::now();
    query();
    const double elapsed = Ms(Clock::now() - started);
    const double hold = prober.Stop();
    const double bare = answer();
    holds.push_back(hold);
    answers.push_back(bare);
    if (bare > 0) ratios.push_back(hold / bare);
    std::printf(
        "turn %d: QueryVAADevices %.1f ms, longest device-list hold %.3f ms; the array's answer %.1f ms\n", t,
        elapsed, hold, bare);
  }
  PrintRatioSpread("longest device-list mutex hold during QueryVAADevices (ms)", holds, " (below 10)", 3);
  PrintRatioSpread("the array's own answer time (ms)", answers, "", 1);
  PrintRatioSpread("longest hold / the array's answer time", ratios, "", 4);
  double worst = 0;
  for (double hold : holds) worst = hold > worst ? hold : worst;
  const bool met = worst < kTargetMs;
  std::printf("longest hold below %.0f ms in every turn: %s\n", kTargetMs, met ? "met" : "NOT met");

  service->Release(-1);
  device->Release(-1);
  CDataStore::Instance()->RemoveDeviceFromList(udn);
  plugin->Release(-1);
  CFactory::Instance()->UnloadAll();
  QCoreApplication::processEvents();
  ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
  guiagenttest::SetBenchControlPoint(nullptr);
  return met ? 0 : 1;
}
