// DeviceListSaveBench.cpp: the saved device list of 5,000 devices against a raw Qt 4.6 stream
// dump of the same texts and maps into a file of the same file system.
#include "DMLite.h"
#include "RatioReporter.h"
#include "System/DataStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kDevices = 5000;
CDMLite* g_lite = nullptr;

void BM_SaveDevicesOnline(benchmark::State& state) {
  for (auto _ : state) g_lite->SaveDevicesOnlineToFile();
}

void BM_RawStreamDump(benchmark::State& state) {
  CDataStore* store = CDataStore::Instance();
  for (auto _ : state) {
    QFile file(QStringLiteral("raw.dat"));
    if (!file.open(QIODevice::WriteOnly)) state.SkipWithError("raw.dat");
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_4_6);
    out << quint32(0) << quint32(0) << QStringLiteral("8") << QString::number(kDevices);
    for (int i = 0; i < store->m_onlineDeviceList.count(); ++i) {
      const COnlineDeviceObj* d = store->m_onlineDeviceList.at(i);
      out << d->GetClassName() << d->GetUdn() << d->GetParentUdn() << d->GetURLBase() << d->GetDeviceType()
          << d->GetTypeName() << d->GetAttributes() << d->GetServices();
    }
  }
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
  g_lite = nullptr;
  return 0;
}
