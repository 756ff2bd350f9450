// EventContainerBench.cpp: producers queueing loggable events into the device's event container while a
// consumer takes batches, against the same pushes and pops on a std::priority_queue under a std::mutex.
//
// 16 producer threads each queue their share of the events; one consumer
// takes batches of 1,024 under the queue's lock until every event came
// through. Both sides compare the events by their own order and never call
// GetLength. Printed: the ratio of the time per event (target at most 2x) and
// each side's worst wait of a producer for one push.
#include "EventContainer.h"
#include "HostTestSupport.h"
#include "RatioReporter.h"
#include "System/EventReportingConfig.h"
#include "System/LoggableEvent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kProducers = 16;
constexpr int kPerProducer = 4096;
constexpr size_t kBatch = 1024;

typedef std::chrono::steady_clock Clock;

std::vector<LoggableEvent*>& Events() {
  static std::vector<LoggableEvent*> events = [] {
    std::vector<LoggableEvent*> made;
    for (int i = 0; i < kProducers * kPerProducer; ++i) {
      auto* event = new LoggableEvent();
      event->SetLogId(("e" + std::to_string(i)).c_str());
      event->SetPriority(static_cast<LoggableEvent::ePRIORITY_LEVEL>(i % 3));
      made.push_back(event);
    }
    return made;
  }();
  return events;
}

/// Runs the producers and the consumer once; the worst single push in ns.
template <class Push, class TakeBatch>
long RunOnce(Push&& push, TakeBatch&& take) {
  std::atomic<long> worst{0};
  std::atomic<int> taken{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      long mine = 0;
      for (int i = 0; i < kPerProducer; ++i) {
        LoggableEvent* event = Events()[static_cast<size_t>(p) * kPerProducer + static_cast<size_t>(i)];
        const auto start = Clock::now();
        push(event);
        mine = std::max<long>(
            mine, std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
      }
      long seen = worst.load();
      while (mine > seen && !worst.compare_exchange_weak(seen, mine)) {
      }
    });
  }
  std::thread consumer([&] {
    while (taken.load() < kProducers * kPerProducer) taken += take();
  });
  for (auto& t : producers) t.join();
  consumer.join();
  return worst.load();
}

long g_containerWorst = 0;
long g_baselineWorst = 0;

void BM_Container(benchmark::State& state) {
  eventreporting::EventContainer* container = new eventreporting::EventContainer();
  auto* config = new EventReportingConfig();
  // Room for every event: the measure is of the queue, not of refusals.
  config->SetEventQSize(kProducers * kPerProducer);
  container->SetConfiguration(config);
  config->Release(-1);
  for (auto _ : state) {
    g_containerWorst = std::max(g_containerWorst,
                                RunOnce([&](LoggableEvent* e) { container->QueueEvent(e); },
                                        [&] {
                                          container->Lock();
                                          int n = 0;
                                          while (container->Empty() == 0 && static_cast<size_t>(n) < kBatch) {
                                            container->Pop();
                                            ++n;
                                          }
                                          container->Unlock();
                                          return n;
                                        }));
  }
  state.SetItemsProcessed(state.iterations() * kProducers * kPerProducer);
  container->Release(-1);
}

void BM_PriorityQueue(benchmark::State& state) {
  std::mutex lock;
  std::priority_queue<eventreporting::EventRef, std::vector<eventreporting::EventRef>,
                      eventreporting::EventOrder>
      queue;
  unsigned sequence = 0;
  for (auto _ : state) {
    g_baselineWorst =
        std::max(g_baselineWorst, RunOnce(
                                      [&](LoggableEvent* e) {
                                        std::lock_guard<std::mutex> held(lock);
                                        if (queue.empty()) sequence = 0;
                                        e->SetSequenceNumber(++sequence);
                                        queue.push(eventreporting::EventRef(e, 1));
                                      },
                                      [&] {
                                        std::lock_guard<std::mutex> held(lock);
                                        int n = 0;
                                        while (!queue.empty() && static_cast<size_t>(n) < kBatch) {
                                          queue.pop();
                                          ++n;
                                        }
                                        return n;
                                      }));
  }
  state.SetItemsProcessed(state.iterations() * kProducers * kPerProducer);
}

BENCHMARK(BM_Container)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PriorityQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The container reads and writes its configuration section here.
  hosttest::HostDir dir("");
  if (!dir.Ok()) return 1;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const std::vector<double> ratios =
      InterleavedRatios(reporter, "BM_Container", "BM_PriorityQueue", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_Container", "BM_PriorityQueue", r); });
  PrintRatioSpread("event container / priority_queue under std::mutex, per event", ratios, " (target <= 2)");
  std::printf("worst wait of one push: container %ld ns, priority_queue %ld ns\n", g_containerWorst,
              g_baselineWorst);
  for (LoggableEvent* event : Events()) event->Release(-1);
  return 0;
}
