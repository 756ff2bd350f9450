// UlawCodecBench.cpp: the mu-law decoder on 1 MiB of codes against libavcodec's pcm_mulaw decoder on
// the same bytes, with a memcpy of the 2 MiB of samples as the ceiling of any decoder.
//
// The codec case decodes into its reused buffer (the same size each time), the fresh case frees it
// first so each decode allocates; the libavcodec case sends one packet and receives its frame.
// The sides run in turns (codec, libavcodec, ...), five times each; the minimum, median and
// maximum of the speed ratios are printed after the tables.
#include "AudioCodecG711Ulaw.h"
#include "RatioReporter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned int kBytes = 1U << 20;

const std::vector<unsigned char>& Codes() {
  static const std::vector<unsigned char> codes = [] {
    std::vector<unsigned char> c(kBytes);
    unsigned int x = 12345;
    for (auto& b : c) {
      x = x * 1103515245U + 12345U;
      b = static_cast<unsigned char>(x >> 16);
    }
    return c;
  }();
  return codes;
}

CAudioCodecG711Ulaw* Codec() {
  static CAudioCodecG711Ulaw* codec =
      static_cast<CAudioCodecG711Ulaw*>(CAudioCodecG711Ulaw::NewEntryInstance());
  return codec;
}

void BM_UlawCodec(benchmark::State& state) {
  std::vector<unsigned char> codes = Codes();
  short* out = nullptr;
  unsigned int size = 0;
  for (auto _ : state) {
    Codec()->Decode(codes.data(), kBytes, &out, size);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_UlawCodec);

void BM_UlawCodecFresh(benchmark::State& state) {
  std::vector<unsigned char> codes = Codes();
  short* out = nullptr;
  unsigned int size = 0;
  for (auto _ : state) {
    Codec()->Init();
    Codec()->Decode(codes.data(), kBytes, &out, size);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_UlawCodecFresh);

void BM_Libavcodec(benchmark::State& state) {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PCM_MULAW);
  AVCodecContext* ctx = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
  if (ctx == nullptr) {
    state.SkipWithError("no pcm_mulaw decoder");
    return;
  }
  ctx->sample_rate = 8000;
  av_channel_layout_default(&ctx->ch_layout, 1);
  if (avcodec_open2(ctx, codec, nullptr) < 0) {
    avcodec_free_context(&ctx);
    state.SkipWithError("pcm_mulaw does not open");
    return;
  }
  std::vector<unsigned char> codes(kBytes + AV_INPUT_BUFFER_PADDING_SIZE);
  std::memcpy(codes.data(), Codes().data(), kBytes);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  for (auto _ : state) {
    packet->data = codes.data();
    packet->size = static_cast<int>(kBytes);
    avcodec_send_packet(ctx, packet);
    avcodec_receive_frame(ctx, frame);
    benchmark::DoNotOptimize(frame->data[0]);
    av_frame_unref(frame);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_Libavcodec);

void BM_Memcpy(benchmark::State& state) {
  std::vector<short> from(kBytes, 1);
  std::vector<short> to(kBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBytes * sizeof(short));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_Memcpy);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  PrintRatioSpread(
      "speed: codec (same-size buffer) / libavcodec",
      InterleavedRatios(reporter, "^BM_UlawCodec$", "^BM_Libavcodec$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_Libavcodec", "BM_UlawCodec", r); }),
      " (target at least 1)");
  PrintRatioSpread(
      "speed: codec (allocating) / libavcodec",
      InterleavedRatios(reporter, "^BM_UlawCodecFresh$", "^BM_Libavcodec$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_Libavcodec", "BM_UlawCodecFresh", r); }),
      " (target at least 1)");
  PrintRatioSpread(
      "speed: codec (same-size buffer) / memcpy of the samples",
      InterleavedRatios(reporter, "^BM_UlawCodec$", "^BM_Memcpy$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_Memcpy", "BM_UlawCodec", r); }),
      " (the ceiling is 1)");
  benchmark::Shutdown();
  return 0;
}
