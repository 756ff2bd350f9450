// ReceiverRTPPacketsList.cpp: ordered insertion, the byte limit, gap reports and frame assembly.
#include "ReceiverRTPPacketsList.h"

#include "EsParser/MediaParser.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/EventData.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "PluginInfo.h"
#include "PacketsListOwner.h"
#include "RtspAux/RtpSession.h"

#include <algorithm>
#include <cstring>

namespace VARNO_RECEIVER_RTP_PLUGIN {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Annex B start code, put before each NAL unit that GetFrame unpacks. Its length appears as a
// plain 4 in _GetNextFrameSize and in GetFrame's size sums, so all of them change together.
const unsigned char kStartCode[4] = {0, 0, 0, 1};

uint16_t Sequence(const RTSPAUX::RTPPacket* packet) { return packet->GetSequenceNumber(); }

// Steps forward from one number to the other, modulo 65536: from 65535 to 2 is 3, while from 5
// back to 3 is 65534. A packet that is behind therefore shows as a very large distance and fails a
// window test.
uint16_t Distance(uint16_t from, uint16_t to) { return static_cast<uint16_t>(to - from); }

bool IsH264Aggregation(unsigned type) { return type == 24 || type == 25; }
bool IsH264Fragment(unsigned type) { return type == 28 || type == 29; }

// Walks the units of an aggregation packet; visit(offset, size) for each.
template <class Visit>
void ForEachAggregated(const uint8_t* payload, size_t length, unsigned skip, Visit&& visit) {
  size_t pos = skip;
  // The first test keeps the subtraction from wrapping when the payload is shorter than skip. A
  // size field with nothing behind it ends the walk, so the payload 18 00 05 yields no unit.
  while (pos < length && length - pos > 2) {
    size_t n = (static_cast<size_t>(payload[pos]) << 8) | payload[pos + 1];
    pos += 2;
    // A unit that claims more than is left is cut to the end of the payload, so visit gets a range
    // inside it.
    n = std::min(n, length - pos);
    visit(pos, n);
    pos += n;
  }
}

}  // namespace

// The owner is not owned here, but it is called from this constructor and from the destructor, so
// it must be non-null and outlive the list.
ReceiverRTPPacketsList::ReceiverRTPPacketsList(PacketsListOwner* owner) : m_owner(owner) {
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO,
                      "[INFO] ReceiverRTPPacketsList Constructor in media object\"%s\".\n",
                      m_owner->ObjectLogName().c_str());
}

// Packets still held are not given back here. Call DeletePackets first, while the session is still
// set, because _DeletePacket needs it.
ReceiverRTPPacketsList::~ReceiverRTPPacketsList() {
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO,
                      "[INFO] ReceiverRTPPacketsList Destructor in media object\"%s\".\n",
                      m_owner->ObjectLogName().c_str());
}

void ReceiverRTPPacketsList::SetRTPSession(RTSPAUX::RTPSession* session) {
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO,
                      "[INFO] ReceiverRTPPacketsList::SetRTPSession in media object\"%s\".\n",
                      m_owner->ObjectLogName().c_str());
  Guard guard(m_lock);
  m_session = session;
}

RTSPAUX::RTPSession* ReceiverRTPPacketsList::GetRTPSession() {
  Guard guard(m_lock);
  return m_session;
}

void ReceiverRTPPacketsList::ResetSeqeunceNo() {
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO,
                      "[INFO] ReceiverRTPPacketsList::ResetSeqeunceNo() in media object\"%s\".\n",
                      m_owner->ObjectLogName().c_str());
  Guard guard(m_lock);
  // Held packets stay. The next one inserted is not judged against the old base, and the next one
  // taken from the front sets the new base without a gap report.
  m_sequenceKnown = 0;
  m_resync.Clear();
}

void ReceiverRTPPacketsList::SetMaxFutureSequenceNoOffset(unsigned short window) {
  MPF_SDK::Log::Write(
      MPF_SDK::LOGLEVEL_INFO,
      "[INFO] ReceiverRTPPacketsList::SetMaxSequenceNumberWindow() : %d in media object\"%s\".\n", window,
      m_owner->ObjectLogName().c_str());
  m_window = window;
}

