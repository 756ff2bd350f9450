// Live555Consumer.cpp: frame copies, the NAL split, parameter-set injection, metadata, the queue and the
// watchdog.
#include "Live555Consumer.h"

#include "MediaPlugin/FrameSniff.h"
#include "EsParser/MediaInfo.h"
#include "EsParser/MediaParser.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/EventData.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "NalSplit.h"
#include "PluginInfo.h"
#include "ReceiverLive555MediaObject.h"
#include "RkCore/RkUuid.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN {

namespace {

// Put in front of a unit that arrives without a start code, and compared with to see whether one
// is there. When the byte stream format is 0 it is skipped again by moving a buffer's offset by 4,
// its exact length.
const unsigned char kStartCode[4] = {0, 0, 0, 1};
// Only the start of a unit is looked at to classify it.
constexpr unsigned kParsedBytes = 128;

RK_BASE::_RK_VARIANT UIntVariant(unsigned value) {
  RK_BASE::_RK_VARIANT v{};
  v.type = RK_BASE::RKVARTYPE_UINT;
  v.value.u = value;
  return v;
}

RK_BASE::_RK_VARIANT IntVariant(int value) {
  RK_BASE::_RK_VARIANT v{};
  v.type = RK_BASE::RKVARTYPE_INT;
  v.value.i = value;
  return v;
}

}  // namespace

Live555Consumer::Live555Consumer(ReceiverLive555MediaObject* object, RTSPAUX::Wrapper* wrapper)
    : BaseObject("VARNO_RECEIVER_LIVE555_RTP_PLUGIN::Live555Consumer"),
      m_object(object),
      m_wrapper(wrapper) {}

// Both delayed tasks hold a bare pointer to this object, so they are cancelled before any member
// goes. The queue lock is released before the resume guard, since locals are destroyed in reverse
// order.
Live555Consumer::~Live555Consumer() {
  RTSPAUX::AutoResume resume(m_wrapper);
  RTSPAUX::TaskScheduler& scheduler = m_wrapper->Envir().taskScheduler();
  scheduler.unscheduleDelayedTask(m_mediaChangeTask);
  scheduler.unscheduleDelayedTask(m_noPacketTask);
  std::lock_guard<std::recursive_mutex> guard(m_queueLock);
  m_sps.RawPtrRelease();
  m_pps.RawPtrRelease();
  m_queue.clear();
}

int Live555Consumer::AddRef() { return BaseObject::AddRef(); }
int Live555Consumer::Release() { return BaseObject::Release(); }

// Answers for the consumer interface with a reference added for the caller, who must release it;
// every other id goes to the base class. The cast matters because the interface's part of the
// object need not start at the same address as the object itself.
int Live555Consumer::QueryInterface(const _RK_UUID& iid, void** out) {
  if (out == nullptr) MPF_THROW_MSG(kModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  if (RK_CORE::RkUuid(iid) == RK_CORE::RkUuid(RTSPAUX::IConsumer::Uuid())) {
    AddRef();
    *out = static_cast<RTSPAUX::IConsumer*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID Live555Consumer::GetClassId() { return kClsIdLive555Consumer; }

// Any type other than unknown also ends the detection in OnDataUnit; setting unknown starts it
// again with the next frame that has data.
void Live555Consumer::SetMediaType(MEDIA_PARSER::_MEDIA_TYPE type) {
  std::lock_guard<std::recursive_mutex> guard(m_queueLock);
  m_mediaType = type;
}

MEDIA_PARSER::_MEDIA_TYPE Live555Consumer::GetMediaType() {
  std::lock_guard<std::recursive_mutex> guard(m_queueLock);
  return m_mediaType;
}

// Applies to buffers pushed or injected from now on. Those already queued keep the offset they
// were given.
void Live555Consumer::SetH264ByteStreamFmt(int format) {
  std::lock_guard<std::recursive_mutex> guard(m_queueLock);
  m_byteStreamFormat = format;
}

int Live555Consumer::GetInjectFlag() {
  std::lock_guard<std::recursive_mutex> guard(m_queueLock);
  return m_inject;
}

// Takes effect at once: the new period counts from this call, not from the last packet, and 0
// switches the watchdog off.
void Live555Consumer::SetTimeout(unsigned int seconds) {
  RTSPAUX::AutoResume resume(m_wrapper);
  m_timeout = seconds;
  RearmWatchdog();
}

void Live555Consumer::RearmWatchdog() {
  RTSPAUX::TaskScheduler& scheduler = m_wrapper->Envir().taskScheduler();
  // Cancelled first, so at most one watchdog task is pending however often frames arrive, and so
  // that a time-out of 0 also removes a task armed earlier.
  scheduler.unscheduleDelayedTask(m_noPacketTask);
  if (m_timeout == 0) return;
  // Formed in 32 bits, so time-outs up to 4294 seconds are usable.
  const uint32_t micros = m_timeout * 1000000u;
  m_noPacketTask = scheduler.scheduleDelayedTask(micros, &Live555Consumer::NoPacketTask, this);
}

void Live555Consumer::NoPacketTask(void* self) {
  auto* consumer = static_cast<Live555Consumer*>(self);
  // This task has just fired, so its token is spent; it is cleared before RearmWatchdog would try
  // to cancel it.
  consumer->m_noPacketTask = nullptr;
  if (consumer->m_object != nullptr) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] ERROR: Stopped receiving packets!\n");
    consumer->Raise(STOPPED_RECEIVING_PACKETS_EVENT);
  }
  // Armed again even though nothing came, so the event repeats once per time-out for as long as
  // the silence lasts.
  consumer->RearmWatchdog();
}

void Live555Consumer::MediaChangeTask(void* self) {
  auto* consumer = static_cast<Live555Consumer*>(self);
  // Lets OnDataUnit schedule another change from here on; while the token is set it only updates
  // the detected type.
  consumer->m_mediaChangeTask = nullptr;
  MEDIA_PARSER::_MEDIA_TYPE type;
  {
    // The lock covers only the copy of the type, so MediaTypeChange runs without holding up the
    // queue.
    std::lock_guard<std::recursive_mutex> guard(consumer->m_queueLock);
    type = consumer->m_detectedType;
  }
  try {
    consumer->m_object->MediaTypeChange(type);
  } catch (...) {
    // The loop must go on; the depacketiser stays as it was.
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                        "[ERROR] The depacketiser could not be changed to codec %d\n",
                        static_cast<int>(type));
  }
}

