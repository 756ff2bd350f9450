// RtpPacketsListFuzzer.cpp: datagrams through the RTP session's parser into the receiver's packet
// list, whose insertion, byte limit and frame assembly run as the receive thread and the push-frame
// command run them, with a stand-in owner that hands out buffers of exactly the size asked for.
#include "FakeListOwner.h"
#include "MPF/SDK/BufferGuard.h"
#include "ReceiverRTPPacketsList.h"
#include "RtspAux/RtpSession.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

namespace RTP = VARNO_RECEIVER_RTP_PLUGIN;

// The first input byte sets the list up; the choices stay small so that limits are reached.
struct Setup {
  MEDIA_PARSER::_MEDIA_TYPE codec;
  int byteStream;
  unsigned short window;
  unsigned byteLimit;
  unsigned shortBy;
};

Setup Decode(uint8_t b) {
  static const MEDIA_PARSER::_MEDIA_TYPE kCodecs[4] = {
      MEDIA_PARSER::MEDIA_TYPE_UNKNOWN, MEDIA_PARSER::MEDIA_TYPE_H264, MEDIA_PARSER::MEDIA_TYPE_H264,
      MEDIA_PARSER::MEDIA_TYPE_MPEG4};
  static const unsigned short kWindows[4] = {3000, 16, 2, 40000};
  static const unsigned kLimits[4] = {1048576, 0, 2000, 300};
  static const unsigned kShort[4] = {0, 1, 4, 64};
  return {kCodecs[b & 3], (b & 3) == 2 ? 1 : 0, kWindows[(b >> 2) & 3], kLimits[(b >> 4) & 3],
          kShort[b >> 6]};
}

// The list's own accounting holds after every call.
void CheckList(RTP::ReceiverRTPPacketsList& list) {
  const unsigned bytes = list.GetSize();
  const unsigned limit = list.GetMaxListSize();
  if ((list.GetPacketCount() == 0) != (bytes == 0)) std::abort();
  if (limit != 0 && bytes > limit) std::abort();
}

// What the push-frame command does: one frame into a buffer, which must hold what was written.
void TakeFrame(RTP::ReceiverRTPPacketsList& list, RTSPAUX::RTPSession& session) {
  try {
    RTP::_RTPInfo info{};
    RkAutoRef<MPF::IBuffer> frame = list.GetFrame(&session, &info);
    if (frame->GetDataLength() > frame->GetSize()) std::abort();
    if (info.extensionLength > 16) std::abort();
    // Every byte written is read once, so that uninitialised or stray output shows.
    MPF_SDK::BufferGuard guard(frame.RawPtr());
    const unsigned char* data = guard.Map();
    unsigned sum = 0;
    for (unsigned i = 0; i < guard.GetDataLength(); ++i) sum += data[i];
    (void)sum;
  } catch (const RK_BASE::RkException&) {
    // No complete frame, a refused buffer, a short packet or a frame too large: all expected.
  }
}

}  // namespace

// After the set-up byte, records of an operation byte and a 16-bit length, followed by that
// many bytes: an RTP datagram (op 0) or an RTCP one (op 1) for the session, a frame taken
// (op 2) or, by the upper bits of op 3, one frame or all packets deleted, the sequence
// forgotten, or buffers refused from now on (or again given).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Setup setup = Decode(data[0]);
  rtptest::FakeListOwner owner;
  owner.shortBy = setup.shortBy;
  RTSPAUX::RTPSession session;
  {
    RTP::ReceiverRTPPacketsList list(&owner);
    list.SetRTPSession(&session);
    list.ResetSeqeunceNo();
    list.SetMaxFutureSequenceNoOffset(setup.window);
    list.SetCodecId(setup.codec);
    list.SetOstrelNvrWorkaround(setup.byteStream);
    list.SetMaxListSize(setup.byteLimit);
    size_t at = 1;
    while (at + 3 <= size) {
      const uint8_t op = data[at];
      size_t length = (static_cast<size_t>(data[at + 1]) << 8) | data[at + 2];
      at += 3;
      if (length > size - at) length = size - at;
      const uint8_t* datagram = data + at;
      at += length;
      switch (op & 3) {
        case 0:
        case 1:
          session.HandleDatagram(datagram, length, 0x7F000001, 5000, (op & 3) == 1);
          if (session.GotoFirstSourceWithData()) {
            do {
              while (RTSPAUX::RTPPacket* packet = session.GetNextPacket()) {
                const bool marker = packet->HasMarker();
                bool stored = false;
                try {
                  stored = list.InsertPacket(packet);
                } catch (const RK_BASE::RkException&) {
                  std::abort();  // the list has its session: nothing may throw here
                }
                CheckList(list);
                if (stored && marker) TakeFrame(list, session);
              }
            } while (session.GotoNextSourceWithData());
          }
          break;
        case 2:
          TakeFrame(list, session);
          break;
        default:
          switch ((op >> 2) & 3) {
            case 0:
              list.DeleteFrame(&session);
              break;
            case 1:
              list.DeletePackets();
              if (list.GetPacketCount() != 0) std::abort();
              break;
            case 2:
              list.ResetSeqeunceNo();
              break;
            default:
              owner.refuseBuffers = !owner.refuseBuffers;
              break;
          }
          break;
      }
      CheckList(list);
    }
    // The receiver's tear-down: every packet goes back to the session before it goes.
    list.DeletePackets();
    list.SetRTPSession(nullptr);
  }
  return 0;
}
