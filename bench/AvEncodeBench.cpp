// AvEncodeBench.cpp: raw 704x480 pictures through avEncoder at its defaults (MPEG-4 Part 2, 200 kbit/s,
// GOP 12) into a sink that drops the coded frames, against ffmpeg's own mpeg4 encoder with the same
// settings over the same pictures.
//
// Since ffmpeg can only run as a program of its own, ours does too: this program runs itself with
// --encode, which reads the pictures, loads the framework, codes them and exits. Every side is one whole
// process, started and reaped the same way, so that start-up counts on every side; the sides take turns
// (A B C A B C), five each, and the ratios of each turn are summed up as minimum, median and maximum. The
// start-up and tear-down of every side is shown beside them (the same commands over a single picture),
// and so is the ratio of the coding alone, as each side's own clock gives it.
//
//   AvEncodeBench                               the benchmark
//   AvEncodeBench --encode <file> <pictures>    one run of ours; prints "coding=<seconds> bytes=<n>"
#include "EncoderIds.h"
#include "AvBenchSupport.h"
#include "MediaHarness.h"
#include "ProcessSample.h"
#include "RatioReporter.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginKeys.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using avbench::DropSink;
using avbench::Run;
using mediatest::As;
using RK_BASE::IRkUnknown;
namespace ENC = VARNO_ENCODER_FFMPEG_PLUGIN;

constexpr int kWidth = 704;
constexpr int kHeight = 480;
constexpr int kFrames = 300;
constexpr int kRuns = kRatioSamples;
constexpr size_t kPicture = static_cast<size_t>(kWidth) * kHeight * 3 / 2;

RK_BASE::_RK_VARIANT Int(int v) {
  RK_BASE::_RK_VARIANT r{};
  r.type = RK_BASE::RKVARTYPE_INT;
  r.value.i = v;
  return r;
}

// The pictures written one by one from this thread into the encoder, which codes them on its
// worker; timed from the first write to the last coded frame.
double PipelineSeconds(mediatest::Framework& framework, const std::vector<unsigned char>& pictures,
                       int frames, unsigned long* codedBytes) {
  RkAutoRef<MPF::IMemoryAllocator> allocator = framework.Allocator(ENC::kClsIdEncoderFFMpeg);
  RkAutoRef<IRkUnknown> encoder = framework.Create(ENC::kClsIdEncoderMediaObject);
  if (!allocator || !encoder) return -1;
  RkAutoRef<mediatest::Feeder> feeder(new mediatest::Feeder(framework.Factory(), allocator), 0);
  RkAutoRef<DropSink> sink(new DropSink(framework.Factory(), allocator), 0);
  RkAutoRef<MPF::IObjectInfo> info(
      MPF_SDK::ObjectInfoUtils::New(
          {MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, ENC::kClsIdEncoderMediaObject}, "bench"),
      0);
  feeder->Initialize(info.RawPtr());
  sink->Initialize(info.RawPtr());
  IRkUnknown* feederObject = static_cast<MPF::IMediaObject*>(feeder.RawPtr());
  IRkUnknown* sinkObject = static_cast<MPF::IMediaObject*>(sink.RawPtr());
  RkAutoRef<MPF::ILink> in = mediatest::LinkAt(encoder.RawPtr(), 0);
  RkAutoRef<MPF::ILink> out = mediatest::LinkAt(encoder.RawPtr(), 1);
  mediatest::LinkAt(feederObject, 0)->Connect(in.RawPtr());
  out->Connect(mediatest::LinkAt(sinkObject, 0).RawPtr());
  RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(encoder.RawPtr());
  params->BeginParams();
  params->EndParams();
  sink->Run(1.0F);
  As<MPF::IMediaControl>(encoder.RawPtr())->Run(1.0F);
  feeder->Run(1.0F);
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < frames; ++n) {
    std::map<std::string, RK_BASE::_RK_VARIANT> meta = {{MPF_PLUGINS::kEventDataTimestampTime, Int(n)}};
    if (n == 0) {
      meta[MPF_PLUGINS::kMetaDataFrameWidth] = Int(kWidth);
      meta[MPF_PLUGINS::kMetaDataFrameHeight] = Int(kHeight);
    }
    if (feeder->Write(pictures.data() + static_cast<size_t>(n) * kPicture, kPicture, meta) == 0) return -1;
  }
  // Every picture gives one coded frame; a stuck pipeline gives up after a minute.
  const auto give_up = start + std::chrono::seconds(60);
  while (sink->m_count < frames && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool complete = sink->m_count >= frames;
  *codedBytes = sink->m_bytes;
  feeder->Stop();
  As<MPF::IMediaControl>(encoder.RawPtr())->Stop();
  sink->Stop();
  in->Disconnect(1);
  out->Disconnect(1);
  in.RawPtrRelease();
  out.RawPtrRelease();
  encoder.RawPtrRelease();
  feeder->CleanUp();
  sink->CleanUp();
  return complete ? seconds : -1;
}