void ReceiverRTPPacketsList::SetCodecId(MEDIA_PARSER::_MEDIA_TYPE codec) {
  m_codec = codec;
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO,
                      "[INFO] ReceiverRTPPacketsList::SetCodecId() Codec = %d in media object\"%s\".\n",
                      static_cast<int>(codec), m_owner->ObjectLogName().c_str());
}

bool ReceiverRTPPacketsList::EndsFrame(const RTSPAUX::RTPPacket* packet) {
  // The codec a frame's first bytes revealed may be set meanwhile by GetFrame.
  Guard guard(m_lock);
  return packet->HasMarker() || m_codec == MEDIA_PARSER::MEDIA_TYPE_PCM_MULAW;
}

// Nonzero makes GetFrame copy H.264 payloads as they come, without adding start codes or
// rebuilding fragment headers.
void ReceiverRTPPacketsList::SetOstrelNvrWorkaround(int on) { m_byteStream = on; }

void ReceiverRTPPacketsList::SetMaxListSize(unsigned limit) {
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO,
                      "[INFO] ReceiverRTPPacketsList::SetMaxListSize : %d in media object\"%s\".\n",
                      static_cast<int>(limit), m_owner->ObjectLogName().c_str());
  Guard guard(m_lock);
  m_byteLimit = limit;
}

unsigned ReceiverRTPPacketsList::GetMaxListSize() {
  Guard guard(m_lock);
  return m_byteLimit;
}

unsigned ReceiverRTPPacketsList::GetSize() {
  Guard guard(m_lock);
  return m_totalBytes;
}

unsigned ReceiverRTPPacketsList::GetPacketCount() {
  Guard guard(m_lock);
  return static_cast<unsigned>(m_packets.size());
}

bool ReceiverRTPPacketsList::InsertPacket(RTSPAUX::RTPPacket* packet) {
  Guard guard(m_lock);
  const uint16_t s = Sequence(packet);
  if (m_sequenceKnown != 0) {
    // Judged against the last packet given out, not the newest one held. The judge keeps state
    // between calls, since a jump needs a second packet to confirm it.
    switch (m_resync.Judge(m_lastSequence, s, m_window)) {
      case RTSPAUX::SequenceResync::kFollows:
        break;
      case RTSPAUX::SequenceResync::kRestart:
        _Resynchronise(s);
        break;
      default:
        _DeletePacket(packet);
        return false;
    }
  }
  // The front is the place for a packet that is not within the window ahead of any held one.
  auto place = m_packets.begin();
  // Searching from the back places an in-order packet after one comparison. With 10 and 12 held
  // and a window of 3000, packet 11 is 65535 ahead of 12, so the search moves on; it is 1 ahead of
  // 10 and goes between them.
  for (auto it = m_packets.end(); it != m_packets.begin();) {
    --it;
    const uint16_t p = Sequence(*it);
    if (p == s) {
      _DeletePacket(packet);
      return true;
    }
    if (Distance(p, s) < m_window) {
      place = std::next(it);
      break;
    }
  }
  m_packets.insert(place, packet);
  m_totalBytes += static_cast<unsigned>(packet->GetPacketLength());
  _LimitListSize();
  return true;
}

void ReceiverRTPPacketsList::_LimitListSize() {
  if (m_byteLimit == 0) return;
  // With a limit of 399 and four 100-byte packets, markers on the second and fourth, the total of
  // 400 drops the first two and leaves 200. Without a marker in the list, a single pass empties
  // it.
  while (m_totalBytes > m_byteLimit) {
    if (!_DeleteFrame()) break;
    m_owner->FrameDeleted();
  }
}

bool ReceiverRTPPacketsList::_DeleteFrame(bool* complete) {
  bool dropped = false;
  bool marker = false;
  while (RTSPAUX::RTPPacket* packet = _GetFrontPacket(nullptr)) {
    dropped = true;
    // Asked before the packet is given up, as it must not be touched after _DeletePacket.
    marker = EndsFrame(packet);
    _DeletePacket(packet);
    if (marker) break;
  }
  if (complete != nullptr) *complete = marker;
  return dropped;
}

