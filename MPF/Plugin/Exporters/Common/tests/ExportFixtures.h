// ExportFixtures.h: what the exporter plug-ins' host tests share: ffmpeg-made streams cut into the
// frames a receiver delivers, the time stamps a recorder stamps on them, the exporter object fed
// by two test sources, and a walk over the units of a written ".kvf".
#ifndef EXPORTERS_TESTS_EXPORTFIXTURES_H
#define EXPORTERS_TESTS_EXPORTFIXTURES_H

#include "MediaHarness.h"

#include "MPF/SDK/IMediaEvent.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/ObjectInfo.h"
#include "ZtTesting/Command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace exporttest {

using Bytes = std::vector<unsigned char>;
using Meta = std::map<std::string, RK_BASE::_RK_VARIANT>;

constexpr uint32_t kStartSecond = 1700000000;  // 2023-11-14T22:13:20Z
constexpr int kFps = 25;

inline bool HaveFfmpeg() {
  return access("/usr/bin/ffmpeg", X_OK) == 0 && access("/usr/bin/ffprobe", X_OK) == 0;
}

inline std::string Run(const std::string& command) {
  bool ran = false;
  std::string out = zttest::RunCommand(command, &ran);
  return ran ? out : std::string("FAILED: ") + out;
}

inline bool StartCodeAt(const Bytes& s, size_t i) {
  return i + 3 < s.size() && s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1;
}

/// An MPEG-4 elementary stream cut into frames: each frame ends before the first start
/// code after its picture, so the configuration before an I picture travels with it.
inline std::vector<Bytes> Mpeg4Frames(const Bytes& stream) {
  std::vector<Bytes> frames;
  size_t begin = 0;
  bool picture = false;
  for (size_t i = 0; i + 3 < stream.size(); ++i) {
    if (!StartCodeAt(stream, i)) continue;
    if (picture) {
      frames.emplace_back(stream.begin() + static_cast<long>(begin), stream.begin() + static_cast<long>(i));
      begin = i;
      picture = false;
    }
    if (stream[i + 3] == 0xB6) picture = true;
  }
  if (picture) frames.emplace_back(stream.begin() + static_cast<long>(begin), stream.end());
  return frames;
}

/// An H.264 byte stream (one slice a picture, four-byte start codes before parameter sets)
/// cut into access units: a unit ends after its slice.
inline std::vector<Bytes> H264Frames(const Bytes& stream) {
  std::vector<Bytes> frames;
  size_t begin = 0;
  bool slice = false;
  for (size_t i = 0; i + 3 < stream.size(); ++i) {
    if (!StartCodeAt(stream, i)) continue;
    const size_t unitStart = (i > 0 && stream[i - 1] == 0) ? i - 1 : i;
    if (slice) {
      frames.emplace_back(stream.begin() + static_cast<long>(begin),
                          stream.begin() + static_cast<long>(unitStart));
      begin = unitStart;
      slice = false;
    }
    const int type = stream[i + 3] & 0x1F;
    if (type == 1 || type == 5) slice = true;
    i += 3;
  }
  if (slice) frames.emplace_back(stream.begin() + static_cast<long>(begin), stream.end());
  return frames;
}

/// The ffmpeg-made test streams of one directory: 60 MPEG-4 frames at 25 frames/s with an I
/// frame every 25, 50 H.264 frames, and 2.4 s of 8 kHz mono mu-law.
struct Streams {
  std::vector<Bytes> mpeg4;
  std::vector<Bytes> h264;
  Bytes mulaw;
  bool ok = false;

