// EventContainerBench.cpp: producers queueing loggable events into the device's event container while a
// consumer takes batches, against the same pushes and pops on a std::priority_queue under a std::mutex.
//
// 16 producer threads each queue their share of the events; one consumer
// takes batches of 1,024 under the queue's lock until every event came
// through. Both sides compare the events by their own order and never call
// GetLength. Printed: the ratio of the time per event (target at most 2x) and
// each side's worst wait of a producer for one push.
//
// Second pair: the event reporting service building a full batch of about
// 500 KB from the container, against one ToXML of the same list (target at
// most 2.5x: more means events are rendered more often than needed).
#include "EventContainer.h"
#include "EventReporting.h"
#include "HostTestSupport.h"
#include "System/EventsRequest.h"
#include "System/Simulation.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrDevice.h"
#include "ZtTesting/ServiceRequest.h"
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
      // Under 500 characters each as text: a batch of 1,000 is near the limit.
      event->SetLogId(("e" + std::to_string(i) + std::string(300, 'x')).c_str());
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

constexpr int kBatchEvents = 1000;
constexpr const char* kReportingType = "urn:schemas-varno-com:service:EventReporting:1";
constexpr const char* kReportingId = "urn:varno-com:serviceId:EventReporting-1";

/// A device with the event reporting service, made without the network,
/// its service started with the timer still, and a poll pending.
struct ReportingDevice {
  ReportingDevice() {
    const std::string path =
        dir.Write("Public/Device.xml", hosttest::Description(hosttest::Device(
                                           "urn:schemas-varno-com:device:ServicesBench:1", "uuid:bench-batch",
                                           hosttest::Service(kReportingType, kReportingId))));
    device = new ZentorrDevice();
    device->Create(path.c_str(), nullptr);
    held = device->GetService(kReportingId, 0, 1);
    service = static_cast<eventreporting::EventReporting*>(held);
    service->Start();
    service->Timer().EtStop();
    auto* poll = new EventsRequest();
    poll->SetNumberOfEvents(-1);
    poll->SetSequenceNumber(1);
    zttest::ServiceRequest ready("uuid:bench-batch", kReportingType, kReportingId, "Ready",
                                 {{"eventsRequest", devsim::Simulation::XmlOf(poll)}});
    poll->Release(-1);
    ready.Dispatch(*device);
  }
  ~ReportingDevice() {
    service->Stop();
    held->Release(-1);
    device->Release(-1);
  }
  /// About 500 KB of events into the container.
  void Fill() {
    for (int i = 0; i < kBatchEvents; ++i)
      device->GetEventContainer()->QueueEvent(Events()[static_cast<size_t>(i)]);
  }
  hosttest::HostDir dir{""};
  ZentorrDevice* device = nullptr;
  ZentorrService* held = nullptr;
  eventreporting::EventReporting* service = nullptr;
};

ReportingDevice* g_reporting = nullptr;

void BM_BuildBatch(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    g_reporting->Fill();
    state.ResumeTiming();
    benchmark::DoNotOptimize(g_reporting->service->CreateNewEventsList());
  }
}

void BM_RenderBatch(benchmark::State& state) {
  LoggableEventList list("loggableEvent");
  for (int i = 0; i < kBatchEvents; ++i) list.Push(Events()[static_cast<size_t>(i)]);
  for (auto _ : state) {
    XMLDocument doc;
    doc.Create();
    XMLElement root;
    root.Create(doc, "eventsList", nullptr);
    doc.AppendElement(root);
    benchmark::DoNotOptimize(list.ToXML(root));
  }
}

BENCHMARK(BM_Container)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildBatch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RenderBatch)->Unit(benchmark::kMicrosecond)->UseRealTime();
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
  {
    ReportingDevice reporting;
    g_reporting = &reporting;
    const std::vector<double> batch =
        InterleavedRatios(reporter, "BM_BuildBatch", "BM_RenderBatch", kRatioSamples,
                          [&](double* r) { return reporter.Ratio("BM_BuildBatch", "BM_RenderBatch", r); });
    PrintRatioSpread("batch of about 500 KB built / rendered once", batch, " (target <= 2.5)");
    std::printf("batch events: %u, %u characters each\n", reporting.service->CurrentBatch()->Size(),
                Events()[0]->GetLength());
    g_reporting = nullptr;
  }
  for (LoggableEvent* event : Events()) event->Release(-1);
  return 0;
}
