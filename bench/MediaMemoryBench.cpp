// MediaMemoryBench.cpp: the framework's pooled blocks and buffers against malloc and free in a producer and
// consumer pair, single-thread pairs and sixteen threads, each pair side by side (A B A B, five samples
// each); and a clock's periodic timer against an absolute clock_nanosleep loop.
#include "MemoryManager.h"

#include "MPF/SDK/ITimerSink.h"
#include "MPF/SDK/BaseObject.h"
#include "RkCore/RkUuid.h"
#include "RatioReporter.h"
#include "SystemClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// These sizes reach the benchmarks through Sizes and the name filters in main, so a size added
// here is both registered and compared.
const unsigned kSizes[] = {1536, 64 * 1024, 1024 * 1024};
// 64 KiB and 1 MiB equal a listed pool size exactly, while 1536 falls between 0x400 and 0x4000.
// The largest entry equals the value passed to the MemoryManager constructor.
const unsigned kPools[] = {0x100, 0x400, 0x4000, 0x10000, 0x40000, 0x100000, 0x400000, 0x1000000};

// The static local is built once, on the first call, even when sixteen threads arrive together. It
// is never deleted, so the pools persist across benchmarks and samples.
MPF::MemoryManager* Manager() {
  static MPF::MemoryManager* manager = [] {
    auto* m = new MPF::MemoryManager(0x1000000);
    for (unsigned size : kPools) m->CreateMemoryPool(size);
    return m;
  }();
  return manager;
}

// A short queue between a producer and a consumer thread, as between two media objects.
template <class T>
class ShortQueue {
 public:
  // Blocks while four items wait, which keeps the producer from running far ahead. Waking one
  // thread is enough because each queue has one producer and one consumer.
  void Push(T item) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_notFull.wait(lock, [&] { return m_items.size() < 4; });
    m_items.push_back(item);
    m_notEmpty.notify_one();
  }
  T Pop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_notEmpty.wait(lock, [&] { return !m_items.empty(); });
    T item = m_items.front();
    m_items.pop_front();
    m_notFull.notify_one();
    return item;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_notFull;
  std::condition_variable m_notEmpty;
  std::deque<T> m_items;
};

const int kItems = 256;

// The calling thread makes and the consumer drops, so each block is released on another thread
// than the one that obtained it. Starting and joining the consumer fall inside the timed loop,
// spread over kItems hand-offs. The size goes to drop as well because Free needs it.
template <class Make, class Drop>
void Pipe(benchmark::State& state, Make make, Drop drop) {
  const auto size = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    ShortQueue<void*> queue;
    std::thread consumer([&] {
      // The consumer must pop exactly as many items as are pushed below; waiting for one more
      // would make the join hang.
      for (int i = 0; i < kItems; ++i) drop(queue.Pop(), size);
    });
    for (int i = 0; i < kItems; ++i) {
      void* item = make(size);
      queue.Push(item);
    }
    consumer.join();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

void* MallocWritten(unsigned size) {
  void* p = std::malloc(size);
  std::memset(p, 1, size);
  return p;
}

void BM_MallocPipe(benchmark::State& state) {
  Pipe(state, MallocWritten, [](void* p, unsigned) { std::free(p); });
}

void BM_AllocatePipe(benchmark::State& state) {
  Pipe(
      state,
      [](unsigned size) {
        void* p = Manager()->Allocate(size, MPF::kWaitForever, nullptr);
        std::memset(p, 1, size);
        return p;
      },
      [](void* p, unsigned size) { Manager()->Free(p, size); });
}

void BM_GetBufferPipe(benchmark::State& state) {
  Pipe(
      state,
      [](unsigned size) -> void* {
        RkAutoRef<MPF::IBuffer> buffer = Manager()->GetBuffer(size, MPF::kWaitForever);
        std::memset(buffer->Map(), 1, size);
        buffer->SetDataLength(size);
        // Detach gives up the reference without releasing it, so the buffer outlives this scope.
        // The consumer's Release then drops that reference.
        return buffer.Detach();
      },
      [](void* p, unsigned) { static_cast<MPF::IBuffer*>(p)->Release(); });
}

// The same hand-off with no allocation at all: a ring of blocks made once, written and
// passed along in turn. Neither malloc nor any pool can beat it, so malloc's time over
// this time is the most that a pooled side can reach in this form.
void BM_PreallocatedPipe(benchmark::State& state) {
  // At most four blocks are queued, one is being written and one is in the consumer, six in all.
  // With eight in the ring, block 0 comes round again for item 8, after the consumer has let go of
  // item 0.
  const auto size = static_cast<unsigned>(state.range(0));
  // More blocks than the queue and both threads can hold at once.
  std::vector<std::vector<unsigned char>> ring(8, std::vector<unsigned char>(size));
  size_t next = 0;
  Pipe(
      state,
      [&](unsigned bytes) {
        void* p = ring[next++ % ring.size()].data();
        std::memset(p, 1, bytes);
        return p;
      },
      [](void*, unsigned) {});
}

// Allocate and release on one thread; with ->Threads(16), sixteen at once.
void BM_MallocPair(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(size);
    // A copy is handed over, so that the pointer freed is the one allocated.
    void* seen = p;
    benchmark::DoNotOptimize(seen);
    std::free(p);
  }
}