// Some callers hold the queue lock, as OnDataUnit does for a full queue. A sink that calls back
// into the consumer on the same thread gets through only because that mutex is recursive.
void Live555Consumer::Raise(uint32_t event) {
  try {
    m_object->Notify(MPF::MakeEvent(event), nullptr);
  } catch (...) {
    // A sink's failure must not reach the loop.
  }
}

void Live555Consumer::OnEndOfStream() {
  try {
    m_object->Notify(MPF::MakeEvent(END_OF_STREAM_EVENT), nullptr);
  } catch (...) {
    // Never out to the loop.
  }
}

void Live555Consumer::WriteMeta(MPF::IBuffer* buffer, const FrameMeta& meta) {
  RkAutoRef<MPF::IMetaData> store;
  store.Query(buffer);
  if (meta.withTimes) {
    // Zero seconds means no time is known: neither key is written then, even if the microseconds
    // are not zero, so a reader must expect the keys to be absent.
    if (meta.presentation.tv_sec != 0) {
      store->SetVariant(MPF_PLUGINS::kMetaDataRtpPresentationTime,
                        UIntVariant(static_cast<unsigned>(meta.presentation.tv_sec)));
      store->SetVariant(MPF_PLUGINS::kMetaDataRtpPresentationTimeMicro,
                        UIntVariant(static_cast<unsigned>(meta.presentation.tv_usec)));
    }
    if (meta.duration != 0)
      store->SetVariant(MPF_PLUGINS::kMetaDataRtpDurationMicro, UIntVariant(meta.duration));
  }
  store->SetVariant(MPF_PLUGINS::kMetaDataInputCodecId, IntVariant(static_cast<int>(m_mediaType)));
  if (m_mediaType == MEDIA_PARSER::MEDIA_TYPE_H264) {
    store->SetVariant(MPF_PLUGINS::kMetaDataH264ByteStreamFmt, IntVariant(m_byteStreamFormat));
    // 1 only for a frame's last unit, and only if the caller of OnDataUnit said that the frame
    // ends the access unit; NalSplit clears it for the units before.
    store->SetVariant(MPF_PLUGINS::kMetaDataH264AccessUnitEnd, IntVariant(meta.endsAccessUnit ? 1 : 0));
  }
}

// Copies the bytes alone, without metadata or the paceable flag, so whoever queues a copy has to
// set those. Null or empty input gives an empty reference, and a pool buffer that is too small
// gives a shortened copy.
RkAutoRef<MPF::IBuffer> Live555Consumer::Copy(const unsigned char* data, unsigned length) {
  RkAutoRef<MPF::IBuffer> copy;
  if (data == nullptr || length == 0) return copy;
  copy = m_object->GetBufferFromPool(length);
  MPF_SDK::BufferGuard guard(copy.RawPtr());
  unsigned char* out = guard.Map();
  unsigned n = length;
  if (guard.GetSize() < length) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                        "[ERROR] ERROR: Destination is not large enough, will drop trailing bytes\n");
    n = guard.GetSize();
  }
  std::memcpy(out, data, n);
  guard.SetDataLength(n);
  return copy;
}

