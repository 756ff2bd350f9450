// PipelineBench.cpp: the same number of buffers of the same size through a source, a pass-through and a
// sink on both sides: the media framework's fakeSource -> replicator -> nullRenderer plug-ins, loaded
// from the build's plug-ins directory, against GStreamer's "fakesrc ! identity ! queue ! fakesink".
// Both shapes have a source thread that makes and fills every buffer and hands it through the filter on
// its own thread, and a sink on a second thread behind a queue of five. Every cycle builds, runs, stops
// and drops the pipeline, on both sides.
#include "MediaHarness.h"
#include "MPF/SDK/PluginKeys.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using mediatest::As;
using RK_BASE::IRkUnknown;

constexpr int kBuffers = 30000;  // a multiple of the null renderer's tick of 30 frames
constexpr int kTickEvery = 30;
constexpr uint32_t kBufferBytes = 4096;
constexpr int kRecordsInFile = 64;  // the fake source plays its file over and over
constexpr int kQueue = 5;           // an input link's default bound

const _RK_UUID kFakeSourceObject = MPF_SDK::MakeUuid("90629E31-E3F7-426D-BE6A-304B82CE099E");
const _RK_UUID kReplicatorObject = MPF_SDK::MakeUuid("87984D6C-44BD-4567-B81C-BBC60B7A5B6F");
const _RK_UUID kRendererObject = MPF_SDK::MakeUuid("72902BF4-EAC2-4778-B9E3-6A44F629CAA8");

// The null renderer says how far it got only on standard output, one "Null TICK" line every 30
// frames: while a cycle runs, standard output goes into a pipe that a thread of this program reads.
class TickCounter {
 public:
  TickCounter() {
    std::fflush(stdout);
    m_saved = dup(1);
    if (pipe(m_pipe) != 0) return;
    dup2(m_pipe[1], 1);
    m_reader = std::thread([this] { Read(); });
  }
  ~TickCounter() {
    std::fflush(stdout);
    dup2(m_saved, 1);
    close(m_saved);
    close(m_pipe[1]);
    if (m_reader.joinable()) m_reader.join();
    close(m_pipe[0]);
  }
  TickCounter(const TickCounter&) = delete;
  TickCounter& operator=(const TickCounter&) = delete;

  long Ticks() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ticks;
  }
  /// False when the ticks stopped short of `target` for five seconds.
  bool WaitFor(long target) {
    std::unique_lock<std::mutex> lock(m_mutex);
    long last = -1;
    while (m_ticks < target) {
      if (m_ticks == last) return false;
      last = m_ticks;
      m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_ticks >= target; });
    }
    return true;
  }

 private:
  void Read() {
    static const std::string kTick = "Null TICK";
    std::string line;
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(m_pipe[0], chunk, sizeof chunk);
      if (n <= 0) return;
      long found = 0;
      for (ssize_t i = 0; i < n; ++i) {
        if (chunk[i] != '\n') {
          line.push_back(chunk[i]);
          continue;
        }
        if (line == kTick) ++found;
        line.clear();
      }
      if (found == 0) continue;
      std::lock_guard<std::mutex> lock(m_mutex);
      m_ticks += found;
      m_changed.notify_all();
    }
  }

  int m_saved = -1;
  int m_pipe[2] = {-1, -1};
  std::thread m_reader;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  long m_ticks = 0;
};

std::string RecordFile() {
  std::string path = "/tmp/mpf-pipeline-bench-" + std::to_string(getpid()) + ".records";
  std::ofstream file(path, std::ios::binary);
  const std::vector<char> body(kBufferBytes, 'x');
  for (int i = 0; i < kRecordsInFile; ++i) {
    const unsigned char length[4] = {kBufferBytes & 0xFF, (kBufferBytes >> 8) & 0xFF,
                                     (kBufferBytes >> 16) & 0xFF, kBufferBytes >> 24};
    file.write(reinterpret_cast<const char*>(length), 4);
    file.write(body.data(), static_cast<std::streamsize>(body.size()));
  }
  return path;
}

