// StatisticsMediaObject.cpp: a pass-through that measures the compressed video flowing through it.
#include "StatisticsMediaObject.h"

#include "StatisticsIds.h"

#include "EsParser/H264Info.h"
#include "EsParser/H264MediaParser.h"
#include "EsParser/MPEG4MediaParser.h"
#include "EsParser/MediaInfo.h"
#include "EsParser/MediaTypes.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/EventData.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkVariant.h"

#include <cerrno>
#include <new>

namespace VARNO_STATISTICS_PLUGIN {

namespace {

// Measures each buffer on its way through, when enabled, and then writes the same buffer on.
// PeekBuffer calls Measure, which feeds the calculator, looks for the frame size in the compressed
// data and ends in _EventIfNeeded. That method limits how often reports go out and sends them
// through Raise. Frame size and time of last report are kept in members between buffers, while the
// rates are computed from the calculator's window when a report is due.
RK_BASE::_RK_VARIANT Unsigned(uint32_t value) { return RK_CORE::RkVariant(static_cast<unsigned int>(value)); }

}  // namespace

StatisticsMediaObject::StatisticsMediaObject(MPF::IFactory* factory,
                                             RkAutoRef<MPF::IMemoryAllocator> allocator,
                                             StatCalc::Clock clock)
    : BaseMediaObject("VARNO_STATISTICS_PLUGIN::StatisticsMediaObject", kModuleId, factory,
                      std::move(allocator), 0, 0),
      m_calculator(new (std::nothrow) StatCalc(clock)) {
  // The allocation does not throw, so a null result is turned into the SDK's own exception here;
  // later methods use m_calculator without testing it.
  if (!m_calculator) {
    errno = ENOMEM;
    MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  }
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  MPF::_MEDIA_TYPE video = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
  types->Add(&video);
  // Input and output share one type list, as the buffer leaves in the format in which it came.
  AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  for (uint32_t event : {FRAME_LOST_EVENT, STREAM_INFO_VIDEO_FORMAT, STREAM_INFO_VIDEO_DIMENSIONS,
                         STREAM_INFO_FRAME_RATE, STREAM_INFO_BIT_RATE}) {
    AddSupportedEvent(MPF::MakeEvent(event));
  }
}

StatisticsMediaObject::~StatisticsMediaObject() = default;

// Takes the three statistics parameters itself and leaves other names to the base class. A smaller
// sample size drops the oldest samples at once, not at the next buffer.
void StatisticsMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  if (name == MPF_PLUGINS::kParamStatisticsEnabled) {
    m_enabled = params->GetInt(name);
  } else if (name == MPF_PLUGINS::kParamEventInterval) {
    m_eventInterval = params->GetUInt(name);
  } else if (name == MPF_PLUGINS::kParamSampleSize) {
    m_calculator->SetSampleSize(params->GetUInt(name));
  } else {
    BaseMediaObject::ParamsChanged(params, name, strict);
  }
}

int StatisticsMediaObject::PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) {
  if (buffer == nullptr) return 0;
  try {
    // Only the value 1 turns measuring on. Measure runs before the write, so an RkException that
    // escapes it also ends in the frame-lost event and the rethrow, and the buffer is not written.
    if (m_enabled == 1) Measure(buffer);
    return WriteBuffer(buffer, nullptr);
  } catch (const RK_BASE::RkException&) {
    Notify(MPF::MakeEvent(FRAME_LOST_EVENT), nullptr);
    throw;
  }
}

