// DiagnosticsBench.cpp: the lock farm and the diagnostic state store against plain mutexes and a locked map.
//
// Pairs, each run side by side (A B A B, five samples per side) and printed
// as the minimum, median and maximum of their ratio: lending and returning a
// farm lock against a bare pthread mutex, a recursive re-lock against the
// same, sixteen threads lending and returning locks of their own keys against
// one thread and against sixteen threads on mutexes of their own, a store
// update cycle (take out, assign a temperature, put back, no report) against
// a std::map lookup under a std::mutex with the same assignments, and sixteen
// threads on their own states against one. Then a measurement without a
// target: the update rate of other threads while every report takes a
// millisecond. Last, a signal-strength diagnostic of 5,000 radios, timed
// interleaved against plain code doing the same work: its XML form written
// and read against the same document built and read with the XML wrappers,
// and a report decision with an assignment against comparing and copying the
// same numbers in two vectors.
#include "System/IRkDiagReporter.h"
#include "System/RkDiagStateCom.h"
#include "System/RkDiagSebs.h"
#include "System/RkDiagStates.h"
#include "System/RkDiagTemperature.h"
#include "System/RkDiagWifiRssi.h"
#include "System/RkDiagXml.h"
#include "System/RkStrToNum.h"
#include "System/XML.h"
#include "System/ZentorrLoader.h"
#include "System/ZtMutexLockFarm.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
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

// --- a diagnostic of 5,000 radios against plain code -------------------------

constexpr unsigned int kRadios = 5000;

// A radio's numbers: minimum and signal strength.
double MinOf(unsigned int i) { return -70.0 - (i % 7); }
double RssiOf(unsigned int i, unsigned int round) { return -50.0 - ((i + round) % 41); }

CRkDiagWifiRssi* NewRadios(unsigned int round) {
  CRkDiagWifiRssi* d = new CRkDiagWifiRssi();
  d->SetContext("ap");
  for (unsigned int i = 0; i < kRadios; ++i) {
    d->SetMin(i, MinOf(i));
    d->SetRssi(i, RssiOf(i, round));
  }
  return d;
}

XMLElement NewRoot(XMLDocument& doc) {
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  return root;
}

// The diagnostic's own XML form, written and read into a fresh object.
void DiagnosticXml(CRkDiagWifiRssi& source, CRkDiagWifiRssi& target) {
  XMLDocument doc;
  XMLElement root = NewRoot(doc);
  if (source.ToXML(root) != 1 || target.FromXML(root) != 1) std::abort();
}

// The same document built and read with the XML wrappers alone.
void PlainXml(const std::vector<double>& mins, const std::vector<double>& values,
              std::vector<double>& readMins, std::vector<double>& readValues) {
  XMLDocument doc;
  XMLElement root = NewRoot(doc);
  RK_DIAG_XML::Append(root, "objGuid", CRkDiagWifiRssi::Guid().ToStr());
  RK_DIAG_XML::Append(root, "context", "ap");
  XMLElement radios;
  RK_DIAG_XML::Append(root, "radios", nullptr, radios);
  for (std::size_t i = 0; i < mins.size(); ++i) {
    XMLElement radio;
    RK_DIAG_XML::Append(radios, "radio", nullptr, radio);
    RK_DIAG_XML::Append(radio, "isSet", nullptr);
    RK_DIAG_XML::Append(radio, "rssi", ZENTORR::ToStdStr(values[i]));
    RK_DIAG_XML::Append(radio, "min", ZENTORR::ToStdStr(mins[i]));
  }
  readMins.clear();
  readValues.clear();
  RK_DIAG_XML::ForEachElement(root, [&](XMLElement& holder) {
    if (holder.GetLocalName() != "radios") return true;
    RK_DIAG_XML::ForEachElement(holder, [&](XMLElement& radio) {
      RK_DIAG_XML::ForEachElement(radio, [&](XMLElement& field) {
        const std::string name = field.GetLocalName();
        int status = 1;
        if (name == "rssi") readValues.push_back(field.GetElementValueDouble(&status));
        if (name == "min") readMins.push_back(field.GetElementValueDouble(&status));
        return status >= 0;
      });
      return true;
    });
    return true;
  });
}

