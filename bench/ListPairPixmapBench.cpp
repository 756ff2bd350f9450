// ListPairPixmapBench.cpp: the paired lists' row icons for 10,000 rows over 6 icon files through the
// engine's pixmap cache, beside the same 10,000 rows through a bare QPixmapCache keyed by the file's
// path (loaded and inserted at its first miss), offscreen. Interleaved turns, the ratio's min, median
// and max; the engine's lookup is expected to cost at most 1.5 times the bare cache's.
#include "RatioReporter.h"
#include "System/Utility.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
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

// The plain form of a row icon's cache: Qt's own, keyed by the path, filled on a miss.
bool BareCachedIcon(const QString& path, QPixmap* pixmap) {
  if (QPixmapCache::find(path, pixmap)) return true;
  if (!pixmap->load(path)) return false;
  return QPixmapCache::insert(path, *pixmap);
}

void BM_BareCacheIcons(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kRows; ++i) {
      QPixmap pixmap;
      benchmark::DoNotOptimize(BareCachedIcon(g_icons.at(i % kIcons), &pixmap));
    }
  }
}

BENCHMARK(BM_CachedIcons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCacheIcons)->Unit(benchmark::kMillisecond);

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
      InterleavedRatios(reporter, "BM_CachedIcons$", "BM_BareCacheIcons$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_CachedIcons", "BM_BareCacheIcons", r); });
  PrintRatioSpread("10000 cached row icons over 6 files / the same through a bare QPixmapCache", ratios,
                   " (target: at most 1.5)");
  return 0;
}