// The number after `key` in the file `log` (as "key=1.25"), or -1.
double Figure(const std::string& log, const char* key) {
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.rfind(key);
  if (at == std::string::npos) return -1;
  const char* number = text.c_str() + at + std::strlen(key);
  char* end = nullptr;
  const double value = std::strtod(number, &end);
  return end == number ? -1 : value;
}

// One run of ours, as the child: the pictures from `file`, coded and counted. Exits 0 only when every
// picture came out coded.
int Encode(const char* file, int frames) {
  if (frames <= 0) return 1;
  // Read in one go, as ffmpeg reads its input in large blocks: the file's bytes count on both sides.
  std::vector<unsigned char> pictures(kPicture * static_cast<size_t>(frames));
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in || static_cast<size_t>(in.tellg()) != pictures.size()) return 1;
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(pictures.data()), static_cast<std::streamsize>(pictures.size())))
    return 1;
  mediatest::Framework framework(ZT_AVENCODE_BENCH_SCRATCH,
                                 {std::string(ZT_MEDIA_PLUGIN_DIR) + "/avEncoder.so"});
  if (!framework.Ready()) return 1;
  unsigned long coded = 0;
  const double seconds = PipelineSeconds(framework, pictures, frames, &coded);
  if (seconds <= 0) return 1;
  std::printf("coding=%.6f bytes=%lu\n", seconds, coded);
  return 0;
}

// One side of the comparison: its command over a file of so many pictures, and the key of the line
// in its output that gives its own time for the coding alone.
struct Side {
  using Command = std::vector<std::string> (*)(const std::string& file, int frames);
  Side(std::string shortLabel, std::string longName, Command run, const char* key)
      : label(std::move(shortLabel)), name(std::move(longName)), command(run), codingKey(key) {}
  std::string label;
  std::string name;
  Command command;
  const char* codingKey;
  bool present = true;
  std::vector<procbench::Sample> runs;
  std::vector<double> coding;  // seconds, by its own clock; -1 where it gave none
  std::vector<procbench::Sample> startups;
};

std::string SelfPath() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  path[n] = 0;
  return path;
}

std::vector<std::string> Ours(const std::string& file, int frames) {
  return {SelfPath(), "--encode", file, std::to_string(frames)};
}
std::vector<std::string> Ffmpeg(const std::string& file, const char* threads) {
  std::vector<std::string> args = {"ffmpeg",   "-hide_banner", "-nostdin", "-benchmark", "-f",
                                   "rawvideo", "-pix_fmt",     "yuv420p",  "-s",         "704x480",
                                   "-r",       "20",           "-i",       file,         "-c:v",
                                   "mpeg4",    "-b:v",         "200k",     "-g",         "12"};
  if (threads != nullptr) args.insert(args.end(), {"-threads", threads});
  args.insert(args.end(), {"-f", "null", "-"});
  return args;
}
std::vector<std::string> FfmpegDefault(const std::string& file, int) { return Ffmpeg(file, nullptr); }
std::vector<std::string> FfmpegOne(const std::string& file, int) { return Ffmpeg(file, "1"); }

// One whole run of `side` over `file`; its own coding time into *coding when asked for.
procbench::Sample RunSide(const Side& side, const std::string& file, int frames, const std::string& log,
                          double* coding) {
  const procbench::Sample sample = procbench::Measure(side.command(file, frames), log);
  if (coding != nullptr) *coding = sample.wall < 0 ? -1 : Figure(log, side.codingKey);
  return sample;
}

