// DiagnosticsBench.cpp: the lock farm and the diagnostic state store against plain mutexes and a locked map.
//
// Pairs, each run side by side (A B A B, five samples per side) and printed
// as the minimum, median and maximum of their ratio: lending and returning a
// farm lock against a bare pthread mutex, a recursive re-lock against the
// same, sixteen threads lending and returning locks of their own keys against
// one thread and against sixteen threads on mutexes of their own, a store
// update cycle (take out, assign a temperature, put back, no report) against
// a std::map lookup under a std::mutex with the same assignments, and sixteen
// threads on their own states against one. Last, a measurement without a
// target: the update rate of other threads while every report takes a
// millisecond.
#include "System/IRkDiagReporter.h"
#include "System/RkDiagStateCom.h"
#include "System/RkDiagStates.h"
#include "System/RkDiagTemperature.h"
#include "System/ZentorrLoader.h"
#include "System/ZtMutexLockFarm.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// --- locks ------------------------------------------------------------------

// With more threads, every thread on a mutex of its own.
void BM_PthreadMutex(benchmark::State& state) {
  pthread_mutex_t mutex;
  pthread_mutex_init(&mutex, nullptr);
  for (auto _ : state) {
    pthread_mutex_lock(&mutex);
    benchmark::ClobberMemory();
    pthread_mutex_unlock(&mutex);
  }
  state.SetItemsProcessed(state.iterations());
  pthread_mutex_destroy(&mutex);
}

// A lock lent from the pool and given back on every round.
void BM_FarmLendAndReturn(benchmark::State& state) {
  CZtMutexLockFarm<unsigned int> farm;
  unsigned int key = 0;
  for (auto _ : state) {
    farm.Lock(key, 1);
    benchmark::ClobberMemory();
    farm.Unlock(key);
  }
}

// Every thread lends and returns the lock of a key of its own, all from one
// farm.
CZtMutexLockFarm<unsigned int>& SharedFarm() {
  static CZtMutexLockFarm<unsigned int>* farm = new CZtMutexLockFarm<unsigned int>();
  return *farm;
}

void BM_FarmOwnKey(benchmark::State& state) {
  CZtMutexLockFarm<unsigned int>& farm = SharedFarm();
  unsigned int key = 0;
  for (auto _ : state) {
    farm.Lock(key, 1);
    benchmark::ClobberMemory();
    farm.Unlock(key);
  }
  state.SetItemsProcessed(state.iterations());
}

// One more level of a lock the thread already holds.
void BM_FarmRecursiveRelock(benchmark::State& state) {
  CZtMutexLockFarm<unsigned int> farm;
  unsigned int key = 0;
  farm.Lock(key, 1);
  for (auto _ : state) {
    farm.Lock(key, 1);
    benchmark::ClobberMemory();
    farm.Unlock(key);
  }
  farm.Unlock(key);
}

// --- store --------------------------------------------------------------------

typedef Zentorr<DynamicRef<MultiLock>> Object;

CRkDiagTemperature* NewTemperature(const std::string& context) {
  CRkDiagTemperature* t = ZentorrLoader::LoadClass<CRkDiagTemperature>(nullptr);
  t->SetContext(context.c_str());
  t->SetRange(0, 100);
  t->SetCur(42);
  return t;
}

// The store of every store benchmark, one per process.
CRkDiagStates& Store() {
  static CRkDiagStates* store = new CRkDiagStates();
  return *store;
}

// One update as the reporting service makes it; the value never changes, so
// no report is made.
void UpdateCycle(CRkDiagStates& store, CRkDiagTemperature& t) {
  CRkDiagStateCom com;
  store.GetForUpdate(CRkDiagTemperature::Guid(), t.GetContext().c_str(), com.m_core);
  com.m_core.diag->Assign(t);
  store.PutBack(com.m_core);
}

void BM_StoreUpdateCycle(benchmark::State& state) {
  CRkDiagTemperature* t = NewTemperature("thread " + std::to_string(state.thread_index()));
  UpdateCycle(Store(), *t);
  for (auto _ : state) UpdateCycle(Store(), *t);
  state.SetItemsProcessed(state.iterations());
  t->Release(-1);
}

