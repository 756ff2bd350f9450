// UserDataMediaObject.cpp: copies the stream metadata carried in a frame's user data into the buffer's
// metadata.
#include "UserDataMediaObject.h"

#include "UserDataIds.h"

#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkVariant.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace VARNO_USER_DATA_PLUGIN {

namespace {

// Turns the metadata sections found in a passing buffer into named values on that same buffer,
// then writes it downstream. PeekBuffer takes the read lock and the mapping through a guard and
// lends the mapped bytes to CopyMetadata, which feeds the one parser and sets the values. The
// parser is cleared before the mapping is given up, on success and on failure, and the lock is
// released before the buffer is written on.
constexpr char kSource[] = "Source/UserDataMediaObject";
// The codec number of G.711 mu-law audio, whose frames carry their block behind the samples.
constexpr int kCodecMulaw = 8;
constexpr unsigned char kUserDataStart[4] = {0x00, 0x00, 0x01, 0xB2};

// Builds a new list on each call, so the input and the output link get separate ones. A failed
// allocation is raised as a framework error, not as std::bad_alloc.
RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> MediaTypes() {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  MPF::_MEDIA_TYPE video = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
  MPF::_MEDIA_TYPE audio = {MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};
  types->Add(&video);
  types->Add(&audio);
  return types;
}

// Copies one raw section (asked for its size first) into the named metadata value.
template <class Getter>
void CopySection(MPF::IMetaData* meta, const char* name, const char* failure, Getter get) {
  // The first call has no destination and only asks for the size. A missing or empty section sets
  // no value at all, not a blob of length zero.
  int length = 0;
  if (!get(nullptr, &length) || length <= 0) return;
  std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[static_cast<size_t>(length)]);
  if (!copy) {
    errno = ENOMEM;
    ::MPF_SDK::ThrowError(kSource, __LINE__, kModuleId, MPF::F_MEM_ALLOCATION, "%s", failure);
  }
  // The size stored is what length holds after this second call; if the call fails, nothing is
  // set.
  if (get(copy.get(), &length)) meta->SetBuffer(name, copy.get(), static_cast<unsigned>(length));
}

}  // namespace

UserDataMediaObject::UserDataMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseMediaObject("VARNO_USER_DATA_PLUGIN::UserDataMediaObject", kModuleId, factory, std::move(allocator),
                      0, 0) {
  AddLink(MPF::LINKTYPE_INPUT, MediaTypes().RawPtr());
  AddLink(MPF::LINKTYPE_OUTPUT, MediaTypes().RawPtr());
  AddSupportedEvent(MPF::MakeEvent(kUserDataEvent));
}

UserDataMediaObject::~UserDataMediaObject() = default;

// A null buffer, or one without the metadata interface, skips the reading and goes straight to
// WriteBuffer, whose result is returned.
int UserDataMediaObject::PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) {
  MPF_SDK::BufferGuard guard(buffer);
  void* out = nullptr;
  RkAutoRef<MPF::IMetaData> meta;
  if (buffer != nullptr && buffer->QueryInterface(MPF::IMetaData::Uuid(), &out)) {
    meta.RawPtrAssign(static_cast<MPF::IMetaData*>(out), 0);
  }
  if (meta) {
    try {
      guard.LockForReading();
      unsigned char* data = guard.Map();
      CopyMetadata(buffer, meta.RawPtr(), data, guard.GetDataLength());
    } catch (...) {
      // The guard unmaps and unlocks; the buffer does not go on.
      m_parser.Clear();
      throw;
    }
    m_parser.Clear();
    // Released here because the guard's destructor runs only after WriteBuffer returns, which
    // would keep the read lock during all the downstream work.
    guard.Unmap();
    guard.Unlock();
  }
  return WriteBuffer(buffer, nullptr);
}

void UserDataMediaObject::CopyMetadata(MPF::IBuffer* buffer, MPF::IMetaData* meta, unsigned char* data,
                                       unsigned length) {
  m_parser.SetData(data, length);

  timeval time = {};
  unsigned dstOffset = 0;
  unsigned zoneOffset = 0;
  // If the time stamp cannot be read, none of the four values is set and the buffer keeps the
  // sample time it came with.
  if (m_parser.HasTimestamp() && m_parser.GetTimestamp(false, &time, nullptr, &dstOffset, &zoneOffset)) {
    // The sample time is when the frame passed here on the pipeline's clock, not when it was taken.
    RkAutoRef<MPF::IReferenceClock> clock(GetSyncSource(), 0);
    buffer->SetSampleTime(clock ? clock->GetTime() : 0);
    meta->SetVariant(MPF_PLUGINS::kMetaDataTimestampTime,
                     RK_CORE::RkVariant(static_cast<unsigned>(time.tv_sec)));
    meta->SetVariant(MPF_PLUGINS::kMetaDataTimestampTimeMicro,
                     RK_CORE::RkVariant(static_cast<unsigned>(time.tv_usec)));
    meta->SetVariant(MPF_PLUGINS::kMetaDataTimestampTimeZone, RK_CORE::RkVariant(zoneOffset));
    meta->SetVariant(MPF_PLUGINS::kMetaDataTimestampDSTOffset, RK_CORE::RkVariant(dstOffset));
  }
  if (m_parser.HasMotionData()) {
    CopySection(meta, MPF_PLUGINS::kMetaDataMotionData,
                "UserData::ProcessBuffer: Failed to allocate motion data buffer.",
                [this](unsigned char* to, int* size) { return m_parser.GetMotionDataRaw(to, size); });
  }
  if (m_parser.HasDrawingData()) {
    CopySection(meta, MPF_PLUGINS::kMetaDataDrawingData,
                "UserData::ProcessBuffer: Failed to allocate analytics drawing data buffer.",
                [this](unsigned char* to, int* size) { return m_parser.GetDrawingDataRaw(to, size); });
  }
  // HasValue is asked first, so a buffer without a codec number is passed over before any value is
  // fetched.
  if (meta->HasValue(MPF_PLUGINS::kMetaDataInputCodecId) &&
      RK_CORE::RkVariant(meta->GetVariant(MPF_PLUGINS::kMetaDataInputCodecId)).GetAsInt16() == kCodecMulaw &&
      length >= sizeof(kUserDataStart)) {
    // The bound admits the last place the code fits: with 6 bytes, i = 2 is tried (2 + 4 = 6) and
    // i = 3 is not. The first match ends the search; without one no offset is set here.
    for (unsigned i = 0; i + sizeof(kUserDataStart) <= length; ++i) {
      if (std::memcmp(data + i, kUserDataStart, sizeof(kUserDataStart)) == 0) {
        meta->SetVariant(MPF_PLUGINS::kMetaDataUserDataOffset, RK_CORE::RkVariant(i));
        break;
      }
    }
  }
}

}  // namespace VARNO_USER_DATA_PLUGIN