void BM_MediaFlowPipeline(benchmark::State& state) {
  const std::string records = RecordFile();
  {
    TickCounter ticks;
    mediatest::Framework framework("/tmp/mpf-pipeline-bench-plugins",
                                   {std::string(ZT_MEDIA_PLUGIN_DIR) + "/fakeSource.so",
                                    std::string(ZT_MEDIA_PLUGIN_DIR) + "/replicator.so",
                                    std::string(ZT_MEDIA_PLUGIN_DIR) + "/nullRenderer.so"});
    if (!framework.Ready()) {
      state.SkipWithError("the media framework did not load");
      return;
    }
    for (auto _ : state) {
      RkAutoRef<IRkUnknown> source = framework.Create(kFakeSourceObject);
      RkAutoRef<IRkUnknown> replicator = framework.Create(kReplicatorObject);
      RkAutoRef<IRkUnknown> renderer = framework.Create(kRendererObject);
      if (!source || !replicator || !renderer) {
        state.SkipWithError("a plug-in object could not be made");
        break;
      }
      RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(source.RawPtr());
      params->BeginParams();
      params->SetString(MPF_PLUGINS::kFakeSourceMode, MPF_PLUGINS::kFakeSourceModeVideo, 0);
      params->SetString(MPF_PLUGINS::kSourceFile, records, 0);
      params->EndParams();
      mediatest::LinkAt(source.RawPtr(), 0)->Connect(mediatest::LinkAt(replicator.RawPtr(), 0).RawPtr());
      mediatest::LinkAt(replicator.RawPtr(), 1)->Connect(mediatest::LinkAt(renderer.RawPtr(), 0).RawPtr());
      const long start = ticks.Ticks();
      As<MPF::IMediaControl>(renderer.RawPtr())->Run(1.0F);
      As<MPF::IMediaControl>(replicator.RawPtr())->Run(1.0F);
      As<MPF::IMediaControl>(source.RawPtr())->Run(1.0F);
      const bool complete = ticks.WaitFor(start + kBuffers / kTickEvery);
      // Stopped while connected, since a stop flushes downstream.
      As<MPF::IMediaControl>(source.RawPtr())->Stop();
      As<MPF::IMediaControl>(replicator.RawPtr())->Stop();
      As<MPF::IMediaControl>(renderer.RawPtr())->Stop();
      mediatest::LinkAt(source.RawPtr(), 0)->Disconnect(1);
      mediatest::LinkAt(replicator.RawPtr(), 1)->Disconnect(1);
      if (!complete) {
        state.SkipWithError("the buffers stopped short of the renderer");
        break;
      }
    }
  }
  std::remove(records.c_str());
  state.SetItemsProcessed(state.iterations() * kBuffers);
}

void BM_GStreamerPipeline(benchmark::State& state) {
  const std::string description =
      "fakesrc num-buffers=" + std::to_string(kBuffers) +
      " sizetype=fixed sizemax=" + std::to_string(kBufferBytes) +
      " filltype=zero ! identity ! queue max-size-buffers=" + std::to_string(kQueue) +
      " max-size-bytes=0 max-size-time=0 ! fakesink sync=false";
  for (auto _ : state) {
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline) {
      state.SkipWithError(error ? error->message : "gst_parse_launch failed");
      if (error) g_error_free(error);
      return;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 30 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool complete = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!complete) {
      state.SkipWithError("the GStreamer pipeline did not reach its end");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBuffers);
}

// Process CPU time: both sides do their work on threads of their own.
BENCHMARK(BM_MediaFlowPipeline)
    ->MinTime(1.0)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GStreamerPipeline)
    ->MinTime(1.0)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  std::vector<double> cpuRatios;
  const std::vector<double> rates = InterleavedRatios(
      reporter, "BM_MediaFlowPipeline", "BM_GStreamerPipeline", kRatioSamples, [&](double* r) {
        double ours = 0;
        double theirs = 0;
        if (reporter.CpuTime("BM_MediaFlowPipeline", &ours) &&
            reporter.CpuTime("BM_GStreamerPipeline", &theirs) && theirs > 0)
          cpuRatios.push_back(ours / theirs);
        return reporter.Ratio("BM_GStreamerPipeline", "BM_MediaFlowPipeline", r);
      });
  std::printf(
      "%d buffers of %u bytes per cycle: fakeSource -> replicator -> nullRenderer against\n"
      "fakesrc ! identity ! queue ! fakesink\n",
      kBuffers, kBufferBytes);
  PrintRatioSpread("buffer rate: media framework / GStreamer", rates, " (at least 1.0 is as fast)");
  PrintRatioSpread("process CPU per cycle: media framework / GStreamer", cpuRatios,
                   " (at most 1.0 is as cheap)");
  benchmark::Shutdown();
  return 0;
}
