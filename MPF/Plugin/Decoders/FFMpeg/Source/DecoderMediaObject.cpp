// DecoderMediaObject.cpp: the transform that decodes compressed video into YUV 4:2:0 pictures and mu-law
// into PCM.
#include "DecoderMediaObject.h"

#include "DecoderIds.h"

#include "AvDecode/DecoderFFmpeg.h"
#include "MediaPlugin/FrameSniff.h"
#include "EsParser/MediaInfo.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/EventData.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkVariant.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

namespace VARNO_DECODER_FFMPEG_PLUGIN {

namespace {

constexpr unsigned kGateBytes = 256;
constexpr unsigned kInitializeCommand = 1;

void AddTypes(MPF_SDK::Collection<MPF::_MEDIA_TYPE>* types, MPF::_MEDIA_TYPE first, MPF::_MEDIA_TYPE second) {
  types->Add(&first);
  types->Add(&second);
}

RkAutoRef<MPF::IMetaData> MetaDataOf(MPF::IBuffer* buffer) {
  void* out = nullptr;
  if (buffer == nullptr || !buffer->QueryInterface(MPF::IMetaData::Uuid(), &out)) return {};
  return RkAutoRef<MPF::IMetaData>(static_cast<MPF::IMetaData*>(out), 0);
}

RK_BASE::_RK_VARIANT Unsigned(uint32_t value) { return RK_CORE::RkVariant(static_cast<unsigned int>(value)); }

}  // namespace

DecoderMediaObject::DecoderMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseMediaObject("VARNO_DECODER_FFMPEG_PLUGIN::DecoderMediaObject", kModuleId, factory,
                      std::move(allocator), 1, 0) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> in(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> out(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  if (!in || !out) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  // The compressed subclass stands for every compressed video; raw video leaves as Y, U, V.
  AddTypes(in.RawPtr(), {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4},
           {MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM});
  AddTypes(out.RawPtr(), {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_YV12},
           {MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM});
  AddLink(MPF::LINKTYPE_INPUT, in.RawPtr());
  AddLink(MPF::LINKTYPE_OUTPUT, out.RawPtr());
  AddSupportedEvent(MPF::MakeEvent(FRAME_LOST_EVENT));
  AddSupportedEvent(MPF::MakeEvent(FRAME_DIMENSIONS_CHANGED));
  AddSupportedEvent(MPF::MakeEvent(FRAME_DECODED_BUFSIZE_TOO_SMALL));
}

DecoderMediaObject::~DecoderMediaObject() {
  std::fflush(stdout);
  _Cleanup();
  m_pending.RawPtrRelease();
}

void DecoderMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  if (name == MPF_PLUGINS::kParamIFrameOnly) {
    m_iFrameOnly = static_cast<int16_t>(params->GetInt(name));
    return;
  }
  if (name == MPF_PLUGINS::_PARAM_MEMORY_POOL_BUFFER_SIZE) m_outputBufferSize = params->GetUInt(name);
  BaseMediaObject::ParamsChanged(params, name, strict);
}

void DecoderMediaObject::EndParams() {
  BaseMediaObject::EndParams();
  // The worker applies the new values; a stopped object applies them at its next Run.
  if (m_state != MPF::OBJSTATE_STOPPED) SignalCommand(kInitializeCommand, RK_BASE::_RK_VARIANT{});
}

void DecoderMediaObject::ProcessCommand(unsigned command, RK_BASE::_RK_VARIANT) {
  if (command == kInitializeCommand) _Initialize();
}

void DecoderMediaObject::ProcessRun() {
  if (m_state == MPF::OBJSTATE_STOPPED) _Initialize();
  m_state = MPF::OBJSTATE_RUNNING;
  BaseMediaObject::ProcessRun();
}

void DecoderMediaObject::ProcessPause() {
  m_state = MPF::OBJSTATE_PAUSED;
  BaseMediaObject::ProcessPause();
}

void DecoderMediaObject::ProcessStop() {
  m_state = MPF::OBJSTATE_STOPPED;
  _Cleanup();
  BaseMediaObject::ProcessStop();
}

void DecoderMediaObject::ProcessBeginFlush() {
  BaseMediaObject::ProcessBeginFlush();
  m_pending.RawPtrRelease();
}

void DecoderMediaObject::_Cleanup() {
  delete m_decoder;
  m_decoder = nullptr;
  m_needsInitialize = true;
  m_streamInfoSeen = false;
  m_unitsMarked = false;
}

void DecoderMediaObject::_Initialize() {
  if (m_needsInitialize) {
    _Cleanup();
    m_decoder = new (std::nothrow) AV_DECODE::DecoderFFmpeg();
    if (m_decoder == nullptr) {
      MPF_THROW_MSG(kModuleId, MPF::F_MEM_ALLOCATION, "Failed to allocate DecoderFFmpeg object");
    }
    if (m_decoder->Open(static_cast<MEDIA_PARSER::_MEDIA_TYPE>(m_codecId)) != 0) {
      _Cleanup();
      MPF_THROW_MSG(kModuleId, MPF::F_INVALID_VALUE, "Invalid decoder codec id:  %d", m_codecId);
    }
    m_needsInitialize = false;
  }
  if (m_decoder != nullptr) m_decoder->SetIFrameOnly(m_iFrameOnly != 0);
}

bool DecoderMediaObject::StreamInfoIn(const unsigned char* data, unsigned int length) const {
  // Every JPEG picture carries its own tables and frame header, and the stream parsers claim none:
  // a picture that starts with its start-of-image marker can be decoded on its own.
  if (m_codecId == MEDIA_PARSER::MEDIA_TYPE_MJPEG) return length >= 2 && data[0] == 0xFF && data[1] == 0xD8;
  MEDIA_PARSER::MediaInfo info;
  return MEDIA_PLUGIN::ParseFirstClaim(data, std::min(length, kGateBytes), info) && info.HasStreamInfo();
}

int DecoderMediaObject::ProcessBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) {
  // A held picture goes first; the input is offered again until it has gone.
  if (m_pending) {
    if (WriteBuffer(m_pending.RawPtr(), nullptr)) m_pending.RawPtrRelease();
    return 0;
  }

  MPF_SDK::BufferGuard input(buffer);
  input.LockForReading();
  RkAutoRef<MPF::IMetaData> metadata = MetaDataOf(buffer);
  if (metadata && metadata->HasValue(MPF_PLUGINS::kMetaDataInputCodecId)) {
    const int16_t codec =
        RK_CORE::RkVariant(metadata->GetVariant(MPF_PLUGINS::kMetaDataInputCodecId)).GetAsInt16();
    if (codec != 0 && codec != m_codecId) {
      m_codecId = codec;
      m_needsInitialize = true;
      _Initialize();
    }
  }
  if (m_decoder == nullptr) return 1;

  const unsigned char* data = input.Map();
  const unsigned int length = input.GetDataLength();
  if (length == 0) return 1;

  if (m_codecId != MEDIA_PARSER::MEDIA_TYPE_PCM_MULAW) {
    const int16_t iFrameOnly = m_iFrameOnly;
    if (m_codecId == MEDIA_PARSER::MEDIA_TYPE_H264 && iFrameOnly != m_iFrameOnlySeen) {
      // The codec skips differently now: wait for the next sequence parameter set.
      m_iFrameOnlySeen = iFrameOnly;
      m_streamInfoSeen = false;
    }
    if (!m_streamInfoSeen) m_streamInfoSeen = StreamInfoIn(data, length);
    if (!m_streamInfoSeen) return 1;
  }

  try {
    DecodeInto(input, metadata.RawPtr(), data, length);
  } catch (const RK_BASE::RkException&) {
    // Already logged where it was raised; the input counts as consumed.
  }
  return 1;
}