void StatisticsMediaObject::Measure(MPF::IBuffer* buffer) {
  MPF_SDK::BufferGuard guard(buffer);
  guard.LockForReading();
  const unsigned char* data = guard.Map();
  const unsigned int length = guard.GetDataLength();
  // Buffers that are not paceable stay out of both rates but are still parsed for the frame size
  // below.
  if (guard.GetPaceable()) m_calculator->DataReceived(length);

  // These defaults hold when the buffer has no metadata or lacks the key: codec 0, and H.264 data
  // taken as byte stream.
  int16_t codec = 0;
  int16_t byteStream = 1;
  void* out = nullptr;
  if (buffer->QueryInterface(MPF::IMetaData::Uuid(), &out)) {
    RkAutoRef<MPF::IMetaData> metadata(static_cast<MPF::IMetaData*>(out), 0);
    try {
      if (metadata->HasValue(MPF_PLUGINS::kMetaDataInputCodecId)) {
        codec = RK_CORE::RkVariant(metadata->GetVariant(MPF_PLUGINS::kMetaDataInputCodecId)).GetAsInt16();
      }
      if (metadata->HasValue(MPF_PLUGINS::kMetaDataH264ByteStreamFmt)) {
        byteStream =
            RK_CORE::RkVariant(metadata->GetVariant(MPF_PLUGINS::kMetaDataH264ByteStreamFmt)).GetAsInt16();
      }
    } catch (const RK_BASE::RkException&) {
      // What was read so far counts.
    }
  }

  if (codec == MEDIA_PARSER::MEDIA_TYPE_MPEG4 || codec == MEDIA_PARSER::MEDIA_TYPE_H264) {
    bool found = false;
    MEDIA_PARSER::MediaInfo* info = nullptr;
    MEDIA_PARSER::MPEG4Info mpeg4;
    MEDIA_PARSER::H264Info h264;
    if (codec == MEDIA_PARSER::MEDIA_TYPE_MPEG4) {
      MEDIA_PARSER::MPEG4MediaParser(data, length).Parse(mpeg4);
      info = &mpeg4;
    } else {
      MEDIA_PARSER::H264MediaParser(data, length, byteStream != 0).Parse(h264);
      info = &h264;
    }
    // A buffer without stream info leaves the last known size in place, so reports can still carry
    // it.
    found = info->HasStreamInfo();
    if (found) {
      m_frameWidth = info->GetFrameWidth();
      m_frameHeight = info->GetFrameHeight();
    }
  } else {
    // Zero dimensions keep _EventIfNeeded from reporting the size of an earlier stream.
    m_frameWidth = 0;
    m_frameHeight = 0;
  }
  _EventIfNeeded();
}

// Runs at the end of each Measure, so reports depend on buffers arriving; an interval of 0 turns
// them off. With interval 5 and a last report at 100, a buffer at 105 is still too early and one
// at 106 reports.
void StatisticsMediaObject::_EventIfNeeded() {
  const uint32_t interval = m_eventInterval;
  if (interval == 0) return;
  const time_t now = time(nullptr);
  // 64-bit: a 32-bit difference of wall-clock seconds wraps in 2038.
  if (static_cast<int64_t>(now) - static_cast<int64_t>(m_lastReport) <= static_cast<int64_t>(interval))
    return;
  // Set before the events are raised, so a failed report waits a full interval instead of being
  // retried with the next buffer.
  m_lastReport = now;
  try {
    if (m_frameWidth != 0 && m_frameHeight != 0) {
      // Needs a name because Raise takes the second value by pointer.
      const RK_BASE::_RK_VARIANT height = Unsigned(m_frameHeight);
      Raise(STREAM_INFO_VIDEO_DIMENSIONS, MPF_PLUGINS::kEventDataStreamInfoFrameWidth, Unsigned(m_frameWidth),
            MPF_PLUGINS::kEventDataStreamInfoFrameHeight, &height);
    }
    const uint32_t bitrate = m_calculator->Bitrate();
    if (bitrate != 0)
      Raise(STREAM_INFO_BIT_RATE, MPF_PLUGINS::kEventDataStreamInfoBitRate, Unsigned(bitrate));
    // Bitrate and DataRate lock separately, so the window may change between the two calls.
    const double rate = m_calculator->DataRate();
    if (rate > 0) {
      Raise(STREAM_INFO_FRAME_RATE, MPF_PLUGINS::kEventDataStreamInfoFrameRate, RK_CORE::RkVariant(rate));
    }
  } catch (const RK_BASE::RkException&) {
    // Stops the exception here, so that failed reporting does not make PeekBuffer treat the buffer
    // as lost.
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] Error when eventing statistics\n");
  }
}

// Sends one event with one or two values. A non-null key2 requires a non-null value2, which is
// dereferenced without a test.
void StatisticsMediaObject::Raise(uint32_t event, const char* key, const RK_BASE::_RK_VARIANT& value,
                                  const char* key2, const RK_BASE::_RK_VARIANT* value2) {
  RkAutoRef<MPF_SDK::EventData> data(new (std::nothrow) MPF_SDK::EventData(ModuleId(), ModuleId()), 0);
  if (!data) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  data->SetVariant(key, value);
  if (key2 != nullptr) data->SetVariant(key2, *value2);
  Notify(MPF::MakeEvent(event), static_cast<MPF::IEventData*>(data.RawPtr()));
}

}  // namespace VARNO_STATISTICS_PLUGIN
