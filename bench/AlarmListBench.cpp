// AlarmListBench.cpp: the alarm dialog's list against a plain tree of the same columns: a thousand
// alarm events into a full list beside a thousand plain inserts, offscreen.
#include "AlarmPlugin.h"
#include "RatioReporter.h"
#include "SampleDeviceFiles.h"
#include "System/AlarmSub.h"
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int kAlarms = 1000;
CAlarmPlugin* g_plugin = nullptr;
QTreeWidget* g_list = nullptr;

void BM_UpdateAlarmsFull(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kAlarms; ++i)
      g_plugin->UpdateAlarms(QStringLiteral("bench"), QString(), QString(), 1, 0, -1, 0);
    benchmark::DoNotOptimize(g_list->topLevelItemCount());
  }
}

void BM_PlainInserts(benchmark::State& state) {
  QTreeWidget plain;
  plain.setColumnCount(5);
  for (auto _ : state) {
    state.PauseTiming();
    plain.clear();
    state.ResumeTiming();
    for (int i = 0; i < kAlarms; ++i) {
      auto* item = new QTreeWidgetItem(&plain);
      item->setText(1, QStringLiteral("Minor"));
      item->setText(2, QStringLiteral("Door     "));
      item->setText(3, QStringLiteral("12/28/2026 04:00:00 PM     "));
      item->setText(4, QStringLiteral("On"));
    }
    benchmark::DoNotOptimize(plain.topLevelItemCount());
  }
}

BENCHMARK(BM_UpdateAlarmsFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainInserts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid() || !QDir::setCurrent(dir.path()) ||
      !bench::CopySampleDeviceFile(QStringLiteral("Packages/Views/LMX/falarmdlg.ui")) ||
      !bench::CopySampleDeviceFile(QStringLiteral("Translations/Resources_en.xml")) ||
      !CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE))) {
    std::fprintf(stderr, "the sample device files could not be set up\n");
    return 1;
  }
  COnlineDeviceObj* device = COnlineAlarmDeviceObj::CreateAlarmDevice(
      QStringLiteral("uuid:bench"), QString(),
      {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Door")}}, {});
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Alarm:1"));
  CDataStore::Instance()->AddOnlineDevice(1, device);
  CAlarmSub::Instance()->Register(device, QStringLiteral("bench"), QStringLiteral("AlarmControl"));
  g_plugin = CAlarmPlugin::Instance();
  g_plugin->Initialize(nullptr, nullptr);
  g_list = g_plugin->GetDialogPtr() != nullptr
               ? g_plugin->GetDialogPtr()->findChild<QTreeWidget*>(QStringLiteral("alarmList"))
               : nullptr;
  if (g_list == nullptr) {
    std::fprintf(stderr, "the alarm dialog could not be loaded\n");
    return 1;
  }
  // Full from the start: every event pushes the oldest row out.
  for (int i = 0; i < CAlarmPlugin::kMaxRows; ++i)
    g_plugin->UpdateAlarms(QStringLiteral("bench"), QString(), QString(), 1, 0, -1, 0);
  RatioReporter reporter;
  const auto ratios = InterleavedRatios(
      reporter, "BM_UpdateAlarmsFull$", "BM_PlainInserts$", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_UpdateAlarmsFull", "BM_PlainInserts", r); });
  PrintRatioSpread("1000 alarm events into a full list / 1000 plain inserts", ratios, " (target at most 3)");
  double ms = 0;
  if (reporter.Time("BM_UpdateAlarmsFull", &ms))
    std::printf("per alarm event: %.3f ms (target under 5 ms)\n", ms / kAlarms);
  g_plugin->Release(-1);
  return 0;
}
