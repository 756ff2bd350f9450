// ExporterBench.cpp: the exporter plug-ins against ffmpeg's own remux of the same file.
//
//   kvf:  an AVI of 10,000 MPEG-4 frames (25 frames/s, about 2 Mbit/s) with a mu-law track, read by
//         avImporter, stamped as a recorder stamps its frames, into kvfExporter; against
//         "ffmpeg -v error -i <in> -c copy -y <out>" into an AVI, run as a process. Throughput is the
//         input file's bytes per wall second, from the pipeline's build to its file closed; the
//         ratio printed is ours over ffmpeg's (at least 0.9 wanted). The importer carries the video
//         stream only, while ffmpeg copies both: the ratio leans against us.
//   avi:  the same input into avExporter writing an AVI, against the same ffmpeg run.
//   adat: the stop of a kvfExporter holding a 200 MB temporary audio file (the audio block
//         appended to the export file, then the trailer), against "cp" of a file of that size;
//         the ratio printed is ours over cp's time (at most 1.3 wanted).
// Every side runs on the same file system with its input in the page cache and writes a file that
// did not exist (ext4 writes back a file truncated at its open when it is closed, which would
// time the disk instead); the sides take turns (A B A B ...), five samples each.
#include "AvBenchSupport.h"
#include "MediaHarness.h"
#include "RatioReporter.h"

#include "MPF/SDK/IMediaEvent.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/ObjectInfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <ctime>
#include <string>
#include <vector>

namespace {

using mediatest::As;
using RK_BASE::IRkUnknown;

constexpr _RK_UUID kImporterPlugin = MPF_SDK::MakeUuid("91A22D99-5FBD-4CAF-BC57-D514E3A42B4C");
constexpr _RK_UUID kImporterObject = MPF_SDK::MakeUuid("DB97118F-FA50-4680-B150-1E188A4C2961");
constexpr _RK_UUID kKvfObject = MPF_SDK::MakeUuid("E8467BE4-CEFD-42EA-95A3-CB58325CD441");
constexpr _RK_UUID kAvObject = MPF_SDK::MakeUuid("CAD9278B-B6E4-4A32-8341-B853438FAEF4");
constexpr uint32_t kStart = 1700000000;
constexpr int kFrames = 10000;
constexpr int kFps = 25;
constexpr size_t kAdatBytes = 200u * 1000u * 1000u;
constexpr size_t kAudioFrame = 65536;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long long SizeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

std::string TimeText(uint32_t seconds) {
  const time_t t = seconds;
  tm broken{};
  gmtime_r(&t, &broken);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &broken);
  return text;
}

/// Stamps each passing frame with the time a recorder gives frame n at 25 frames/s and the
/// stream facts a receiver adds, on the writer's thread.
class RecorderStamp : public MPF_SDK::BaseMediaObject {
 public:
  RecorderStamp(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BaseMediaObject("RecorderStamp", mediatest::kModule, factory, std::move(allocator), 0, 0) {
    AddLink(MPF::LINKTYPE_INPUT, mediatest::Types(mediatest::AllTypes()).RawPtr());
    AddLink(MPF::LINKTYPE_OUTPUT,
            mediatest::Types({{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4}}).RawPtr());
  }
  int PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    RkAutoRef<MPF::IMetaData> meta = As<MPF::IMetaData>(buffer);
    const uint32_t n = m_count;
    meta->SetVariant("timestamp_time", mediatest::UInt32(kStart + n / kFps));
    meta->SetVariant("timestamp_microtm", mediatest::UInt32((n % kFps) * (1000000 / kFps)));
    meta->SetVariant("timestamp_timezone", mediatest::Int16(0));
    meta->SetVariant("timestamp_dstoffset", mediatest::Int16(0));
    meta->SetVariant("stream_info_frame_width", mediatest::UInt32(640));
    meta->SetVariant("stream_info_frame_height", mediatest::UInt32(480));
    meta->SetVariant("quartz_frame_rate", RK_CORE::RkVariant(static_cast<double>(kFps)));
    const int written = WriteBuffer(buffer, nullptr);
    if (written != 0) ++m_count;
    return written;
  }

 private:
  uint32_t m_count = 0;
};

RkAutoRef<MPF::IObjectInfo> Info() {
  return RkAutoRef<MPF::IObjectInfo>(
      MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kKvfObject}, "bench"), 0);
}

void Register(IRkUnknown* exporter, mediatest::EventRecorder* events) {
  for (uint16_t id : {MPF::EVT_ID_COMPLETE})
    As<MPF::IMediaEvent>(exporter)->RegisterForEvent(events, MPF::MakeEvent(MPF::MakeEventCode(id)), nullptr);
}

