// MediaExporterBench.cpp: the exporter's double-buffered command queue against one std::mutex and
// condition variable over a deque, with four producers and one consumer, both bounded to 1000 waiting
// elements and both retried by the producers when full.
#include "RatioReporter.h"
#include "RkThreadQueue.h"
#ifdef ZT_EXPORTER_START_BENCH
#include "MediaExporterStartBench.h"
#endif

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kProducers = 4;
constexpr int kPerProducer = 20000;
constexpr size_t kCapacity = 1000;

// The plain form: one lock for both sides.
class MutexQueue {
 public:
  bool Push(int value) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_items.size() >= kCapacity) return false;
      m_items.push_back(value);
    }
    m_ready.notify_one();
    return true;
  }
  bool Pop(int& value) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [this] { return !m_items.empty(); });
    value = m_items.front();
    m_items.pop_front();
    return true;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<int> m_items;
};

template <class Queue, class PushFn>
void RunOnce(Queue& queue, PushFn push) {
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        int value = p * kPerProducer + i;
        while (!push(queue, value)) std::this_thread::yield();
      }
    });
  }
  int value = 0;
  long long sum = 0;
  for (int i = 0; i < kProducers * kPerProducer; ++i) {
    queue.Pop(value);
    sum += value;
  }
  for (std::thread& t : producers) t.join();
  benchmark::DoNotOptimize(sum);
}

void BM_RkThreadQueue(benchmark::State& state) {
  for (auto _ : state) {
    CRkThreadQueue<int> queue;
    RunOnce(queue, [](CRkThreadQueue<int>& q, int& v) { return q.Push(v); });
  }
  state.SetItemsProcessed(state.iterations() * kProducers * kPerProducer * 2);
}
BENCHMARK(BM_RkThreadQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MutexDeque(benchmark::State& state) {
  for (auto _ : state) {
    MutexQueue queue;
    RunOnce(queue, [](MutexQueue& q, int& v) { return q.Push(v); });
  }
  state.SetItemsProcessed(state.iterations() * kProducers * kPerProducer * 2);
}
BENCHMARK(BM_MutexDeque)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  // Pushes and pops per second of the command queue over those of the plain queue: the plain
  // queue's time over the command queue's.
  PrintRatioSpread("pushes and pops per second, 4 producers 1 consumer: command queue / mutex deque",
                   InterleavedRatios(reporter, "^BM_RkThreadQueue(/|$)", "^BM_MutexDeque(/|$)", kRatioSamples,
                                     [&](double* ratio) {
                                       return reporter.Ratio("BM_MutexDeque", "BM_RkThreadQueue", ratio);
                                     }),
                   " (target at least 1)");
#ifdef ZT_EXPORTER_START_BENCH
  RunStartBench(kRatioSamples);
#endif
  benchmark::Shutdown();
  return 0;
}
