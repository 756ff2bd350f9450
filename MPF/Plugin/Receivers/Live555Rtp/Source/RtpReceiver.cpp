// RtpReceiver.cpp: opening the sockets for unicast, any-source or source-specific multicast, and the
// depacketiser choice.
#include "RtpReceiver.h"

#include "MPF/SDK/RkThrow.h"
#include "PluginInfo.h"

#include <arpa/inet.h>

namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN {

namespace {
bool IsMulticast(uint32_t address) { return (ntohl(address) & 0xF0000000u) == 0xE0000000u; }
bool IsRealSource(uint32_t address) {
  return address != 0 && address != INADDR_NONE && !IsMulticast(address);
}
const unsigned char kCname[] = "VARNO RECEIVER";
}  // namespace

RtpReceiver::RtpReceiver(RTSPAUX::Wrapper* wrapper, RTSPAUX::IConsumer* consumer)
    : BaseObject("VARNO_RECEIVER_LIVE555_RTP_PLUGIN::RtpReceiver"), m_wrapper(wrapper), m_consumer(consumer) {
  RTSPAUX::AutoResume resume(m_wrapper);
  m_sink = RTSPAUX::VarnoSink::createNew(m_wrapper->Envir(), m_consumer);
}

RtpReceiver::~RtpReceiver() {
  RTSPAUX::AutoResume resume(m_wrapper);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  StopLocked();
  DisconnectLocked();
  RTSPAUX::Medium::close(m_sink);
  m_sink = nullptr;
}

void RtpReceiver::Connect(std::string sourceAddress, unsigned short sourcePort, std::string destAddress,
                          unsigned short port, MEDIA_PARSER::_MEDIA_TYPE type, unsigned char payloadType) {
  RTSPAUX::AutoResume resume(m_wrapper);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  DisconnectLocked();
  m_payloadType = payloadType;
  RTSPAUX::UsageEnvironment& env = m_wrapper->Envir();
  in_addr source{};
  source.s_addr = RTSPAUX::our_inet_addr(sourceAddress.c_str());
  in_addr dest{};
  dest.s_addr = RTSPAUX::our_inet_addr(destAddress.c_str());
  if (sourcePort == 0) sourcePort = port;
  const auto rtcpPort = static_cast<uint16_t>(port + 1);
  const auto sourceRtcpPort = static_cast<uint16_t>(sourcePort + 1);
  if (IsMulticast(dest.s_addr) && IsRealSource(source.s_addr)) {
    m_rtpSocket = new RTSPAUX::Groupsock(env, dest, source, RTSPAUX::Port(port));
    m_rtcpSocket = new RTSPAUX::Groupsock(env, dest, source, RTSPAUX::Port(rtcpPort));
    m_rtcpSocket->changeDestinationParameters(source, RTSPAUX::Port(0), -1);
    m_ssm = 1;
  } else if (IsMulticast(dest.s_addr)) {
    // No source known: the group is joined for any source, and reports go to wherever
    // the packets come from.
    m_rtpSocket = new RTSPAUX::Groupsock(env, dest, RTSPAUX::Port(port), 255);
    m_rtcpSocket = new RTSPAUX::Groupsock(env, dest, RTSPAUX::Port(rtcpPort), 255);
    in_addr none{};
    none.s_addr = INADDR_NONE;
    m_rtcpSocket->changeDestinationParameters(none, RTSPAUX::Port(0), -1);
    m_ssm = 0;
  } else {
    m_rtpSocket = new RTSPAUX::Groupsock(env, source, RTSPAUX::Port(port), 255);
    m_rtcpSocket = new RTSPAUX::Groupsock(env, source, RTSPAUX::Port(rtcpPort), 255);
    m_rtcpSocket->changeDestinationParameters(source, RTSPAUX::Port(sourceRtcpPort), 255);
    m_ssm = 0;
  }
  // Which sender counts: the named one (its ports too when a session gave them), or any.
  if (IsRealSource(source.s_addr)) {
    m_rtpSocket->setExpectedSender(source.s_addr, m_checkPort ? sourcePort : 0);
    m_rtcpSocket->setExpectedSender(source.s_addr, m_checkPort ? sourceRtcpPort : 0);
  } else {
    m_rtpSocket->setExpectedSender(0, 0);
    m_rtcpSocket->setExpectedSender(0, 0);
  }
  if (m_rtpSocket->socketNum() < 0 || m_rtcpSocket->socketNum() < 0) {
    DisconnectLocked();
    MPF_THROW_MSG(kModuleId, MPF::F_CONNECTION_FAILURE, "RTP port %u or %u could not be opened",
                  static_cast<unsigned>(port), static_cast<unsigned>(rtcpPort));
  }
  RTSPAUX::increaseReceiveBufferTo(env, m_rtpSocket->socketNum(), m_recvBuffer);
  SetMediaTypeLocked(type);
}

void RtpReceiver::SetMediaType(MEDIA_PARSER::_MEDIA_TYPE type) {
  RTSPAUX::AutoResume resume(m_wrapper);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  SetMediaTypeLocked(type);
}

void RtpReceiver::SetMediaTypeLocked(MEDIA_PARSER::_MEDIA_TYPE type) {
  if (type == m_mediaType) return;
  const bool wasPlaying = m_playing != 0;
  m_mediaType = type;
  if (m_source != nullptr) {
    StopLocked();
    RTSPAUX::Medium::close(m_rtcp);
    m_rtcp = nullptr;
    RTSPAUX::Medium::close(m_source);
    m_source = nullptr;
  }
  if (m_rtpSocket == nullptr || type == MEDIA_PARSER::MEDIA_TYPE_MAX) return;
  RTSPAUX::UsageEnvironment& env = m_wrapper->Envir();
  switch (type) {
    case MEDIA_PARSER::MEDIA_TYPE_H264:
      m_source = RTSPAUX::H264VideoRTPSource::createNew(env, m_rtpSocket, m_payloadType, 90000);
      break;
    case MEDIA_PARSER::MEDIA_TYPE_MJPEG:
      // JPEG has its static payload type whatever the configuration says.
      m_source = RTSPAUX::JPEGVideoRTPSource::createNew(env, m_rtpSocket, 26, 90000, 0, 0);
      break;
    case MEDIA_PARSER::MEDIA_TYPE_MPEG4:
      m_source = RTSPAUX::MPEG4ESVideoRTPSource::createNew(env, m_rtpSocket, m_payloadType, 90000);
      break;
    default:
      m_source = RTSPAUX::SimpleRTPSource::createNew(env, m_rtpSocket, m_payloadType, 90000, "data/unknown",
                                                     0, true);
      break;
  }
  m_source->setPacketReorderingThresholdTime(100000);
  m_source->setExpectedSSRC(m_ssrc);
  m_rtcp = RTSPAUX::RTCPInstance::createNew(env, m_rtcpSocket, 10000, kCname, nullptr, m_source, m_ssm != 0);
  m_rtcp->setByeHandler(&RtpReceiver::AfterPlayingCallback, this, true);
  if (wasPlaying) Start();
}

void RtpReceiver::Start() {
  RTSPAUX::AutoResume resume(m_wrapper);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (m_playing != 0 || m_sink == nullptr || m_source == nullptr) return;
  m_sink->startPlaying(*m_source, &RtpReceiver::AfterPlayingCallback, this);
  m_playing = 1;
}

void RtpReceiver::Stop() {
  RTSPAUX::AutoResume resume(m_wrapper);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  StopLocked();
}

void RtpReceiver::StopLocked() {
  if (m_playing == 0) return;
  m_sink->stopPlaying();
  m_playing = 0;
}

void RtpReceiver::Disconnect() {
  RTSPAUX::AutoResume resume(m_wrapper);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  DisconnectLocked();
}

void RtpReceiver::DisconnectLocked() {
  StopLocked();
  RTSPAUX::Medium::close(m_rtcp);
  m_rtcp = nullptr;
  RTSPAUX::Medium::close(m_source);
  m_source = nullptr;
  delete m_rtpSocket;
  m_rtpSocket = nullptr;
  delete m_rtcpSocket;
  m_rtcpSocket = nullptr;
  m_mediaType = MEDIA_PARSER::MEDIA_TYPE_MAX;
}

void RtpReceiver::SetRecvBuffer(unsigned int bytes) {
  RTSPAUX::AutoResume resume(m_wrapper);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_recvBuffer = bytes;
  if (m_rtpSocket != nullptr)
    RTSPAUX::increaseReceiveBufferTo(m_wrapper->Envir(), m_rtpSocket->socketNum(), m_recvBuffer);
}

void RtpReceiver::SetSenderFilter(uint32_t ssrc, bool checkPort) {
  RTSPAUX::AutoResume resume(m_wrapper);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_ssrc = ssrc;
  m_checkPort = checkPort;
}

MEDIA_PARSER::_MEDIA_TYPE RtpReceiver::GetMediaType() {
  RTSPAUX::AutoResume resume(m_wrapper);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_mediaType;
}

int RtpReceiver::IsPlaying() {
  RTSPAUX::AutoResume resume(m_wrapper);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_playing;
}

void RtpReceiver::AfterPlayingCallback(void* receiver) {
  auto* self = static_cast<RtpReceiver*>(receiver);
  if (self != nullptr && self->m_consumer != nullptr) self->m_consumer->OnEndOfStream();
}

}  // namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN
