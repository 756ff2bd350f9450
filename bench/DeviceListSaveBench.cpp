// DeviceListSaveBench.cpp: the saved device list of 5,000 devices against a raw Qt 4.6 stream
// dump of the same texts and maps into a file of the same file system; and the longest the save
// holds the online list's mutex, as a second thread waiting for it sees it, against one record's
// share of the raw dump.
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

// The longest a second thread, asking for the online list's mutex without sleeping, was kept out
// of it during one save, in seconds.
double LongestWaitDuringSave() {
  QRecursiveMutex* mutex = CDataStore::Instance()->GetOnlineListMutex();
  std::atomic<bool> stop{false};
  std::atomic<bool> started{false};
  double longest = 0;
  std::thread waiter([&] {
    Clock::time_point last = Clock::now();
    Clock::time_point previous = last;
    started = true;
    while (!stop.load()) {
      // A gap in the waiter's own asking is time it was not running (the machine is shared): the
      // interval starts again, so that only time it spent asking counts.
      const Clock::time_point now = Clock::now();
      if (now - previous > std::chrono::microseconds(50)) last = now;
      previous = now;
      if (!mutex->tryLock()) continue;
      const Clock::time_point got = Clock::now();
      mutex->unlock();
      longest = std::max(longest, std::chrono::duration<double>(got - last).count());
      last = previous = Clock::now();
    }
  });
  while (!started.load()) std::this_thread::yield();
  g_lite->SaveDevicesOnlineToFile();
  stop = true;
  waiter.join();
  return longest;
}

// One record's share of the raw dump, in seconds.
double OneRecordOfTheRawDump() {
  const Clock::time_point start = Clock::now();
  RawStreamDump();
  return std::chrono::duration<double>(Clock::now() - start).count() / kDevices;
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
  std::vector<double> holds;
  for (int i = 0; i < kRatioSamples; ++i) {
    const double record = OneRecordOfTheRawDump();
    const double longest = LongestWaitDuringSave();
    std::printf("sample %d: longest kept out of the list %.1f us, one record of the raw dump %.1f us\n", i,
                longest * 1e6, record * 1e6);
    if (record > 0) holds.push_back(longest / record);
  }
  PrintRatioSpread("longest list-mutex hold during the save / one record's write", holds,
                   " (target: at most 2)");
  g_lite = nullptr;
  return 0;
}
