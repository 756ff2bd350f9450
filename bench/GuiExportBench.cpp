// GuiExportBench.cpp: the CSV export of a 10,000-row list through the GUI utility (its save dialog
// answered at once) against one QFile write of the same bytes: the export once the file is chosen
// (from the save dialog's end to the call's return, what a caller who already chose the file
// waits for), and the whole call with its dialog.
#include "RatioReporter.h"
#include "System/Utility.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChildEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 10000;

std::unique_ptr<QTemporaryDir> g_dir;
QTreeWidget* g_list = nullptr;
QByteArray g_bytes;
int g_file = 0;

QString NextPath() { return g_dir->path() + QStringLiteral("/export%1.csv").arg(++g_file); }

using Clock = std::chrono::steady_clock;

// Stamps the moment the save dialog leaves the list, its parent: the last step of its destruction,
// once its widgets and file system model are gone. (By then it is a bare QObject: it is known by
// its address.)
class DialogGone : public QObject {
 public:
  QObject* dialog = nullptr;
  Clock::time_point when{};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildRemoved && dialog != nullptr &&
        static_cast<QChildEvent*>(event)->child() == dialog)
      when = Clock::now();
    return QObject::eventFilter(watched, event);
  }
};

// Answers the save dialog as soon as it is up, with `path`; the seconds from the dialog's end (its
// destruction done) to the call's return.
double Export(const QString& path, QTreeWidget* list = g_list) {
  DialogGone gone;
  list->installEventFilter(&gone);
  QTimer driver;
  driver.setInterval(0);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    driver.stop();
    gone.dialog = dialog;
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  });
  driver.start();
  CUtility::ExportListViewToFile(list, 0, QStringLiteral("Bench.csv"), -1);
  const Clock::time_point end = Clock::now();
  list->removeEventFilter(&gone);
  if (gone.when == Clock::time_point{}) {
    std::fprintf(stderr, "GuiExportBench: the save dialog's end was not seen\n");
    std::abort();
  }
  return std::chrono::duration<double>(end - gone.when).count();
}

// The export once the operator has chosen the file.
void BM_ExportListViewToFile(benchmark::State& state) {
  for (auto _ : state) {
    const QString path = NextPath();
    state.SetIterationTime(Export(path));
    QFile::remove(path);
  }
}

// The whole call, its save dialog included.
void BM_ExportWithDialog(benchmark::State& state) {
  for (auto _ : state) {
    const QString path = NextPath();
    Export(path);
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

// The least any export through the list's items does: each cell read once, the text converted and
// written, with no field quoting.
void BM_ReadCellsAndWrite(benchmark::State& state) {
  for (auto _ : state) {
    const QString path = NextPath();
    QString text;
    text.reserve(static_cast<qsizetype>(g_bytes.size()) + 1);
    const int columns = g_list->columnCount();
    for (int r = 0; r < g_list->topLevelItemCount(); ++r) {
      QTreeWidgetItem* row = g_list->topLevelItem(r);
      for (int k = 0; k < columns; ++k) {
        text += row->data(k, Qt::DisplayRole).toString();
        text += QLatin1Char(',');
      }
      text += QLatin1Char('\n');
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    file.close();
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_ExportListViewToFile)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseManualTime();
BENCHMARK(BM_ExportWithDialog)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_QFileWrite)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ReadCellsAndWrite)->Unit(benchmark::kMillisecond)->MinTime(0.5);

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
  std::vector<double> chosen;
  std::vector<double> whole;
  std::vector<double> floor;
  std::vector<double> overFloor;
  for (int i = 0; i < kRatioSamples; ++i) {
    benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_ExportListViewToFile");
    benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_QFileWrite");
    benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_ExportWithDialog");
    benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_ReadCellsAndWrite");
    double exportTime = 0;
    double cells = 0;
    double withDialog = 0;
    double write = 0;
    if (!reporter.Time("BM_ExportListViewToFile", &exportTime) ||
        !reporter.Time("BM_ExportWithDialog", &withDialog) || !reporter.Time("BM_QFileWrite", &write) ||
        !reporter.Time("BM_ReadCellsAndWrite", &cells) || write <= 0 || cells <= 0)
      continue;
    chosen.push_back(exportTime / write);
    whole.push_back(withDialog / write);
    floor.push_back(cells / write);
    overFloor.push_back(exportTime / cells);
  }
  PrintRatioSpread("ExportListViewToFile once the file is chosen / one QFile write (10,000 rows)", chosen,
                   " (target at most 5)");
  PrintRatioSpread("ExportListViewToFile with its save dialog / one QFile write", whole);
  PrintRatioSpread("reading every cell once and one write / one QFile write (the floor through the items)",
                   floor);
  PrintRatioSpread("ExportListViewToFile once the file is chosen / reading every cell once and one write",
                   overFloor);
  g_list = nullptr;
  g_dir.reset();
  return 0;
}
