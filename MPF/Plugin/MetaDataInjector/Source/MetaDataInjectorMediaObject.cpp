// MetaDataInjectorMediaObject.cpp: stamps the frames passing through a pipeline with a time-stamp metadata
// block.
#include "MetaDataInjectorMediaObject.h"

#include "MetaDataInjectorIds.h"

#include "EsParser/MediaParser.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkVariant.h"

#include <algorithm>
#include <new>

namespace VARNO_META_DATA_INJECTOR_PLUGIN {

namespace {

constexpr char kSource[] = "Source/MetaDataInjectorMediaObject";
constexpr unsigned kDetectBytes = 64;
constexpr unsigned kSeiBufferTimeout = 100;

void LogError(int line, const char* text) {
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, line, kSource, "%s", text);
}

RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> MediaTypes() {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  MPF::_MEDIA_TYPE video = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
  types->Add(&video);
  return types;
}

}  // namespace

MetaDataInjectorMediaObject::MetaDataInjectorMediaObject(MPF::IFactory* factory,
                                                         RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseMediaObject("VARNO_META_DATA_INJECTOR_PLUGIN::MetaDataInjectorMediaObject", kModuleId, factory,
                      std::move(allocator), 0, 0) {
  AddLink(MPF::LINKTYPE_INPUT, MediaTypes().RawPtr());
  AddLink(MPF::LINKTYPE_OUTPUT, MediaTypes().RawPtr());
  AddSupportedEvent(MPF::MakeEvent(kInjectorWriteFailedEvent));
}

MetaDataInjectorMediaObject::~MetaDataInjectorMediaObject() = default;

void MetaDataInjectorMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  if (name == MPF_PLUGINS::kInjectTimestamp) {
    m_injectTimestamp = params->GetInt(name);
  } else if (name == MPF_PLUGINS::kUtcOffset) {
    m_utcOffset = params->GetInt(name);
  } else if (name == MPF_PLUGINS::kDstOffset) {
    m_dstOffset = params->GetInt(name);
  } else {
    if (name == MPF_PLUGINS::_PARAM_MEMORY_POOL_BUFFER_SIZE) m_poolBufferSize = params->GetUInt(name);
    BaseMediaObject::ParamsChanged(params, name, strict);
  }
}

int MetaDataInjectorMediaObject::PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) {
  if (buffer != nullptr && m_injectTimestamp.load() == 1 && buffer->GetPaceable() == 1)
    InjectTimestamp(buffer);
  try {
    return WriteBuffer(buffer, nullptr);
  } catch (const RK_BASE::RkException&) {
    Notify(MPF::MakeEvent(kInjectorWriteFailedEvent), nullptr);
    throw;
  }
}

void MetaDataInjectorMediaObject::InjectTimestamp(MPF::IBuffer* buffer) {
  MPF_SDK::BufferGuard guard(buffer);
  guard.LockForReading();

  VarnoAPI::_TIMESTAMP stamp = {};
  bool found = false;
  int codec = 0;
  void* out = nullptr;
  if (buffer->QueryInterface(MPF::IMetaData::Uuid(), &out)) {
    RkAutoRef<MPF::IMetaData> meta(static_cast<MPF::IMetaData*>(out), 0);
    const auto read = [&meta](const char* name) { return RK_CORE::RkVariant(meta->GetVariant(name)); };
    found = meta->HasValue(MPF_PLUGINS::kMetaDataTimestampTime) &&
            meta->HasValue(MPF_PLUGINS::kMetaDataTimestampTimeMicro) &&
            meta->HasValue(MPF_PLUGINS::kMetaDataTimestampTimeZone) &&
            meta->HasValue(MPF_PLUGINS::kMetaDataTimestampDSTOffset);
    if (found) {
      stamp.seconds = read(MPF_PLUGINS::kMetaDataTimestampTime).GetAsUint32();
      stamp.microseconds = read(MPF_PLUGINS::kMetaDataTimestampTimeMicro).GetAsUint32();
      stamp.zoneOffset = read(MPF_PLUGINS::kMetaDataTimestampTimeZone).GetAsInt16();
      stamp.dstOffset = read(MPF_PLUGINS::kMetaDataTimestampDSTOffset).GetAsInt16();
    }
    if (meta->HasValue(MPF_PLUGINS::kMetaDataInputCodecId))
      codec = read(MPF_PLUGINS::kMetaDataInputCodecId).GetAsInt16();
  }
  if (codec == 0) {
    const unsigned char* data = guard.Map();
    codec = MEDIA_PARSER::MediaParser::GetMediaType(data, std::min(guard.GetDataLength(), kDetectBytes));
    guard.Unmap();
  }
  guard.Unlock();

  if (!found) {
    VarnoAPI::MetaDataInjector::GenerateTimestamp(stamp);
    stamp.zoneOffset = static_cast<int16_t>(m_utcOffset.load());
    stamp.dstOffset = static_cast<int16_t>(m_dstOffset.load());
  }
  m_injector.SetTimestamp(&stamp);

  if (codec == MEDIA_PARSER::MEDIA_TYPE_H264) {
    // The frame stays as it is, so it is not locked while the SEI buffer goes downstream:
    // holding it there would order its lock before the links' locks, and the objects
    // downstream take them the other way round.
    if (!InjectH264()) LogError(__LINE__, "[ERROR] Could not inject meta data\n");
    return;
  }
  if (codec == MEDIA_PARSER::MEDIA_TYPE_UNKNOWN) {
    LogError(__LINE__, "[ERROR] Will not add meta data to unknown media type\n");
    LogError(__LINE__, "[ERROR] Could not inject meta data\n");
    return;
  }
  guard.LockForWriting();
  unsigned char* data = guard.Map();
  unsigned length = guard.GetDataLength();
  if (m_injector.InjectAsMpeg4UserData(&data, guard.GetSize(), length)) {
    guard.SetDataLength(length);
  } else {
    LogError(__LINE__, "[ERROR] Could not inject meta data\n");
  }
  guard.Unmap();
  guard.Unlock();
}

bool MetaDataInjectorMediaObject::InjectH264() {
  bool injected = false;
  try {
    RkAutoRef<MPF::IBuffer> sei = GetBuffer(m_poolBufferSize.load(), kSeiBufferTimeout);
    if (!sei) {
      LogError(__LINE__, "[ERROR] Could not inject H264 Sei into new buffer\n");
      return false;
    }
    MPF_SDK::BufferGuard guard(sei.RawPtr());
    guard.LockForWriting();
    unsigned char* to = guard.Map();
    unsigned written = 0;
    if (m_injector.InjectAsH264UserData(&to, guard.GetSize(), written)) {
      guard.SetDataLength(written);
      guard.SetPaceable(0);
      guard.Unmap();
      guard.Unlock();
      injected = WriteBuffer(sei.RawPtr(), nullptr) != 0;
    } else {
      guard.Unmap();
      guard.Unlock();
      LogError(__LINE__, "[ERROR] Could not inject H264 Sei into new buffer\n");
    }
  } catch (const RK_BASE::RkException&) {
    LogError(__LINE__, "[ERROR] Exception when inserting SEI into stream\n");
    injected = false;
  }
  return injected;
}

}  // namespace VARNO_META_DATA_INJECTOR_PLUGIN
