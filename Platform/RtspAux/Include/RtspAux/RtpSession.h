// RtpSession.h: an RTP session to be driven by its own receive thread: wait, poll, take packets per sender.
#ifndef RTSPAUX_RTPSESSION_H
#define RTSPAUX_RTPSESSION_H

#include "rtspauxExport.h"

#include <sys/time.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace RTSPAUX {

/// Error results of the session; every failure is negative.
enum : int {
  ERR_RTP_SESSION_NOTCREATED = -1,
  ERR_RTP_SESSION_ALREADYCREATED = -2,
  ERR_RTP_SESSION_CANTOPENSOCKETS = -3,
  ERR_RTP_SESSION_BADPARAMETER = -4,
  ERR_RTP_SESSION_NOTMULTICAST = -5,
  ERR_RTP_SESSION_JOINFAILED = -6,
  ERR_RTP_SESSION_WAITFAILED = -7,
};

/// A time span or point: seconds and microseconds.
class RTSPAUX_EXPORT RTPTime {
 public:
  explicit RTPTime(double seconds = 0);
  RTPTime(uint32_t seconds, uint32_t microseconds);
  static RTPTime CurrentTime();
  uint32_t GetSeconds() const { return m_seconds; }
  uint32_t GetMicroSeconds() const { return m_micro; }
  double GetDouble() const { return m_seconds + m_micro / 1e6; }

 private:
  uint32_t m_seconds;
  uint32_t m_micro;
};

class RTSPAUX_EXPORT RTPAddress {
 public:
  virtual ~RTPAddress() = default;
};

/// An IPv4 address in host byte order and a port (0: any port where a port is matched).
class RTSPAUX_EXPORT RTPIPv4Address : public RTPAddress {
 public:
  explicit RTPIPv4Address(uint32_t ip = 0, uint16_t port = 0) : m_ip(ip), m_port(port) {}
  uint32_t GetIP() const { return m_ip; }
  uint16_t GetPort() const { return m_port; }

 private:
  uint32_t m_ip;
  uint16_t m_port;
};

class RTSPAUX_EXPORT RTPSessionParams {
 public:
  int SetAcceptOwnPackets(bool accept) {
    m_acceptOwn = accept;
    return 0;
  }
  int SetOwnTimestampUnit(double seconds) {
    m_unit = seconds;
    return 0;
  }
  int SetUsePollThread(bool use) {
    m_pollThread = use;
    return 0;
  }
  bool AcceptOwnPackets() const { return m_acceptOwn; }
  double GetOwnTimestampUnit() const { return m_unit; }
  bool IsUsingPollThread() const { return m_pollThread; }

 private:
  bool m_acceptOwn = false;
  double m_unit = 1.0 / 90000;
  bool m_pollThread = false;
};

class RTSPAUX_EXPORT RTPTransmissionParams {
 public:
  virtual ~RTPTransmissionParams() = default;
};

