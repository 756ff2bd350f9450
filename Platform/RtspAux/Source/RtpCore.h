// RtpCore.h: RTP and RTCP wire formats, sequence extension, reception statistics and UDP sockets of the
// layer.
#ifndef RTSPAUX_RTPCORE_H
#define RTSPAUX_RTPCORE_H

#include <netinet/in.h>
#include <sys/time.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace RTSPAUX {

/// A parsed RTP header; the pointers refer into the datagram.
struct RtpHeader {
  uint8_t payloadType = 0;
  bool marker = false;
  uint16_t sequence = 0;
  uint32_t timestamp = 0;
  uint32_t ssrc = 0;
  bool hasExtension = false;
  uint16_t extensionProfile = 0;
  const uint8_t* extension = nullptr;  // the extension data, after its 4-byte header
  size_t extensionLength = 0;          // bytes
  const uint8_t* payload = nullptr;
  size_t payloadLength = 0;
};

/// False for anything that is not a well-formed version 2 packet: short, CSRC list,
/// extension or padding running past the end.
bool ParseRtp(const uint8_t* data, size_t size, RtpHeader& out);

/// Extends 16-bit sequence numbers to 32 bits: a packet within half the number space
/// behind or ahead of the highest seen is placed relative to it.
class SequenceExtender {
 public:
  uint32_t Extend(uint16_t sequence);
  bool Started() const { return m_started; }
  uint32_t Highest() const { return m_highest; }
  void Reset() { m_started = false; }

 private:
  bool m_started = false;
  uint32_t m_highest = 0;
};

/// What a receiver report says about one sender.
class ReceptionStats {
 public:
  void Reset(uint32_t ssrc);
  /// `extended` from SequenceExtender; `arrival` in units of the 90 kHz clock.
  void OnPacket(uint32_t extended, uint32_t rtpTimestamp, uint32_t arrival);
  void OnSenderReport(uint32_t ntpMiddle, const timeval& arrivalWall);
  uint32_t Ssrc() const { return m_ssrc; }
  bool Active() const { return m_received > 0; }
  uint64_t Received() const { return m_received; }
  /// Appends one 24-byte report block and updates the interval counters.
  void WriteReportBlock(std::vector<uint8_t>& out, const timeval& now);

 private:
  uint32_t m_ssrc = 0;
  uint32_t m_base = 0;
  uint32_t m_highest = 0;
  uint64_t m_received = 0;
  uint64_t m_expectedPrior = 0;
  uint64_t m_receivedPrior = 0;
  double m_jitter = 0;
  int64_t m_lastTransit = 0;
  bool m_haveTransit = false;
  uint32_t m_lastSr = 0;
  timeval m_lastSrArrival{0, 0};
};

/// The parts of a compound RTCP packet the layer acts on.
struct RtcpInfo {
  struct SenderReport {
    uint32_t ssrc;
    uint32_t ntpSeconds;
    uint32_t ntpFraction;
    uint32_t rtpTimestamp;
  };
  std::vector<SenderReport> senderReports;
  std::vector<uint32_t> byes;
};

/// Walks the compound packet; stops at the first malformed part and keeps what came
/// before. False when not even the first part is well formed.
bool ParseRtcp(const uint8_t* data, size_t size, RtcpInfo& out);

/// A receiver report (with a block when `stats` has seen packets) followed by an SDES with
/// the CNAME; with `bye`, a BYE of `ownSsrc` is appended.
std::vector<uint8_t> BuildReceiverReport(uint32_t ownSsrc, ReceptionStats* stats, const std::string& cname,
                                         bool bye, const timeval& now);

/// Maps RTP time stamps to presentation times: from the first packet's arrival until a
/// sender report is known, then from the sender's clock. Clock rate 90 kHz.
class PresentationClock {
 public:
  void Reset() {
    m_anchored = false;
    m_haveReport = false;
  }
  timeval Map(uint32_t rtpTimestamp, const timeval& arrival);
  void OnSenderReport(uint32_t ntpSeconds, uint32_t ntpFraction, uint32_t rtpTimestamp);
  bool Synchronised() const { return m_haveReport; }

 private:
  bool m_anchored = false;
  uint32_t m_anchorTs = 0;
  double m_anchorTime = 0;
  bool m_haveReport = false;
  uint32_t m_reportTs = 0;
  double m_reportTime = 0;
};

/// One UDP socket bound to a local port: unicast, any-source multicast or source-specific
/// multicast. Close() leaves any group it joined.
class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket() { Close(); }
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  /// `group` (network order) is joined when it is a multicast address: any-source, or
  /// source-specific when `source` is a real address. `bindAddress` 0 binds to any. A socket
  /// bound to a group shares its port with the host's other members. A unicast port an RTSP
  /// client reserved is taken over (ReservePortPair).
  bool Open(uint16_t port, uint32_t bindAddress, uint32_t group, uint32_t source, uint32_t interfaceAddress);
  /// Uses a copy of `fd`, which must be a UDP socket bound to `port`; false, nothing kept, when it
  /// is not (or no copy can be made). The caller keeps `fd`.
  bool Adopt(int fd, uint16_t port);
  void Close();
  int Fd() const { return m_fd; }
  uint16_t LocalPort() const { return m_port; }
  /// The size the kernel granted, which it caps silently.
  int SetReceiveBuffer(int bytes);
  int SetSendBuffer(int bytes);
  bool SendTo(const uint8_t* data, size_t size, uint32_t address, uint16_t port) const;
  bool JoinGroup(uint32_t group, uint32_t source, uint32_t interfaceAddress);
  void LeaveGroup();

 private:
  int m_fd = -1;
  uint16_t m_port = 0;
  uint32_t m_group = 0;
  uint32_t m_source = 0;
  uint32_t m_interface = 0;
  bool m_joined = false;
};

/// The port pairs RTSP clients announced in SETUP, held as bound sockets until the session's
/// own sockets take them over: a pair let go between the SETUP request and the receiver's bind
/// may go to any other socket of the host, the server's own among them on loopback. Each pair
/// belongs to an owner (NewPortOwner), which gives back what was not taken. Any thread.
uint64_t NewPortOwner();
/// Binds an even port and the one above it, on every address, for `owner`; false when no
/// pair was found.
bool ReservePortPair(uint64_t owner, uint16_t& port);
/// The socket reserved on `port`, which the caller owns from now on; -1 when none is.
int TakeReservedPort(uint16_t port);
/// Closes the sockets `owner` still holds.
void ReleasePorts(uint64_t owner);

/// True for 224.0.0.0/4; `address` in network order.
bool IsMulticast(uint32_t address);
/// A source address that names a real sender (not 0, not 255.255.255.255, not multicast).
bool IsRealSource(uint32_t address);
timeval WallNow();
uint32_t RandomSsrc();

}  // namespace RTSPAUX

#endif