void BM_AllocatePair(benchmark::State& state) {
  const auto size = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    void* p = Manager()->Allocate(size, MPF::kWaitForever, nullptr);
    benchmark::DoNotOptimize(p);
    Manager()->Free(p, size);
  }
}

void BM_GetBufferPair(benchmark::State& state) {
  const auto size = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    // The reference is dropped at the end of each pass, so one iteration covers both obtaining and
    // releasing. Unlike the pipe form, the memory is not written.
    RkAutoRef<MPF::IBuffer> buffer = Manager()->GetBuffer(size, MPF::kWaitForever);
    benchmark::DoNotOptimize(buffer.RawPtr());
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (unsigned size : kSizes) b->Arg(size);
}

// Wall time is used because part of the work runs on the consumer thread, which the calling
// thread's CPU time would leave out. It also adds "/real_time" to the benchmark's name, which the
// filters in main must match.
BENCHMARK(BM_MallocPipe)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_AllocatePipe)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_GetBufferPipe)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_PreallocatedPipe)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_MallocPair)->Apply(Sizes);
BENCHMARK(BM_AllocatePair)->Apply(Sizes);
BENCHMARK(BM_GetBufferPair)->Apply(Sizes);
BENCHMARK(BM_MallocPair)->Apply(Sizes)->Threads(16)->UseRealTime();
BENCHMARK(BM_AllocatePair)->Apply(Sizes)->Threads(16)->UseRealTime();
BENCHMARK(BM_GetBufferPair)->Apply(Sizes)->Threads(16)->UseRealTime();

// ---- periodic timer lateness ------------------------------------------------------

const long kPeriodNs = 40 * 1000 * 1000;
const int kTicks = 250;  // 10 s

// Reads the same clock that SleepLoopP99 sleeps on, so deadlines and readings share a base. A step
// of the wall clock during a run would appear as lateness.
long long NowNs() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Takes a copy, so sorting leaves the caller's order alone. For 250 samples the index is 250 * 99
// / 100 = 247, which leaves two larger values above it. The list must not be empty.
long long P99(std::vector<long long> lateness) {
  std::sort(lateness.begin(), lateness.end());
  return lateness[static_cast<size_t>(lateness.size() * 99 / 100)];
}

// Both bases declare the reference-counting methods, so the overrides send calls made through
// either one to BaseObject's implementation.
class LatenessSink : public MPF_SDK::BaseObject, public MPF::ITimerSink {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  void Notify(void*) override {
    std::lock_guard<std::mutex> lock(mutex);
    const long long now = NowNs();
    if (static_cast<int>(lateness.size()) < kTicks) {
      // The n-th call is due at start + n periods, and size() + 1 is that n. A first call 40.05 ms
      // after start records 50,000 ns. Because due times come from the count, a missed tick makes
      // all later samples a period late.
      lateness.push_back(now - (start + static_cast<long long>(lateness.size() + 1) * kPeriodNs));
    }
    done.notify_all();
  }
  std::mutex mutex;
  std::condition_variable done;
  std::vector<long long> lateness;
  long long start = 0;
};

long long ClockTimerP99() {
  RkAutoRef<MPF::SystemClock> clock(new MPF::SystemClock(), 0);
  RkAutoRef<LatenessSink> sink(new LatenessSink(), 0);
  // Set before the timer exists, so that no Notify can read an unset start. The time spent in
  // SetTimer counts as lateness.
  sink->start = NowNs();
  const long id =
      clock->SetTimer(static_cast<unsigned long long>(kPeriodNs / 100), 0, sink.RawPtr(), nullptr);
  {
    std::unique_lock<std::mutex> lock(sink->mutex);
    sink->done.wait(lock, [&] { return static_cast<int>(sink->lateness.size()) >= kTicks; });
  }
  clock->CancelTimer(id);
  // Read without the lock: Notify appends nothing once kTicks samples are stored, so the vector no
  // longer changes.
  return P99(sink->lateness);
}