void ReceiverRTPPacketsList::_Resynchronise(uint16_t sequence) {
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO,
                      "[INFO] ReceiverRTPPacketsList: RTP sequence restarted at %u after %u in media "
                      "object\"%s\".\n",
                      static_cast<unsigned>(sequence), static_cast<unsigned>(m_lastSequence),
                      m_owner->ObjectLogName().c_str());
  // What the list holds is of the old numbering and would sort wrongly among the new; the
  // push-frame commands queued for its complete frames go with them.
  bool complete = false;
  // Each dropped packet moves m_lastSequence along the old numbering, so the new base can only be
  // set after this loop.
  while (_DeleteFrame(&complete))
    if (complete) m_owner->FrameDeleted();
  // The packet that opened the probation was refused: the new stream is missing it.
  m_lastSequence = static_cast<uint16_t>(sequence - 2);
  m_sequenceKnown = 1;
}

void ReceiverRTPPacketsList::DeleteFrame(RTSPAUX::RTPSession* session) {
  Guard guard(m_lock);
  if (session == m_session) _DeleteFrame();
}

// Taking packets through _GetFrontPacket moves the base to the last one dropped and still raises
// events for gaps. Later arrivals are judged from there unless ResetSeqeunceNo is called too.
void ReceiverRTPPacketsList::DeletePackets() {
  Guard guard(m_lock);
  while (RTSPAUX::RTPPacket* packet = _GetFrontPacket(nullptr)) _DeletePacket(packet);
}

void ReceiverRTPPacketsList::_DeletePacket(RTSPAUX::RTPPacket* packet) {
  if (m_session == nullptr) {
    // Not the session's any more: without one to give it back to, it is freed here.
    delete packet;
    MPF_THROW_MSG(kModuleId, MPF::F_NULL_POINTER, "RTP Session is null.");
  }
  m_session->DeletePacket(packet);
}

// The one way out of the list: it keeps the base, the byte total and the gap reports in step. The
// caller owns the returned packet and must pass it to _DeletePacket.
RTSPAUX::RTPPacket* ReceiverRTPPacketsList::_GetFrontPacket(bool* gap) {
  if (gap != nullptr) *gap = false;
  if (m_packets.empty() || m_packets.front() == nullptr) return nullptr;
  RTSPAUX::RTPPacket* packet = m_packets.front();
  const uint16_t s = Sequence(packet);
  if (m_sequenceKnown != 0) {
    const uint16_t expected = static_cast<uint16_t>(m_lastSequence + 1);
    m_lastSequence = expected;
    if (s != expected) {
      if (gap != nullptr) *gap = true;
      RkAutoRef<MPF_SDK::EventData> data(new (std::nothrow) MPF_SDK::EventData(kModuleId, kModuleId), 0);
      if (!data)
        MPF_THROW_MSG(kModuleId, MPF::F_MEM_ALLOCATION, "GetFrame: Failed to allocate event data object.");
      RK_BASE::_RK_VARIANT value{};
      value.type = RK_BASE::RKVARTYPE_UINT16;
      // A gap raises one event, carrying its first missing number: after 100, a front packet 104
      // reports 101 only.
      value.value.u16 = expected;
      data->SetVariant(MPF_PLUGINS::kEventParamSeqNumber, value);
      m_owner->RaiseListEvent(MPF::MakeEvent(MISSING_PACKET_EVENT), data.RawPtr());
      m_lastSequence = s;
    }
  } else {
    m_lastSequence = s;
  }
  m_sequenceKnown = 1;
  m_packets.pop_front();
  // The minimum keeps the unsigned total from wrapping below zero.
  m_totalBytes -= std::min(m_totalBytes, static_cast<unsigned>(packet->GetPacketLength()));
  return packet;
}

// Sums payload plus a start code for each packet up to the frame's end, or returns 0 when no frame
// end is held. It is an estimate: a packet aggregating many small units can need more, which
// GetFrame checks for.
unsigned ReceiverRTPPacketsList::_GetNextFrameSize() {
  unsigned size = 0;
  for (const RTSPAUX::RTPPacket* packet : m_packets) {
    size += static_cast<unsigned>(packet->GetPayloadLength()) + 4;
    if (EndsFrame(packet)) return size;
  }
  return 0;
}