MEDIA_PARSER::_FRAME_TYPE Live555Consumer::FrameType(const unsigned char* data, unsigned length) {
  MEDIA_PARSER::MediaInfo info;
  MEDIA_PLUGIN::ParseFirstClaim(data, std::min(length, kParsedBytes), info);
  return info.GetFrameType();
}

// Stores the sets of a custom header without queueing them. Unlike FramePush it leaves m_inject
// alone, so sets learned this way do not count as an SPS seen in the stream.
void Live555Consumer::CaptureParameterSet(MPF::IBuffer* buffer) {
  MPF_SDK::BufferGuard guard(buffer);
  const unsigned char* data = guard.Map();
  const unsigned length = guard.GetDataLength();
  const MEDIA_PARSER::_FRAME_TYPE type = FrameType(data, length);
  if (type == MEDIA_PARSER::FRAME_TYPE_SPS_FRAME)
    m_sps = Copy(data, length);
  else if (type == MEDIA_PARSER::FRAME_TYPE_PPS_FRAME)
    m_pps = Copy(data, length);
}

void Live555Consumer::Inject() {
  bool appended = false;
  // The SPS goes first because a PPS refers to it. A set that was never stored is passed over and
  // the other is still sent.
  for (RkAutoRef<MPF::IBuffer>* stored : {&m_sps, &m_pps}) {
    if (!*stored) continue;
    RkAutoRef<MPF::IBuffer> copy;
    {
      MPF_SDK::BufferGuard source(stored->RawPtr());
      const unsigned length = source.GetDataLength();
      if (length == 0) continue;
      copy = Copy(source.Map(), length);
    }
    copy->SetPaceable(0);
    FrameMeta meta;
    meta.withTimes = false;
    WriteMeta(copy.RawPtr(), meta);
    // Done on the copy only. The stored set must keep its start code and offset, or each injection
    // would move it 4 bytes further.
    if (m_byteStreamFormat == 0) copy->SetOffset(copy->GetOffset() + 4);
    std::lock_guard<std::recursive_mutex> guard(m_queueLock);
    m_queue.push_back(copy);
    appended = true;
  }
  if (appended) m_object->BufferReady();
}

// Classifies one unit, stores parameter sets, and queues the unit behind any sets injected for it.
// Only slices and other picture data stay paceable in H.264; SPS, PPS and SEI are marked 0. Other
// media types are queued as they are.
void Live555Consumer::FramePush(RkAutoRef<MPF::IBuffer> buffer) {
  if (m_mediaType == MEDIA_PARSER::MEDIA_TYPE_H264) {
    int paceable = 1;
    {
      MPF_SDK::BufferGuard guard(buffer.RawPtr());
      const unsigned char* data = guard.Map();
      const unsigned length = guard.GetDataLength();
      switch (FrameType(data, length)) {
        case MEDIA_PARSER::FRAME_TYPE_I_FRAME:
          // Until an SPS comes in the stream, every I-frame gets the stored sets: in front of its
          // first slice only. Sets between the slices of a picture would begin a new one at each,
          // and the decoder would keep only the last slice of every key picture.
          if (!BeginsPicture(data, length)) break;
          if (m_inject == 1) Inject();
          m_inject = 1;
          break;
        case MEDIA_PARSER::FRAME_TYPE_SPS_FRAME:
          m_inject = 0;
          m_sps = Copy(data, length);
          paceable = 0;
          break;
        case MEDIA_PARSER::FRAME_TYPE_PPS_FRAME:
          // Replaces the stored PPS but does not clear m_inject: without an SPS in the stream the
          // next I-frame still gets both sets.
          m_pps = Copy(data, length);
          paceable = 0;
          break;
        case MEDIA_PARSER::FRAME_TYPE_SEI_FRAME:
          paceable = 0;
          break;
        default:
          break;
      }
    }
    buffer->SetPaceable(paceable);
    // Moved only after classification, because FrameType and BeginsPicture were given the data
    // with its start code.
    if (m_byteStreamFormat == 0) buffer->SetOffset(buffer->GetOffset() + 4);
  } else {
    buffer->SetPaceable(1);
  }
  std::lock_guard<std::recursive_mutex> guard(m_queueLock);
  m_queue.push_back(buffer);
}

