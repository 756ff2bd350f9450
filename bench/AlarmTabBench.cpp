// AlarmTabBench.cpp: the alarm tab, offscreen. A thousand alarms into its full, shown list (the
// window form) beside a thousand rows into a full, shown bare tree (newest on top, oldest dropped),
// each side ending with one turn of the event loop; and its acknowledge of a thousand chosen rows
// against a second list of a thousand, beside a thousand acknowledges of one row against one (the
// match of the two lists walks the other list for every chosen row).
#include "AlarmListItems.h"
#include "AlarmBenchDevice.h"
#include "AlarmPlugin.h"
#include "AlarmTab.h"
#include "RatioReporter.h"
#include "SampleDeviceFiles.h"
#include "System/AlarmTabService.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Preferences.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int kRows = 1000;
const QString kAck = QStringLiteral("Packages/Resources/Alarms/alarm_ack_16x16.png");
CAlarmPlugin* g_alarms = nullptr;
QTreeWidget* g_tabList = nullptr;
QTreeWidget* g_plain = nullptr;

// Both sides end with the same turn of the event loop, which is where the lists' deferred work runs.
void EndTurn() { QCoreApplication::processEvents(); }

void BM_AlarmsIntoFullTab(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kRows; ++i) bench::RaiseAlarm(g_alarms);
    EndTurn();
    benchmark::DoNotOptimize(g_tabList->topLevelItemCount());
  }
}

void BM_PlainFullList(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kRows; ++i) {
      delete g_plain->takeTopLevelItem(g_plain->topLevelItemCount() - 1);
      auto* item = new QTreeWidgetItem;
      item->setText(1, QStringLiteral("Minor"));
      item->setText(2, QStringLiteral("Door     "));
      item->setText(3, QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP     ")));
      g_plain->insertTopLevelItem(0, item);
    }
    EndTurn();
    benchmark::DoNotOptimize(g_plain->topLevelItemCount());
  }
}

void Fill(QTreeWidget& list, int rows, bool selected) {
  list.clear();
  for (int i = 0; i < rows; ++i) {
    auto* item = new CSimpleListViewItem(&list);
    item->setText(0, QStringLiteral("alarm %1").arg(i));
    item->setText(2, QStringLiteral("Door %1").arg(i));
    item->setSelected(selected);
  }
}

void BM_RemoveThousand(benchmark::State& state) {
  CAlarmTab tab;
  QTreeWidget chosen;
  QTreeWidget other;
  chosen.setColumnCount(4);
  other.setColumnCount(4);
  chosen.setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (auto _ : state) {
    state.PauseTiming();
    Fill(chosen, kRows, true);
    Fill(other, kRows, false);
    state.ResumeTiming();
    benchmark::DoNotOptimize(tab.AcknowledgeSelectedAlarm(&chosen, &other, 2, kAck, true));
  }
}

void BM_RemoveOneThousandTimes(benchmark::State& state) {
  CAlarmTab tab;
  QTreeWidget chosen;
  QTreeWidget other;
  chosen.setColumnCount(4);
  other.setColumnCount(4);
  for (auto _ : state) {
    for (int i = 0; i < kRows; ++i) {
      state.PauseTiming();
      Fill(chosen, 1, true);
      Fill(other, 1, false);
      state.ResumeTiming();
      benchmark::DoNotOptimize(tab.AcknowledgeSelectedAlarm(&chosen, &other, 2, kAck, true));
    }
  }
}

BENCHMARK(BM_AlarmsIntoFullTab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFullList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveOneThousandTimes)->Unit(benchmark::kMillisecond);

// The alarm dialog's plug-in and the tab's window form by name, as the console loads them; the
// dialog itself is not opened, so that each alarm becomes a row of the tab's list alone.
bool SetUpTab(QMainWindow* main) {
  for (const char* file : {"Packages/Views/LMX/fDUI_AlarmView.ui", "Translations/Resources_en.xml",
                           "Packages/Resources/Alarms/alarm_16x16.png"})
    if (!bench::CopySampleDeviceFile(QString::fromLatin1(file))) return false;
  QDir().mkpath(QStringLiteral("Private"));
  QFile catalogue(QStringLiteral("Private/GuiCatalogue.xml"));
  if (!catalogue.open(QIODevice::WriteOnly)) return false;
  catalogue.write(
      "<?xml version=\"1.0\"?>\n<GuiCatalogue>\n  <Plugin name=\"AlarmPlugin\" type=\"ViewService\" "
      "library=\"libAlarmDialog.so\"/>\n  <Plugin name=\"VSrvAlarmViewPlugin\" type=\"ViewService\" "
      "library=\"libAlarmTab.so\"/>\n</GuiCatalogue>\n");
  catalogue.close();
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral("Private/GuiCatalogue.xml")) ||
      !CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE)))
    return false;
  CDataStore::Instance()->GetPreferences()->SetStyleName(QStringLiteral("DUI Style"));
  for (int s = 0; s < 4; ++s) CDataStore::Instance()->SetSeverityAnnounced(s, true);
  auto* tab = static_cast<CAlarmTabService*>(CFactory::Instance()->GetPlugin("VSrvAlarmViewPlugin"));
  if (tab == nullptr) return false;
  tab->Initialize(main, nullptr);
  g_tabList = qobject_cast<QTreeWidget*>(tab->GetListViewPtr());
  if (g_tabList == nullptr) return false;
  g_tabList->window()->show();
  bench::AddAlarmDevice();
  g_alarms = CAlarmPlugin::Instance();
  bench::FillAlarms(g_alarms);
  return g_tabList->topLevelItemCount() == CAlarmPlugin::kMaxRows;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir dir;
  QMainWindow main;
  if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !SetUpTab(&main)) {
    std::fprintf(stderr, "the alarm tab could not be set up\n");
    return 1;
  }
  QTreeWidget plain;
  plain.setColumnCount(4);
  for (int i = 0; i < kRows; ++i) plain.addTopLevelItem(new QTreeWidgetItem);
  plain.show();
  g_plain = &plain;
  RatioReporter reporter;
  const auto storm = InterleavedRatios(
      reporter, "BM_AlarmsIntoFullTab$", "BM_PlainFullList$", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_AlarmsIntoFullTab", "BM_PlainFullList", r); });
  const auto ratios = InterleavedRatios(
      reporter, "BM_RemoveThousand$", "BM_RemoveOneThousandTimes$", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_RemoveThousand", "BM_RemoveOneThousandTimes", r); });
  PrintRatioSpread("1000 alarms into the tab's full list / 1000 rows into a full bare tree", storm,
                   " (target at most 3)");
  PrintRatioSpread("acknowledge of 1000 rows against 1000 / 1000 acknowledges of one row", ratios,
                   " (reported; the match of the two lists is quadratic)");
  CFactory::Instance()->UnloadAll();
  return 0;
}
