// AvEncodeBench.cpp: one run of raw 704x480 pictures through avEncoder at its defaults (MPEG-4 Part 2,
// 200 kbit/s, GOP 12) into a sink that drops the coded frames, against ffmpeg's own mpeg4 encoder with the
// same settings over the same pictures.
#include "EncoderIds.h"
#include "AvBenchSupport.h"
#include "MediaHarness.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginKeys.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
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
constexpr int kRuns = 5;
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
                       unsigned long* codedBytes) {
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
  for (int n = 0; n < kFrames; ++n) {
    std::map<std::string, RK_BASE::_RK_VARIANT> meta = {{MPF_PLUGINS::kEventDataTimestampTime, Int(n)}};
    if (n == 0) {
      meta[MPF_PLUGINS::kMetaDataFrameWidth] = Int(kWidth);
      meta[MPF_PLUGINS::kMetaDataFrameHeight] = Int(kHeight);
    }
    if (feeder->Write(pictures.data() + static_cast<size_t>(n) * kPicture, kPicture, meta) == 0) return -1;
  }
  // Every picture gives one coded frame; a stuck pipeline gives up after a minute.
  const auto give_up = start + std::chrono::seconds(60);
  while (sink->m_count < kFrames && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool complete = sink->m_count >= kFrames;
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

// ffmpeg's own time for the coding, without its start-up: the "rtime" of -benchmark.
double FfmpegSeconds(const std::string& file, const std::string& threads, const std::string& dir) {
  const std::string log = dir + "/ffmpeg" + threads + ".log";
  const std::string options = threads.empty() ? "" : " -threads " + threads;
  if (!Run("ffmpeg -hide_banner -nostdin -benchmark -f rawvideo -pix_fmt yuv420p -s 704x480 -r 20 -i '" +
           file + "' -c:v mpeg4 -b:v 200k -g 12" + options + " -f null - >'" + log + "' 2>&1"))
    return -1;
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.rfind("rtime=");
  if (at == std::string::npos) return -1;
  const char* number = text.c_str() + at + 6;
  char* end = nullptr;
  const double seconds = std::strtod(number, &end);
  return end == number ? -1 : seconds;
}

}  // namespace

int main() try {
  char dir[] = "/tmp/avencode-benchXXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  const std::string file = std::string(dir) + "/pictures.yuv";
  if (!Run("ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i testsrc2=size=704x480:rate=20 "
           "-frames:v " +
           std::to_string(kFrames) + " -pix_fmt yuv420p -f rawvideo '" + file + "' >/dev/null 2>&1")) {
    std::printf("AvEncodeBench: ffmpeg is not installed; nothing measured\n");
    Run("rm -rf '" + std::string(dir) + "'");
    return 0;
  }
  std::vector<unsigned char> pictures;
  {
    std::ifstream in(file, std::ios::binary);
    pictures.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (pictures.size() != kPicture * kFrames) {
    std::printf("AvEncodeBench: the raw pictures came out short; nothing measured\n");
    Run("rm -rf '" + std::string(dir) + "'");
    return 0;
  }
  // Warm the file cache and the libraries once; then the best of several runs each, taken in turns, since
  // the machine may be busy with other work.
  FfmpegSeconds(file, "1", dir);
  mediatest::Framework framework(ZT_AVENCODE_BENCH_SCRATCH,
                                 {std::string(ZT_MEDIA_PLUGIN_DIR) + "/avEncoder.so"});
  unsigned long coded = 0;
  double ours = -1;
  double ffmpeg = -1;
  double ffmpeg1 = -1;
  auto best = [](double& into, double seconds) {
    if (seconds > 0 && (into <= 0 || seconds < into)) into = seconds;
  };
  for (int run = 0; run < kRuns && framework.Ready(); ++run) {
    best(ours, PipelineSeconds(framework, pictures, &coded));
    best(ffmpeg, FfmpegSeconds(file, "", dir));
    best(ffmpeg1, FfmpegSeconds(file, "1", dir));
  }
  std::printf(
      "AvEncodeBench: %d raw pictures of %dx%d, MPEG-4 Part 2 at 200 kbit/s, GOP 12, best of %d runs\n",
      kFrames, kWidth, kHeight, kRuns);
  if (ours <= 0) {
    std::printf("  avEncoder did not code every picture\n");
  } else {
    std::printf("  feeder -> avEncoder -> sink            : %8.1f pictures/s (%lu coded bytes)\n",
                kFrames / ours, coded);
  }
  if (ffmpeg > 0 && ours > 0)
    std::printf(
        "  ffmpeg -c:v mpeg4 -b:v 200k -g 12      : %8.1f pictures/s   ratio ours/ffmpeg %.2f (target >= "
        "0.9)\n",
        kFrames / ffmpeg, ffmpeg / ours);
  if (ffmpeg1 > 0 && ours > 0)
    std::printf("  the same with -threads 1 (one core)    : %8.1f pictures/s   ratio ours/ffmpeg %.2f\n",
                kFrames / ffmpeg1, ffmpeg1 / ours);
  Run("rm -rf '" + std::string(dir) + "'");
  return 0;
} catch (const std::exception& e) {
  std::printf("AvEncodeBench: %s\n", e.what());
  return 1;
}