// Cuts a frame into units and hands each on in stream order, to the queue when `push` is set and
// otherwise only to the parameter-set store. The last unit reuses the frame's buffer and the
// metadata already written on it.
void Live555Consumer::NalSplit(RkAutoRef<MPF::IBuffer> buffer, bool push, const FrameMeta& meta) {
  MPF_SDK::BufferGuard guard(buffer.RawPtr());
  const unsigned char* data = guard.Map();
  const unsigned length = guard.GetDataLength();
  ForEachNalUnit(data, length, [&](const NalUnitSpan& span) {
    if (span.last) {
      // The last unit keeps the frame's buffer: its data now begins at this unit's start code.
      const unsigned base = guard.GetOffset();
      // The guard lets go before the offset changes and the next method maps the buffer again,
      // which is why the base offset is read first. From here `data` must not be used, so the last
      // unit has to be the final callback. With base 0 and a unit starting at 40 the offset
      // becomes 40, and FramePush makes it 44 when the format is 0.
      guard.SetBuffer(nullptr);
      buffer->SetOffset(base + span.from);
      if (push)
        FramePush(buffer);
      else
        CaptureParameterSet(buffer.RawPtr());
      return;
    }
    // Every other unit is copied behind a 4-byte start code of its own: a unit may have a
    // 3-byte one, and the byte before it belongs to the previous unit (or lies before the
    // data altogether).
    RkAutoRef<MPF::IBuffer> unit = m_object->GetBufferFromPool(span.size + 4);
    {
      MPF_SDK::BufferGuard out(unit.RawPtr());
      unsigned char* bytes = out.Map();
      // A 10-byte unit asks for 14 bytes: 4 of start code and 10 of payload. If the pool gives
      // less, the payload's tail is cut, never written past the end.
      const unsigned n = std::min(span.size + 4, out.GetSize());
      std::memcpy(bytes, kStartCode, std::min(4u, n));
      if (n > 4) std::memcpy(bytes + 4, data + span.start, n - 4);
      out.SetDataLength(n);
    }
    // Only the frame's last unit can end an access unit.
    FrameMeta unitMeta = meta;
    unitMeta.endsAccessUnit = false;
    WriteMeta(unit.RawPtr(), unitMeta);
    if (push)
      FramePush(unit);
    else
      CaptureParameterSet(unit.RawPtr());
  });
}

void Live555Consumer::SetCustomHeader(unsigned char* data, unsigned int length) {
  std::lock_guard<std::recursive_mutex> guard(m_queueLock);
  // A header that comes before the type is known to be H.264 is ignored, so the media type must be
  // set first.
  if (m_mediaType != MEDIA_PARSER::MEDIA_TYPE_H264 || data == nullptr || length == 0) return;
  RkAutoRef<MPF::IBuffer> block = Copy(data, length);
  NalSplit(block, false, FrameMeta());
}

unsigned int Live555Consumer::QueueSize() {
  std::lock_guard<std::recursive_mutex> guard(m_queueLock);
  return static_cast<unsigned>(m_queue.size());
}

// The caller receives the queue's reference and must release it; null means that nothing is
// waiting.
MPF::IBuffer* Live555Consumer::NextBuffer() {
  std::lock_guard<std::recursive_mutex> guard(m_queueLock);
  try {
    if (m_queue.empty()) return nullptr;
    RkAutoRef<MPF::IBuffer> first = std::move(m_queue.front());
    m_queue.pop_front();
    return first.Detach();
  } catch (const RK_BASE::RkException&) {
    Raise(FRAME_LOST_EVENT);
    return nullptr;
  }
}

// Drops waiting buffers only. The stored SPS and PPS and the inject flag stay, so later I-frames
// can still be given their sets.
void Live555Consumer::ClearQueue() {
  std::lock_guard<std::recursive_mutex> guard(m_queueLock);
  m_queue.clear();
}

void Live555Consumer::OnData(unsigned char* data, unsigned int frameSize, unsigned int numTruncatedBytes,
                             timeval presentationTime, unsigned int durationInMicroseconds) {
  // This entry has no knowledge of access units, so H.264 buffers from it carry an access unit end
  // of 0.
  OnDataUnit(data, frameSize, numTruncatedBytes, presentationTime, durationInMicroseconds, false);
}