// avImporter -> stamp -> exporter until the exporter has closed its file; -1 on a failure.
double PipelineSeconds(mediatest::Framework& framework, const std::string& input, const std::string& output,
                       bool kvf) {
  unlink(output.c_str());
  const double start = Now();
  RkAutoRef<MPF::IMemoryAllocator> allocator = framework.Allocator(kImporterPlugin);
  RkAutoRef<IRkUnknown> importer = framework.Create(kImporterObject);
  RkAutoRef<IRkUnknown> exporter = framework.Create(kvf ? kKvfObject : kAvObject);
  if (!allocator || !importer || !exporter) return -1;
  RkAutoRef<RecorderStamp> stamp(new RecorderStamp(framework.Factory(), allocator), 0);
  stamp->Initialize(Info().RawPtr());
  IRkUnknown* stampObject = static_cast<MPF::IMediaObject*>(stamp.RawPtr());
  RkAutoRef<mediatest::EventRecorder> events(new mediatest::EventRecorder({"error_found"}), 0);
  Register(exporter.RawPtr(), events.RawPtr());

  RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(importer.RawPtr());
  params->BeginParams();
  params->SetString("source_file", input, 0);
  params->EndParams();
  params = As<MPF::IObjectParams>(exporter.RawPtr());
  params->BeginParams();
  params->SetString("file_name", output, 0);
  params->SetString("video_end_time", TimeText(kStart + kFrames / kFps), 0);
  if (kvf) {
    params->SetString("video_format", "Mpeg-4", 0);
    params->SetUInt("video_export", 1);
  } else {
    params->SetInt("ffmpeg_codec_id", 13);
  }
  params->EndParams();

  RkAutoRef<MPF::ILink> out = mediatest::LinkAt(importer.RawPtr(), 0);
  RkAutoRef<MPF::ILink> stampIn = mediatest::LinkAt(stampObject, 0);
  RkAutoRef<MPF::ILink> stampOut = mediatest::LinkAt(stampObject, 1);
  RkAutoRef<MPF::ILink> in = mediatest::LinkAt(exporter.RawPtr(), 0);
  out->Connect(stampIn.RawPtr());
  stampOut->Connect(in.RawPtr());
  As<MPF::IMediaControl>(exporter.RawPtr())->Run(1.0F);
  stamp->Run(1.0F);
  As<MPF::IMediaControl>(importer.RawPtr())->Run(1.0F);

  const uint32_t complete = MPF::MakeEventCode(MPF::EVT_ID_COMPLETE);
  const bool ended = events->WaitFor(complete, 1, 600000);
  As<MPF::IMediaControl>(importer.RawPtr())->Stop();
  stamp->Stop();
  As<MPF::IMediaControl>(exporter.RawPtr())->Stop();
  // The ".kvf" object closes its file in the stop and says so; the FFmpeg one has closed it
  // when its stop returns.
  const bool closed = !kvf || events->WaitFor(complete, 2, 600000);
  const double seconds = Now() - start;

  As<MPF::IMediaEvent>(exporter.RawPtr())->UnregisterForAllEvents(events.RawPtr());
  out->Disconnect(1);
  stampOut->Disconnect(1);
  importer.RawPtrRelease();
  exporter.RawPtrRelease();
  stamp->CleanUp();
  return ended && closed && SizeOf(output) > 0 ? seconds : -1;
}

// A kvfExporter holding `bytes` of audio in its temporary file: the seconds of its stop.
double AppendSeconds(mediatest::Framework& framework, const std::string& output) {
  unlink(output.c_str());
  RkAutoRef<MPF::IMemoryAllocator> allocator = framework.Allocator(kImporterPlugin);
  RkAutoRef<IRkUnknown> exporter = framework.Create(kKvfObject);
  if (!allocator || !exporter) return -1;
  RkAutoRef<mediatest::Feeder> feeder(
      new mediatest::Feeder(framework.Factory(), allocator,
                            {{MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM}}),
      0);
  feeder->Initialize(Info().RawPtr());
  RkAutoRef<mediatest::EventRecorder> events(new mediatest::EventRecorder({"error_found"}), 0);
  Register(exporter.RawPtr(), events.RawPtr());
  RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(exporter.RawPtr());
  params->BeginParams();
  params->SetString("file_name", output, 0);
  params->SetString("audio_format", "G.711", 0);
  params->SetUInt("audio_export", 1);
  params->SetUInt("finalize", 1);
  params->EndParams();
  RkAutoRef<MPF::ILink> in = mediatest::LinkAt(exporter.RawPtr(), 1);
  mediatest::LinkAt(static_cast<MPF::IMediaObject*>(feeder.RawPtr()), 0)->Connect(in.RawPtr());
  As<MPF::IMediaControl>(exporter.RawPtr())->Run(1.0F);
  feeder->Run(1.0F);
  std::vector<unsigned char> frame(kAudioFrame - 8, 0x7F);
  for (size_t done = 0; done < kAdatBytes; done += kAudioFrame) feeder->Write(frame, {});
  feeder->Stop();
  // The last frames may still wait at the input: the stop is timed once the temporary file
  // holds them all.
  const std::string adat = output + "_adat";
  const double deadline = Now() + 60;
  while (SizeOf(adat) < static_cast<long long>(kAdatBytes) - static_cast<long long>(kAudioFrame) &&
         Now() < deadline)
    usleep(1000);
  const double start = Now();
  As<MPF::IMediaControl>(exporter.RawPtr())->Stop();
  const bool closed = events->WaitFor(MPF::MakeEventCode(MPF::EVT_ID_COMPLETE), 1, 600000);
  const double seconds = Now() - start;
  As<MPF::IMediaEvent>(exporter.RawPtr())->UnregisterForAllEvents(events.RawPtr());
  in->Disconnect(1);
  exporter.RawPtrRelease();
  feeder->CleanUp();
  return closed && SizeOf(output) >= static_cast<long long>(kAdatBytes) - static_cast<long long>(kAudioFrame)
             ? seconds
             : -1;
}

