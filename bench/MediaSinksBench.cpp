// MediaSinksBench.cpp: the pipe writer against a plain write loop, and the audio sink's pacing against a
// fake device that plays in real time.
//
// Pipe: batches of 16 chunks (4 KiB, 64 KiB) go through the pipe writer loaded by the media
// framework into a pipe that a reader thread drains; the baseline writes the same chunks with
// write() into the same kind of pipe. Each batch ends when the reader has every byte, since
// the writer drops whole queues that its reader cannot keep up with. Both sides run in this
// process, one after the other, five times each; the minimum, median and maximum of the
// throughput ratio (plain time / writer time; target 0.8 or more at 64 KiB) are printed
// after the tables.
//
// Audio: 640-byte buffers at 8000 Hz mono 16-bit through the device's PlayBuffer; the
// counters give the producer's byte rate over the configured one (target 1.00 +- 0.01) and
// the largest count of queued bytes after a buffer over the window (target 1.1 or less).
#include "AudioDevice.h"
#include "FakeOss.h"
#include "PipeWriterIds.h"
#include "PluginHostSupport.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

constexpr int kBatch = 16;
const MPF::_MEDIA_TYPE kVideo = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};

// A pipe whose reader thread counts what it drains. A batch's writer waits for the count
// on a condition that the reader signals, so that waiting takes no processor from the
// threads that write and read, whichever side is measured.
class DrainedPipe {
 public:
  DrainedPipe() {
    if (pipe2(m_fds, O_CLOEXEC) != 0) return;
    m_reader = std::thread([this] {
      std::vector<unsigned char> chunk(1 << 16);
      for (;;) {
        const ssize_t n = read(m_fds[0], chunk.data(), chunk.size());
        if (n <= 0) return;
        const std::lock_guard<std::mutex> hold(m_lock);
        m_read += static_cast<size_t>(n);
        if (m_read >= m_wanted) m_drained.notify_one();
      }
    });
  }
  ~DrainedPipe() {
    close(m_fds[1]);
    if (m_reader.joinable()) m_reader.join();
    close(m_fds[0]);
  }
  int WriteEnd() const { return m_fds[1]; }
  void WaitFor(size_t bytes) {
    std::unique_lock<std::mutex> hold(m_lock);
    m_wanted = bytes;
    m_drained.wait(hold, [&] { return m_read >= bytes; });
  }

 private:
  int m_fds[2] = {-1, -1};
  std::mutex m_lock;
  std::condition_variable m_drained;
  size_t m_read = 0;    // guarded by m_lock
  size_t m_wanted = 0;  // guarded by m_lock
  std::thread m_reader;
};

void BM_PlainWrite(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const std::vector<unsigned char> chunk(size, 0x5A);
  DrainedPipe pipe;
  size_t sent = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      for (size_t done = 0; done < size;) {
        const ssize_t n = write(pipe.WriteEnd(), chunk.data() + done, size - done);
        if (n > 0) done += static_cast<size_t>(n);
      }
    }
    sent += size * kBatch;
    pipe.WaitFor(sent);
  }
  state.SetBytesProcessed(static_cast<int64_t>(sent));
}

