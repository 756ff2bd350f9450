// ReceiverMediaObject.h: the plain RTP receiver: parameters, the session's set-up and tear-down, the
// receive thread and the frame output.
#ifndef VARNO_RECEIVER_RTP_PLUGIN_RECEIVERMEDIAOBJECT_H
#define VARNO_RECEIVER_RTP_PLUGIN_RECEIVERMEDIAOBJECT_H

#include "EsParser/MediaTypes.h"
#include "MPF/SDK/SourceMediaObject.h"
#include "PacketsListOwner.h"

#include <ace/Task.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace RTSPAUX {
class RTPSession;
}  // namespace RTSPAUX

namespace VARNO_RECEIVER_RTP_PLUGIN {

class ReceiverMediaObject;
class ReceiverRTPPacketsList;

/// Waits for datagrams, moves them into the packet list and watches for silence, from the
/// session's set-up to its tear-down.
class ReceiverRTPThread : public ACE_Task_Base {
 public:
  explicit ReceiverRTPThread(ReceiverMediaObject* owner);
  ~ReceiverRTPThread() override;
  int svc() override;
  void SetStop(bool stop) { m_stop = stop; }

 private:
  ReceiverMediaObject* m_owner;
  std::atomic<bool> m_stop{false};
};

/// Receives one RTP stream whose transport the parameters give and writes one buffer per
/// frame (or per NAL unit) to its output link. With a source address set, only that
/// sender's packets count, and only its first SSRC until that SSRC says BYE or falls silent.
/// With the sockets of a held port pair given (kRTPSocket, kRTCPSocket) the session reads them and
/// binds nothing; sockets that are not a UDP pair on the RTP port fail the set-up.
/// A destination no stream of this console comes to fails the set-up before anything is bound or
/// joined: 0.0.0.0 named as such (without a destination the session binds every address), a
/// broadcast address (255.255.255.255 or that of a local interface), a group of the local network
/// control block (224.0.0.0/24) and the group of the installation's discovery (239.255.255.250).
/// A failed set-up raises -25 and leaves no session and no receive thread behind.
class ReceiverMediaObject : public MPF_SDK::SourceMediaObject, public PacketsListOwner {
 public:
  ReceiverMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~ReceiverMediaObject() override;

  void EndParams() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  void BeginFlush() override;
  void EndFlush() override;
  void ProcessCommand(unsigned command, RK_BASE::_RK_VARIANT arg) override;
  void Notify(MPF::EVENT event, MPF::IEventData* data) override;
  void ProcessRun() override;
  void ProcessStop() override;
  void ProcessPause() override;
  void ProcessBeginFlush() override;

  // The packet list's owner: events, the push-frame commands of dropped frames, frame buffers.
  void FrameDeleted() override;
  void RaiseListEvent(MPF::EVENT event, MPF::IEventData* data) override { Notify(event, data); }
  /// One pass of the receive loop.
  void RTPProcess();
  RkAutoRef<MPF::IBuffer> GetFrameBuffer(unsigned size) override { return GetBuffer(size, 100); }
  std::string ObjectLogName() const override { return LogName(); }

  static constexpr unsigned kCommandInitialize = 1;
  static constexpr unsigned kCommandPushFrame = 2;
  static constexpr unsigned kDefaultRecvBuffer = 262144;
  static constexpr unsigned short kDefaultWindow = 3000;
  static constexpr unsigned kDefaultListLimit = 1048576;

 private:
  void _Initialize();
  void _InitializeRTP();
  void _Cleanup();
  void _FlushPacketList();
  void _ProcessSourceData();
  void _PushFrame();
  void _WriteUnits(MPF::IBuffer* frame);
  int _Paceable(const unsigned char* data, unsigned length);
  bool _IsMulticast() const { return (m_destAddress >> 28) == 0xE; }

  std::atomic<int> m_runState{MPF::OBJSTATE_STOPPED};
  RTSPAUX::RTPSession* m_session = nullptr;
  ReceiverRTPPacketsList* m_list = nullptr;
  ReceiverRTPThread* m_thread = nullptr;
  bool m_threadRunning = false;
  uint16_t m_port = 0;
  // Copies of the held pair's sockets the parameters named, -1 for none; each session takes copies
  // of its own, so a stop and a new run read the same pair.
  int m_rtpSocket = -1;
  int m_rtcpSocket = -1;
  unsigned m_recvBuffer = kDefaultRecvBuffer;
  // Host order; 0 also for an address that could not be read, which its flag then marks.
  uint32_t m_destAddress = 0;
  uint32_t m_localAddress = 0;
  uint32_t m_sourceAddress = 0;
  bool m_destBad = false;
  bool m_localBad = false;
  bool m_sourceBad = false;
  // The parameters named the destination: 0.0.0.0 given is refused, none given binds every address.
  bool m_destNamed = false;
  unsigned short m_window = kDefaultWindow;
  int m_dropFirstFrame = 0;
  int m_firstFrameHandled = 0;
  std::atomic<uint64_t> m_noPacketTimeout{0};
  std::atomic<uint64_t> m_lastPacketTime{0};
  std::atomic<int> m_timeoutReported{0};
  MEDIA_PARSER::_MEDIA_TYPE m_codec = MEDIA_PARSER::MEDIA_TYPE_UNKNOWN;
  int m_byteStream = 0;
  int m_nalSeparation = 0;
  uint8_t m_lowLatencyExtensionId = 1;
  RkAutoRef<MPF::IBuffer> m_pending;
  int m_lowLatencyState = 0;
  // The sender's SSRC kept while a source address filters (receive thread only).
  uint32_t m_lockedSsrc = 0;
  bool m_ssrcLocked = false;
  std::chrono::steady_clock::time_point m_lockedSeen;
  uint64_t m_droppedPackets = 0;
};

}  // namespace VARNO_RECEIVER_RTP_PLUGIN

#endif