  explicit Streams(const std::string& dir, bool withH264 = false) {
    const std::string m4v = dir + "/clip.m4v";
    const std::string ulaw = dir + "/clip.ulaw";
    std::string out =
        Run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=size=352x240:rate=25 "
            "-frames:v 60 -c:v mpeg4 -g 25 -bf 0 -f m4v " +
            m4v + " 2>&1");
    out +=
        Run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i sine=frequency=440:sample_rate=8000 "
            "-t 2.4 -c:a pcm_mulaw -f mulaw " +
            ulaw + " 2>&1");
    if (withH264) {
      const std::string h264File = dir + "/clip.h264";
      out +=
          Run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=size=320x240:rate=25 "
              "-frames:v 50 -c:v libx264 -g 25 -bf 0 -x264-params slices=1:threads=1 -f h264 " +
              h264File + " 2>&1");
      h264 = H264Frames(PluginHostTest::ReadFile(h264File));
    }
    mpeg4 = Mpeg4Frames(PluginHostTest::ReadFile(m4v));
    mulaw = PluginHostTest::ReadFile(ulaw);
    ok = out.find("FAILED") == std::string::npos && mpeg4.size() == 60 && !mulaw.empty() &&
         (!withH264 || h264.size() == 50);
  }
};

inline RK_BASE::_RK_VARIANT Int(int v) {
  RK_BASE::_RK_VARIANT r{};
  r.type = RK_BASE::RKVARTYPE_INT;
  r.value.i = v;
  return r;
}

inline RK_BASE::_RK_VARIANT Double(double v) { return RK_CORE::RkVariant(v); }

/// A recorder's stamp for a time `ms` milliseconds after the start second.
inline Meta Stamp(int64_t ms) {
  return {{"timestamp_time", mediatest::UInt32(static_cast<uint32_t>(kStartSecond + ms / 1000))},
          {"timestamp_microtm", mediatest::UInt32(static_cast<uint32_t>((ms % 1000) * 1000))},
          {"timestamp_timezone", mediatest::Int16(-60)},
          {"timestamp_dstoffset", mediatest::Int16(0)}};
}

/// "YYYY-MM-DDTHH:MM:SS" of the start second plus `seconds`.
inline std::string TimeText(int seconds) {
  const time_t t = static_cast<time_t>(kStartSecond) + seconds;
  tm broken{};
  gmtime_r(&t, &broken);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &broken);
  return text;
}

