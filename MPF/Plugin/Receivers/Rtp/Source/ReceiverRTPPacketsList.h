// ReceiverRTPPacketsList.h: the RTP receiver's reorder buffer and the assembly of one frame from it.
#ifndef VARNO_RECEIVER_RTP_PLUGIN_RECEIVERRTPPACKETSLIST_H
#define VARNO_RECEIVER_RTP_PLUGIN_RECEIVERRTPPACKETSLIST_H

#include "EsParser/MediaTypes.h"
#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RtspAux/SequenceResync.h"

#include <cstdint>
#include <list>
#include <mutex>

namespace RTSPAUX {
class RTPPacket;
class RTPSession;
}  // namespace RTSPAUX

namespace VARNO_RECEIVER_RTP_PLUGIN {

class PacketsListOwner;

/// What assembly learnt of a frame.
struct _RTPInfo {
  uint8_t flags;  ///< 0x01 discontinuity, 0x02 a header-extension element was read
  uint8_t payloadType;
  uint8_t extensionId;
  uint8_t extensionLength;
  uint8_t extensionData[16];
};
static_assert(sizeof(_RTPInfo) == 20, "the frame record is 20 bytes");

constexpr uint8_t kRtpInfoDiscontinuity = 0x01;
constexpr uint8_t kRtpInfoExtension = 0x02;

/// Keeps received packets in sequence order within a window ahead of the last packet given
/// out, bounded in bytes by dropping whole frames, and assembles the next frame (up to the
/// marker packet) into one buffer, depacketising H.264 into an Annex B byte stream. A sender
/// that restarts its numbering far from the old one is followed after two packets in
/// sequence (RTSPAUX::SequenceResync); a single stray packet is refused. Every
/// operation but the three setters of initialisation takes the list's recursive lock; the
/// owner's events are raised with it held, and FrameDeleted takes the owner's command-queue
/// lock after it, never before.
class ReceiverRTPPacketsList {
 public:
  explicit ReceiverRTPPacketsList(PacketsListOwner* owner);
  virtual ~ReceiverRTPPacketsList();
  ReceiverRTPPacketsList(const ReceiverRTPPacketsList&) = delete;
  ReceiverRTPPacketsList& operator=(const ReceiverRTPPacketsList&) = delete;

  void SetRTPSession(RTSPAUX::RTPSession* session);
  RTSPAUX::RTPSession* GetRTPSession();
  void ResetSeqeunceNo();
  void SetMaxFutureSequenceNoOffset(unsigned short window);
  void SetCodecId(MEDIA_PARSER::_MEDIA_TYPE codec);
  void SetOstrelNvrWorkaround(int on);
  void SetMaxListSize(unsigned limit);
  unsigned GetMaxListSize();
  unsigned GetSize();
  unsigned GetPacketCount();

  /// Takes the packet over in every case; false when it was refused (late, repeated, or a
  /// jump not yet confirmed), true when stored or when a copy of it is already in the list.
  /// The packet that confirms a jump drops everything held (each complete frame told to the
  /// owner with FrameDeleted) and starts the new base; the first packet given out after it
  /// raises the missing-packet event for the unconfirmed one before it.
  bool InsertPacket(RTSPAUX::RTPPacket* packet);
  /// The next complete frame; -22 when there is none.
  RkAutoRef<MPF::IBuffer> GetFrame(RTSPAUX::RTPSession* session, _RTPInfo* info);
  void DeleteFrame(RTSPAUX::RTPSession* session);
  void DeletePackets();
  /// Whether `packet` is the last of its frame: its marker, or any G.711 packet (an audio
  /// sender marks only the first packet of a talk spurt, and each packet is whole).
  bool EndsFrame(const RTSPAUX::RTPPacket* packet);

 private:
  RTSPAUX::RTPPacket* _GetFrontPacket(bool* gap);
  void _DeletePacket(RTSPAUX::RTPPacket* packet);
  /// Drops the frame at the front; true when a packet went. `complete`: its marker packet too.
  bool _DeleteFrame(bool* complete = nullptr);
  void _Resynchronise(uint16_t sequence);
  void _LimitListSize();
  unsigned _GetNextFrameSize();
  void _ProcessHeaderExtensions(const RTSPAUX::RTPPacket* packet, _RTPInfo* info);
  void _DropRestOfFrame();
  void _RaiseFrameReceived(unsigned written);

  std::list<RTSPAUX::RTPPacket*> m_packets;
  std::recursive_mutex m_lock;
  RTSPAUX::RTPSession* m_session = nullptr;
  uint16_t m_lastSequence = 0;
  int m_sequenceKnown = 0;
  uint16_t m_window = 3000;
  RTSPAUX::SequenceResync m_resync;
  uint16_t m_lastAssembled = 0;
  int m_assembledKnown = 0;
  unsigned m_byteLimit = 0;
  unsigned m_totalBytes = 0;
  PacketsListOwner* m_owner;
  MEDIA_PARSER::_MEDIA_TYPE m_codec = MEDIA_PARSER::MEDIA_TYPE_UNKNOWN;
  int m_byteStream = 0;
  // A frame failed part-way: what is left of it goes out marked discontinuous.
  bool m_afterFailure = false;
};

}  // namespace VARNO_RECEIVER_RTP_PLUGIN

#endif
