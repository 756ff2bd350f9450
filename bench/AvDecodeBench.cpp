// AvDecodeBench.cpp: one run of a 1080p H.264 file through avImporter and avDecoder into a sink that drops
// the pictures, on one decoding thread, against ffmpeg's own decode and GStreamer's decodebin chain.
#include "AvBenchSupport.h"
#include "MediaHarness.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginKeys.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

namespace {

using avbench::DropSink;
using avbench::Run;
using mediatest::As;
using RK_BASE::IRkUnknown;

constexpr int kFrames = 240;
constexpr int16_t kH264 = 2;
const _RK_UUID kImporterPlugin = MPF_SDK::MakeUuid("91A22D99-5FBD-4CAF-BC57-D514E3A42B4C");
const _RK_UUID kImporterObject = MPF_SDK::MakeUuid("DB97118F-FA50-4680-B150-1E188A4C2961");
const _RK_UUID kDecoderObject = MPF_SDK::MakeUuid("709B4E03-6546-45E5-814D-217E183F85E0");

double Seconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (!Run(command)) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Names the codec on each buffer, as a receiver does.
class CodecStamp : public MPF_SDK::BaseMediaObject {
 public:
  CodecStamp(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BaseMediaObject("CodecStamp", mediatest::kModule, factory, std::move(allocator), 0, 0) {
    AddLink(MPF::LINKTYPE_INPUT, mediatest::Types(mediatest::AllTypes()).RawPtr());
    AddLink(MPF::LINKTYPE_OUTPUT, mediatest::Types(mediatest::AllTypes()).RawPtr());
  }
  int PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    As<MPF::IMetaData>(buffer)->SetVariant(MPF_PLUGINS::kMetaDataInputCodecId, mediatest::Int16(kH264));
    return WriteBuffer(buffer, nullptr);
  }
};

double PipelineSeconds(const std::string& file) {
  mediatest::Framework framework(ZT_AVDECODE_BENCH_SCRATCH,
                                 {std::string(ZT_MEDIA_PLUGIN_DIR) + "/avImporter.so",
                                  std::string(ZT_MEDIA_PLUGIN_DIR) + "/avDecoder.so"});
  if (!framework.Ready()) return -1;
  RkAutoRef<MPF::IMemoryAllocator> allocator = framework.Allocator(kImporterPlugin);
  RkAutoRef<IRkUnknown> importer = framework.Create(kImporterObject);
  RkAutoRef<IRkUnknown> decoder = framework.Create(kDecoderObject);
  RkAutoRef<CodecStamp> stamp(new CodecStamp(framework.Factory(), allocator), 0);
  RkAutoRef<DropSink> sink(new DropSink(framework.Factory(), allocator), 0);
  RkAutoRef<MPF::IObjectInfo> info(
      MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kDecoderObject}, "bench"),
      0);
  stamp->Initialize(info.RawPtr());
  sink->Initialize(info.RawPtr());
  IRkUnknown* stampObject = static_cast<MPF::IMediaObject*>(stamp.RawPtr());
  mediatest::LinkAt(importer.RawPtr(), 0)->Connect(mediatest::LinkAt(stampObject, 0).RawPtr());
  mediatest::LinkAt(stampObject, 1)->Connect(mediatest::LinkAt(decoder.RawPtr(), 0).RawPtr());
  mediatest::LinkAt(decoder.RawPtr(), 1)
      ->Connect(mediatest::LinkAt(static_cast<MPF::IMediaObject*>(sink.RawPtr()), 0).RawPtr());
  RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(importer.RawPtr());
  params->BeginParams();
  params->SetString(MPF_PLUGINS::kSourceFile, file, 0);
  params->EndParams();
  sink->Run(1.0F);
  stamp->Run(1.0F);
  As<MPF::IMediaControl>(decoder.RawPtr())->Run(1.0F);
  const auto start = std::chrono::steady_clock::now();
  As<MPF::IMediaControl>(importer.RawPtr())->Run(1.0F);
  while (sink->m_count < kFrames) std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  try {
    As<MPF::IMediaControl>(importer.RawPtr())->Stop();
  } catch (const RK_BASE::RkException&) {
  }
  As<MPF::IMediaControl>(decoder.RawPtr())->Stop();
  for (IRkUnknown* object : {importer.RawPtr(), stampObject, decoder.RawPtr()}) {
    RkAutoRef<MPF::ILink> out = mediatest::LinkAt(object, object == importer.RawPtr() ? 0 : 1);
    if (out->IsConnected()) out->Disconnect(1);
  }
  stamp->CleanUp();
  sink->CleanUp();
  return seconds;
}

}  // namespace

int main() try {
  char dir[] = "/tmp/avdecode-benchXXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  const std::string file = std::string(dir) + "/bench.h264";
  if (!Run("ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 "
           "-frames:v " +
           std::to_string(kFrames) + " -c:v libx264 -preset veryfast -f h264 '" + file + "'")) {
    std::printf("AvDecodeBench: ffmpeg is not installed; nothing measured\n");
    return 0;
  }
  // Warm the file cache and the libraries once.
  Run("ffmpeg -hide_banner -nostdin -loglevel error -threads 1 -i '" + file + "' -f null - >/dev/null 2>&1");
  const double ours = PipelineSeconds(file);
  const double ffmpeg = Seconds("ffmpeg -hide_banner -nostdin -loglevel error -threads 1 -i '" + file +
                                "' -f null - >/dev/null 2>&1");
  const double gst = Seconds("gst-launch-1.0 -q filesrc location='" + file +
                             "' ! h264parse ! avdec_h264 max-threads=1 ! fakesink >/dev/null 2>&1");
  std::printf("AvDecodeBench: %d pictures of 1920x1080 H.264, one decoding thread\n", kFrames);
  std::printf("  avImporter -> avDecoder -> sink : %8.1f pictures/s\n", kFrames / ours);
  if (ffmpeg > 0) {
    std::printf(
        "  ffmpeg -threads 1 -f null       : %8.1f pictures/s   ratio ours/ffmpeg %.2f (target >= 0.9)\n",
        kFrames / ffmpeg, ffmpeg / ours);
  }
  if (gst > 0) {
    std::printf(
        "  gst h264parse ! avdec_h264      : %8.1f pictures/s   ratio ours/gst %.2f (target >= 1.0)\n",
        kFrames / gst, gst / ours);
  } else {
    std::printf("  gst-launch-1.0 or gstreamer1.0-libav missing: no GStreamer figure\n");
  }
  Run("rm -rf '" + std::string(dir) + "'");
  return 0;
} catch (const std::exception& e) {
  std::printf("AvDecodeBench: %s\n", e.what());
  return 1;
}