/// An exporter object created through the framework with a video and an audio test source
/// connected to its two inputs, and a recorder of its events.
class ExporterRig {
 public:
  ExporterRig(mediatest::Framework& framework, const _RK_UUID& pluginUuid, const _RK_UUID& objectUuid) {
    allocator = framework.Allocator(pluginUuid);
    exporter = framework.Create(objectUuid);
    if (!exporter || !allocator) return;
    video.RawPtrAssign(new mediatest::Feeder(framework.Factory(), allocator,
                                             {{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4}}),
                       0);
    audio.RawPtrAssign(new mediatest::Feeder(framework.Factory(), allocator,
                                             {{MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM}}),
                       0);
    RkAutoRef<MPF::IObjectInfo> info(
        MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_INPUT_SOURCE,
                                       MPF_SDK::MakeUuid("00000000-0000-0000-0000-000000000007")},
                                      "source"),
        0);
    video->Initialize(info.RawPtr());
    audio->Initialize(info.RawPtr());
    videoIn = mediatest::LinkAt(exporter.RawPtr(), 0);
    audioIn = mediatest::LinkAt(exporter.RawPtr(), 1);
    mediatest::LinkAt(static_cast<MPF::IMediaObject*>(video.RawPtr()), 0)->Connect(videoIn.RawPtr());
    mediatest::LinkAt(static_cast<MPF::IMediaObject*>(audio.RawPtr()), 0)->Connect(audioIn.RawPtr());
    events.RawPtrAssign(new mediatest::EventRecorder({"error_found", "timestamp_time"}), 0);
    RkAutoRef<MPF::IMediaEvent> source = mediatest::As<MPF::IMediaEvent>(exporter.RawPtr());
    for (uint16_t id : {MPF::EVT_ID_COMPLETE, MPF::EVT_ID_AUDIO_COMPLETE, MPF::EVT_ID_EXPORT_TIME_STAMP,
                        MPF::EVT_ID_EXPORT_AUDIO_TIME_STAMP, MPF::EVT_ID_EXPORT_WRITE_FAILED})
      source->RegisterForEvent(events.RawPtr(), MPF::MakeEvent(MPF::MakeEventCode(id)), nullptr);
  }
  ~ExporterRig() {
    if (!exporter || !video) return;
    mediatest::As<MPF::IMediaEvent>(exporter.RawPtr())->UnregisterForAllEvents(events.RawPtr());
    video->Stop();
    audio->Stop();
    mediatest::As<MPF::IMediaControl>(exporter.RawPtr())->Stop();
    videoIn->Disconnect(1);
    audioIn->Disconnect(1);
    videoIn.RawPtrRelease();
    audioIn.RawPtrRelease();
    exporter.RawPtrRelease();
    video->CleanUp();
    audio->CleanUp();
  }
  ExporterRig(const ExporterRig&) = delete;
  ExporterRig& operator=(const ExporterRig&) = delete;

  bool Ready() const { return exporter && video && audio; }

  /// Texts through SetString and numbers through SetInt, in one batch.
  void Set(const std::map<std::string, std::string>& texts, const std::map<std::string, int>& ints = {}) {
    RkAutoRef<MPF::IObjectParams> params = mediatest::As<MPF::IObjectParams>(exporter.RawPtr());
    params->BeginParams();
    for (const auto& kv : texts) params->SetString(kv.first, kv.second, 0);
    for (const auto& kv : ints) params->SetInt(kv.first, kv.second);
    params->EndParams();
  }

  void Run() {
    mediatest::As<MPF::IMediaControl>(exporter.RawPtr())->Run(1.0F);
    video->Run(1.0F);
    audio->Run(1.0F);
  }
  /// Stops the sources and then the exporter, whose stop runs on its worker.
  void Stop() {
    video->Stop();
    audio->Stop();
    mediatest::As<MPF::IMediaControl>(exporter.RawPtr())->Stop();
  }

  size_t Count(uint16_t id) { return events->Of(MPF::MakeEventCode(id)).size(); }
  bool WaitFor(uint16_t id, size_t count) { return events->WaitFor(MPF::MakeEventCode(id), count); }
  /// The "error_found" of the last completion event that carried one; -1 without.
  int LastErrorFound() {
    int found = -1;
    for (const mediatest::Event& e : events->Of(MPF::MakeEventCode(MPF::EVT_ID_COMPLETE)))
      if (e.hasData && e.values.count("error_found") != 0)
        found = static_cast<int>(mediatest::AsUInt(e.values.at("error_found")));
    return found;
  }

  RkAutoRef<MPF::IMemoryAllocator> allocator;
  RkAutoRef<RK_BASE::IRkUnknown> exporter;
  RkAutoRef<mediatest::Feeder> video;
  RkAutoRef<mediatest::Feeder> audio;
  RkAutoRef<MPF::ILink> videoIn;
  RkAutoRef<MPF::ILink> audioIn;
  RkAutoRef<mediatest::EventRecorder> events;
};

/// One unit of a ".kvf" as it lies in the file.
struct Unit {
  std::string type;
  uint64_t offset;
  uint32_t size;
};

inline uint32_t Be32(const Bytes& b, size_t at) {
  return (static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
         (static_cast<uint32_t>(b[at + 2]) << 8) | b[at + 3];
}

/// The units from the start of the file, in order, as far as their headers hold.
inline std::vector<Unit> Units(const Bytes& file) {
  std::vector<Unit> units;
  size_t at = 0;
  while (at + 8 <= file.size()) {
    const uint32_t size = Be32(file, at + 4);
    if (size < 8 || at + size > file.size()) break;
    std::string type(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 4);
    units.push_back({type, at, size});
    at += size;
  }
  return units;
}

inline size_t CountOf(const std::vector<Unit>& units, const std::string& type) {
  size_t n = 0;
  for (const Unit& u : units) n += u.type == type ? 1 : 0;
  return n;
}

}  // namespace exporttest

#endif