// Takes one frame from the depacketiser to the queue: checks under the lock, copies without it,
// then locks again to split and queue. Losses are noted on the way and raised at the end, once the
// lock is gone.
void Live555Consumer::OnDataUnit(unsigned char* data, unsigned int frameSize, unsigned int numTruncatedBytes,
                                 timeval presentationTime, unsigned int durationInMicroseconds,
                                 bool endsAccessUnit) {
  bool lost = false;
  unsigned truncated = numTruncatedBytes;
  try {
    std::unique_lock<std::recursive_mutex> guard(m_queueLock);
    // Comes before the data is looked at, so even a delivery without data counts as a sign of
    // life.
    RearmWatchdog();
    if (m_mediaType == MEDIA_PARSER::MEDIA_TYPE_UNKNOWN && data != nullptr && frameSize != 0) {
      const MEDIA_PARSER::_MEDIA_TYPE detected = MEDIA_PARSER::MediaParser::GetMediaType(data, frameSize);
      if (detected != MEDIA_PARSER::MEDIA_TYPE_UNKNOWN) {
        // Set at once, so this very frame is already handled as the detected type; the
        // depacketiser follows later through the delayed task.
        m_mediaType = detected;
        m_detectedType = detected;
        if (m_mediaChangeTask == nullptr)
          m_mediaChangeTask = m_wrapper->Envir().taskScheduler().scheduleDelayedTask(
              0, &Live555Consumer::MediaChangeTask, this);
      }
    }
    bool discontinuous = false;
    if (m_queue.size() > kQueueLimit) {
      // Raised before anything is dropped. The oldest buffers then go until the limit is met,
      // which can take several rounds because one frame may have queued many units, and the
      // arriving frame is marked discontinuous.
      Raise(MAX_FRAME_QUEUE_SIZE_EVENT);
      while (m_queue.size() > kQueueLimit) m_queue.pop_front();
      discontinuous = true;
    }
    if (data == nullptr) {
      lost = true;
    } else {
      // NextBuffer can go on draining the queue while this frame is allocated and copied.
      guard.unlock();
      try {
        RkAutoRef<MPF::IBuffer> buffer = m_object->GetBufferFromPool(frameSize + kFrameHeadroom);
        FrameMeta meta;
        meta.presentation = presentationTime;
        meta.duration = durationInMicroseconds;
        meta.endsAccessUnit = endsAccessUnit;
        // The raw H.264 type gets a start code too, but it is neither split nor stripped of it
        // later, as those steps are for the plain H.264 type.
        const bool h264 =
            m_mediaType == MEDIA_PARSER::MEDIA_TYPE_H264 || m_mediaType == MEDIA_PARSER::MEDIA_TYPE_H264_RAW;
        {
          MPF_SDK::BufferGuard out(buffer.RawPtr());
          unsigned char* bytes = out.Map();
          const unsigned room = out.GetSize();
          unsigned written = 0;
          if (h264 && frameSize >= 4 && std::memcmp(data, kStartCode, 4) != 0 && room >= 4) {
            std::memcpy(bytes, kStartCode, 4);
            written = 4;
          }
          unsigned n = frameSize;
          if (room - written < frameSize) {
            MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] Buffer not large enough\n");
            // With room for 1000 bytes, 4 taken by the start code and a frame of 1200, 996 are
            // copied and 204 are added to the truncated count, which raises PACKET_LOST_EVENT
            // below. The subtraction cannot wrap, as `written` is 4 only when the room is at least
            // 4.
            n = room - written;
            truncated += frameSize - n;
          }
          std::memcpy(bytes + written, data, n);
          out.SetDataLength(written + n);
          out.SetDiscontinuity(discontinuous ? 1 : 0);
        }
        WriteMeta(buffer.RawPtr(), meta);
        // Held from here until the notifications are done, so the units of one frame and any
        // injected sets stand together in the queue.
        guard.lock();
        if (m_mediaType == MEDIA_PARSER::MEDIA_TYPE_H264)
          NalSplit(buffer, true, meta);
        else
          FramePush(buffer);
        RkAutoRef<MPF_SDK::EventData> event(new (std::nothrow) MPF_SDK::EventData(kModuleId, kModuleId), 0);
        // The length as it was delivered, without an added start code and before any cut. If the
        // event data cannot be allocated, the notification goes out without it.
        if (event) event->SetVariant(MPF_PLUGINS::kEventParamRtpFrameLength, UIntVariant(frameSize));
        m_object->Notify(MPF::MakeEvent(FRAME_RECEIVED_EVENT), event.RawPtr());
        m_object->BufferReady();
      } catch (const RK_BASE::RkException&) {
        MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                            "[ERROR] Exception thrown when processing incoming data");
        lost = true;
      }
    }
  } catch (...) {
    // No exception may reach the event loop. This path also leaves out the two loss events below.
    return;
  }
  if (lost) Raise(FRAME_LOST_EVENT);
  if (truncated != 0) Raise(PACKET_LOST_EVENT);
}

}  // namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN
