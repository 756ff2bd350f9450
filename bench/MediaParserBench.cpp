// MediaParserBench.cpp: classifying and parsing every access unit of a 10 s 1080p H.264 stream,
// against libavcodec's H.264 parser over the same bytes.
//
// The stream is made by the ffmpeg command line into a temporary directory at
// start. The parser case runs what a receiver runs per frame: detection by
// bytes, then H264MediaParser::Parse. The baseline hands the same access
// units to av_parser_parse2. Both run in this process, in turns (ours, libavcodec, ours, ...),
// five times each; the minimum, median and maximum of the throughput ratio are printed after
// the tables.
#include "EsParser/H264MediaParser.h"
#include "EsParser/MediaParser.h"
#include "StreamParserBench.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

std::vector<Bytes> g_units;
size_t g_bytes = 0;

// Access units: a new one at an SEI, parameter set or delimiter after a
// slice, or at a slice that starts a picture.
std::vector<Bytes> CutH264(const Bytes& s) {
  std::vector<size_t> starts;
  bool sliceSeen = true;
  for (size_t i = 0; i + 4 < s.size(); ++i) {
    if (s[i] != 0 || s[i + 1] != 0 || s[i + 2] != 1) continue;
    const size_t begin = i > 0 && s[i - 1] == 0 ? i - 1 : i;
    const int type = s[i + 3] & 0x1F;
    const bool slice = type >= 1 && type <= 5;
    const bool opens = (type >= 6 && type <= 9) || (slice && (s[i + 4] & 0x80));
    if (sliceSeen && opens) {
      starts.push_back(begin);
      sliceSeen = false;
    }
    sliceSeen |= slice;
    i += 2;
  }
  return CutAt(s, starts);
}

bool MakeStream() {
  char dir[] = "/tmp/parserbenchXXXXXX";
  if (!mkdtemp(dir)) return false;
  const Bytes stream = FfmpegStream(std::string(dir) + "/bench.h264",
                                    "testsrc2=size=1920x1080:rate=25 -t 10 -c:v libx264 -f h264");
  std::remove(dir);
  if (stream.empty()) return false;
  g_units = CutH264(stream);
  g_bytes = stream.size();
  return !g_units.empty();
}

void BM_EsParser(benchmark::State& state) {
  MEDIA_PARSER::H264Info info;
  for (auto _ : state) {
    for (const Bytes& unit : g_units) {
      const unsigned int size = static_cast<unsigned int>(unit.size());
      benchmark::DoNotOptimize(MEDIA_PARSER::MediaParser::GetMediaType(unit.data(), size));
      benchmark::DoNotOptimize(MEDIA_PARSER::H264MediaParser(unit.data(), size, true).Parse(info));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
}

void BM_LibavcodecParser(benchmark::State& state) {
  RunLibavParser(state, AV_CODEC_ID_H264, g_units, g_bytes);
}

BENCHMARK(BM_EsParser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibavcodecParser)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!MakeStream()) {
    std::printf("ffmpeg with libx264 is needed to make the stream: benchmark skipped\n");
    return 0;
  }
  std::printf("%zu access units, %zu bytes\n", g_units.size(), g_bytes);
  RatioReporter reporter;
  PrintRatioSpread(
      "throughput: parser / libavcodec",
      InterleavedRatios(reporter, "^BM_EsParser(/|$)", "^BM_LibavcodecParser(/|$)", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_LibavcodecParser", "BM_EsParser", r); }),
      " (target at least 0.5)");
  benchmark::Shutdown();
  return 0;
}
