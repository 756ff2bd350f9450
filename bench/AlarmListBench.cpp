// AlarmListBench.cpp: the alarm dialog's list against a bare tree of the same columns: a thousand
// alarm events into the full, shown dialog beside a thousand rows into a full, shown bare tree
// (newest on top, oldest dropped), each side ending with one turn of the event loop; offscreen.
#include "AlarmBenchDevice.h"
#include "AlarmPlugin.h"
#include "RatioReporter.h"
#include "SampleDeviceFiles.h"
#include "System/DataStore.h"
#include "System/Preferences.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int kAlarms = 1000;
CAlarmPlugin* g_plugin = nullptr;
QTreeWidget* g_list = nullptr;
QTreeWidget* g_plain = nullptr;

// Both sides end with the same turn of the event loop, which is where the list's deferred work runs.
void EndTurn() { QCoreApplication::processEvents(); }

void BM_UpdateAlarmsFull(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kAlarms; ++i) bench::RaiseAlarm(g_plugin);
    EndTurn();
    benchmark::DoNotOptimize(g_list->topLevelItemCount());
  }
}

// A bare tree of the same columns, shown and full: each alarm drops the oldest row and puts the new
// one on top.
void BM_PlainFullList(benchmark::State& state) {
  QTreeWidget* plain = g_plain;
  for (auto _ : state) {
    for (int i = 0; i < kAlarms; ++i) {
      delete plain->takeTopLevelItem(plain->topLevelItemCount() - 1);
      auto* item = new QTreeWidgetItem;
      item->setText(1, QStringLiteral("Minor"));
      item->setText(2, QStringLiteral("Door     "));
      item->setText(3, QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP     ")));
      item->setText(4, QStringLiteral("On"));
      plain->insertTopLevelItem(0, item);
    }
    EndTurn();
    benchmark::DoNotOptimize(plain->topLevelItemCount());
  }
}

BENCHMARK(BM_UpdateAlarmsFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFullList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid() || !QDir::setCurrent(dir.path()) ||
      !bench::CopySampleDeviceFile(QStringLiteral("Packages/Views/LMX/falarmdlg.ui")) ||
      !bench::CopySampleDeviceFile(QStringLiteral("Translations/Resources_en.xml")) ||
      // The row's icons as an installation has them: a missing one is looked for on disk per row.
      !bench::CopySampleDeviceFile(QStringLiteral("Packages/Resources/blank_16x16.png")) ||
      !bench::CopySampleDeviceFile(QStringLiteral("Packages/Resources/FwdEnabled.png")) ||
      !bench::CopySampleDeviceFile(QStringLiteral("Packages/Resources/Alarms/alarm_16x16.png")) ||
      !CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE))) {
    std::fprintf(stderr, "the sample device files could not be set up\n");
    return 1;
  }
  bench::AddAlarmDevice();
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
  bench::FillAlarms(g_plugin);
  QTreeWidget plain;
  plain.setColumnCount(5);
  for (int i = 0; i < kAlarms; ++i) plain.addTopLevelItem(new QTreeWidgetItem);
  plain.show();
  g_plain = &plain;
  RatioReporter reporter;
  const auto ratios = InterleavedRatios(
      reporter, "BM_UpdateAlarmsFull$", "BM_PlainFullList$", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_UpdateAlarmsFull", "BM_PlainFullList", r); });
  PrintRatioSpread("1000 alarm events into the full dialog / 1000 rows into a full bare tree", ratios,
                   " (target at most 3)");
  double ms = 0;
  if (reporter.Time("BM_UpdateAlarmsFull", &ms))
    std::printf("per alarm event: %.3f ms (target under 5 ms)\n", ms / kAlarms);
  g_plugin->Release(-1);
  return 0;
}
