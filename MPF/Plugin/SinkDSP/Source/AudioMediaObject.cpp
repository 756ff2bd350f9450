// AudioMediaObject.cpp: the audio sink's media object: plays the PCM buffers of its input on the audio
// device.
#include "AudioMediaObject.h"

#include "AudioDevice.h"
#include "SinkDspIds.h"

#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/IObjectParam.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"
#include "RkCore/RkVariant.h"

#include <cstring>
#include <new>

namespace VARNO_SINK_DSP {

namespace {

// Plays queued PCM buffers through the shared AudioDevice and reports their time stamps to a sync
// group. A changed device parameter just sets a mark in ParamsChanged; Commit later pushes the
// whole store, from ProcessRun or from the next ProcessBuffer. ProcessRun takes the token first
// because the device refuses a commit from a non-owner. PeekBuffer sets the low-latency mode that
// ProcessBuffer reads later. Mark, mode and skew are atomics, while the sync group pointer has its
// own mutex.
constexpr char kSource[] = "Source/AudioMediaObject";

bool IsDeviceParameter(const std::string& name) {
  return name == MPF_PLUGINS::kParamAudioBitsPerSample || name == MPF_PLUGINS::kParamAudioNumChannels ||
         name == MPF_PLUGINS::kParamAudioSamplesPerSecond || name == MPF_PLUGINS::kParamSoundDeviceDsp ||
         name == MPF_PLUGINS::kParamSoundDeviceMixer ||
         name == MPF_PLUGINS::kParamSoundDeviceCompensationWindow;
}

// The 0 given to RawPtrAssign adopts the reference that QueryInterface has already counted. The
// result is null for a null buffer or one without metadata, so callers test it first.
RkAutoRef<MPF::IMetaData> MetaDataOf(MPF::IBuffer* buffer) {
  void* out = nullptr;
  RkAutoRef<MPF::IMetaData> meta;
  if (buffer != nullptr && buffer->QueryInterface(MPF::IMetaData::Uuid(), &out)) {
    meta.RawPtrAssign(static_cast<MPF::IMetaData*>(out), 0);
  }
  return meta;
}

}  // namespace

AudioMediaObject::AudioMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator,
                                   AudioDevice* device, int token)
    : BaseMediaObject("VARNO_SINK_DSP::AudioMediaObject", kModuleId, factory, std::move(allocator), 1, 0),
      m_device(device),
      m_token(token) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  // The nothrow allocation gives null on failure, which leaves here as the SDK's own exception
  // instead of std::bad_alloc.
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  MPF::_MEDIA_TYPE pcm = {MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};
  types->Add(&pcm);
  RkAutoRef<MPF::ILink> link = AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  m_queueReader.Query(link.RawPtr());
}

AudioMediaObject::~AudioMediaObject() {
  // Changes nothing when another object has taken the device since; the call needs the device to
  // be still alive.
  m_device->InvalidateToken(m_token);
  m_queueReader.RawPtrRelease();
  std::lock_guard<std::mutex> lock(m_syncGroupLock);
  m_syncGroup.RawPtrRelease();
}

int AudioMediaObject::AddRef() { return BaseMediaObject::AddRef(); }

int AudioMediaObject::Release() { return BaseMediaObject::Release(); }

int AudioMediaObject::QueryInterface(const _RK_UUID& iid, void** out) {
  if (out == nullptr) {
    ::MPF_SDK::ThrowError("Include/AudioMediaObject", __LINE__, kModuleId, MPF::F_NULL_POINTER,
                          "Null pointer passed to QueryInterface");
  }
  const RK_CORE::RkUuid id(iid);
  if (id == RK_BASE::IRkUnknown::Uuid()) {
    // The object base answers for the root interface, as for every SDK object.
    return MPF_SDK::BaseObject::QueryInterface(iid, out);  // NOLINT(bugprone-parent-virtual-call)
  }
  if (id == MPF::ISyncSlave::Uuid()) {
    *out = static_cast<MPF::ISyncSlave*>(this);
    // The caller receives a counted reference and must release it.
    AddRef();
    return 1;
  }
  return BaseMediaObject::QueryInterface(iid, out);
}

_RK_UUID AudioMediaObject::GetClassId() { return kClsIdAudioObject; }

void AudioMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  if (name == MPF_PLUGINS::kParamAudioSkew) {
    // The parameter is in thousandths of a second: "-40" becomes -0.04, and because the skew is
    // subtracted, the reported time moves 40 ms forward.
    m_audioSkew = static_cast<double>(params->GetInt(name)) / 1000.0;
  } else if (name == MPF_PLUGINS::kParamSoundVolume) {
    // Volume acts at once and does not wait for a commit, so it needs no ownership of the device.
    const unsigned volume = params->GetUInt(name);
    if (volume > 100) {
      ::MPF_SDK::ThrowError(kSource, __LINE__, kModuleId, MPF::F_INVALID_ARGUMENT,
                            "AudioMediaObject: volume range is 0 to 100.");
    }
    // The mixer word carries the left level in its low byte.
    if (volume != static_cast<unsigned>(m_device->GetMasterVolume() & 0xFF)) {
      // A mixer word of 0x4B4B masks to 75, so a request for 75 skips this write and a request for
      // 100 makes it.
      m_device->SetMasterVolume(static_cast<int>(volume));
    }
  } else if (IsDeviceParameter(name)) {
    // The device reads the texts from the store at the next commit.
    m_paramsChanged = true;
  } else {
    BaseMediaObject::ParamsChanged(params, name, strict);
  }
}

