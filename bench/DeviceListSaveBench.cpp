// DeviceListSaveBench.cpp: the saved device list of 5,000 devices against a raw Qt 4.6 stream
// dump of the same texts and maps into a file of the same file system; and how long the save holds
// the online list's mutex, as a second thread waiting for it sees it (wall time, and the saver's
// CPU time meanwhile), against one record's share of the raw dump.
#include "DMLite.h"
#include "RatioReporter.h"
#include "System/DataStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <pthread.h>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kDevices = 5000;
CDMLite* g_lite = nullptr;

void BM_SaveDevicesOnline(benchmark::State& state) {
  for (auto _ : state) g_lite->SaveDevicesOnlineToFile();
}

void RawStreamDump() {
  CDataStore* store = CDataStore::Instance();
  QFile file(QStringLiteral("raw.dat"));
  if (!file.open(QIODevice::WriteOnly)) return;
  QDataStream out(&file);
  out.setVersion(QDataStream::Qt_4_6);
  out << quint32(0) << quint32(0) << QStringLiteral("8") << QString::number(kDevices);
  for (int i = 0; i < store->m_onlineDeviceList.count(); ++i) {
    const COnlineDeviceObj* d = store->m_onlineDeviceList.at(i);
    out << d->GetClassName() << d->GetUdn() << d->GetParentUdn() << d->GetURLBase() << d->GetDeviceType()
        << d->GetTypeName() << d->GetAttributes() << d->GetServices();
  }
}

void BM_RawStreamDump(benchmark::State& state) {
  for (auto _ : state) RawStreamDump();
}

using Clock = std::chrono::steady_clock;

// What a second thread, asking for the online list's mutex without sleeping, saw during one save:
// each time it was kept out, the wall time and the CPU time the saving thread spent meanwhile (read
// from the saver's own CPU clock). On a loaded machine the saver can lose its processor while it
// holds the mutex, which stretches the wall time of that one hold; its CPU time is the work done
// under the mutex, descheduling left out. Seconds.
struct Holds {
  std::vector<double> wall;
  std::vector<double> cpu;
};

