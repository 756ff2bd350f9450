// AvDecodeRoad.cpp: the decode road as a program of its own, so that AvDecodeBench times it from start to
// exit as it times ffmpeg and GStreamer: an H.264 file through avImporter and avDecoder into nullRenderer
// until a given number of pictures has reached the renderer.
//
//   AvDecodeRoad <file> <pictures>     exits 0 once that many pictures went to the renderer
#include "MediaHarness.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginKeys.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

namespace {

using mediatest::As;
using RK_BASE::IRkUnknown;

constexpr int16_t kH264 = 2;
const _RK_UUID kImporterPlugin = MPF_SDK::MakeUuid("91A22D99-5FBD-4CAF-BC57-D514E3A42B4C");
const _RK_UUID kImporterObject = MPF_SDK::MakeUuid("DB97118F-FA50-4680-B150-1E188A4C2961");
const _RK_UUID kDecoderObject = MPF_SDK::MakeUuid("709B4E03-6546-45E5-814D-217E183F85E0");
const _RK_UUID kRendererObject = MPF_SDK::MakeUuid("72902BF4-EAC2-4778-B9E3-6A44F629CAA8");

// Counts the pictures the renderer took, on the decoder's thread, and wakes the main thread once at
// the last: the main thread sleeps meanwhile, so that it adds no CPU time of its own.
class Counter : public MPF_SDK::BaseMediaObject {
 public:
  Counter(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator, int wanted)
      : BaseMediaObject("Counter", mediatest::kModule, factory, std::move(allocator), 0, 0),
        m_wanted(wanted) {
    AddLink(MPF::LINKTYPE_INPUT, mediatest::Types(mediatest::AllTypes()).RawPtr());
    AddLink(MPF::LINKTYPE_OUTPUT, mediatest::Types(mediatest::AllTypes()).RawPtr());
  }
  int PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    const int taken = WriteBuffer(buffer, nullptr);
    if (taken != 0) {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (++m_count == m_wanted) m_done.notify_all();
    }
    return taken;
  }
  /// False when the pictures stopped coming for `seconds`.
  bool Wait(int seconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    int last = -1;
    while (m_count < m_wanted) {
      if (m_count == last) return false;
      last = m_count;
      m_done.wait_for(lock, std::chrono::seconds(seconds), [&] { return m_count >= m_wanted; });
    }
    return true;
  }

 private:
  const int m_wanted;
  std::mutex m_mutex;
  std::condition_variable m_done;
  int m_count = 0;
};

bool Road(const std::string& file, int pictures) {
  mediatest::Framework framework(ZT_AVDECODE_BENCH_SCRATCH,
                                 {std::string(ZT_MEDIA_PLUGIN_DIR) + "/avImporter.so",
                                  std::string(ZT_MEDIA_PLUGIN_DIR) + "/avDecoder.so",
                                  std::string(ZT_MEDIA_PLUGIN_DIR) + "/nullRenderer.so"});
  if (!framework.Ready()) return false;
  RkAutoRef<MPF::IMemoryAllocator> allocator = framework.Allocator(kImporterPlugin);
  RkAutoRef<IRkUnknown> importer = framework.Create(kImporterObject);
  RkAutoRef<IRkUnknown> decoder = framework.Create(kDecoderObject);
  RkAutoRef<IRkUnknown> renderer = framework.Create(kRendererObject);
  if (!allocator || !importer || !decoder || !renderer) return false;
  RkAutoRef<mediatest::CodecStamp> stamp(new mediatest::CodecStamp(framework.Factory(), allocator, kH264), 0);
  RkAutoRef<Counter> counter(new Counter(framework.Factory(), allocator, pictures), 0);
  RkAutoRef<MPF::IObjectInfo> info(
      MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kDecoderObject}, "road"),
      0);
  stamp->Initialize(info.RawPtr());
  counter->Initialize(info.RawPtr());
  IRkUnknown* stampObject = static_cast<MPF::IMediaObject*>(stamp.RawPtr());
  IRkUnknown* counterObject = static_cast<MPF::IMediaObject*>(counter.RawPtr());
  // Each object's output link, in the order of the road.
  const std::pair<IRkUnknown*, unsigned> outputs[] = {
      {importer.RawPtr(), 0}, {stampObject, 1}, {decoder.RawPtr(), 1}, {counterObject, 1}};
  mediatest::LinkAt(importer.RawPtr(), 0)->Connect(mediatest::LinkAt(stampObject, 0).RawPtr());
  mediatest::LinkAt(stampObject, 1)->Connect(mediatest::LinkAt(decoder.RawPtr(), 0).RawPtr());
  mediatest::LinkAt(decoder.RawPtr(), 1)->Connect(mediatest::LinkAt(counterObject, 0).RawPtr());
  mediatest::LinkAt(counterObject, 1)->Connect(mediatest::LinkAt(renderer.RawPtr(), 0).RawPtr());
  RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(importer.RawPtr());
  params->BeginParams();
  params->SetString(MPF_PLUGINS::kSourceFile, file, 0);
  params->EndParams();
  As<MPF::IMediaControl>(renderer.RawPtr())->Run(1.0F);
  counter->Run(1.0F);
  stamp->Run(1.0F);
  As<MPF::IMediaControl>(decoder.RawPtr())->Run(1.0F);
  As<MPF::IMediaControl>(importer.RawPtr())->Run(1.0F);
  const bool complete = counter->Wait(10);
  try {
    As<MPF::IMediaControl>(importer.RawPtr())->Stop();
  } catch (const RK_BASE::RkException&) {
  }
  As<MPF::IMediaControl>(decoder.RawPtr())->Stop();
  As<MPF::IMediaControl>(renderer.RawPtr())->Stop();
  for (const auto& output : outputs) {
    RkAutoRef<MPF::ILink> out = mediatest::LinkAt(output.first, output.second);
    if (out->IsConnected()) out->Disconnect(1);
  }
  stamp->CleanUp();
  counter->CleanUp();
  return complete;
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc != 3) {
    std::fprintf(stderr, "usage: AvDecodeRoad <file> <pictures>\n");
    return 2;
  }
  char* end = nullptr;
  const long pictures = std::strtol(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0' || pictures <= 0 || pictures > 1000000) return 2;
  if (!Road(argv[1], static_cast<int>(pictures))) {
    std::fprintf(stderr, "AvDecodeRoad: the road stopped before %ld pictures\n", pictures);
    return 1;
  }
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "AvDecodeRoad: %s\n", e.what());
  return 1;
}
