// ListPairPixmapBench.cpp: the paired lists' row icons for 10,000 rows over 6 icon files through the
// engine's pixmap cache, beside 10,000 uncached loads of the same files, offscreen. The cache is
// expected to cost at most a tenth of the loads.
#include "RatioReporter.h"
#include "System/Utility.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 10000;
constexpr int kIcons = 6;
QStringList g_icons;

void BM_CachedIcons(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kRows; ++i) {
      QPixmap pixmap;
      benchmark::DoNotOptimize(CUtility::GetCachedPixmapFullPath(g_icons.at(i % kIcons), pixmap));
    }
  }
}

void BM_UncachedIcons(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kRows; ++i) {
      QPixmap pixmap;
      benchmark::DoNotOptimize(pixmap.load(g_icons.at(i % kIcons)));
    }
  }
}

BENCHMARK(BM_CachedIcons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UncachedIcons)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  for (int i = 0; i < kIcons; ++i) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(i * 60, 200, 200));
    const QString path = QDir(dir.path()).filePath(QStringLiteral("icon%1.png").arg(i));
    if (!image.save(path)) return 1;
    g_icons << path;
  }
  RatioReporter reporter;
  const auto ratios =
      InterleavedRatios(reporter, "BM_CachedIcons$", "BM_UncachedIcons$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_CachedIcons", "BM_UncachedIcons", r); });
  PrintRatioSpread("10000 cached row icons over 6 files / 10000 uncached loads", ratios,
                   " (target: at most 0.1)", 3);
  return 0;
}