// The plain counterpart of a report decision and an assignment: the five
// numbers a radio holds, in one vector per diagnostic, compared with the
// same rule and copied.
struct PlainRadio {
  unsigned int isSet, flags;
  double value, min;
  unsigned int alarmChanged;
};

bool PlainReportNeeded(const std::vector<PlainRadio>& stored, const std::vector<PlainRadio>& update) {
  if (stored.size() != update.size()) return true;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const bool before = stored[i].value < stored[i].min;
    const bool after = update[i].value < update[i].min;
    if (stored[i].flags != update[i].flags || stored[i].min != update[i].min || before != after) return true;
  }
  return false;
}

// Seconds per call of `work`, over `calls` calls.
double SecondsPerCall(const std::function<void()>& work, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

// Times `ours` and `plain` alternately, `samples` times each, and prints
// the ratios ours / plain as minimum, median and maximum.
void PrintInterleavedRatio(const char* what, const std::function<void()>& ours,
                           const std::function<void()>& plain, int calls, double target) {
  const int samples = 7;
  ours();  // warm-up of both sides
  plain();
  std::vector<double> ratios;
  for (int s = 0; s < samples; ++s) {
    const double a = SecondsPerCall(ours, calls);
    const double b = SecondsPerCall(plain, calls);
    ratios.push_back(b > 0 ? a / b : 0);
  }
  const std::string note = " (target: at most " + std::to_string(static_cast<int>(target)) + ")";
  PrintRatioSpread(what, ratios, note.c_str());
}

void PrintRadioRatios() {
  CRkDiagWifiRssi* stored = NewRadios(0);
  CRkDiagWifiRssi* update = NewRadios(1);
  CRkDiagWifiRssi* target = new CRkDiagWifiRssi();
  std::vector<PlainRadio> plainStored, plainUpdate, plainTarget;
  std::vector<double> mins, values;
  for (unsigned int i = 0; i < kRadios; ++i) {
    plainStored.push_back({1, 3, RssiOf(i, 0), MinOf(i), 0});
    plainUpdate.push_back({1, 3, RssiOf(i, 1), MinOf(i), 0});
    mins.push_back(MinOf(i));
    values.push_back(RssiOf(i, 0));
  }
  std::vector<double> readMins, readValues;
  PrintInterleavedRatio(
      "5,000 radios: XML written and read / the same DOM with the wrappers",
      [&] { DiagnosticXml(*stored, *target); }, [&] { PlainXml(mins, values, readMins, readValues); }, 5, 3);
  // Each side compares the stored state with the update, takes the update
  // and goes back, so that every call compares two different lists.
  PrintInterleavedRatio(
      "5,000 radios: report decision and assignment / compare and copy two vectors",
      [&] {
        benchmark::DoNotOptimize(stored->ReportNeeded(*update));
        target->Assign(*update);
        benchmark::DoNotOptimize(target->ReportNeeded(*stored));
        target->Assign(*stored);
      },
      [&] {
        benchmark::DoNotOptimize(PlainReportNeeded(plainStored, plainUpdate));
        plainTarget = plainUpdate;
        benchmark::DoNotOptimize(PlainReportNeeded(plainTarget, plainStored));
        plainTarget = plainStored;
      },
      50, 5);
  for (CRkDiagWifiRssi* d : {stored, update, target}) d->Release(-1);
}

// --- the enclosure states of 5,000 entries against plain code ----------------

constexpr unsigned int kEnclosures = 5000;

std::string EnclosureId(unsigned int i) { return "enclosure" + std::to_string(i); }
int EnclosureState(unsigned int i, unsigned int round) { return static_cast<int>((i + round) % 4); }

CRkDiagSebs* NewEnclosures(unsigned int round) {
  CRkDiagSebs* d = new CRkDiagSebs();
  d->SetContext("nas");
  for (unsigned int i = 0; i < kEnclosures; ++i)
    d->SetState(EnclosureId(i).c_str(), static_cast<RK_DIAG::SEB_STATE>(EnclosureState(i, round)));
  return d;
}

void EnclosureXml(CRkDiagSebs& source, CRkDiagSebs& target) {
  XMLDocument doc;
  XMLElement root = NewRoot(doc);
  if (source.ToXML(root) != 1 || target.FromXML(root) != 1) std::abort();
}

// The same document built with the XML wrappers and read into a plain map.
void PlainEnclosureXml(const std::map<std::string, int>& states,
                       std::map<std::string, std::pair<int, int>>& read) {
  XMLDocument doc;
  XMLElement root = NewRoot(doc);
  RK_DIAG_XML::Append(root, "objGuid", CRkDiagSebs::Guid().ToStr());
  RK_DIAG_XML::Append(root, "objId", "20210");
  RK_DIAG_XML::Append(root, "context", "nas");
  XMLDocument owner;
  root.GetDocument(owner);
  XMLElement entries;
  entries.Create(owner, "entries", nullptr);
  for (const auto& state : states) {
    XMLElement entry;
    RK_DIAG_XML::Append(entries, "entry", nullptr, entry);
    const std::string text = std::to_string(state.second);
    RK_DIAG_XML::Append(entry, "stateCur", text);
    RK_DIAG_XML::Append(entry, "statePrev", text);
    XMLAttribute id;
    id.Create(entry, "id", state.first.c_str());
    entry.AddAttribute(id);
  }
  root.AppendElement(entries);
  read.clear();
  RK_DIAG_XML::ForEachElement(root, [&](XMLElement& holder) {
    if (holder.GetLocalName() != "entries") return true;
    RK_DIAG_XML::ForEachElement(holder, [&](XMLElement& entry) {
      XMLAttribute id;
      if (entry.GetAttributeByName("id", id) != 1) std::abort();
      std::pair<int, int>& states = read[id.GetAttributeValue()];
      RK_DIAG_XML::ForEachElement(entry, [&](XMLElement& field) {
        RK_INT32 value = 0;
        if (!RK_DIAG_XML::ReadInt32(field, value)) std::abort();
        (field.GetLocalName() == "stateCur" ? states.first : states.second) = value;
        return true;
      });
      return true;
    });
    return true;
  });
}

// The plain counterpart of a report decision and an assignment: one lookup
// per id in the other map, then a copy of the map.
bool PlainEnclosuresDiffer(const std::map<std::string, int>& stored,
                           const std::map<std::string, int>& update) {
  for (const auto& entry : stored) {
    const auto other = update.find(entry.first);
    if (other == update.end() || other->second != entry.second) return true;
  }
  return false;
}

void PrintEnclosureRatios() {
  CRkDiagSebs* stored = NewEnclosures(0);
  CRkDiagSebs* update = NewEnclosures(0);
  CRkDiagSebs* target = new CRkDiagSebs();
  std::map<std::string, int> plainStored, plainUpdate, plainTarget;
  for (unsigned int i = 0; i < kEnclosures; ++i) {
    plainStored[EnclosureId(i)] = EnclosureState(i, 0);
    plainUpdate[EnclosureId(i)] = EnclosureState(i, 0);
  }
  std::map<std::string, std::pair<int, int>> read;
  PrintInterleavedRatio(
      "5,000 enclosures: XML written and read / the same DOM with the wrappers",
      [&] { EnclosureXml(*stored, *target); }, [&] { PlainEnclosureXml(plainStored, read); }, 5, 3);
  // Equal collections: every entry is looked up, none ends the walk early.
  PrintInterleavedRatio(
      "5,000 enclosures: report decision and assignment / map lookups and a copy",
      [&] {
        benchmark::DoNotOptimize(stored->ReportNeeded(*update));
        target->Assign(*update);
      },
      [&] {
        benchmark::DoNotOptimize(PlainEnclosuresDiffer(plainStored, plainUpdate));
        plainTarget = plainUpdate;
      },
      50, 5);
  for (CRkDiagSebs* d : {stored, update, target}) d->Release(-1);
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
  PrintRadioRatios();
  PrintEnclosureRatios();
  benchmark::Shutdown();
  return 0;
}
