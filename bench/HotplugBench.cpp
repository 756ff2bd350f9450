// HotplugBench: how soon the hotplug manager's watcher tells a listener of a node created directly
// in the device directory (against its 10 ms bound) and in a subdirectory (against the 1 s bound of
// the once-a-second pass), and what the watcher costs in processor time while nothing happens,
// against a sleeping thread.
#include "RatioReporter.h"
#include "System/ConsoleOptionsPlugin.h"
#include "System/ConsolePlugins.h"
#include "System/Factory.h"

#include <QCoreApplication>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when it was told of the node's arrival.
class Stamp : public IZtHotplugEventListener {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("BenchListener"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void AddHotplugDevice(const char* /*path*/) override {
    added.store(Clock::now().time_since_epoch().count());
  }
  void RemoveHotplugDevice(const char* /*path*/) override { removed.fetch_add(1); }
  std::atomic<long long> added{0};
  std::atomic<int> removed{0};
};

// Seconds from creating `node` to the listener hearing of it; -1 when not heard within 5 s.
double Latency(Stamp& stamp, const std::string& node) {
  stamp.added.store(0);
  const Clock::time_point start = Clock::now();
  { std::ofstream touch(node); }
  while (stamp.added.load() == 0) {
    if (Clock::now() - start > std::chrono::seconds(5)) return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const Clock::time_point heard{Clock::duration(stamp.added.load())};
  const int removedBefore = stamp.removed.load();
  std::remove(node.c_str());
  // The removal is heard before the next sample starts.
  while (stamp.removed.load() == removedBefore && Clock::now() - start < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return std::chrono::duration<double>(heard - start).count();
}

double ProcessCpuUs() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

template <class F>
double CpuOf(F run) {
  const double start = ProcessCpuUs();
  run();
  return ProcessCpuUs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::string dir = (std::filesystem::temp_directory_path() / "hotplug-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  const std::string root = dir + "/varno";
  std::filesystem::create_directories(root + "/usb/storage");
  const std::string script = dir + "/script";
  std::ofstream(script) << "hotplug-root " << root << "\n";
  chmod(script.c_str(), 0600);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the benchmark starts any thread
  setenv("GUIENGINE_SCRIPT", script.c_str(), 1);

  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE))) return 1;
  auto* audio = static_cast<ZtHotplugDevice*>(CFactory::Instance()->GetPlugin("HotplugAudio"));
  auto* disk = static_cast<ZtHotplugDevice*>(CFactory::Instance()->GetPlugin("HotplugDisk"));
  if (audio == nullptr || disk == nullptr) {
    std::fprintf(stderr, "no hotplug devices\n");
    return 1;
  }
  Stamp inRoot;
  Stamp inSub;
  audio->AddListener(&inRoot);
  disk->AddListener(&inSub);
  // The watch is armed by the watcher's first pass.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  // Root and subdirectory samples interleaved, each against its bound.
  std::vector<double> rootRatios;
  std::vector<double> subRatios;
  for (int i = 0; i < kRatioSamples; ++i) {
    const double r = Latency(inRoot, root + "/audio");
    const double s = Latency(inSub, root + "/usb/storage/disk1");
    if (r >= 0) rootRatios.push_back(r / 0.010);
    if (s >= 0) subRatios.push_back(s / 1.0);
  }
  audio->RemoveListener(&inRoot);
  disk->RemoveListener(&inSub);
  audio->Release(-1);
  disk->Release(-1);
  CFactory::Instance()->UnloadAll();
  QCoreApplication::sendPostedEvents();

  // A second with the watcher running beside a sleeping caller, then a second with a sleeping
  // thread instead, A B A B.
  std::vector<double> watcherUs;
  std::vector<double> sleeperUs;
  std::vector<double> idle;
  for (int i = 0; i < kRatioSamples; ++i) {
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE));
    auto* manager = CFactory::Instance()->GetPlugin("HotplugManager");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double withWatcher = CpuOf([] { std::this_thread::sleep_for(std::chrono::seconds(1)); });
    if (manager != nullptr) manager->Release(-1);
    CFactory::Instance()->UnloadAll();
    QCoreApplication::sendPostedEvents();
    const double withSleeper = CpuOf([] {
      std::thread sleeper([] { std::this_thread::sleep_for(std::chrono::seconds(1)); });
      sleeper.join();
    });
    watcherUs.push_back(withWatcher);
    sleeperUs.push_back(withSleeper);
    idle.push_back(withWatcher / std::max(withSleeper, 1.0));
  }

  PrintRatioSpread("node in the device directory to listener / 10 ms", rootRatios, " (target: at most 1)");
  PrintRatioSpread("node in a subdirectory to listener / 1 s", subRatios, " (target: at most 1)");
  PrintRatioSpread("processor us per second, the watcher", watcherUs, "", 0);
  PrintRatioSpread("processor us per second, a sleeping thread", sleeperUs, "", 0);
  PrintRatioSpread("their ratio", idle);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
