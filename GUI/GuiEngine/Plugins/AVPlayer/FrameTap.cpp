// FrameTap.cpp: the player's own end of a video pipeline: frame times, stream information and snapshots.
#include "FrameTap.h"

#include "System/AVPlayerEvents.h"

#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginKeys.h"
#include "RkCore/RkVariant.h"

#include <QMutexLocker>

#include <algorithm>
#include <chrono>
#include <new>

namespace {

// Ends one branch of the video pipeline inside the player, copying each complete frame and
// reporting its time and size. ProcessBuffer stores the copy under the mutex and then passes the
// events to the relay, which brings them to the tile's thread. Snapshot and Frames read under the
// same mutex and may be called from another thread. Conversion to RGB waits until a snapshot is
// asked for, so a frame costs little more than one copy.
constexpr char kModuleId[] = "/GUI/AVPlayer/FrameTap";

// Empty for a null buffer or one without metadata; the 0 takes over the reference that the query
// returned.
RkAutoRef<MPF::IMetaData> MetaDataOf(MPF::IBuffer* buffer) {
  void* out = nullptr;
  if (buffer == nullptr || !buffer->QueryInterface(MPF::IMetaData::Uuid(), &out)) return {};
  return RkAutoRef<MPF::IMetaData>(static_cast<MPF::IMetaData*>(out), 0);
}

// No metadata or no such key reads as 0, and a width or height of 0 makes ProcessBuffer pass over
// the frame.
unsigned UnsignedOf(MPF::IMetaData* m, const char* key) {
  return m != nullptr && m->HasValue(key) ? RK_CORE::RkVariant(m->GetVariant(key)).GetAsUint32() : 0;
}

int IntOf(MPF::IMetaData* m, const char* key) {
  return m != nullptr && m->HasValue(key) ? RK_CORE::RkVariant(m->GetVariant(key)).GetAsInt32() : 0;
}

// Strong colours leave the byte range and would wrap around without this: luma 235 with V at 240
// gives a red of 434, cut to 255.
int Clamp(int v) { return std::clamp(v, 0, 255); }

}  // namespace

CAVFrameTap::CAVFrameTap(MPF::IFactory* factory, std::shared_ptr<CAVEventRelay> relay, QString format)
    : BaseMediaObject(kName, kModuleId, factory, RkAutoRef<MPF::IMemoryAllocator>(), 0, 0),
      m_relay(std::move(relay)),
      m_format(std::move(format)) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(new MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  // The single input takes just this planar 4:2:0 type; the size check in ProcessBuffer and the
  // plane offsets in Snapshot count on it.
  MPF::_MEDIA_TYPE yv12 = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_YV12};
  types->Add(&yv12);
  AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  RkAutoRef<MPF::IObjectInfo> info(
      MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_OUTPUT_TARGET, kClassId}, kName), 0);
  Initialize(info.RawPtr());
}