std::map<std::string, std::string> AudioMediaObject::ParameterStore() {
  std::map<std::string, std::string> store;
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> records(GetParameters(), 0);
  // A null collection ends the loop at once and gives an empty map.
  for (int i = 0; records && i < records->Count(); ++i) {
    RkAutoRef<RK_BASE::IRkUnknown> item(records->Item(static_cast<unsigned>(i)), 0);
    void* out = nullptr;
    if (!item || !item->QueryInterface(MPF::IObjectParam::Uuid(), &out)) continue;
    RkAutoRef<MPF::IObjectParam> record(static_cast<MPF::IObjectParam*>(out), 0);
    store[record->GetName()] = record->GetValue();
  }
  return store;
}

void AudioMediaObject::Commit() {
  std::map<std::string, std::string> store = ParameterStore();
  m_device->CommitParams(m_token, store);
  // Cleared after CommitParams has returned: if it raises, the mark stays set and the next buffer
  // tries the commit again.
  m_paramsChanged = false;
}

void AudioMediaObject::ProcessRun() {
  m_device->SetCurrentToken(m_token);
  // The mark starts out false, so the first run of an object without device parameters leaves the
  // device's settings alone.
  if (m_paramsChanged) Commit();
}

void AudioMediaObject::ProcessStop() {
  m_device->InvalidateToken(m_token);
  // The next run pushes this object's settings to the device again.
  m_paramsChanged = true;
}

int AudioMediaObject::PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) {
  // Before the buffer is queued, so that a buffer switching the mode off lets the ones
  // already waiting play too.
  RkAutoRef<MPF::IMetaData> meta = MetaDataOf(buffer);
  if (meta && meta->HasValue(MPF_PLUGINS::kMetaDataLowLatencyMode)) {
    m_lowLatency = RK_CORE::RkVariant(meta->GetVariant(MPF_PLUGINS::kMetaDataLowLatencyMode)).GetAsBool();
  }
  return 1;
}

int AudioMediaObject::ProcessBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) {
  // A non-zero count means newer buffers wait behind this one. The early return also skips a
  // pending commit, which the next buffer that gets through will make.
  if (m_lowLatency && m_queueReader && m_queueReader->Count() != 0) return 1;
  MPF_SDK::BufferGuard guard(buffer);
  try {
    if (buffer != nullptr) {
      guard.LockForReading();
      if (m_paramsChanged) Commit();
      unsigned char* data = guard.Map();
      m_device->PlayBuffer(m_token, data, guard.GetDataLength());
      // PlayBuffer paces the caller, so the time goes out after that wait, and not at all when
      // playing raised an exception.
      UpdateSyncGroup(buffer);
    }
  } catch (const RK_BASE::RkException& e) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_WARNING,
                        "[WARNING] MediaObject \"%s(0x%08x)\" File %s @ line %d threw exception(%s)\n",
                        GetBaseObjectName().c_str(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
                        e.GetSrcFile() ? e.GetSrcFile() : "", e.GetLineNum(), e.GetMsg() ? e.GetMsg() : "");
  }
  return 1;
}

void AudioMediaObject::UpdateSyncGroup(MPF::IBuffer* buffer) {
  RkAutoRef<MPF::IMetaData> meta = MetaDataOf(buffer);
  if (!meta || !meta->HasValue(MPF_PLUGINS::kMetaDataTimestampTime) ||
      !meta->HasValue(MPF_PLUGINS::kMetaDataTimestampTimeMicro)) {
    return;
  }
  const double seconds =
      RK_CORE::RkVariant(meta->GetVariant(MPF_PLUGINS::kMetaDataTimestampTime)).GetAsUint32();
  const double micro =
      RK_CORE::RkVariant(meta->GetVariant(MPF_PLUGINS::kMetaDataTimestampTimeMicro)).GetAsUint32();
  // With 1000 s, 980000 microseconds and a skew of -0.04 this gives 1001.02, split below into 1001
  // and about 20000. The casts truncate, so rounding in the double can make the fraction one less.
  const double t = seconds + micro / 1000000.0 - m_audioSkew.load();
  const auto whole = static_cast<unsigned>(t);
  const auto fraction = static_cast<unsigned>((t - whole) * 1000000.0);
  // Held through the call so that LeaveSyncGroup cannot release the group in the middle of it. The
  // mutex is not recursive: UpdateSyncTime must not join or leave on this object from the same
  // thread.
  std::lock_guard<std::mutex> lock(m_syncGroupLock);
  if (m_syncGroup) m_syncGroup->UpdateSyncTime(whole, fraction);
}

void AudioMediaObject::JoinSyncGroup(MPF::ISyncGroup* group) {
  if (group == nullptr) {
    ::MPF_SDK::ThrowError(kSource, __LINE__, kModuleId, MPF::F_NULL_POINTER,
                          "AudioMediaObject: ISyncGroup interface pointer is NULL.");
  }
  std::lock_guard<std::mutex> lock(m_syncGroupLock);
  // The 1 takes a reference of our own, since the caller keeps the one it passed in.
  m_syncGroup.RawPtrAssign(group, 1);
}

void AudioMediaObject::LeaveSyncGroup() {
  std::lock_guard<std::mutex> lock(m_syncGroupLock);
  m_syncGroup.RawPtrRelease();
}

}  // namespace VARNO_SINK_DSP
