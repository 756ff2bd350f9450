// KvfWriterBench.cpp: the export file library against the plain ways of doing the same work.
//
// - Writing 500 MB of 50 KB video frames as "vdat" units through a disk CDynaFile, against
//   fwrite of the same bytes (each unit's 8-byte header and its payload) to the same file system.
// - SizeOf() of a 1 MB frame against a 16-byte frame: the size is counted, not copied, so the two
//   take about the same time.
// - The MPEG-4 parser over a 100 MB elementary stream made by ffmpeg's mpeg4 encoder (its frames
//   repeated up to the size), cut at the plane start codes as a camera sends them, against
//   libavcodec's mpeg4video parser on the same buffers; with the number of header copies.
// Both sides of each pair run in this process in turns, five times each; the minimum, median and
// maximum of each ratio are printed after the tables.
#include "KvfWriter/DataUnits.h"
#include "KvfWriter/Mp4Parse.h"
#include "StreamParserBench.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

constexpr size_t kFrameSize = 50 * 1024;
constexpr size_t kTotal = 500u * 1000 * 1000;
constexpr size_t kFrames = kTotal / kFrameSize;
constexpr size_t kStreamBytes = 100u * 1000 * 1000;

std::string g_dir;
Bytes g_frame(kFrameSize);
std::vector<Bytes> g_buffers;
size_t g_streamBytes = 0;
long g_headerCopies = 0;

void BM_VdatWrite(benchmark::State& state) {
  const std::string path = g_dir + "/units.kvf";
  for (auto _ : state) {
    CDynaFile file;
    file.Open(path, "wb");
    CDataUnitVdat vdat;
    for (size_t i = 0; i < kFrames; ++i) {
      vdat.SetFrameData(g_frame.data(), static_cast<unsigned>(g_frame.size()));
      if (vdat.Write(&file) == 0) state.SkipWithError("short write");
    }
    file.Close();
    unlink(path.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrames * (kFrameSize + 8)));
}

void BM_Fwrite(benchmark::State& state) {
  const std::string path = g_dir + "/plain.bin";
  const unsigned char header[8] = {'v', 'd', 'a', 't', 0, 0, 0xC8, 0x08};
  for (auto _ : state) {
    FILE* file = fopen(path.c_str(), "wb");
    for (size_t i = 0; i < kFrames; ++i) {
      if (fwrite(header, 1, sizeof header, file) != sizeof header ||
          fwrite(g_frame.data(), 1, g_frame.size(), file) != g_frame.size())
        state.SkipWithError("short write");
    }
    fclose(file);
    unlink(path.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrames * (kFrameSize + 8)));
}

void SizeOf(benchmark::State& state, size_t size) {
  Bytes frame(size, 0x5A);
  CDataUnitVdat vdat;
  vdat.SetFrameData(frame.data(), static_cast<unsigned>(frame.size()));
  for (auto _ : state) benchmark::DoNotOptimize(vdat.SizeOf());
}

void BM_SizeOfLarge(benchmark::State& state) { SizeOf(state, 1 << 20); }
void BM_SizeOfSmall(benchmark::State& state) { SizeOf(state, 16); }

void BM_Mp4Parse(benchmark::State& state) {
  long copies = 0;
  for (auto _ : state) {
    KVF_EXPORT::CMp4Parse parser;
    copies = 0;
    for (const Bytes& buffer : g_buffers) {
      const KVF_EXPORT::Mp4FrameData* r =
          parser.Parse(buffer.data(), static_cast<unsigned>(buffer.size()), 0);
      copies += r->m_bHeaderChanged;
      benchmark::DoNotOptimize(r->m_frameType);
    }
  }
  g_headerCopies = copies;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_streamBytes));
}

void BM_LibavcodecMpeg4Parser(benchmark::State& state) {
  RunLibavParser(state, AV_CODEC_ID_MPEG4, g_buffers, g_streamBytes);
}

BENCHMARK(BM_VdatWrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Fwrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SizeOfLarge)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SizeOfSmall)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Mp4Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibavcodecMpeg4Parser)->Unit(benchmark::kMillisecond);

// Buffers as a camera sends them: a new one after each plane's data, at the next start code
// that is not user data.
std::vector<Bytes> CutAtPlanes(const Bytes& s) {
  std::vector<size_t> starts{0};
  bool planeSeen = false;
  for (size_t i = 0; i + 3 < s.size(); ++i) {
    if (s[i] != 0 || s[i + 1] != 0 || s[i + 2] != 1) continue;
    const unsigned char code = s[i + 3];
    if (planeSeen && code != 0xB2) {
      starts.push_back(i);
      planeSeen = false;
    }
    if (code == 0xB6) planeSeen = true;
    i += 3;
  }
  return CutAt(s, starts);
}

bool MakeStream() {
  const Bytes stream = FfmpegStream(g_dir + "/bench.m4v",
                                    "testsrc2=size=704x480:rate=25 -t 20 -c:v mpeg4 -q:v 2 -g 25 -f m4v");
  if (stream.empty()) return false;
  const std::vector<Bytes> frames = CutAtPlanes(stream);
  while (g_streamBytes < kStreamBytes) {
    for (const Bytes& f : frames) {
      g_buffers.push_back(f);
      g_streamBytes += f.size();
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  char dir[] = "/tmp/kvfbenchXXXXXX";
  if (!mkdtemp(dir)) return 1;
  g_dir = dir;
  for (size_t i = 0; i < g_frame.size(); ++i) g_frame[i] = static_cast<unsigned char>(i * 31);
  RatioReporter reporter;
  PrintRatioSpread(
      "write throughput: vdat units / fwrite",
      InterleavedRatios(reporter, "^BM_VdatWrite(/|$)", "^BM_Fwrite(/|$)", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_Fwrite", "BM_VdatWrite", r); }),
      " (target at least 0.8)");
  PrintRatioSpread(
      "SizeOf time: 1 MB frame / 16-byte frame",
      InterleavedRatios(reporter, "^BM_SizeOfLarge$", "^BM_SizeOfSmall$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_SizeOfLarge", "BM_SizeOfSmall", r); }),
      " (target about 1)");
  if (!MakeStream()) {
    std::printf("ffmpeg with its mpeg4 encoder is needed to make the stream: parser benchmark skipped\n");
  } else {
    std::printf("%zu buffers, %zu bytes\n", g_buffers.size(), g_streamBytes);
    std::vector<double> ours, theirs;
    const std::vector<double> ratios = InterleavedRatios(
        reporter, "^BM_Mp4Parse$", "^BM_LibavcodecMpeg4Parser$", kRatioSamples, [&](double* r) {
          double a = 0, b = 0;
          if (!reporter.Time("BM_Mp4Parse", &a) || !reporter.Time("BM_LibavcodecMpeg4Parser", &b) || a <= 0)
            return false;
          ours.push_back(static_cast<double>(g_streamBytes) / 1e6 / (a / 1e3));
          theirs.push_back(static_cast<double>(g_streamBytes) / 1e6 / (b / 1e3));
          *r = b / a;
          return true;
        });
    PrintRatioSpread("parser MB/s", ours, "", 0);
    PrintRatioSpread("libavcodec mpeg4video parser MB/s", theirs, "", 0);
    PrintRatioSpread("throughput: parser / libavcodec", ratios);
    std::printf("header copies in one pass: %ld (one per change of the bytes before a plane)\n",
                g_headerCopies);
  }
  rmdir(dir);
  benchmark::Shutdown();
  return 0;
}