void BM_PipeWriter(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  PluginHostTest::ScratchFramework framework(ZT_MEDIA_PLUGIN_DIR "/../bench-scratch",
                                             {std::string(ZT_MEDIA_PLUGIN_DIR) + "/pipeWriter.so"});
  RkAutoRef<RK_BASE::IRkUnknown> writer =
      framework.Create(VARNO_PIPE_WRITER_PLUGIN::kClsIdPipeWriterMediaObject);
  if (!writer) {
    state.SkipWithError("no pipe writer");
    return;
  }
  RkAutoRef<PluginHostTest::Recorder> source(new PluginHostTest::Recorder({kVideo}, false), 0);
  PluginHostTest::LinkOf(PluginHostTest::Unknown(source.RawPtr()), 0)
      ->Connect(PluginHostTest::LinkOf(writer.RawPtr(), 0).RawPtr());
  DrainedPipe pipe;
  PluginHostTest::SetParams(writer.RawPtr(), {{"pipe_fd", std::to_string(pipe.WriteEnd())},
                                              {"pipe_deliminators_enabled", "0"},
                                              {"pipe_enabled", "1"}});
  PluginHostTest::Run(writer.RawPtr());
  PluginHostTest::Run(PluginHostTest::Unknown(source.RawPtr()));
  std::vector<RkAutoRef<MPF::IBuffer>> buffers;
  for (int i = 0; i < kBatch; ++i) {
    buffers.push_back(PluginHostTest::NewBuffer(PluginHostTest::AsBase(writer.RawPtr()),
                                                std::vector<unsigned char>(size, 0x5A)));
  }
  size_t sent = 0;
  for (auto _ : state) {
    for (const auto& buffer : buffers) source->Send(buffer.RawPtr());
    sent += size * kBatch;
    pipe.WaitFor(sent);
  }
  state.SetBytesProcessed(static_cast<int64_t>(sent));
  PluginHostTest::LinkOf(PluginHostTest::Unknown(source.RawPtr()), 0)->Disconnect(1);
  buffers.clear();
  source.RawPtrRelease();
  writer.RawPtrRelease();
}

void BM_AudioPacing(benchmark::State& state) {
  SinkDspTest::FakeOss oss;
  auto* device = new VARNO_SINK_DSP::AudioDevice(nullptr, 0, "bench", RkAutoRef<MPF::IMemoryAllocator>());
  device->SetOssPort(oss);
  device->SetCurrentToken(0);
  std::map<std::string, std::string> params = {{"sound_device_dsp", SinkDspTest::kDsp}};
  device->CommitParams(0, params);
  std::vector<unsigned char> pcm(640, 0x11);
  constexpr double kRate = 16000.0;
  constexpr double kWindow = 1000.0;
  double worstQueued = 0;
  size_t played = 0;
  // The first window fills without a wait: measure from when it is full.
  device->PlayBuffer(0, pcm.data(), static_cast<unsigned>(pcm.size()));
  device->PlayBuffer(0, pcm.data(), static_cast<unsigned>(pcm.size()));
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    device->PlayBuffer(0, pcm.data(), static_cast<unsigned>(pcm.size()));
    played += pcm.size();
    worstQueued = std::max(worstQueued, static_cast<double>(oss.Queued()));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["rate_ratio"] = (static_cast<double>(played) / seconds) / kRate;
  state.counters["queued_over_window"] = worstQueued / kWindow;
  device->Release();
}

// One function per chunk size: the ratio reporter keys its times by function name.
void BM_PlainWrite4K(benchmark::State& state) { BM_PlainWrite(state); }
void BM_PlainWrite64K(benchmark::State& state) { BM_PlainWrite(state); }
void BM_PipeWriter4K(benchmark::State& state) { BM_PipeWriter(state); }
void BM_PipeWriter64K(benchmark::State& state) { BM_PipeWriter(state); }

BENCHMARK(BM_PlainWrite4K)->Arg(4096)->UseRealTime();
BENCHMARK(BM_PlainWrite64K)->Arg(65536)->UseRealTime();
BENCHMARK(BM_PipeWriter4K)->Arg(4096)->UseRealTime();
BENCHMARK(BM_PipeWriter64K)->Arg(65536)->UseRealTime();
BENCHMARK(BM_AudioPacing)->Iterations(250)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  // Plain writes and the pipe writer side by side, five samples of each, one after the
  // other; then the audio pacing, which has no second side.
  std::vector<std::vector<double>> spreads;
  for (const char* size : {"4K", "64K"}) {
    const std::string plain = std::string("BM_PlainWrite") + size;
    const std::string writer = std::string("BM_PipeWriter") + size;
    spreads.push_back(InterleavedRatios(reporter, "^" + plain + "/", "^" + writer + "/", kRatioSamples,
                                        [&](double* r) { return reporter.Ratio(plain, writer, r); }));
  }
  benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_AudioPacing");
  PrintRatioSpread("pipe writer throughput / plain write, 4K chunks", spreads[0]);
  PrintRatioSpread("pipe writer throughput / plain write, 64K chunks", spreads[1], " (target 0.8 or more)");
  return 0;
}