void DecoderMediaObject::DecodeInto(MPF_SDK::BufferGuard& inputGuard, MPF::IMetaData* metadata,
                                    const unsigned char* data, unsigned int length) {
  RkAutoRef<MPF::IBuffer> output = GetBuffer(m_outputBufferSize, 100);
  if (!output) return;
  MPF::IBuffer* input = inputGuard.GetBuffer();
  MPF_SDK::BufferGuard guard(output.RawPtr());
  const unsigned int size = guard.GetSize();
  // No write lock: the buffer is fresh from the pool and no one else sees it before it is
  // written out. Taking it while the input is read-locked would order two pool buffers one
  // way here and the other way when the pool hands them out in the opposite roles.
  unsigned char* out = guard.Map();

  const bool video = m_codecId != MEDIA_PARSER::MEDIA_TYPE_PCM_MULAW;
  unsigned int toDecode = length;
  if (!video && metadata != nullptr && metadata->HasValue(MPF_PLUGINS::kMetaDataUserDataOffset)) {
    // What follows the audio bytes is user data, not sound.
    const uint32_t audio =
        RK_CORE::RkVariant(metadata->GetVariant(MPF_PLUGINS::kMetaDataUserDataOffset)).GetAsUint32();
    toDecode = std::min(audio, length);
  }
  bool endsAccessUnit = false;
  if (video && metadata != nullptr && metadata->HasValue(MPF_PLUGINS::kMetaDataH264AccessUnitEnd)) {
    m_unitsMarked = true;
    endsAccessUnit =
        RK_CORE::RkVariant(metadata->GetVariant(MPF_PLUGINS::kMetaDataH264AccessUnitEnd)).GetAsInt16() != 0;
  }
  const int result = m_unitsMarked && m_codecId == MEDIA_PARSER::MEDIA_TYPE_H264
                         ? m_decoder->DecodeUnit(data, toDecode, endsAccessUnit, out, size)
                         : m_decoder->DecodeFrame(data, toDecode, out, size);
  if (result < 1) {
    if (result == -1) {
      Notify(MPF::MakeEvent(FRAME_LOST_EVENT), nullptr);
    } else if (result == -2) {
      RaiseSizeEvent(MPF::MakeEvent(FRAME_DECODED_BUFSIZE_TOO_SMALL), video);
    }
    return;
  }

  if (video) {
    if (m_decoder->m_width != m_width || m_decoder->m_height != m_height) {
      RaiseSizeEvent(MPF::MakeEvent(FRAME_DIMENSIONS_CHANGED), true);
    }
    m_width = m_decoder->m_width;
    m_height = m_decoder->m_height;
  }
  RkAutoRef<MPF::IMetaData> described = MetaDataOf(output.RawPtr());
  if (described) {
    described->MigrateData(input);
    if (video) {
      described->SetVariant(MPF_PLUGINS::kMetaDataFrameWidth, Unsigned(m_width));
      described->SetVariant(MPF_PLUGINS::kMetaDataFrameHeight, Unsigned(m_height));
    }
  }
  guard.SetDataLength(static_cast<unsigned int>(result));
  guard.SetBuffer(nullptr);
  // The input is done with: unlocked before the output links take their own locks.
  inputGuard.SetBuffer(nullptr);
  if (!WriteBuffer(output.RawPtr(), nullptr)) m_pending = output;
}

void DecoderMediaObject::RaiseSizeEvent(MPF::EVENT event, bool withSize) {
  RkAutoRef<MPF_SDK::EventData> data(new (std::nothrow) MPF_SDK::EventData(ModuleId(), ModuleId()), 0);
  if (!data) {
    errno = ENOMEM;
    return;
  }
  try {
    if (withSize) {
      const uint32_t width = m_decoder->m_width;
      const uint32_t height = m_decoder->m_height;
      data->SetVariant(MPF_PLUGINS::kEventDataNewFrameWidth, Unsigned(width));
      data->SetVariant(MPF_PLUGINS::kEventDataNewFrameHeight, Unsigned(height));
      if (event.eventWhole == FRAME_DECODED_BUFSIZE_TOO_SMALL) {
        data->SetVariant(MPF_PLUGINS::kEventDataNewDecodedFrameBufSize,
                         Unsigned(static_cast<uint32_t>(static_cast<uint64_t>(width) * height * 3 / 2)));
      }
    }
  } catch (const RK_BASE::RkException&) {
    return;  // an event whose data cannot be built is dropped
  }
  Notify(event, static_cast<MPF::IEventData*>(data.RawPtr()));
}

}  // namespace VARNO_DECODER_FFMPEG_PLUGIN