double CommandSeconds(const std::string& command, const std::string& output) {
  unlink(output.c_str());
  const double start = Now();
  return avbench::Run(command) ? Now() - start : -1;
}

int Run(int argc, char** argv) {
  // --kvf: the ".kvf" pipeline alone, five times, for a profiler.
  const bool kvfOnly = argc > 1 && std::string(argv[1]) == "--kvf";
  const std::string dir = ZT_EXPORTER_BENCH_DIR;
  mkdir(dir.c_str(), 0755);
  const std::string input = dir + "/input-2m.avi";
  if (SizeOf(input) <= 0 &&
      !avbench::Run(
          "ffmpeg -v error -nostdin -y -f lavfi -i 'testsrc2=size=640x480:rate=25,noise=alls=12:allf=t' "
          "-f lavfi -i sine=frequency=440:sample_rate=8000 -frames:v 10000 -t 400 -c:v mpeg4 -b:v 2M "
          "-minrate 2M -maxrate 2M -bufsize 1M -g 25 -bf 0 -c:a pcm_mulaw -ac 1 " +
          input)) {
    std::fprintf(stderr, "ExporterBench: ffmpeg could not make the input\n");
    return 1;
  }
  const std::string blob = dir + "/blob.bin";
  if (SizeOf(blob) != static_cast<long long>(kAdatBytes) &&
      !avbench::Run("head -c " + std::to_string(kAdatBytes) + " /dev/urandom > " + blob)) {
    std::fprintf(stderr, "ExporterBench: no 200 MB file\n");
    return 1;
  }
  const double inputBytes = static_cast<double>(SizeOf(input));
  // Page cache warmed for every side.
  avbench::Run("cat " + input + " " + blob + " > /dev/null");

  mediatest::Framework framework(ZT_EXPORTER_BENCH_SCRATCH,
                                 {std::string(ZT_MEDIA_PLUGIN_DIR) + "/avImporter.so",
                                  std::string(ZT_MEDIA_PLUGIN_DIR) + "/kvfExporter.so",
                                  std::string(ZT_MEDIA_PLUGIN_DIR) + "/avExporter.so"});
  if (!framework.Ready()) {
    std::fprintf(stderr, "ExporterBench: no framework\n");
    return 1;
  }
  if (kvfOnly) {
    for (int i = 0; i < kRatioSamples; ++i)
      std::printf("kvf %.3f s\n", PipelineSeconds(framework, input, dir + "/out.kvf", true));
    return 0;
  }
  const std::string ffmpegOut = dir + "/ffmpeg.avi";
  const std::string ffmpeg = "ffmpeg -v error -nostdin -i " + input + " -c copy -y " + ffmpegOut;
  std::vector<double> kvfRatios, aviRatios, adatRatios;
  for (int i = 0; i < kRatioSamples; ++i) {
    const double ours = PipelineSeconds(framework, input, dir + "/out.kvf", true);
    const double theirs = CommandSeconds(ffmpeg, ffmpegOut);
    const double avi = PipelineSeconds(framework, input, dir + "/out.avi", false);
    const double append = AppendSeconds(framework, dir + "/audio.kvf");
    const double cp = CommandSeconds("cp " + blob + " " + dir + "/copy.bin", dir + "/copy.bin");
    std::printf(
        "sample %d: kvf %.3f s (%.1f MB/s), ffmpeg %.3f s (%.1f MB/s), avExporter %.3f s, stop with "
        "200 MB audio %.3f s, cp %.3f s\n",
        i + 1, ours, inputBytes / ours / 1e6, theirs, inputBytes / theirs / 1e6, avi, append, cp);
    if (ours > 0 && theirs > 0) kvfRatios.push_back(theirs / ours);
    if (avi > 0 && theirs > 0) aviRatios.push_back(theirs / avi);
    if (append > 0 && cp > 0) adatRatios.push_back(append / cp);
    unlink((dir + "/copy.bin").c_str());
  }
  PrintRatioSpread("kvfExporter throughput over ffmpeg -c copy (at least 0.90 wanted)", kvfRatios);
  PrintRatioSpread("avExporter AVI throughput over ffmpeg -c copy", aviRatios);
  PrintRatioSpread("200 MB audio append over cp (at most 1.30 wanted)", adatRatios);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ExporterBench: %s\n", e.what());
    return 1;
  }
}
