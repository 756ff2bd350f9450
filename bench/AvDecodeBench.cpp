// AvDecodeBench.cpp: the decode road (avImporter -> avDecoder -> nullRenderer, run by AvDecodeRoad) over
// 600 pictures of 1080p H.264 on one decoding thread, against ffmpeg -threads 1 and GStreamer's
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

}  // namespace

int main() {
  char dir[] = "/tmp/avdecode-benchXXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  const std::string file = std::string(dir) + "/bench.h264";
  const std::string one = std::string(dir) + "/one.h264";
  auto make = [](const std::string& into, int pictures) {
    return Ok({"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
               "testsrc2=size=1920x1080:rate=25", "-frames:v", std::to_string(pictures), "-c:v", "libx264",
               "-preset", "veryfast", "-f", "h264", into});
  };
  auto cleanUp = [&] {
    unlink(file.c_str());
    unlink(one.c_str());
    rmdir(dir);
  };
  if (!make(file, kPictures) || !make(one, 1)) {
    std::printf("AvDecodeBench: ffmpeg is not installed; nothing measured\n");
    cleanUp();
    return 0;
  }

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
  for (Side& side : sides) side.present = Ok(command(side, file, kPictures));
  if (!sides[0].present) {
    std::printf("AvDecodeBench: AvDecodeRoad did not finish; nothing measured\n");
    cleanUp();
    return 1;
  }
  for (int turn = 0; turn < kSamples; ++turn) {
    for (Side& side : sides) {
      if (!side.present) continue;
      side.runs.push_back(Measure(command(side, file, kPictures)));
    }
  }
  // Start-up and tear-down alone: the same commands over a stream of one picture.
  for (int turn = 0; turn < kSamples; ++turn) {
    for (Side& side : sides) {
      if (side.present) side.startups.push_back(Measure(command(side, one, 1)));
    }
  }

  std::printf(
      "AvDecodeBench: %d pictures of 1920x1080 H.264, one decoding thread; each side a whole process\n"
      "  (start-up included), %d turns A B C; min median max\n",
      kPictures, kSamples);
  for (const Side& side : sides) {
    if (side.present) {
      PrintSide(side);
    } else {
      std::printf("  %-44s missing or failed: no figure\n", side.name.c_str());
    }
  }
  if (sides[1].present) PrintRatios(sides[0], sides[1], 1.05, 0);
  if (sides[2].present) PrintRatios(sides[0], sides[2], 0, 1.0);
  cleanUp();
  return 0;
}