void ReceiverRTPPacketsList::_ProcessHeaderExtensions(const RTSPAUX::RTPPacket* packet, _RTPInfo* info) {
  if (!packet->HasExtension() || packet->GetExtensionID() != 0xBEDE || packet->GetExtensionLength() == 0)
    return;
  info->flags |= kRtpInfoExtension;
  const uint8_t* e = packet->GetExtensionData();
  const size_t length = packet->GetExtensionLength();
  info->extensionId = static_cast<uint8_t>(e[0] >> 4);
  // The low nibble holds the length minus one, so 0x3A means ID 3 and 11 bytes. The largest
  // result, 16, just fits extensionData.
  info->extensionLength = static_cast<uint8_t>((e[0] & 0x0F) + 1);
  std::memset(info->extensionData, 0, sizeof info->extensionData);
  // Copying stops at the extension's end, but extensionLength keeps the claimed value. An element
  // 0x2F in a 4-byte extension reports 16, with 3 bytes copied and the rest zero.
  for (size_t i = 0; i < info->extensionLength && i + 1 < length; ++i) info->extensionData[i] = e[i + 1];
}

void ReceiverRTPPacketsList::_DropRestOfFrame() {
  while (RTSPAUX::RTPPacket* packet = _GetFrontPacket(nullptr)) {
    const bool marker = EndsFrame(packet);
    _DeletePacket(packet);
    if (marker) break;
  }
}

void ReceiverRTPPacketsList::_RaiseFrameReceived(unsigned written) {
  RkAutoRef<MPF_SDK::EventData> data(new (std::nothrow) MPF_SDK::EventData(kModuleId, kModuleId), 0);
  if (!data)
    MPF_THROW_MSG(kModuleId, MPF::F_MEM_ALLOCATION, "GetFrame: Failed to allocate event data object.");
  RK_BASE::_RK_VARIANT value{};
  value.type = RK_BASE::RKVARTYPE_UINT;
  value.value.u = written;
  data->SetVariant(MPF_PLUGINS::kEventParamRtpFrameLength, value);
  m_owner->RaiseListEvent(MPF::MakeEvent(FRAME_RECEIVED_EVENT), data.RawPtr());
}

