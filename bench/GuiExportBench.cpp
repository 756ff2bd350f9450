// GuiExportBench.cpp: the CSV export of a 10,000-row list through the GUI utility (its save dialog
// answered at once) against one QFile write of the same bytes; a one-row export tells the dialog's
// share.
#include "RatioReporter.h"
#include "System/Utility.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 10000;

std::unique_ptr<QTemporaryDir> g_dir;
QTreeWidget* g_list = nullptr;
QTreeWidget* g_oneRow = nullptr;
QByteArray g_bytes;
int g_file = 0;

QString NextPath() { return g_dir->path() + QStringLiteral("/export%1.csv").arg(++g_file); }

// Answers the save dialog as soon as it is up, with `path`.
void Export(const QString& path, QTreeWidget* list = g_list) {
  QTimer driver;
  driver.setInterval(0);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    driver.stop();
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  });
  driver.start();
  CUtility::ExportListViewToFile(list, 0, QStringLiteral("Bench.csv"), -1);
}

void BM_ExportListViewToFile(benchmark::State& state) {
  for (auto _ : state) {
    const QString path = NextPath();
    Export(path);
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
  }
}

// The same export of a list of one row: what the dialog and the file's opening cost.
void BM_ExportOneRow(benchmark::State& state) {
  for (auto _ : state) {
    const QString path = NextPath();
    Export(path, g_oneRow);
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
  }
}

void BM_QFileWrite(benchmark::State& state) {
  for (auto _ : state) {
    const QString path = NextPath();
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(g_bytes);
    file.close();
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_ExportListViewToFile)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ExportOneRow)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_QFileWrite)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  g_dir = std::make_unique<QTemporaryDir>();
  QTreeWidget list;
  list.setColumnCount(4);
  for (int i = 0; i < kRows; ++i) {
    auto* row = new QTreeWidgetItem(&list);  // NOLINT(cppcoreguidelines-owning-memory): the list owns it
    row->setText(0, QString::number(i));
    row->setText(1, QStringLiteral("2026-12-19T12:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')));
    row->setText(2, QStringLiteral("Camera %1, entrance").arg(i % 97));
    row->setText(3, QStringLiteral("Motion detected"));
  }
  g_list = &list;
  QTreeWidget one;
  one.setColumnCount(4);
  (new QTreeWidgetItem(&one))->setText(0, QStringLiteral("0"));  // NOLINT(cppcoreguidelines-owning-memory)
  g_oneRow = &one;
  // The bytes the export writes, for the plain write.
  const QString first = NextPath();
  Export(first);
  QFile written(first);
  if (!written.open(QIODevice::ReadOnly)) {
    std::printf("GuiExportBench: the export wrote nothing\n");
    return 1;
  }
  g_bytes = written.readAll();
  written.close();
  QFile::remove(first);
  std::printf("%d rows, %lld bytes\n", kRows, static_cast<long long>(g_bytes.size()));

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  std::vector<double> whole;
  std::vector<double> rowsOnly;
  for (int i = 0; i < kRatioSamples; ++i) {
    benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_ExportListViewToFile");
    benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_ExportOneRow");
    benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_QFileWrite");
    double exportTime = 0;
    double oneRow = 0;
    double write = 0;
    if (!reporter.Time("BM_ExportListViewToFile", &exportTime) ||
        !reporter.Time("BM_ExportOneRow", &oneRow) || !reporter.Time("BM_QFileWrite", &write) || write <= 0)
      continue;
    whole.push_back(exportTime / write);
    rowsOnly.push_back((exportTime - oneRow) / write);
  }
  PrintRatioSpread("ExportListViewToFile / one QFile write (10,000 rows)", whole, " (target at most 5)");
  PrintRatioSpread("ExportListViewToFile less a one-row export (its dialog) / one QFile write", rowsOnly);
  g_list = nullptr;
  g_dir.reset();
  return 0;
}