void PrintSide(const Side& side) {
  std::vector<double> wall;
  std::vector<double> cpu;
  std::vector<double> coding;
  std::vector<double> startWall;
  std::vector<double> startCpu;
  // A failed run has no times and is left out.
  for (size_t i = 0; i < side.runs.size(); ++i) {
    if (side.runs[i].wall < 0) continue;
    wall.push_back(side.runs[i].wall);
    cpu.push_back(side.runs[i].cpu);
    if (side.coding[i] > 0) coding.push_back(side.coding[i]);
  }
  for (const procbench::Sample& s : side.startups) {
    if (s.wall < 0) continue;
    startWall.push_back(s.wall);
    startCpu.push_back(s.cpu);
  }
  std::printf("%s\n", side.name.c_str());
  PrintRatioSpread("  whole process, wall s", wall);
  PrintRatioSpread("  whole process, CPU s", cpu);
  PrintRatioSpread("  coding alone by its own clock, wall s", coding);
  PrintRatioSpread("  start-up and tear-down (one picture), wall s", startWall);
  PrintRatioSpread("  start-up and tear-down (one picture), CPU s", startCpu);
}

// The picture rate of ours over the baseline's, turn by turn: whole processes, and the coding alone.
void PrintRatios(const Side& ours, const Side& baseline, const char* target) {
  std::vector<double> whole;
  std::vector<double> coding;
  for (size_t i = 0; i < ours.runs.size() && i < baseline.runs.size(); ++i) {
    if (ours.runs[i].wall > 0 && baseline.runs[i].wall > 0)
      whole.push_back(baseline.runs[i].wall / ours.runs[i].wall);
    if (ours.coding[i] > 0 && baseline.coding[i] > 0) coding.push_back(baseline.coding[i] / ours.coding[i]);
  }
  PrintRatioSpread("rate ours/" + baseline.label + ", whole processes", whole, target);
  PrintRatioSpread("rate ours/" + baseline.label + ", coding alone", coding);
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc == 4 && std::strcmp(argv[1], "--encode") == 0)
    return Encode(argv[2], static_cast<int>(std::strtol(argv[3], nullptr, 10)));
  char dir[] = "/tmp/avencode-benchXXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  const std::string file = std::string(dir) + "/pictures.yuv";
  const std::string one = std::string(dir) + "/one.yuv";
  const std::string log = std::string(dir) + "/run.log";
  auto make = [](const std::string& into, int frames) {
    return Run(
        "ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i testsrc2=size=704x480:rate=20 "
        "-frames:v " +
        std::to_string(frames) + " -pix_fmt yuv420p -f rawvideo '" + into + "' >/dev/null 2>&1");
  };
  auto cleanUp = [&] { Run("rm -rf '" + std::string(dir) + "'"); };
  if (!make(file, kFrames) || !make(one, 1)) {
    std::printf("AvEncodeBench: ffmpeg is not installed; nothing measured\n");
    cleanUp();
    return 0;
  }
  std::vector<Side> sides = {
      {"avEncoder", "avEncoder (AvEncodeBench --encode: feeder -> avEncoder -> sink)", Ours, "coding="},
      {"ffmpeg", "ffmpeg -c:v mpeg4 -b:v 200k -g 12", FfmpegDefault, "rtime="},
      {"ffmpeg -threads 1", "ffmpeg, the same with -threads 1 (one core)", FfmpegOne, "rtime="}};
  // One run each warms the file cache and the libraries, and finds what is missing.
  for (Side& side : sides) side.present = RunSide(side, file, kFrames, log, nullptr).wall >= 0;
  if (!sides[0].present) {
    std::printf("AvEncodeBench: avEncoder did not code every picture; nothing measured\n");
    cleanUp();
    return 1;
  }
  for (int turn = 0; turn < kRuns; ++turn) {
    for (Side& side : sides) {
      if (!side.present) continue;
      double coding = -1;
      side.runs.push_back(RunSide(side, file, kFrames, log, &coding));
      side.coding.push_back(coding);
    }
  }
  for (int turn = 0; turn < kRuns; ++turn) {
    for (Side& side : sides) {
      if (side.present) side.startups.push_back(RunSide(side, one, 1, log, nullptr));
    }
  }
  std::printf(
      "AvEncodeBench: %d raw pictures of %dx%d, MPEG-4 Part 2 at 200 kbit/s, GOP 12; each side a whole\n"
      "  process (start-up included), %d turns A B C\n",
      kFrames, kWidth, kHeight, kRuns);
  for (const Side& side : sides) {
    if (side.present) {
      PrintSide(side);
    } else {
      std::printf("%s: missing or failed, no figure\n", side.name.c_str());
    }
  }
  if (sides[1].present) PrintRatios(sides[0], sides[1], " (target >= 0.9)");
  if (sides[2].present) PrintRatios(sides[0], sides[2], "");
  cleanUp();
  return 0;
} catch (const std::exception& e) {
  std::printf("AvEncodeBench: %s\n", e.what());
  return 1;
}