long long SleepLoopP99() {
  std::vector<long long> lateness;
  timespec next;
  clock_gettime(CLOCK_REALTIME, &next);
  const long long start = NowNs();
  for (int i = 1; i <= kTicks; ++i) {
    // Each deadline is built from the previous deadline, not from the wake-up time, so one late
    // wake-up does not shift the following ones.
    next.tv_nsec += kPeriodNs;
    // The nanosecond field must stay below one second or the sleep is rejected. For example,
    // 990,000,000 + 40,000,000 becomes 30,000,000 with one second carried.
    while (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &next, nullptr);
    lateness.push_back(NowNs() - (start + static_cast<long long>(i) * kPeriodNs));
  }
  return P99(lateness);
}

}  // namespace

// Keeps each run's time by function, size and thread count, so that pooled and malloc
// runs of one size can be set side by side.
class SizeRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      // A later run with the same key overwrites the earlier time, so Ratio sees the latest
      // sample. The thread count is in the key because the Pair form runs with both 1 and 16
      // threads.
      m_times[Key(run.run_name.function_name, run.run_name.args, static_cast<int>(run.threads))] =
          run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Returns false and leaves the output untouched if either run is missing or the divisor is not
  // positive. A result above 1 means that `under` was faster: 300 ns over 100 ns gives 3.
  bool Ratio(const std::string& over, const std::string& under, unsigned size, int threads,
             double* ratio) const {
    const auto o = m_times.find(Key(over, std::to_string(size), threads));
    const auto u = m_times.find(Key(under, std::to_string(size), threads));
    if (o == m_times.end() || u == m_times.end() || u->second <= 0) return false;
    *ratio = o->second / u->second;
    return true;
  }

 private:
  static std::string Key(const std::string& function, const std::string& args, int threads) {
    return function + "|" + args + "|" + std::to_string(threads);
  }
  std::map<std::string, double> m_times;
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SizeRatioReporter reporter;
  // malloc and each pooled side of one form and size one after the other, five samples
  // of each, all in this process.
  const struct {
    const char* form;
    int threads;
    // The suffix must match the name that the registration produces. The closing "$" keeps the
    // single-thread Pair filter from also selecting the sixteen-thread runs, whose names continue
    // after the size.
    const char* suffix;
  } kForms[] = {{"Pipe", 1, "/real_time$"}, {"Pair", 1, "$"}, {"Pair", 16, "/real_time/threads:16$"}};
  // Results are collected here and printed after the last run, so they are not scattered among the
  // console tables.
  std::vector<std::pair<std::string, std::vector<double>>> spreads;
  for (const auto& f : kForms) {
    for (unsigned size : kSizes) {
      for (const char* pooled : {"BM_Allocate", "BM_GetBuffer", "BM_Preallocated"}) {
        if (std::string(pooled) == "BM_Preallocated" && std::string(f.form) != "Pipe") continue;
        const std::string over = std::string("BM_Malloc") + f.form;
        const std::string under = pooled + std::string(f.form);
        // For the 64 KiB pipe the malloc filter becomes "^BM_MallocPipe/65536/real_time$".
        const std::string args = "/" + std::to_string(size) + f.suffix;
        const bool target =
            std::string(f.form) == "Pipe" && size == 64 * 1024 && under != "BM_PreallocatedPipe";
        char label[160];
        const bool bound = under == "BM_PreallocatedPipe";
        std::snprintf(label, sizeof label, "%s, %u bytes, %d thread(s): malloc time / %s time%s",
                      under.c_str(), size, f.threads, bound ? "no-allocation" : "pooled",
                      target  ? " (target at least 2)"
                      : bound ? " (the most a pool can reach)"
                              : "");
        spreads.emplace_back(
            label,
            InterleavedRatios(reporter, "^" + over + args, "^" + under + args, kRatioSamples,
                              [&](double* r) { return reporter.Ratio(over, under, size, f.threads, r); }));
      }
    }
  }
  for (const auto& spread : spreads) PrintRatioSpread(spread.first, spread.second);
  std::printf("periodic 40 ms timer over 10 s, p99 lateness:\n");
  const long long clockP99 = ClockTimerP99();
  const long long sleepP99 = SleepLoopP99();
  // The ratio uses the undivided nanoseconds; only the printed times are cut to whole
  // microseconds. A sleep result of zero or less prints a ratio of 0.00 instead of dividing by it.
  std::printf("  clock timer %lld us, clock_nanosleep loop %lld us, ratio %.2f (target at most 2)\n",
              clockP99 / 1000, sleepP99 / 1000,
              sleepP99 > 0 ? static_cast<double>(clockP99) / static_cast<double>(sleepP99) : 0.0);
  benchmark::Shutdown();
  return 0;
}
