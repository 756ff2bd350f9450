// GuiEngineBench.cpp: the factory's get-by-name of a loaded process-wide plug-in from 8 threads, against
// a mutex-guarded hash look-up with an atomic increment (the least such a registry can do).
#include "RatioReporter.h"
#include "System/Factory.h"
#include "System/ZtPlugin.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <atomic>
#include <cstdio>

namespace {

void BM_FactoryGetByName(benchmark::State& state) {
  CFactory* f = CFactory::Instance();
  for (auto _ : state) {
    IZtPlugin* p = f->GetPlugin("XMLParser");
    benchmark::DoNotOptimize(p);
    p->Release(-1);
  }
}

struct Counted {
  std::atomic<int> refs{1};
};
QMutex g_mutex;
QHash<QString, Counted*> g_table;

void BM_LockedHashGet(benchmark::State& state) {
  const QString name = QStringLiteral("XMLParser");
  for (auto _ : state) {
    Counted* c = nullptr;
    {
      QMutexLocker lock(&g_mutex);
      c = g_table.value(QString::fromLatin1("XMLParser"));
    }
    c->refs.fetch_add(1);
    benchmark::DoNotOptimize(c);
    c->refs.fetch_sub(1);
  }
  benchmark::DoNotOptimize(name);
}

BENCHMARK(BM_FactoryGetByName)->Threads(8)->UseRealTime();
BENCHMARK(BM_LockedHashGet)->Threads(8)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  CFactory* f = CFactory::Instance();
  if (!f->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE))) {
    std::fprintf(stderr, "the GUI catalogue %s could not be read\n", ZT_GUI_CATALOGUE);
    return 1;
  }
  IZtPlugin* parser = f->GetPlugin("XMLParser");  // loaded once, before the timing
  if (parser == nullptr) {
    std::fprintf(stderr, "XMLParser could not be created\n");
    return 1;
  }
  Counted counted;
  g_table.insert(QStringLiteral("XMLParser"), &counted);
  for (int i = 0; i < 31; ++i) g_table.insert(QStringLiteral("Other%1").arg(i), &counted);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto ratios = InterleavedRatios(
      reporter, "^BM_FactoryGetByName", "^BM_LockedHashGet", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_FactoryGetByName", "BM_LockedHashGet", r); });
  PrintRatioSpread("factory get-by-name / locked hash look-up, 8 threads", ratios, " (target: at most 3)");
  parser->Release(-1);
  f->UnloadAll();
  benchmark::Shutdown();
  return 0;
}
