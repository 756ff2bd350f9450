// HidBench.cpp: the console input path against bare equivalents, each pair interleaved A B A B.
//
// 1. A record written to a simulated node until the device's Notify has it, against a thread in a
//    select and read loop on a pipe that hands over the same 8 bytes (target near 1, at most 1.5).
// 2. A record written to a simulated node until the focus widget has the key event the HID
//    manager's bridge made of it, against a thread on a pipe that posts a key event to the widget
//    itself (target near 1, at most 1.5).
// 3. The processor time of the process per second while the reader waits on a node that is always
//    readable at end of file, against one while a thread sleeps.
#include "RatioReporter.h"
#include "System/ConsolePlugins.h"
#include "System/Factory.h"
#include "System/LinuxHIDReader.h"
#include "System/ZtDeviceBase.h"
#include "System/ZtHidSys.h"
#include "ZtTesting/FakeHidBus.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

const char* const kNode = "/dev/varno/dvr-ctrl";
constexpr int kIterations = 2000;

// Counts arrivals and lets the benchmark wait for the next one.
class Arrivals {
 public:
  void Arrive() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_count;
    }
    m_changed.notify_one();
  }
  void WaitBeyond(long count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_count > count; });
  }
  long Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  long m_count = 0;
};

// A device whose records become key presses of its subscribers (the bridge among them).
class BenchDevice : public ZtDeviceBase {
 public:
  BenchDevice() : ZtDeviceBase(0x136A, 0x207, -1) {}
  E_RESULT Notify(const ZtRawHIDEvent* event) override {
    if (arrivals != nullptr) arrivals->Arrive();
    if (keys) {
      auto* key = new ZtKeyEvent(Ostrel::KeyPress, static_cast<Ostrel::KeyType>(Qt::Key_A), 1,
                                 Ostrel::NoButton, 519, nullptr);
      DispatchKey(KeyCall::kPress, key);
      key->Release(-1);
    }
    (void)event;
    return 1;
  }
  Arrivals* arrivals = nullptr;
  bool keys = false;
};

hidsim::FakeHidBus* g_bus = nullptr;
LinuxHIDReader* g_reader = nullptr;
BenchDevice g_device;
QLineEdit* g_edit = nullptr;
std::atomic<long> g_keys{0};

class KeyCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++g_keys;
    return false;
  }
};

void Feed(int i) { g_bus->Feed(kNode, {{0x90011, i % 2 == 0 ? 1 : 0}}); }

void BM_NodeToNotify(benchmark::State& state) {
  Arrivals arrivals;
  g_device.arrivals = &arrivals;
  int i = 0;
  for (auto _ : state) {
    const long before = arrivals.Count();
    Feed(i++);
    arrivals.WaitBeyond(before);
  }
  g_device.arrivals = nullptr;
}

// One thread in select and read on `fd`, as the reader waits, calling `onRead` after each read
// until the write end is closed.
template <class F>
std::thread SelectReadLoop(int fd, F onRead) {
  return std::thread([fd, onRead] {
    for (;;) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(fd, &set);
      timeval wait = {0, 350000};
      if (select(fd + 1, &set, nullptr, nullptr, &wait) <= 0) continue;
      HIDDEVEVENT record[37];
      if (read(fd, record, sizeof record) <= 0) return;
      onRead();
    }
  });
}

