// GuiTimeBench.cpp: UTC to the installation's local time through the GUI utility, with 130 DST
// transitions, against gmtime_r of the moment shifted by the same offsets.
#include "RatioReporter.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Utility.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>

#include <ctime>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTransitions = 130;
constexpr long long kFirstChange = 157766400;  // 1975-01-01
constexpr long long kHalfYear = 15778800;
constexpr int kBias = 300;
constexpr int kDstOffset = 60;

std::vector<QDateTime> g_utc;
std::vector<time_t> g_moments;

}  // namespace

// The fixture device manager hands these out: a change every half year, DST every other period.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDstTransition(int index, long long* when,
                                                                              int* offset) {
  if (index >= kTransitions) return 0;
  *when = kFirstChange + index * kHalfYear;
  *offset = index % 2 == 0 ? kDstOffset : 0;
  return 1;
}

namespace {

void BM_ConvertFromUTC(benchmark::State& state) {
  size_t i = 0;
  QDateTime out;
  for (auto _ : state) {
    CUtility::ConvertFromUTC(g_utc[i], &out);
    benchmark::DoNotOptimize(out);
    i = (i + 1) % g_utc.size();
  }
}

void BM_GmtimeArithmetic(benchmark::State& state) {
  size_t i = 0;
  struct tm out {};
  for (auto _ : state) {
    const time_t local = g_moments[i] - kBias * 60 + ((i % 2 == 0) ? kDstOffset * 60 : 0);
    benchmark::DoNotOptimize(gmtime_r(&local, &out));
    i = (i + 1) % g_moments.size();
  }
}

BENCHMARK(BM_ConvertFromUTC);
BENCHMARK(BM_GmtimeArithmetic);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString catalogue = QStringLiteral(ZT_GUI_FIXTURE_CATALOGUE);
  if (!QFile::exists(catalogue) || !CFactory::Instance()->InitializeFrom(catalogue)) {
    std::printf("GuiTimeBench: no fixture device manager (%s; the tests build it): skipped\n",
                qPrintable(catalogue));
    return 0;
  }
  CDataStore::Instance()->SetBias(kBias);
  CDataStore::Instance()->SetDstOffset(kDstOffset);
  for (int i = 0; i < 1000; ++i) {
    const qint64 t = kFirstChange + static_cast<qint64>(i) * 2000003;
    g_utc.push_back(QDateTime::fromSecsSinceEpoch(t, Qt::UTC));
    g_moments.push_back(static_cast<time_t>(t));
  }
  QDateTime warm;
  CUtility::ConvertFromUTC(g_utc.front(), &warm);  // the transitions are fetched once, before the timing
  if (CUtility::InitGetDSTOffset() != kDstOffset) return 1;

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto ratios = InterleavedRatios(
      reporter, "^BM_ConvertFromUTC", "^BM_GmtimeArithmetic", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_ConvertFromUTC", "BM_GmtimeArithmetic", r); });
  PrintRatioSpread("ConvertFromUTC (130 transitions) / gmtime_r + arithmetic", ratios,
                   " (target: at most 4)");
  benchmark::Shutdown();
  CFactory::Instance()->UnloadAll();
  return 0;
}
