// MediaPipelineBench.cpp: buffers per second from a threaded source through the SDK's links and workers into
// a threaded sink, against the same buffer objects passed through a bare mutex-and-condition queue.
// Both run in this process, in turns (SDK, bare, SDK, ...), five times each; the minimum, median and
// maximum of the throughput ratio are printed after the tables.
#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IBuffer.h"

#include "RatioReporter.h"
#include "SdkTestSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kBuffersPerRun = 20000;
constexpr int kBufferObjects = 16;
constexpr unsigned kQueueSize = 5;  // an input link's default bound

std::vector<RkAutoRef<SdkTest::TestBuffer>> MakeBuffers() {
  std::vector<RkAutoRef<SdkTest::TestBuffer>> buffers;
  for (int i = 0; i < kBufferObjects; ++i) buffers.emplace_back(new SdkTest::TestBuffer, 0);
  return buffers;
}

/// Writes `m_budget` buffers from its worker, one per pass.
class Source : public MPF_SDK::BaseMediaObject {
 public:
  Source() : BaseMediaObject("BenchSource", "bench", nullptr, RkAutoRef<MPF::IMemoryAllocator>(), 1, 0) {}
  int ProcessQuantumStateful() override {
    if (m_budget.load() <= 0) return 1;
    MPF::IBuffer* buffer = m_buffers[static_cast<size_t>(m_next++ % kBufferObjects)].RawPtr();
    if (WriteBuffer(buffer, nullptr)) --m_budget;
    return 0;
  }
  std::vector<RkAutoRef<SdkTest::TestBuffer>> m_buffers = MakeBuffers();
  std::atomic<int> m_budget{0};
  long m_next = 0;
};

/// Counts the buffers its worker takes from its input link.
class Sink : public MPF_SDK::BaseMediaObject {
 public:
  Sink() : BaseMediaObject("BenchSink", "bench", nullptr, RkAutoRef<MPF::IMemoryAllocator>(), 1, 0) {}
  int ProcessBuffer(MPF::IInputLink*, MPF::IBuffer*) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (++m_taken >= m_target) m_done.notify_all();
    return 1;
  }
  void WaitFor(long target) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_target = target;
    m_done.wait(lock, [&] { return m_taken >= m_target; });
  }
  std::mutex m_mutex;
  std::condition_variable m_done;
  long m_taken = 0;
  long m_target = 0;
};

void BM_SdkPipeline(benchmark::State& state) {
  auto* source = new Source;
  auto* sink = new Sink;
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(new MPF_SDK::Collection<MPF::_MEDIA_TYPE>, 0);
  MPF::_MEDIA_TYPE video{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
  types->Add(&video);
  RkAutoRef<MPF::ILink> out = source->AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  RkAutoRef<MPF::ILink> in = sink->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  out->Connect(in.RawPtr());
  sink->Run(1.0F);
  source->Run(1.0F);
  long target = 0;
  for (auto _ : state) {
    target += kBuffersPerRun;
    source->m_budget = kBuffersPerRun;
    sink->WaitFor(target);
  }
  state.SetItemsProcessed(state.iterations() * kBuffersPerRun);
  source->Stop();
  sink->Stop();
  out->Disconnect(1);
  source->CleanUp();
  sink->CleanUp();
  source->Release();
  sink->Release();
}

void BM_BareQueue(benchmark::State& state) {
  auto buffers = MakeBuffers();
  std::mutex mutex;
  std::condition_variable notEmpty;
  std::condition_variable notFull;
  std::deque<MPF::IBuffer*> queue;
  for (auto _ : state) {
    std::thread consumer([&] {
      for (int i = 0; i < kBuffersPerRun; ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        notEmpty.wait(lock, [&] { return !queue.empty(); });
        MPF::IBuffer* buffer = queue.front();
        queue.pop_front();
        notFull.notify_one();
        lock.unlock();
        buffer->Release();
      }
    });
    for (int i = 0; i < kBuffersPerRun; ++i) {
      MPF::IBuffer* buffer = buffers[static_cast<size_t>(i % kBufferObjects)].RawPtr();
      buffer->AddRef();
      std::unique_lock<std::mutex> lock(mutex);
      notFull.wait(lock, [&] { return queue.size() < kQueueSize; });
      queue.push_back(buffer);
      notEmpty.notify_one();
    }
    consumer.join();
  }
  state.SetItemsProcessed(state.iterations() * kBuffersPerRun);
}

BENCHMARK(BM_SdkPipeline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQueue)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  // Times per run of the same number of buffers: bare / SDK is the SDK's share of the bare rate.
  PrintRatioSpread(
      "SDK pipeline throughput / bare queue throughput",
      InterleavedRatios(reporter, "^BM_SdkPipeline(/|$)", "^BM_BareQueue(/|$)", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_BareQueue", "BM_SdkPipeline", r); }),
      " (target >= 0.5)");
  benchmark::Shutdown();
  return 0;
}