/// UDP over IPv4; addresses in host byte order. Port base 0 picks an even free pair. Bound
/// sockets given with SetBoundSockets are used instead of binding the port base: the session takes
/// copies of them, and the caller keeps its own.
class RTSPAUX_EXPORT RTPUDPv4TransmissionParams : public RTPTransmissionParams {
 public:
  void SetPortbase(uint16_t port) { m_portbase = port; }
  /// UDP sockets already bound to the port base (RTP) and the port above it (RTCP), as a port
  /// holder of the process keeps them from the port's choice on, so that no other socket can take
  /// the pair in between; -1 and -1 bind the port base anew.
  void SetBoundSockets(int rtp, int rtcp) {
    m_rtpSocket = rtp;
    m_rtcpSocket = rtcp;
  }
  void SetBindIP(uint32_t ip) { m_bindIp = ip; }
  void SetMulticastInterfaceIP(uint32_t ip) { m_interfaceIp = ip; }
  void SetLocalIPList(std::list<uint32_t>& list) { m_localIps = list; }
  void ClearLocalIPList() { m_localIps.clear(); }
  void SetMulticastTTL(uint8_t ttl) { m_ttl = ttl; }
  void SetRTPSendBuffer(int bytes) { m_rtpSend = bytes; }
  void SetRTPReceiveBuffer(int bytes) { m_rtpReceive = bytes; }
  void SetRTCPSendBuffer(int bytes) { m_rtcpSend = bytes; }
  void SetRTCPReceiveBuffer(int bytes) { m_rtcpReceive = bytes; }
  uint16_t GetPortbase() const { return m_portbase; }
  uint32_t GetBindIP() const { return m_bindIp; }
  uint32_t GetMulticastInterfaceIP() const { return m_interfaceIp; }
  uint8_t GetMulticastTTL() const { return m_ttl; }
  int GetRTPSendBuffer() const { return m_rtpSend; }
  int GetRTPReceiveBuffer() const { return m_rtpReceive; }
  int GetRTCPSendBuffer() const { return m_rtcpSend; }
  int GetRTCPReceiveBuffer() const { return m_rtcpReceive; }
  int GetRTPSocket() const { return m_rtpSocket; }
  int GetRTCPSocket() const { return m_rtcpSocket; }

 private:
  uint16_t m_portbase = 5000;
  int m_rtpSocket = -1;
  int m_rtcpSocket = -1;
  uint32_t m_bindIp = 0;
  uint32_t m_interfaceIp = 0;
  std::list<uint32_t> m_localIps;
  uint8_t m_ttl = 1;
  int m_rtpSend = 32768;
  int m_rtpReceive = 32768;
  int m_rtcpSend = 32768;
  int m_rtcpReceive = 32768;
};

class RTSPAUX_EXPORT RTPTransmitter {
 public:
  enum ReceiveMode { AcceptAll, AcceptSome, IgnoreSome };
  enum TransmissionProtocol { IPv4UDPProto, IPv6UDPProto, UserDefinedProto };
};

/// One received RTP packet; a copy of the datagram, owned by the caller once taken with
/// GetNextPacket and given back with RTPSession::DeletePacket.
class RTSPAUX_EXPORT RTPPacket {
 public:
  /// Null when the datagram is not a well-formed RTP packet.
  static RTPPacket* Parse(const uint8_t* data, size_t size, const timeval& received);
  uint32_t GetExtendedSequenceNumber() const { return m_extended; }
  uint16_t GetSequenceNumber() const { return static_cast<uint16_t>(m_extended & 0xFFFF); }
  bool HasMarker() const { return m_marker; }
  uint8_t GetPayloadType() const { return m_payloadType; }
  uint32_t GetTimestamp() const { return m_timestamp; }
  uint32_t GetSSRC() const { return m_ssrc; }
  const uint8_t* GetPacketData() const { return m_data.data(); }
  size_t GetPacketLength() const { return m_data.size(); }
  const uint8_t* GetPayloadData() const { return m_data.data() + m_payloadOffset; }
  size_t GetPayloadLength() const { return m_payloadLength; }
  bool HasExtension() const { return m_hasExtension; }
  /// The extension's profile identifier (0xBEDE for one-byte elements).
  uint16_t GetExtensionID() const { return m_extensionProfile; }
  const uint8_t* GetExtensionData() const { return m_data.data() + m_extensionOffset; }
  size_t GetExtensionLength() const { return m_extensionLength; }
  RTPTime GetReceiveTime() const { return m_received; }
  void SetExtendedSequenceNumber(uint32_t value) { m_extended = value; }

 private:
  RTPPacket() = default;
  std::vector<uint8_t> m_data;
  uint32_t m_extended = 0;
  bool m_marker = false;
  uint8_t m_payloadType = 0;
  uint32_t m_timestamp = 0;
  uint32_t m_ssrc = 0;
  size_t m_payloadOffset = 0;
  size_t m_payloadLength = 0;
  bool m_hasExtension = false;
  uint16_t m_extensionProfile = 0;
  size_t m_extensionOffset = 0;
  size_t m_extensionLength = 0;
  RTPTime m_received;
};

