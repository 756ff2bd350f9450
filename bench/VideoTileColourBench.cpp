// VideoTileColourBench.cpp: the video tile's colour conversion (I420 to BGRA and to BGR) at 704x480
// and 1920x1080, against libswscale's sws_scale of the same picture (YUV420P to BGRA or BGR24,
// SWS_POINT, so that neither side scales or filters), with a memcpy of the output size as the
// floor. All sides run in this process, on one thread, in turns (ours, swscale, ours, ...), five
// times each; the minimum, median and maximum of each time ratio are printed after the tables.
#include "ColorConversion.h"
#include "RatioReporter.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* name;  // the part of the benchmark names that tells the case
  int width;
  int height;
  int bytesPerPixel;  // 4: BGRA, 3: BGR
};

constexpr Case kCases[] = {
    {"RGBA_704x480", 704, 480, 4},
    {"RGBA_1920x1080", 1920, 1080, 4},
    {"RGB_704x480", 704, 480, 3},
    {"RGB_1920x1080", 1920, 1080, 3},
};

// A picture with structure in every plane, the same for every side.
std::vector<unsigned char> MakePicture(int w, int h) {
  std::vector<unsigned char> src(CColorConversion::SourceSize(w, h));
  uint32_t s = 12345;
  for (size_t i = 0; i < src.size(); ++i) {
    s = s * 1664525u + 1013904223u;
    src[i] = static_cast<unsigned char>((i * 7 + (s >> 28)) & 0xFF);
  }
  return src;
}

size_t OutputSize(const Case& c) {
  return static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * static_cast<size_t>(c.bytesPerPixel);
}

void BM_Ours(benchmark::State& state, const Case* c) {
  std::vector<unsigned char> src = MakePicture(c->width, c->height);
  std::vector<unsigned char> dst(OutputSize(*c));
  CColorConversion conv;
  for (auto _ : state) {
    if (c->bytesPerPixel == 4)
      conv.YUV420ToRGBA(src.data(), dst.data(), c->width, c->height, false);
    else
      conv.YUV420ToRGB(src.data(), dst.data(), c->width, c->height, false);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dst.size()));
}

void BM_Swscale(benchmark::State& state, const Case* c) {
  std::vector<unsigned char> src = MakePicture(c->width, c->height);
  std::vector<unsigned char> dst(OutputSize(*c));
  SwsContext* sws = sws_getContext(c->width, c->height, AV_PIX_FMT_YUV420P, c->width, c->height,
                                   c->bytesPerPixel == 4 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24, SWS_POINT,
                                   nullptr, nullptr, nullptr);
  if (sws == nullptr) {
    state.SkipWithError("sws_getContext failed");
    return;
  }
  const int cw = (c->width + 1) / 2;
  const int ch = (c->height + 1) / 2;
  const uint8_t* planes[3] = {src.data(), src.data() + c->width * c->height,
                              src.data() + c->width * c->height + cw * ch};
  const int strides[3] = {c->width, cw, cw};
  uint8_t* out[1] = {dst.data()};
  const int outStride[1] = {c->width * c->bytesPerPixel};
  for (auto _ : state) {
    sws_scale(sws, planes, strides, 0, c->height, out, outStride);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dst.size()));
  sws_freeContext(sws);
}

void BM_Memcpy(benchmark::State& state, const Case* c) {
  std::vector<unsigned char> from(OutputSize(*c), 0x5A);
  std::vector<unsigned char> dst(OutputSize(*c));
  for (auto _ : state) {
    std::memcpy(dst.data(), from.data(), dst.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dst.size()));
}

std::string Name(const char* side, const Case& c) { return std::string(side) + "_" + c.name; }

// Our output against swscale's, so that the ratio compares two conversions that agree where they
// should: the same mid-range grey both ways.
bool SameGrey() {
  unsigned char src[6] = {128, 128, 128, 128, 128, 128};
  unsigned char ours[16] = {};
  CColorConversion conv;
  conv.YUV420ToRGBA(src, ours, 2, 2, false);
  unsigned char theirs[16] = {};
  SwsContext* sws =
      sws_getContext(2, 2, AV_PIX_FMT_YUV420P, 2, 2, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
  if (sws == nullptr) return false;
  const uint8_t* planes[3] = {src, src + 4, src + 5};
  const int strides[3] = {2, 1, 1};
  uint8_t* out[1] = {theirs};
  const int outStride[1] = {8};
  sws_scale(sws, planes, strides, 0, 2, out, outStride);
  sws_freeContext(sws);
  const int diff = ours[0] > theirs[0] ? ours[0] - theirs[0] : theirs[0] - ours[0];
  std::printf("VideoTileColourBench: grey 128 gives %d here, %d from swscale\n", ours[0], theirs[0]);
  return diff <= 2;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  av_log_set_level(AV_LOG_ERROR);
  if (!SameGrey()) std::printf("VideoTileColourBench: the two conversions disagree on grey\n");
  for (const Case& c : kCases) {
    benchmark::RegisterBenchmark(Name("BM_Ours", c).c_str(), BM_Ours, &c)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name("BM_Swscale", c).c_str(), BM_Swscale, &c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name("BM_Memcpy", c).c_str(), BM_Memcpy, &c)->Unit(benchmark::kMicrosecond);
  }
  RatioReporter reporter;
  struct Spread {
    std::string label;
    std::vector<double> ratios;
    const char* note;
  };
  std::vector<Spread> spreads;
  for (const Case& c : kCases) {
    const std::string ours = Name("BM_Ours", c);
    const std::string sws = Name("BM_Swscale", c);
    const std::string floor = Name("BM_Memcpy", c);
    spreads.push_back({std::string("time: ours / sws_scale, ") + c.name,
                       InterleavedRatios(reporter, "^" + ours + "$", "^" + sws + "$", kRatioSamples,
                                         [&](double* r) { return reporter.Ratio(ours, sws, r); }),
                       " (target at most 4)"});
    spreads.push_back({std::string("time: ours / memcpy of the output (the floor), ") + c.name,
                       InterleavedRatios(reporter, "^" + ours + "$", "^" + floor + "$", kRatioSamples,
                                         [&](double* r) { return reporter.Ratio(ours, floor, r); }),
                       ""});
    double us = 0;
    if (reporter.Time(floor, &us))
      std::printf("memcpy of %zu bytes, %s: %.1f us\n", OutputSize(c), c.name, us);
  }
  for (const Spread& s : spreads) PrintRatioSpread(s.label, s.ratios, s.note);
  benchmark::Shutdown();
  return 0;
}
