// ExportShared.h: what both exporter plug-ins share: the export side's codec numbers, the
// time of a buffer with its time-stamp events, the interface ids they ask for, and their parameters
// taken a batch at a time.
#ifndef EXPORTERS_EXPORTSHARED_H
#define EXPORTERS_EXPORTSHARED_H

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/EventData.h"
#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RkCore/RkVariant.h"

#include <sys/timeb.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <new>
#include <string>

namespace EXPORT_SHARED {

/// Codec numbers as the exporter SDK sends them: FFmpeg's enumeration of its 52nd major
/// version. Today's libraries are asked by name.
inline constexpr int kOldCodecIdMpeg1 = 1;
inline constexpr int kOldCodecIdMpeg2 = 2;
inline constexpr int kOldCodecIdMjpeg = 8;
inline constexpr int kOldCodecIdMpeg4 = 13;
inline constexpr int kOldCodecIdH264 = 28;
inline constexpr int kOldCodecIdMulaw = 0x10006;
inline constexpr int kOldCodecIdAac = 0x15002;

/// The FFmpeg codec name of an old number; null for a number the exporters do not write.
inline const char* CodecName(int oldId) {
  switch (oldId) {
    case kOldCodecIdMpeg1:
      return "mpeg1video";
    case kOldCodecIdMpeg2:
      return "mpeg2video";
    case kOldCodecIdMjpeg:
      return "mjpeg";
    case kOldCodecIdMpeg4:
      return "mpeg4";
    case kOldCodecIdH264:
      return "h264";
    case kOldCodecIdMulaw:
      return "pcm_mulaw";
    case kOldCodecIdAac:
      return "aac";
    default:
      return nullptr;
  }
}

/// Which time-stamp event a buffer's time raises.
enum TimeEvent { kNoEvent = 0, kVideoEvent = 1, kAudioEvent = 2 };

inline RkAutoRef<MPF::IMetaData> MetaDataOf(MPF::IBuffer* buffer) {
  RkAutoRef<MPF::IMetaData> meta;
  void* out = nullptr;
  if (buffer != nullptr && buffer->QueryInterface(MPF::IMetaData::Uuid(), &out) != 0)
    meta.RawPtrAssign(static_cast<MPF::IMetaData*>(out), 0);
  return meta;
}

/// The seconds of the buffer's "timestamp_time" (0 without one), its microseconds in
/// `micro`; with an event kind and a full time stamp, the stamp is raised as that event.
inline int32_t BufferTime(MPF_SDK::BaseMediaObject& object, const char* moduleId, MPF::IBuffer* buffer,
                          unsigned& micro, int kind) {
  RkAutoRef<MPF::IMetaData> meta = MetaDataOf(buffer);
  if (!meta || meta->HasValue(MPF_PLUGINS::kMetaDataTimestampTime) == 0) return 0;
  const RK_BASE::_RK_VARIANT seconds = meta->GetVariant(MPF_PLUGINS::kMetaDataTimestampTime);
  micro = 0;
  RK_BASE::_RK_VARIANT microValue = RK_CORE::RkVariant(0);
  if (meta->HasValue(MPF_PLUGINS::kMetaDataTimestampTimeMicro) != 0) {
    microValue = meta->GetVariant(MPF_PLUGINS::kMetaDataTimestampTimeMicro);
    micro = RK_CORE::RkVariant(microValue).GetAsUint32();
  }
  if (kind != kNoEvent && meta->HasValue(MPF_PLUGINS::kMetaDataTimestampTimeZone) != 0 &&
      meta->HasValue(MPF_PLUGINS::kMetaDataTimestampDSTOffset) != 0) {
    const RK_BASE::_RK_VARIANT zone = meta->GetVariant(MPF_PLUGINS::kMetaDataTimestampTimeZone);
    const RK_BASE::_RK_VARIANT dst = meta->GetVariant(MPF_PLUGINS::kMetaDataTimestampDSTOffset);
    RkAutoRef<MPF_SDK::EventData> data(new (std::nothrow) MPF_SDK::EventData(moduleId), 0);
    if (!data) {
      errno = ENOMEM;
    } else {
      data->SetVariant(MPF_PLUGINS::kEventDataTimestampTime, seconds);
      data->SetVariant(MPF_PLUGINS::kEventDataTimestampTimeMicro, microValue);
      data->SetVariant(MPF_PLUGINS::kEventDataTimestampTimeZone, zone);
      data->SetVariant(MPF_PLUGINS::kEventDataTimestampDSTOffset, dst);
      const uint16_t id =
          kind == kVideoEvent ? MPF::EVT_ID_EXPORT_TIME_STAMP : MPF::EVT_ID_EXPORT_AUDIO_TIME_STAMP;
      object.Notify(MPF::MakeEvent(MPF::MakeEventCode(id)), data.RawPtr());
    }
  }
  return static_cast<int32_t>(RK_CORE::RkVariant(seconds).GetAsUint32());
}

/// The two inputs both exporters take: coded video, and PCM or AAC audio. False, with nothing added,
/// when there is no memory for their type lists: each exporter reports that its own way.
inline bool AddExportLinks(MPF_SDK::BaseMediaObject& object) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> video(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>, 0);
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> audio(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>, 0);
  if (!video || !audio) return false;
  MPF::_MEDIA_TYPE anyVideo{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
  MPF::_MEDIA_TYPE pcm{MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};
  MPF::_MEDIA_TYPE aac{MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_AAC};
  video->Add(&anyVideo);
  audio->Add(&pcm);
  audio->Add(&aac);
  object.AddLink(MPF::LINKTYPE_INPUT, video.RawPtr());
  object.AddLink(MPF::LINKTYPE_INPUT, audio.RawPtr());
  return true;
}

/// Raises an event without data.
inline void Raise(MPF_SDK::BaseMediaObject& object, uint16_t id) {
  object.Notify(MPF::MakeEvent(MPF::MakeEventCode(id)), nullptr);
}

/// The five events both exporters declare, in their order.
inline void AddExportEvents(MPF_SDK::BaseMediaObject& object) {
  for (uint16_t id : {MPF::EVT_ID_EXPORT_TIME_STAMP, MPF::EVT_ID_EXPORT_AUDIO_TIME_STAMP,
                      MPF::EVT_ID_COMPLETE, MPF::EVT_ID_AUDIO_COMPLETE, MPF::EVT_ID_EXPORT_WRITE_FAILED})
    object.AddSupportedEvent(MPF::MakeEvent(MPF::MakeEventCode(id)));
}

/// The index of `name` in the `count` parameter names; `count` for a name not among them.
inline int ParamIndex(const char* const* names, int count, const std::string& name) {
  int index = 0;
  while (index < count && name != names[index]) ++index;
  return index;
}

/// Parameters set on the caller's thread and taken by the worker only as a whole batch: the values
/// being set stay apart from those in force until the batch ends.
template <class Values>
class BatchedSettings {
 public:
  /// The values being set, held under the lock for as long as the handle lives.
  class Pending {
   public:
    Pending(std::mutex& lock, Values& values) : m_guard(lock), m_values(values) {}
    Values& operator*() const { return m_values; }

   private:
    std::lock_guard<std::mutex> m_guard;
    Values& m_values;
  };

  Pending Edit() { return Pending(m_lock, m_pending); }
  /// The batch has ended: its values come into force.
  void Commit() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_active = m_pending;
  }
  /// A copy of the values in force.
  Values Active() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_active;
  }

 private:
  std::mutex m_lock;
  Values m_pending;
  Values m_active;
};

}  // namespace EXPORT_SHARED

#endif
