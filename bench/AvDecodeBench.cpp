// AvDecodeBench.cpp: the decode road (avImporter -> avDecoder -> nullRenderer, run by AvDecodeRoad) over
// 600 pictures of 1080p H.264 on one decoding thread, once at x264's default quality and once in High
// profile at 8 Mbit/s, against ffmpeg -threads 1 and GStreamer's
// avdec_h264 max-threads=1 over the same file. Every side is one whole process, started and reaped
// here the same way, so that start-up counts on every side; the sides take turns (A B C A B C), and the
// ratios of each turn are summed up as minimum, median and maximum.
#include "ProcessSample.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPictures = 600;
constexpr int kSamples = 7;

using procbench::Measure;
using procbench::Sample;

bool Ok(const std::vector<std::string>& args) { return Measure(args).wall >= 0; }

struct Spread {
  double min = 0;
  double median = 0;
  double max = 0;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  if (n == 0) return {};
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

struct Side {
  std::string label;
  std::string name;
  std::vector<std::string> (*command)(const std::string& file) = nullptr;  // null: the road
  bool present = true;
  std::vector<Sample> runs;
  std::vector<Sample> startups;
};

std::vector<std::string> Road(const std::string& file, int pictures) {
  return {ZT_AVDECODE_ROAD, file, std::to_string(pictures)};
}
std::vector<std::string> Ffmpeg(const std::string& file) {
  return {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-threads",
          "1",      "-i",           file,       "-f",        "null",  "-"};
}
std::vector<std::string> Gst(const std::string& file) {
  return {"gst-launch-1.0", "-q", "filesrc", "location=" + file, "!", "h264parse", "!", "avdec_h264",
          "max-threads=1",  "!",  "fakesink"};
}

void PrintSide(const Side& side) {
  std::vector<double> wall;
  std::vector<double> cpu;
  std::vector<double> startWall;
  std::vector<double> startCpu;
  // A failed run has no times and is left out.
  for (const Sample& s : side.runs) {
    if (s.wall < 0) continue;
    wall.push_back(s.wall);
    cpu.push_back(s.cpu);
  }
  for (const Sample& s : side.startups) {
    if (s.wall < 0) continue;
    startWall.push_back(s.wall);
    startCpu.push_back(s.cpu);
  }
  const Spread w = SpreadOf(wall);
  const Spread c = SpreadOf(cpu);
  std::printf("  %-44s wall %6.3f %6.3f %6.3f s   CPU %6.3f %6.3f %6.3f s   start-up wall %.3f CPU %.3f s\n",
              side.name.c_str(), w.min, w.median, w.max, c.min, c.median, c.max, SpreadOf(startWall).median,
              SpreadOf(startCpu).median);
}

// The ratios of one turn, ours over the baseline's: CPU time, and the picture rate (the baseline's wall
// over ours).
void PrintRatios(const Side& ours, const Side& baseline, double cpuTarget, double rateTarget) {
  std::vector<double> cpu;
  std::vector<double> rate;
  for (size_t i = 0; i < ours.runs.size() && i < baseline.runs.size(); ++i) {
    if (ours.runs[i].wall <= 0 || baseline.runs[i].wall <= 0 || baseline.runs[i].cpu <= 0) continue;
    cpu.push_back(ours.runs[i].cpu / baseline.runs[i].cpu);
    rate.push_back(baseline.runs[i].wall / ours.runs[i].wall);
  }
  const Spread c = SpreadOf(cpu);
  const Spread r = SpreadOf(rate);
  std::printf("  CPU       ours/%-7s min %.3f median %.3f max %.3f", baseline.label.c_str(), c.min, c.median,
              c.max);
  if (cpuTarget > 0) std::printf("   (target median <= %.2f)", cpuTarget);
  std::printf("\n  wall rate ours/%-7s min %.3f median %.3f max %.3f", baseline.label.c_str(), r.min,
              r.median, r.max);
  if (rateTarget > 0) std::printf("   (target median >= %.2f)", rateTarget);
  std::printf("\n");
}

// One stream: the file of `pictures` pictures and its one-picture twin, both made by ffmpeg with the
// encoder options `encode`.
struct Stream {
  std::string label;
  std::vector<std::string> encode;
  std::string file;
  std::string one;
};

bool MakeStream(const Stream& stream, const std::string& into, int pictures) {
  std::vector<std::string> args = {"ffmpeg",    "-hide_banner",
                                   "-nostdin",  "-loglevel",
                                   "error",     "-y",
                                   "-f",        "lavfi",
                                   "-i",        "testsrc2=size=1920x1080:rate=25",
                                   "-frames:v", std::to_string(pictures),
                                   "-c:v",      "libx264"};
  args.insert(args.end(), stream.encode.begin(), stream.encode.end());
  args.insert(args.end(), {"-f", "h264", into});
  return Ok(args);
}

// The three sides over one stream, interleaved; false when the road itself failed.
bool Compare(const Stream& stream) {
  std::vector<Side> sides(3);
  sides[0].label = "road";
  sides[0].name = "AvDecodeRoad (importer, decoder, null renderer)";
  sides[1].label = "ffmpeg";
  sides[1].name = "ffmpeg -threads 1 -f null";
  sides[1].command = Ffmpeg;
  sides[2].label = "gst";
  sides[2].name = "gst-launch avdec_h264 max-threads=1";
  sides[2].command = Gst;
  auto command = [&](const Side& side, const std::string& input, int pictures) {
    return side.command != nullptr ? side.command(input) : Road(input, pictures);
  };
  // One run each warms the file cache and the libraries, and finds what is missing.
  for (Side& side : sides) side.present = Ok(command(side, stream.file, kPictures));
  if (!sides[0].present) {
    std::printf("AvDecodeBench: AvDecodeRoad did not finish over %s; nothing measured\n",
                stream.label.c_str());
    return false;
  }
  for (int turn = 0; turn < kSamples; ++turn) {
    for (Side& side : sides) {
      if (!side.present) continue;
      side.runs.push_back(Measure(command(side, stream.file, kPictures)));
    }
  }
  // Start-up and tear-down alone: the same commands over a stream of one picture.
  for (int turn = 0; turn < kSamples; ++turn) {
    for (Side& side : sides) {
      if (side.present) side.startups.push_back(Measure(command(side, stream.one, 1)));
    }
  }

  std::printf(
      "AvDecodeBench: %d pictures of 1920x1080 H.264, %s, one decoding thread; each side a whole\n"
      "  process (start-up included), %d turns A B C; min median max\n",
      kPictures, stream.label.c_str(), kSamples);
  for (const Side& side : sides) {
    if (side.present) {
      PrintSide(side);
    } else {
      std::printf("  %-44s missing or failed: no figure\n", side.name.c_str());
    }
  }
  if (sides[1].present) PrintRatios(sides[0], sides[1], 1.0, 0);
  if (sides[2].present) PrintRatios(sides[0], sides[2], 0, 1.0);
  return true;
}

}  // namespace