// The same work without the store: a map lookup under one mutex, the copy
// into a working object and back into the stored one.
void BM_MapUnderMutexCycle(benchmark::State& state) {
  std::mutex lock;
  std::map<std::string, CRkDiagTemperature*> states;
  CRkDiagTemperature* t = NewTemperature("cpu");
  CRkDiagTemperature* stored = NewTemperature("cpu");
  CRkDiagTemperature* scratch = NewTemperature("");
  for (int i = 0; i < 64; ++i) states["other " + std::to_string(i)] = nullptr;
  states["cpu"] = stored;
  for (auto _ : state) {
    std::lock_guard<std::mutex> hold(lock);
    CRkDiagTemperature* found = states.find(t->GetContext())->second;
    scratch->Assign(*t);
    found->Assign(*scratch);
    benchmark::DoNotOptimize(found);
  }
  for (CRkDiagTemperature* o : {t, stored, scratch}) o->Release(-1);
}

BENCHMARK(BM_PthreadMutex);
BENCHMARK(BM_FarmLendAndReturn);
BENCHMARK(BM_FarmRecursiveRelock);
BENCHMARK(BM_FarmOwnKey)->Threads(1)->UseRealTime();
BENCHMARK(BM_FarmOwnKey)->Threads(16)->UseRealTime();
BENCHMARK(BM_PthreadMutex)->Threads(16)->UseRealTime();
BENCHMARK(BM_MapUnderMutexCycle);
BENCHMARK(BM_StoreUpdateCycle)->Threads(1)->UseRealTime();
BENCHMARK(BM_StoreUpdateCycle)->Threads(16)->UseRealTime();

// --- reports that take their time -------------------------------------------

class SlowReporter : public IRkDiagReporter {
 public:
  int DrSendReport(CRkDiagnostic*) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++reports;
    return 1;
  }
  std::atomic<long> reports{0};
};

