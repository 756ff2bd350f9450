// ZoneListBench.cpp: the options plug-in's zone list and region map built from the machine's own
// zone files and zone table, against a plain QDir listing to depth 2 and a raw line split of
// zone.tab. Prints min, median and max of (zone list and map time / plain time); target at most 3.
#include "RatioReporter.h"
#include "ZtTimeZone.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

const QString kZoneDir = QStringLiteral("/usr/share/zoneinfo");

void BM_ZoneListAndRegionMap(benchmark::State& state) {
  for (auto _ : state) {
    QStringList zones = ZtTimeZone::ListZones(kZoneDir);
    ZtRegionMap map;
    ZtAddToRegionMap(ZtZoneTableNames(kZoneDir), &map);
    benchmark::DoNotOptimize(zones);
    benchmark::DoNotOptimize(map);
  }
}
BENCHMARK(BM_ZoneListAndRegionMap)->Unit(benchmark::kMillisecond);

void BM_PlainListingAndSplit(benchmark::State& state) {
  for (auto _ : state) {
    QStringList zones;
    const QDir dir(kZoneDir);
    zones += dir.entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      for (const QString& file : QDir(dir.filePath(sub)).entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        zones.append(sub + QLatin1Char('/') + file);
      }
    }
    QFile table(dir.filePath(QStringLiteral("zone.tab")));
    QList<QByteArray> names;
    if (table.open(QIODevice::ReadOnly)) {
      for (const QByteArray& line : table.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 3) names.append(fields[2]);
      }
    }
    benchmark::DoNotOptimize(zones);
    benchmark::DoNotOptimize(names);
  }
}
BENCHMARK(BM_PlainListingAndSplit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The zone table's entries are framework objects: the library map of the types' device directory.
  if (chdir(ZT_TYPES_DEVICE_DIR) != 0) {
    std::fprintf(stderr, "no device directory %s\n", ZT_TYPES_DEVICE_DIR);
    return 1;
  }
  if (!QFile::exists(kZoneDir + QStringLiteral("/zone.tab"))) {
    std::fprintf(stderr, "no zone table in %s\n", qPrintable(kZoneDir));
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const std::vector<double> ratios = InterleavedRatios(
      reporter, "BM_ZoneListAndRegionMap", "BM_PlainListingAndSplit", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_ZoneListAndRegionMap", "BM_PlainListingAndSplit", r); });
  PrintRatioSpread("Zone list and region map against a plain listing and line split (zone time / plain time)",
                   ratios, "   (target <= 3)");
  return 0;
}