int main() {
  char dir[] = "/tmp/avdecode-benchXXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  std::vector<Stream> streams = {
      {"x264 veryfast at its default quality", {"-preset", "veryfast"}, "", ""},
      {"High profile at 8 Mbit/s",
       {"-preset", "veryfast", "-profile:v", "high", "-b:v", "8M", "-maxrate", "8M", "-bufsize", "16M"},
       "",
       ""},
  };
  for (size_t i = 0; i < streams.size(); ++i) {
    streams[i].file = std::string(dir) + "/bench" + std::to_string(i) + ".h264";
    streams[i].one = std::string(dir) + "/one" + std::to_string(i) + ".h264";
  }
  auto cleanUp = [&] {
    for (const Stream& stream : streams) {
      unlink(stream.file.c_str());
      unlink(stream.one.c_str());
    }
    rmdir(dir);
  };
  for (const Stream& stream : streams) {
    if (!MakeStream(stream, stream.file, kPictures) || !MakeStream(stream, stream.one, 1)) {
      std::printf("AvDecodeBench: ffmpeg with libx264 is not installed; nothing measured\n");
      cleanUp();
      return 0;
    }
  }
  bool ok = true;
  for (const Stream& stream : streams) ok = Compare(stream) && ok;
  cleanUp();
  return ok ? 0 : 1;
}