double CpuClockNow(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

Holds WaitsDuringSave() {
  QRecursiveMutex* mutex = CDataStore::Instance()->GetOnlineListMutex();
  clockid_t saverClock{};
  if (pthread_getcpuclockid(pthread_self(), &saverClock) != 0) return {};
  std::atomic<bool> stop{false};
  std::atomic<bool> started{false};
  Holds holds;
  // Room for every wait beforehand: growing the vectors during the save showed up as long holds.
  holds.wall.reserve(2 * kDevices);
  holds.cpu.reserve(2 * kDevices);
  std::thread waiter([&] {
    Clock::time_point last = Clock::now();
    Clock::time_point previous = last;
    double saverCpuAtStart = -1;  // < 0: not kept out now
    started = true;
    while (!stop.load()) {
      // A gap in the waiter's own asking is time it was not running (the machine is shared): the
      // interval starts again, so that only time it spent asking counts.
      const Clock::time_point now = Clock::now();
      if (now - previous > std::chrono::microseconds(5)) {
        last = now;
        saverCpuAtStart = -1;
      }
      previous = now;
      if (!mutex->tryLock()) {
        if (saverCpuAtStart < 0) saverCpuAtStart = CpuClockNow(saverClock);
        continue;
      }
      const Clock::time_point got = Clock::now();
      // The saver's clock is read while the waiter holds the mutex, so that none of the saver's work
      // after its hold counts; and an interval in which the waiter lost its processor between
      // getting the mutex and that reading is left out, as the saver ran on meanwhile.
      const double saverCpuAtEnd = saverCpuAtStart >= 0 ? CpuClockNow(saverClock) : 0;
      const bool readAtOnce = Clock::now() - got <= std::chrono::microseconds(5);
      mutex->unlock();
      if (saverCpuAtStart >= 0 && readAtOnce && holds.wall.size() < holds.wall.capacity()) {
        holds.wall.push_back(std::chrono::duration<double>(got - last).count());
        holds.cpu.push_back(saverCpuAtEnd - saverCpuAtStart);
      }
      saverCpuAtStart = -1;
      last = previous = Clock::now();
    }
  });
  while (!started.load()) std::this_thread::yield();
  g_lite->SaveDevicesOnlineToFile();
  stop = true;
  waiter.join();
  return holds;
}

// One record's share of the raw dump, in seconds of wall and of this thread's CPU time.
void OneRecordOfTheRawDump(double* wall, double* cpu) {
  const Clock::time_point start = Clock::now();
  const double cpuStart = CpuClockNow(CLOCK_THREAD_CPUTIME_ID);
  RawStreamDump();
  *cpu = (CpuClockNow(CLOCK_THREAD_CPUTIME_ID) - cpuStart) / kDevices;
  *wall = std::chrono::duration<double>(Clock::now() - start).count() / kDevices;
}

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

BENCHMARK(BM_SaveDevicesOnline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStreamDump)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid() || !QDir::setCurrent(dir.path()) ||
      !QDir().mkpath(QStringLiteral("Packages/UserConfigs"))) {
    std::fprintf(stderr, "no working directory\n");
    return 1;
  }
  CDataStore* store = CDataStore::Instance();
  store->GetPreferences()->SetUserName(QStringLiteral("bench"));
  for (int i = 0; i < kDevices; ++i) {
    auto* d = new COnlineCameraDeviceObj(QStringLiteral("uuid:device-%1").arg(i),
                                         QStringLiteral("uuid:root-%1").arg(i / 4), {}, {});
    for (int a = 0; a < 9; ++a)
      d->AddAttribute(QStringLiteral("SYS_Attribute%1").arg(a), QStringLiteral("value %1").arg(i));
    d->AddService(QStringLiteral("urn:schemas-varno-com:service:StreamControl:1"),
                  QStringLiteral("StreamControl"));
    d->SetURLBase(QStringLiteral("http://10.0.%1.%2:49152/").arg(i / 250).arg(i % 250));
    d->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera"));
    d->SetTypeName(QStringLiteral("Camera"));
    d->SetState(ONLINE);
    store->AddOnlineDevice(1, d);
  }
  CDMLite lite;
  lite.SetDevicesLoadedFlag(true);
  g_lite = &lite;

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto ratios = InterleavedRatios(
      reporter, "^BM_SaveDevicesOnline", "^BM_RawStreamDump", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_SaveDevicesOnline", "BM_RawStreamDump", r); });
  PrintRatioSpread("SaveDevicesOnlineToFile / raw QDataStream dump (5,000 devices)", ratios,
                   " (target: at most 2)");
  std::vector<double> longestWall;
  std::vector<double> medianWall;
  std::vector<double> longestCpu;
  std::vector<double> p99Cpu;
  for (int i = 0; i < kRatioSamples; ++i) {
    double recordWall = 0;
    double recordCpu = 0;
    OneRecordOfTheRawDump(&recordWall, &recordCpu);
    const Holds holds = WaitsDuringSave();
    const double maxWall = Quantile(holds.wall, 1);
    const double maxCpu = Quantile(holds.cpu, 1);
    // Where in the save the longest hold fell: a hold at a fixed place (the first, the last) has a
    // cause of its own, one at a random place is the machine's or the allocator's.
    const auto longestAt =
        static_cast<size_t>(std::max_element(holds.cpu.begin(), holds.cpu.end()) - holds.cpu.begin());
    std::printf("sample %d: the longest hold (CPU) was wait %zu of %zu\n", i, longestAt, holds.cpu.size());
    std::printf(
        "sample %d: %zu waits; kept out of the list: longest %.1f us, median %.1f us, p99 %.1f us; the "
        "saver's CPU time meanwhile: longest %.1f us, p99 %.1f us; one record of the raw dump %.1f us "
        "(CPU %.1f us)\n",
        i, holds.wall.size(), maxWall * 1e6, Quantile(holds.wall, 0.5) * 1e6,
        Quantile(holds.wall, 0.99) * 1e6, maxCpu * 1e6, Quantile(holds.cpu, 0.99) * 1e6, recordWall * 1e6,
        recordCpu * 1e6);
    if (recordWall <= 0 || recordCpu <= 0 || holds.wall.empty()) continue;
    longestWall.push_back(maxWall / recordWall);
    medianWall.push_back(Quantile(holds.wall, 0.5) / recordWall);
    longestCpu.push_back(maxCpu / recordCpu);
    p99Cpu.push_back(Quantile(holds.cpu, 0.99) / recordCpu);
  }
  PrintRatioSpread("longest list-mutex hold during the save (wall) / one record's write", longestWall,
                   " (descheduling of the saver included)");
  PrintRatioSpread("median list-mutex hold during the save (wall) / one record's write", medianWall);
  PrintRatioSpread("longest list-mutex hold during the save (saver's CPU) / one record's write (CPU)",
                   longestCpu, " (target: at most 2)");
  PrintRatioSpread("p99 list-mutex hold during the save (saver's CPU) / one record's write (CPU)", p99Cpu);
  g_lite = nullptr;
  return 0;
}