/// What the session knows of one sender.
class RTSPAUX_EXPORT RTPSourceData {
 public:
  uint32_t GetSSRC() const { return m_ssrc; }
  bool ReceivedBYE() const { return m_bye; }
  /// Sender's address (host order) and RTP port of its latest packet.
  uint32_t GetIP() const { return m_ip; }
  uint16_t GetPort() const { return m_port; }
  bool SR_HasInfo() const { return m_haveSr; }
  uint32_t SR_GetRTPTimestamp() const { return m_srRtp; }
  uint32_t SR_GetNTPSeconds() const { return m_srNtpSeconds; }

 private:
  friend class RTPSession;
  uint32_t m_ssrc = 0;
  bool m_bye = false;
  uint32_t m_ip = 0;
  uint16_t m_port = 0;
  bool m_haveSr = false;
  uint32_t m_srRtp = 0;
  uint32_t m_srNtpSeconds = 0;
};

/// A receiving RTP session on a UDP port pair (RTCP on the next port), unicast or multicast.
/// One thread waits and polls; WaitForIncomingData can be ended at once from any thread
/// with AbortWait, and packets may be given back from any thread. Receiver reports with
/// the CNAME go to each sender's RTCP port every five seconds, and a BYE at BYEDestroy.
/// The accept list (receive mode AcceptSome) applies only once the session exists. Every
/// sender's queue is bounded; datagrams beyond it, from too many senders, from senders not
/// accepted, or malformed, are dropped and counted.
class RTSPAUX_EXPORT RTPSession {
 public:
  RTPSession();
  virtual ~RTPSession();
  RTPSession(const RTPSession&) = delete;
  RTPSession& operator=(const RTPSession&) = delete;

  int Create(const RTPSessionParams& params, const RTPTransmissionParams* transmission,
             RTPTransmitter::TransmissionProtocol protocol = RTPTransmitter::IPv4UDPProto);
  void Destroy();
  void BYEDestroy(const RTPTime& maxWait, const void* reason, size_t reasonLength);
  bool IsActive() const;

  int SetReceiveMode(RTPTransmitter::ReceiveMode mode);
  int AddToAcceptList(const RTPAddress& address);
  int JoinMulticastGroup(const RTPAddress& group);
  /// Joins `group` for the one sender `source` (any sender when its address is 0), on the
  /// multicast interface of the transmission parameters.
  int JoinMulticastGroup(const RTPAddress& group, const RTPAddress& source);
  int LeaveMulticastGroup(const RTPAddress& group);

  /// Waits up to `delay` for a datagram; 0 on a wake-up, with *dataAvailable telling why.
  int WaitForIncomingData(const RTPTime& delay, bool* dataAvailable = nullptr);
  int AbortWait();
  /// Reads what has arrived, sorts the packets per sender and sends reports when due.
  int Poll();
  /// Time until the next receiver report.
  RTPTime GetRTCPDelay();

  int BeginDataAccess();
  int EndDataAccess();
  bool GotoFirstSource();
  bool GotoNextSource();
  bool GotoFirstSourceWithData();
  bool GotoNextSourceWithData();
  RTPSourceData* GetCurrentSourceInfo();
  /// The oldest packet of the current source, or null.
  RTPPacket* GetNextPacket();
  void DeletePacket(RTPPacket* packet);

  uint16_t GetLocalPort() const;
  uint64_t GetDroppedDatagrams() const;
  /// Handles one datagram as if it came to the RTP (or RTCP) port; for tests and fuzzing.
  void HandleDatagram(const uint8_t* data, size_t size, uint32_t fromAddress, uint16_t fromPort, bool rtcp);

  // Kept out of the library's interface: nested in an exported class, it would be exported too.
  struct __attribute__((visibility("hidden"))) Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace RTSPAUX

#endif