// Updates per second of `threads` threads on their own states for
// `seconds`, while (with `slow`) one more thread makes a report of a
// millisecond on every check-in.
double OthersRate(int threads, bool slow, double seconds, long* reports) {
  CRkDiagStates* store = new CRkDiagStates();
  SlowReporter reporter;
  store->RegCallback(&reporter);
  std::atomic<bool> stop{false};
  std::atomic<long> updates{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([&, i] {
      CRkDiagTemperature* t = NewTemperature("worker " + std::to_string(i));
      long done = 0;
      while (!stop) {
        UpdateCycle(*store, *t);
        ++done;
      }
      updates += done;
      t->Release(-1);
    });
  }
  std::thread reporting;
  if (slow) {
    reporting = std::thread([&] {
      CRkDiagTemperature* t = NewTemperature("reported");
      int reading = 0;
      while (!stop) {
        // In and out of the range: every check-in is reported.
        t->SetCur(reading++ % 2 == 0 ? 500 : 50);
        UpdateCycle(*store, *t);
      }
      t->Release(-1);
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (std::thread& w : workers) w.join();
  if (reporting.joinable()) reporting.join();
  store->UnregCallback();
  *reports = reporter.reports;
  store->Release(-1);
  return static_cast<double>(updates.load()) / seconds;
}

/// Keeps the time per iteration and the items per second of every run, by
/// name and thread count.
class ThreadsReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      const std::string name = run.run_name.function_name + "/" + std::to_string(run.threads);
      times[name] = run.GetAdjustedRealTime();
      const auto items = run.counters.find("items_per_second");
      if (items != run.counters.end()) rates[name] = items->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  std::map<std::string, double> rates;
};

// The library map that lets the loader make temperatures: one class of the
// diagnostic types library, written to a private directory that becomes
// the working directory for the loader's one reading.
bool ReadLibraryMap() {
  char dir[] = "/tmp/diagbenchXXXXXX";
  if (mkdtemp(dir) == nullptr) return false;
  const std::string priv = std::string(dir) + "/Private";
  const std::string map = priv + "/Libmap.xml";
  bool ok = mkdir(priv.c_str(), 0700) == 0;
  if (ok) {
    std::ofstream out(map);
    out << "<?xml version=\"1.0\"?>\n<libmap>\n  <class linlib=\"libDiagTypes.so\" guid=\""
        << CRkDiagTemperature::Guid().ToStr() << "\" id=\"20140\">CRkDiagTemperature</class>\n</libmap>\n";
    ok = out.good();
  }
  char previous[PATH_MAX];
  if (ok) ok = getcwd(previous, sizeof previous) != nullptr && chdir(dir) == 0;
  if (ok) {
    ok = ZentorrLoader::LoadLibMap(0) == 1;
    ok = chdir(previous) == 0 && ok;
  }
  std::remove(map.c_str());
  rmdir(priv.c_str());
  rmdir(dir);
  return ok;
}

double Ratio(const std::map<std::string, double>& m, const char* a, const char* b) {
  const auto x = m.find(a);
  const auto y = m.find(b);
  return x == m.end() || y == m.end() || y->second <= 0 ? 0 : x->second / y->second;
}

}  // namespace

int main(int argc, char** argv) {
  if (!ReadLibraryMap()) {
    std::fprintf(stderr, "the library map for libDiagTypes.so could not be read\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  ThreadsReporter reporter;
  // Each pair: the two filters, the two runs whose times (or rates) make the
  // ratio, and the line printed.
  struct Pair {
    const char* over;
    const char* under;
    const char* overRun;
    const char* underRun;
    bool rates;
    const char* label;
    const char* target;
  };
  const Pair pairs[] = {
      {"^BM_FarmLendAndReturn$", "^BM_PthreadMutex$", "BM_FarmLendAndReturn/1", "BM_PthreadMutex/1", false,
       "farm lend and return / pthread mutex", " (target: at most 10)"},
      {"^BM_FarmRecursiveRelock$", "^BM_PthreadMutex$", "BM_FarmRecursiveRelock/1", "BM_PthreadMutex/1",
       false, "farm recursive re-lock / pthread mutex", " (target: at most 3)"},
      {"^BM_FarmOwnKey/real_time/threads:16$", "^BM_FarmOwnKey/real_time/threads:1$", "BM_FarmOwnKey/16",
       "BM_FarmOwnKey/1", true, "farm, 16 threads on own keys / 1 thread, lends per s",
       " (target: at least 4)"},
      {"^BM_FarmOwnKey/real_time/threads:16$", "^BM_PthreadMutex/real_time/threads:16$", "BM_FarmOwnKey/16",
       "BM_PthreadMutex/16", true, "farm / own pthread mutexes, 16 threads, locks per s", ""},
      {"^BM_StoreUpdateCycle/real_time/threads:1$", "^BM_MapUnderMutexCycle$", "BM_StoreUpdateCycle/1",
       "BM_MapUnderMutexCycle/1", false, "store update cycle / map under mutex", " (target: at most 3)"},
      {"^BM_StoreUpdateCycle/real_time/threads:16$", "^BM_StoreUpdateCycle/real_time/threads:1$",
       "BM_StoreUpdateCycle/16", "BM_StoreUpdateCycle/1", true, "store, 16 threads / 1 thread, updates per s",
       " (target: at least 4)"},
  };
  std::vector<std::vector<double>> spreads;
  for (const Pair& pair : pairs) {
    spreads.push_back(InterleavedRatios(reporter, pair.over, pair.under, kRatioSamples, [&](double* r) {
      *r = Ratio(pair.rates ? reporter.rates : reporter.times, pair.overRun, pair.underRun);
      return *r > 0;
    }));
  }
  for (size_t i = 0; i < spreads.size(); ++i) PrintRatioSpread(pairs[i].label, spreads[i], pairs[i].target);
  long reports = 0;
  const double quiet = OthersRate(15, false, 1.0, &reports);
  const double busy = OthersRate(15, true, 1.0, &reports);
  std::printf("15 threads' updates per s: %.0f without reports, %.0f while %ld reports of 1 ms ran (%.2f)\n",
              quiet, busy, reports, quiet > 0 ? busy / quiet : 0.0);
  benchmark::Shutdown();
  return 0;
}