RkAutoRef<MPF::IBuffer> ReceiverRTPPacketsList::GetFrame(RTSPAUX::RTPSession* session, _RTPInfo* info) {
  Guard guard(m_lock);
  const unsigned size = _GetNextFrameSize();
  if (size == 0) MPF_THROW_MSG(kModuleId, MPF::F_INVALID_VALUE, "Computed frame length is zero.");
  RkAutoRef<MPF::IBuffer> buffer;
  try {
    buffer = m_owner->GetFrameBuffer(size);
  } catch (const RK_BASE::RkException&) {
    m_owner->RaiseListEvent(MPF::MakeEvent(FRAME_LOST_EVENT), nullptr);
    // Without this drop the next call would meet the same frame again.
    _DeleteFrame();
    throw;
  }
  MPF_SDK::BufferGuard frame(buffer.RawPtr());
  frame.LockForWriting();
  uint8_t* out = frame.Map();
  // The bound is the buffer's real size, which may differ from the size asked for.
  const unsigned capacity = frame.GetSize();
  std::memset(info, 0, sizeof *info);
  if (m_afterFailure) info->flags |= kRtpInfoDiscontinuity;
  m_afterFailure = false;
  unsigned written = 0;
  // For a session other than the current one the result is an empty buffer, and the frame stays in
  // the list.
  if (session != m_session) {
    frame.SetDataLength(0);
    return buffer;
  }
  bool ended = false;
  bool gap = false;
  while (RTSPAUX::RTPPacket* packet = _GetFrontPacket(&gap)) {
    info->payloadType = packet->GetPayloadType();
    _ProcessHeaderExtensions(packet, info);
    const uint16_t s = Sequence(packet);
    // Dropped frames advance m_lastSequence but not m_lastAssembled. If 10 was assembled and 11
    // and 12 were dropped by the byte limit, 13 shows no gap, yet it is not 11, so the frame is
    // marked.
    if (gap || (m_assembledKnown != 0 && s != static_cast<uint16_t>(m_lastAssembled + 1)))
      info->flags |= kRtpInfoDiscontinuity;
    m_lastAssembled = s;
    m_assembledKnown = 1;
    const uint8_t* payload = packet->GetPayloadData();
    const size_t p = packet->GetPayloadLength();
    const bool marker = EndsFrame(packet);
    if (p == 0) {
      _DeletePacket(packet);
      // The rest of this frame stays in the list; the next call starts with what follows and marks
      // it discontinuous.
      m_afterFailure = true;
      MPF_THROW_MSG(kModuleId, MPF::F_INVALID_VALUE, "Payload length is zero.");
    }
    if (m_codec == MEDIA_PARSER::MEDIA_TYPE_UNKNOWN)
      m_codec =
          MEDIA_PARSER::MediaParser::GetMediaType(payload, static_cast<unsigned>(std::min<size_t>(p, 32)));
    const bool depacketise = m_codec == MEDIA_PARSER::MEDIA_TYPE_H264 && m_byteStream == 0;
    const unsigned type = payload[0] & 0x1Fu;
    // A fragment has two header bytes and needs at least one of data, which keeps payload[1] and p
    // - 2 below valid.
    if (depacketise && IsH264Fragment(type) && p < 3) {
      _DeletePacket(packet);
      m_afterFailure = true;
      MPF_THROW_MSG(kModuleId, MPF::F_INVALID_VALUE, "Payload length is too small to process.");
    }
    // What this packet appends, checked before a byte is written.
    size_t need = p;
    if (depacketise) {
      if (type >= 1 && type <= 23) {
        need = p + 4;
      } else if (IsH264Aggregation(type)) {
        need = 0;
        // Three one-byte units in a 10-byte payload need 15 bytes, one more than the 14 that
        // _GetNextFrameSize counted.
        ForEachAggregated(payload, p, type == 24 ? 1 : 3, [&](size_t, size_t n) { need += 4 + n; });
      } else if (IsH264Fragment(type)) {
        need = (payload[1] & 0x80) != 0 ? 4 + 1 + (p - 2) : p - 2;
      }
    }
    // Room for the payload plus 4 is required even when less is written: a 4-byte start fragment
    // writes 7 bytes but must find 8 free.
    if (static_cast<size_t>(written) + p + 4 > capacity || static_cast<size_t>(written) + need > capacity) {
      info->flags |= kRtpInfoDiscontinuity;
      _DeletePacket(packet);
      // If the failed packet ended its frame, dropping on would take the following frame instead.
      if (!marker) _DropRestOfFrame();
      MPF_THROW_MSG(kModuleId, MPF::F_BUFFER_OVERFLOW, "Frame can not fit into buffer of size %d.",
                    static_cast<int>(capacity));
    }
    uint8_t* at = out + written;
    if (depacketise && type >= 1 && type <= 23) {
      std::memcpy(at, kStartCode, 4);
      std::memcpy(at + 4, payload, p);
    } else if (depacketise && IsH264Aggregation(type)) {
      size_t pos = 0;
      // This walk must use the same skip as the counting one above, or the bytes written would
      // differ from need.
      ForEachAggregated(payload, p, type == 24 ? 1 : 3, [&](size_t offset, size_t n) {
        std::memcpy(at + pos, kStartCode, 4);
        std::memcpy(at + pos + 4, payload + offset, n);
        pos += 4 + n;
      });
    } else if (depacketise && IsH264Fragment(type)) {
      size_t pos = 0;
      if ((payload[1] & 0x80) != 0) {
        std::memcpy(at, kStartCode, 4);
        // The unit's own header is rebuilt from the top three bits of the first byte and the type
        // in the second: 7C 85 gives 60 | 05 = 65. Later fragments append only their data.
        at[4] = static_cast<uint8_t>((payload[0] & 0xE0) | (payload[1] & 0x1F));
        pos = 5;
      }
      std::memcpy(at + pos, payload + 2, p - 2);
    } else {
      std::memcpy(at, payload, p);
    }
    written += static_cast<unsigned>(need);
    _DeletePacket(packet);
    if (marker) {
      _RaiseFrameReceived(written);
      ended = true;
      break;
    }
  }
  if (!ended) _RaiseFrameReceived(written);
  // Set only once the frame is assembled; a failure above leaves by exception before reaching
  // this.
  frame.SetDataLength(written);
  return buffer;
}

}  // namespace VARNO_RECEIVER_RTP_PLUGIN