// A reader of its own kind: one thread in select and read on a pipe.
void BM_SelectReadPipe(benchmark::State& state) {
  Arrivals arrivals;
  int fds[2];
  if (pipe(fds) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  std::thread reader = SelectReadLoop(fds[0], [&] { arrivals.Arrive(); });
  for (auto _ : state) {
    const long before = arrivals.Count();
    const HIDDEVEVENT record = {0x90011, 1};
    (void)!write(fds[1], &record, sizeof record);
    arrivals.WaitBeyond(before);
  }
  close(fds[1]);
  reader.join();
  close(fds[0]);
}

void WaitForKey(long before) {
  while (g_keys.load() <= before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_NodeToFocusWidget(benchmark::State& state) {
  g_device.keys = true;
  int i = 0;
  for (auto _ : state) {
    const long before = g_keys.load();
    Feed(i++);
    WaitForKey(before);
  }
  g_device.keys = false;
}

void BM_PipeThreadPostEvent(benchmark::State& state) {
  int fds[2];
  if (pipe(fds) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  std::thread poster = SelectReadLoop(fds[0], [] {
    QCoreApplication::postEvent(g_edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
  });
  for (auto _ : state) {
    const long before = g_keys.load();
    const HIDDEVEVENT record = {0x90011, 1};
    (void)!write(fds[1], &record, sizeof record);
    WaitForKey(before);
  }
  close(fds[1]);
  poster.join();
  close(fds[0]);
}

BENCHMARK(BM_NodeToNotify)->Iterations(kIterations)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SelectReadPipe)->Iterations(kIterations)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NodeToFocusWidget)->Iterations(kIterations)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PipeThreadPostEvent)->Iterations(kIterations)->Unit(benchmark::kMicrosecond)->UseRealTime();

double ProcessCpuUs() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Processor microseconds of the process over one second of `run` going on beside a sleeping caller.
template <class F>
double CpuPerSecond(F run) {
  const double start = ProcessCpuUs();
  run();
  return ProcessCpuUs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  hidsim::FakeHidBus bus;
  g_bus = &bus;
  bus.AddHidNode(kNode, 0x207);
  bus.AddHidNode("/dev/varno/gone", 0x207);
  ZtHidSetSystem(&bus.ZtHid());
  OstrelCreateHIDReader(&g_reader);
  ZTDEVICEHANDLE handle = -1;
  if (g_reader->AddDevice(kNode, &g_device, &handle) != 1) {
    std::fprintf(stderr, "the simulated node could not be registered\n");
    return 1;
  }
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE))) return 1;
  auto* hid = static_cast<HIDManager*>(CFactory::Instance()->GetPlugin("HIDManager"));
  if (hid == nullptr) {
    std::fprintf(stderr, "no HIDManager\n");
    return 1;
  }
  hid->AddClient(&g_device);
  QLineEdit edit;
  g_edit = &edit;
  KeyCounter counter;
  edit.installEventFilter(&counter);
  edit.show();
  edit.activateWindow();
  QApplication::setActiveWindow(&edit);
  edit.setFocus();
  QCoreApplication::processEvents();

  RatioReporter reporter;
  const auto notify =
      InterleavedRatios(reporter, "^BM_NodeToNotify/", "^BM_SelectReadPipe/", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_NodeToNotify", "BM_SelectReadPipe", r); });
  const auto widget = InterleavedRatios(
      reporter, "^BM_NodeToFocusWidget/", "^BM_PipeThreadPostEvent/", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_NodeToFocusWidget", "BM_PipeThreadPostEvent", r); });

  // The idle cost: a second with an unplugged node on a reader of its own, then a second with a
  // sleeping thread, A B A B.
  std::vector<double> idle;
  std::vector<double> readerUs;
  std::vector<double> sleeperUs;
  for (int i = 0; i < kRatioSamples; ++i) {
    LinuxHIDReader* spare = nullptr;
    OstrelCreateHIDReader(&spare);
    ZTDEVICEHANDLE gone = -1;
    bus.Unplug("/dev/varno/gone");
    spare->AddDevice("/dev/varno/gone", &g_device, &gone);
    const double withReader = CpuPerSecond([] { std::this_thread::sleep_for(std::chrono::seconds(1)); });
    spare->RemoveDevice(gone);
    OstrelDestroyHIDReader(spare);
    const double withSleeper = CpuPerSecond([] {
      std::thread sleeper([] { std::this_thread::sleep_for(std::chrono::seconds(1)); });
      sleeper.join();
    });
    readerUs.push_back(withReader);
    sleeperUs.push_back(withSleeper);
    idle.push_back(withReader / std::max(withSleeper, 1.0));
  }

  PrintRatioSpread("simulated node to Notify / select and read on a pipe", notify, " (target: at most 1.5)");
  PrintRatioSpread("simulated node to the focus widget's key / a pipe thread's postEvent", widget,
                   " (target: at most 1.5)");
  PrintRatioSpread("processor us per second, reader on a node at end of file", readerUs, "", 0);
  PrintRatioSpread("processor us per second, a sleeping thread", sleeperUs, "", 0);
  PrintRatioSpread("their ratio", idle);

  hid->RemoveClient(&g_device);
  hid->Release(-1);
  g_reader->RemoveDevice(handle);
  OstrelDestroyHIDReader(g_reader);
  ZtHidSetSystem(nullptr);
  CFactory::Instance()->UnloadAll();
  benchmark::Shutdown();
  return 0;
}
