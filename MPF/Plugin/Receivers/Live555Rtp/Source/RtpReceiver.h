// RtpReceiver.h: the RTP and RTCP sockets, the depacketiser of the stream's codec and the sink of the RTSP
// receiver.
#ifndef VARNO_RECEIVER_LIVE555_RTP_PLUGIN_RTPRECEIVER_H
#define VARNO_RECEIVER_LIVE555_RTP_PLUGIN_RTPRECEIVER_H

#include "EsParser/MediaTypes.h"
#include "MPF/SDK/BaseObject.h"
#include "RtspAux/IConsumer.h"
#include "RtspAux/LiveMedia.h"
#include "RtspAux/Wrapper.h"

#include <mutex>
#include <string>

namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN {

/// Receives the stream on the wrapper's loop and hands its frames to the consumer. Every
/// operation takes the loop's AutoResume first and then its own lock: the codec change
/// arrives on the loop, which already holds the loop lock when it calls SetMediaType.
/// Connect raises -25 when a socket cannot be opened.
class RtpReceiver : public MPF_SDK::BaseObject {
 public:
  RtpReceiver(RTSPAUX::Wrapper* wrapper, RTSPAUX::IConsumer* consumer);
  ~RtpReceiver() override;

  void Connect(std::string sourceAddress, unsigned short sourcePort, std::string destAddress,
               unsigned short port, MEDIA_PARSER::_MEDIA_TYPE type, unsigned char payloadType);
  void SetMediaType(MEDIA_PARSER::_MEDIA_TYPE type);
  void Start();
  void Stop();
  void Disconnect();
  void SetRecvBuffer(unsigned int bytes);
  /// Which sender counts, for the next Connect: the SSRC the session named (0: the first
  /// one heard), and whether the sender's port is checked too (it is known only from
  /// an RTSP session).
  void SetSenderFilter(uint32_t ssrc, bool checkPort);
  MEDIA_PARSER::_MEDIA_TYPE GetMediaType();
  int IsPlaying();

  static void AfterPlayingCallback(void* receiver);

 private:
  void StopLocked();
  void DisconnectLocked();
  void SetMediaTypeLocked(MEDIA_PARSER::_MEDIA_TYPE type);

  RTSPAUX::Wrapper* m_wrapper;
  RTSPAUX::IConsumer* m_consumer;
  RTSPAUX::VarnoSink* m_sink = nullptr;
  RTSPAUX::RTPSource* m_source = nullptr;
  RTSPAUX::Groupsock* m_rtpSocket = nullptr;
  RTSPAUX::Groupsock* m_rtcpSocket = nullptr;
  RTSPAUX::RTCPInstance* m_rtcp = nullptr;
  MEDIA_PARSER::_MEDIA_TYPE m_mediaType = MEDIA_PARSER::MEDIA_TYPE_MAX;
  unsigned int m_recvBuffer = 51200;
  int m_playing = 0;
  int m_ssm = 0;
  unsigned char m_payloadType = 0;
  uint32_t m_ssrc = 0;
  bool m_checkPort = false;
  std::recursive_mutex m_lock;
};

}  // namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN

#endif
