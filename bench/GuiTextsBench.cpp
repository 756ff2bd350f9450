// GuiTextsBench.cpp: a cached display text against a plain QString copy, and a pixmap-cache hit
// through the GUI utilities against QPixmapCache::find itself.
#include "RatioReporter.h"
#include "System/Utility.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QPixmapCache>
#include <QString>

#include <cstdio>

namespace {

QString g_plain;
QString g_pixmapKey;

void BM_CachedDisplayText(benchmark::State& state) {
  for (auto _ : state) {
    QString text = CUtility::GetUnknownText();
    benchmark::DoNotOptimize(text);
  }
}

void BM_PlainStringCopy(benchmark::State& state) {
  for (auto _ : state) {
    QString text = g_plain;
    benchmark::DoNotOptimize(text);
  }
}

void BM_UtilityPixmapHit(benchmark::State& state) {
  for (auto _ : state) {
    QPixmap pixmap;
    benchmark::DoNotOptimize(CUtility::GetPixmapFromQCache(g_pixmapKey, pixmap));
  }
}

void BM_QPixmapCacheFind(benchmark::State& state) {
  for (auto _ : state) {
    QPixmap pixmap;
    benchmark::DoNotOptimize(QPixmapCache::find(g_pixmapKey, &pixmap));
  }
}

BENCHMARK(BM_CachedDisplayText);
BENCHMARK(BM_PlainStringCopy);
BENCHMARK(BM_UtilityPixmapHit);
BENCHMARK(BM_QPixmapCacheFind);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_plain = CUtility::GetUnknownText();  // the text is looked up once, before the timing
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::gray);
  g_pixmapKey = QDir::temp().filePath(QStringLiteral("zt-bench-pixmap.png"));
  if (!pixmap.save(g_pixmapKey)) {
    std::fprintf(stderr, "the pixmap %s could not be written\n", qPrintable(g_pixmapKey));
    return 1;
  }
  QPixmap loaded;
  if (!CUtility::GetPixmapFromQCache(g_pixmapKey, loaded)) return 1;  // in the cache from here on

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto texts = InterleavedRatios(
      reporter, "^BM_CachedDisplayText", "^BM_PlainStringCopy", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_CachedDisplayText", "BM_PlainStringCopy", r); });
  PrintRatioSpread("cached display text / plain QString copy", texts, " (target: at most 1.5)");
  const auto pixmaps = InterleavedRatios(
      reporter, "^BM_UtilityPixmapHit", "^BM_QPixmapCacheFind", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_UtilityPixmapHit", "BM_QPixmapCacheFind", r); });
  PrintRatioSpread("GetPixmapFromQCache hit / QPixmapCache::find", pixmaps, " (target: at most 1.5)");
  QFile::remove(g_pixmapKey);
  benchmark::Shutdown();
  return 0;
}
