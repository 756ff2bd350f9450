// DeviceListLoadBench.cpp: the load thread restoring a saved device list of 2,000 records against
// its own floor, a thread that sleeps 1 ms 2,000 times (the load sleeps 1 ms after each record).
#include "DMAbstract.h"
#include "DMLite.h"
#include "DeviceLoadThread.h"
#include "RatioReporter.h"
#include "System/DataStore.h"
#include "System/Utility.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Sets the number of saved records, the count expected after a load and the number of sleeps in
// the floor, so the two sides stay matched when it changes.
constexpr int kDevices = 2000;

void ClearList() {
  CDataStore* store = CDataStore::Instance();
  while (!store->m_onlineDeviceList.isEmpty()) store->RemoveOnlineDevice(store->m_onlineDeviceList.first());
  // The store deletes removed objects and hands on the list updates from the event loop.
  QCoreApplication::sendPostedEvents();
}

// Each iteration restores the list from the file that main saved. The count check and the clearing
// run with the timer paused, and the clearing gives the next iteration an empty list to fill.
void BM_LoadDevicesOnline(benchmark::State& state) {
  for (auto _ : state) {
    CDeviceLoadThread thread;
    thread.start();
    thread.wait();
    state.PauseTiming();
    if (CDataStore::Instance()->m_onlineDeviceList.count() != kDevices)
      state.SkipWithError("not loaded whole");
    ClearList();
    state.ResumeTiming();
  }
}

class SleepThread : public QThread {
 protected:
  // Sleeps one millisecond at a time, not 2 s at once, because each short sleep overruns a little
  // and the floor has to carry that overrun 2,000 times too.
  void run() override {
    for (int i = 0; i < kDevices; ++i) QThread::msleep(1);
  }
};

void BM_SleepFloor(benchmark::State& state) {
  for (auto _ : state) {
    SleepThread thread;
    thread.start();
    thread.wait();
  }
}

// The iteration count is fixed because one pass takes at least 2 s; three already make 6 s or more
// for each side.
BENCHMARK(BM_LoadDevicesOnline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SleepFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  // The order matters: the path made last is relative, so it lands in the temporary directory only
  // once that is the working directory. The directory and its contents are removed when main
  // returns.
  if (!dir.isValid() || !QDir::setCurrent(dir.path()) ||
      !QDir().mkpath(QStringLiteral("Packages/UserConfigs"))) {
    std::fprintf(stderr, "no working directory\n");
    return 1;
  }
  CUtility::SetRunningFlag();
  CDataStore* store = CDataStore::Instance();
  store->GetPreferences()->SetUserName(QStringLiteral("bench"));
  // A root device with three embedded ones, as devices come.
  for (int i = 0; i < kDevices; ++i) {
    const bool root = i % 4 == 0;
    // The parent is the nearest lower multiple of four: device 7 names device 4, and device 8 is a
    // root with an empty parent. That makes 500 roots and 1,500 embedded devices.
    auto* d =
        new COnlineDeviceObj(QStringLiteral("uuid:device-%1").arg(i),
                             root ? QString() : QStringLiteral("uuid:device-%1").arg(i - i % 4), {}, {});
    d->AddAttribute(QStringLiteral("SYS_UpnpDeviceType"),
                    QStringLiteral("urn:schemas-varno-com:device:Relay:1"));
    for (int a = 0; a < 8; ++a)
      d->AddAttribute(QStringLiteral("SYS_Attribute%1").arg(a), QStringLiteral("value %1").arg(i));
    d->AddService(QStringLiteral("urn:schemas-varno-com:service:Relay:1"), QStringLiteral("Relay"));
    // Splitting at 250 keeps both parts within an address's range and gives every device its own:
    // device 1999 is 10.0.7.249.
    d->SetURLBase(QStringLiteral("http://10.0.%1.%2:49152/").arg(i / 250).arg(i % 250));
    d->SetState(ONLINE);
    store->AddOnlineDevice(1, d);
  }
  CDMLite* lite = CDMAbstract::Instance()->GetDMLite();
  lite->SetDevicesLoadedFlag(true);
  lite->SaveDevicesOnlineToFile();
  // Only after the save, which needs the full list; the first timed load then starts from an empty
  // one.
  ClearList();

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto ratios = InterleavedRatios(
      reporter, "^BM_LoadDevicesOnline", "^BM_SleepFloor", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_LoadDevicesOnline", "BM_SleepFloor", r); });
  PrintRatioSpread("load thread / 2,000 sleeps of 1 ms (2,000 saved records)", ratios,
                   " (target: at most 1.3)");
  return 0;
}