int CAVFrameTap::ProcessBuffer(MPF::IInputLink* /*link*/, MPF::IBuffer* buffer) {
  MPF_SDK::BufferGuard guard(buffer);
  guard.LockForReading();
  RkAutoRef<MPF::IMetaData> meta = MetaDataOf(buffer);
  const unsigned width = UnsignedOf(meta.RawPtr(), MPF_PLUGINS::kMetaDataFrameWidth);
  const unsigned height = UnsignedOf(meta.RawPtr(), MPF_PLUGINS::kMetaDataFrameHeight);
  const unsigned length = buffer->GetDataLength();
  // Full-size luma plus two quarter-size chroma planes: 1920 by 1080 needs 3110400 bytes.
  const unsigned needed = width * height * 3 / 2;
  // A frame without a size or with too little data is passed over with the same result as a good
  // one; it is not counted and sends no event.
  if (width == 0 || height == 0 || length < needed) return 1;

  TIME_INFO time{};
  if (meta && meta->HasValue(MPF_PLUGINS::kMetaDataTimestampTime)) {
    time.time = UnsignedOf(meta.RawPtr(), MPF_PLUGINS::kMetaDataTimestampTime);
    time.microtm = UnsignedOf(meta.RawPtr(), MPF_PLUGINS::kMetaDataTimestampTimeMicro);
    time.timezone = static_cast<std::int16_t>(IntOf(meta.RawPtr(), MPF_PLUGINS::kMetaDataTimestampTimeZone));
    time.dstflag = static_cast<std::int16_t>(IntOf(meta.RawPtr(), MPF_PLUGINS::kMetaDataTimestampDSTOffset));
  } else {
    // A camera that sends no time stamps: the frame's arrival stands for its time.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Split into whole seconds and the rest: 1700000000250000 gives 1700000000 and 250000. Zone
    // and daylight flag stay 0.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    time.time = us / 1000000;
    time.microtm = static_cast<std::uint32_t>(us % 1000000);
  }

  bool changed = false;
  {
    QMutexLocker lock(&m_mutex);
    // Compared before the new size is stored; the frame count makes the first frame a change in
    // any case.
    changed = m_frames == 0 || width != m_width || height != m_height;
    m_width = width;
    m_height = height;
    // A deep copy, because the buffer's memory belongs to the pipeline. Bytes beyond the picture
    // are left out.
    m_frame = QByteArray(reinterpret_cast<const char*>(buffer->Map() + buffer->GetOffset()),
                         static_cast<int>(needed));
    buffer->Unmap();
    ++m_frames;
  }
  // Posted after the lock is released and before the frame time, so that the relay can give the
  // tile the new size first.
  if (changed) {
    auto* info = new GUIMPFStreamInfoUpdate();
    info->_flags =
        GUIMPFStreamInfoUpdate::kWidth | GUIMPFStreamInfoUpdate::kHeight | GUIMPFStreamInfoUpdate::kFormat;
    info->_frameWidth = width;
    info->_frameHeight = height;
    info->_frameFormat = m_format;
    m_relay->Post(info);
  }
  m_relay->FrameTime(time);
  return 1;
}

int CAVFrameTap::Frames() {
  QMutexLocker lock(&m_mutex);
  return m_frames;
}

QImage CAVFrameTap::Snapshot() {
  QByteArray frame;
  int w = 0;
  int h = 0;
  {
    QMutexLocker lock(&m_mutex);
    // Copying a QByteArray only shares its data, so the lock is short; ProcessBuffer later assigns
    // a new array and leaves this one unchanged.
    frame = m_frame;
    w = static_cast<int>(m_width);
    h = static_cast<int>(m_height);
  }
  if (frame.isEmpty()) return QImage();
  // Planar 4:2:0 as the decoder writes it: luma, then U and V at half size each way.
  const auto* y = reinterpret_cast<const unsigned char*>(frame.constData());
  // For 640 by 480, luma fills 307200 bytes, the next plane starts there and the last one at
  // 384000.
  const unsigned char* u = y + w * h;
  const unsigned char* v = u + (w / 2) * (h / 2);
  QImage image(w, h, QImage::Format_RGB888);
  for (int row = 0; row < h; ++row) {
    unsigned char* out = image.scanLine(row);
    for (int col = 0; col < w; ++col) {
      // Limited-range video to RGB in integers scaled by 256, with 128 added for rounding: luma 16
      // gives 0, and luma 235 without colour gives 65390 >> 8 = 255.
      const int c = y[row * w + col] - 16;
      // One chroma sample serves a block of two by two pixels: row 5, column 7 reads chroma row 2,
      // column 3.
      const int d = u[(row / 2) * (w / 2) + col / 2] - 128;
      const int e = v[(row / 2) * (w / 2) + col / 2] - 128;
      out[3 * col] = static_cast<unsigned char>(Clamp((298 * c + 409 * e + 128) >> 8));
      out[3 * col + 1] = static_cast<unsigned char>(Clamp((298 * c - 100 * d - 208 * e + 128) >> 8));
      out[3 * col + 2] = static_cast<unsigned char>(Clamp((298 * c + 516 * d + 128) >> 8));
    }
  }
  return image;
}
