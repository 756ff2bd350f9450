// AlarmTabBench.cpp: the alarm tab's acknowledge of a thousand chosen rows against a second list of a
// thousand, beside a thousand acknowledges of one row against one, offscreen. The match of the two
// lists walks the other list for every chosen row.
#include "AlarmListItems.h"
#include "AlarmTab.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

namespace {

constexpr int kRows = 1000;
const QString kAck = QStringLiteral("Packages/Resources/Alarms/alarm_ack_16x16.png");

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

BENCHMARK(BM_RemoveThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveOneThousandTimes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto ratios = InterleavedRatios(
      reporter, "BM_RemoveThousand$", "BM_RemoveOneThousandTimes$", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_RemoveThousand", "BM_RemoveOneThousandTimes", r); });
  PrintRatioSpread("acknowledge of 1000 rows against 1000 / 1000 acknowledges of one row", ratios,
                   " (reported; the match of the two lists is quadratic)");
  return 0;
}
