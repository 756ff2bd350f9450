// RtpCore.cpp: RTP and RTCP wire formats, sequence extension, reception statistics and UDP sockets.
#include "RtpCore.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>

#include <cmath>
#include <cstring>
#include <random>

namespace RTSPAUX {

namespace {
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Get32(const uint8_t* p) {
  // The casts come before the shifts: as a plain int, a first byte of 0x80 or more would be
  // shifted into the sign bit.
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
// Seconds between 1900 (NTP) and 1970 (Unix).
constexpr double kNtpOffset = 2208988800.0;
}  // namespace

// Fills out with pointers into data, not copies, so the header is usable only as long as that
// buffer. After a false return, out may be partly filled and must not be used.
bool ParseRtp(const uint8_t* data, size_t size, RtpHeader& out) {
  if (data == nullptr || size < 12 || (data[0] >> 6) != 2) return false;
  const size_t csrcCount = data[0] & 0x0F;
  // Each contributing source adds 4 bytes to the fixed 12, so a count of 2 puts the next field at
  // offset 20.
  size_t offset = 12 + 4 * csrcCount;
  if (offset > size) return false;
  out = RtpHeader();
  out.marker = (data[1] & 0x80) != 0;
  out.payloadType = data[1] & 0x7F;
  out.sequence = Get16(data + 2);
  out.timestamp = Get32(data + 4);
  out.ssrc = Get32(data + 8);
  if ((data[0] & 0x10) != 0) {
    if (offset + 4 > size) return false;
    out.hasExtension = true;
    out.extensionProfile = Get16(data + offset);
    // The field counts 32-bit words and leaves out the extension's own 4-byte header, so 0 is a
    // valid, empty extension.
    out.extensionLength = static_cast<size_t>(Get16(data + offset + 2)) * 4;
    offset += 4;
    // Compared with what remains instead of adding first. The subtraction cannot go below zero,
    // since offset was checked against size just before.
    if (out.extensionLength > size - offset) return false;
    out.extension = data + offset;
    offset += out.extensionLength;
  }
  size_t end = size;
  if ((data[0] & 0x20) != 0) {
    // The last byte tells how many bytes of padding there are, itself included, which is why 0 is
    // invalid. With 100 bytes after the headers and a last byte of 4, the payload is 96. Padding
    // that fills the whole rest is accepted and leaves an empty payload.
    const size_t padding = data[size - 1];
    if (padding == 0 || padding > end - offset) return false;
    end -= padding;
  }
  out.payload = data + offset;
  out.payloadLength = end - offset;
  return true;
}

// Turns the 16-bit number into one that goes on growing across wraps, by taking the signed
// distance from the highest seen. With m_highest at 0x1FFFE, sequence 1 is 3 ahead and gives
// 0x20001, while 0xFFFD is 1 behind and gives 0x1FFFD. A jump of 32768 or more counts as
// backwards.
uint32_t SequenceExtender::Extend(uint16_t sequence) {
  if (!m_started) {
    m_started = true;
    // Start one cycle up so that packets just behind the first stay above 0.
    m_highest = 0x10000u + sequence;
    return m_highest;
  }
  const auto delta = static_cast<int16_t>(static_cast<uint16_t>(sequence - static_cast<uint16_t>(m_highest)));
  const uint32_t extended = m_highest + static_cast<uint32_t>(static_cast<int32_t>(delta));
  // Late packets leave the reference where it is, so they cannot pull later numbers back a cycle.
  if (delta > 0) m_highest = extended;
  return extended;
}

void ReceptionStats::Reset(uint32_t ssrc) {
  *this = ReceptionStats();
  m_ssrc = ssrc;
}

// Takes the extended number from SequenceExtender, and both times in 90 kHz ticks. The first
// packet after a reset sets the base from which the expected count is reckoned.
void ReceptionStats::OnPacket(uint32_t extended, uint32_t rtpTimestamp, uint32_t arrival) {
  if (m_received == 0) {
    m_base = extended;
    m_highest = extended;
  } else if (extended > m_highest) {
    m_highest = extended;
  }
  ++m_received;
  // Sender and receiver clocks differ by an unknown offset, so one transit value means nothing by
  // itself. The offset cancels in the difference between two.
  const int64_t transit = static_cast<int64_t>(arrival) - static_cast<int64_t>(rtpTimestamp);
  if (m_haveTransit) {
    const double d = std::fabs(static_cast<double>(transit - m_lastTransit));
    // A running average that takes in a sixteenth of each deviation: from 0, a difference of 160
    // ticks gives 10, and a second one 19.375.
    m_jitter += (d - m_jitter) / 16.0;
  }
  m_lastTransit = transit;
  m_haveTransit = true;
}

void ReceptionStats::OnSenderReport(uint32_t ntpMiddle, const timeval& arrivalWall) {
  m_lastSr = ntpMiddle;
  m_lastSrArrival = arrivalWall;
}

// Appends the 24 bytes of one report block. It also moves the interval marks, so it should run
// once per report sent: a second call would find an empty interval and report a loss fraction of
// 0.
void ReceptionStats::WriteReportBlock(std::vector<uint8_t>& out, const timeval& now) {
  // Both ends count: base 0x10064 and highest 0x1006D make 10 expected packets.
  const uint64_t expected = static_cast<uint64_t>(m_highest) - m_base + 1;
  const int64_t lost = static_cast<int64_t>(expected) - static_cast<int64_t>(m_received);
  const uint64_t expectedInterval = expected - m_expectedPrior;
  const uint64_t receivedInterval = m_received - m_receivedPrior;
  m_expectedPrior = expected;
  m_receivedPrior = m_received;
  const int64_t lostInterval =
      static_cast<int64_t>(expectedInterval) - static_cast<int64_t>(receivedInterval);
  uint8_t fraction = 0;
  if (expectedInterval != 0 && lostInterval > 0)
    fraction = static_cast<uint8_t>((static_cast<uint64_t>(lostInterval) << 8) / expectedInterval);
  int64_t cumulative = lost;
  // The field is a signed 24-bit number, so the total is held within its range before being masked
  // below.
  if (cumulative > 0x7FFFFF) cumulative = 0x7FFFFF;
  if (cumulative < -0x800000) cumulative = -0x800000;
  Put32(out, m_ssrc);
  Put32(out, (static_cast<uint32_t>(fraction) << 24) | (static_cast<uint32_t>(cumulative) & 0xFFFFFF));
  Put32(out, m_highest);
  Put32(out, static_cast<uint32_t>(m_jitter));
  Put32(out, m_lastSr);
  uint32_t dlsr = 0;
  if (m_lastSr != 0) {
    const double delay = static_cast<double>(now.tv_sec - m_lastSrArrival.tv_sec) +
                         static_cast<double>(now.tv_usec - m_lastSrArrival.tv_usec) / 1e6;
    // In units of 1/65536 s: 1.5 s becomes 98304. The field stays 0 if no sender report came, or
    // if the wall clock was set back in between.
    if (delay > 0) dlsr = static_cast<uint32_t>(delay * 65536.0);
  }
  Put32(out, dlsr);
}

// Walks the packets of a compound datagram and adds to out without clearing it. It stops at the
// first malformed one but keeps what was read before, and returns true if at least one packet was
// well formed, even of a type it does not extract.
bool ParseRtcp(const uint8_t* data, size_t size, RtcpInfo& out) {
  size_t offset = 0;
  bool any = false;
  while (offset + 4 <= size) {
    const uint8_t* p = data + offset;
    if ((p[0] >> 6) != 2) break;
    // The field holds the length in 32-bit words minus one: 6 stands for 28 bytes, the least a
    // sender report takes up. The result is at least 4, so the loop always advances.
    const size_t length = (static_cast<size_t>(Get16(p + 2)) + 1) * 4;
    if (length > size - offset) break;
    const unsigned count = p[0] & 0x1F;
    const uint8_t type = p[1];
    if (type == 200 && length >= 28) {
      out.senderReports.push_back({Get32(p + 4), Get32(p + 8), Get32(p + 12), Get32(p + 16)});
    } else if (type == 203) {
      // Entry i ends at byte 8 + 4i, so a count larger than the packet is cut short: a count of 3
      // in 12 bytes yields two SSRCs.
      for (unsigned i = 0; i < count && 8 + 4 * static_cast<size_t>(i) <= length; ++i)
        out.byes.push_back(Get32(p + 4 + 4 * static_cast<size_t>(i)));
    }
    any = true;
    offset += length;
  }
  return any;
}

// Builds a compound packet: receiver report, then the CNAME description, then BYE if asked for.
// Null or inactive statistics give a report with no block. Otherwise stats is altered, since
// writing the block closes its loss interval.
std::vector<uint8_t> BuildReceiverReport(uint32_t ownSsrc, ReceptionStats* stats, const std::string& cname,
                                         bool bye, const timeval& now) {
  std::vector<uint8_t> out;
  const bool block = stats != nullptr && stats->Active();
  out.push_back(static_cast<uint8_t>(0x80 | (block ? 1 : 0)));
  out.push_back(201);
  // Words minus one: 8 bytes of header and SSRC plus a 24-byte block make 32 bytes, hence 7.
  // Without the block it is 1.
  Put16(out, block ? 7 : 1);
  Put32(out, ownSsrc);
  if (block) stats->WriteReportBlock(out, now);
  // SDES with one chunk: SSRC, CNAME item, end, padded to 32 bits.
  const size_t nameLength = std::min<size_t>(cname.size(), 255);
  size_t chunk = 4 + 2 + nameLength + 1;
  // Rounds up to a multiple of 4: a 5-character name needs 12 bytes and stays at 12, one of 6
  // needs 13 and gets 16. The 1 added above guarantees a zero byte to end the item list.
  chunk = (chunk + 3) & ~static_cast<size_t>(3);
  out.push_back(0x81);
  out.push_back(202);
  // The chunk alone without the 4-byte header, which is exactly the "minus one" of the length
  // field: a 16-byte chunk gives 4.
  Put16(out, static_cast<uint16_t>(chunk / 4));
  const size_t start = out.size();
  Put32(out, ownSsrc);
  out.push_back(1);
  out.push_back(static_cast<uint8_t>(nameLength));
  out.insert(out.end(), cname.begin(), cname.begin() + static_cast<std::ptrdiff_t>(nameLength));
  while (out.size() - start < chunk) out.push_back(0);
  if (bye) {
    out.push_back(0x81);
    out.push_back(203);
    Put16(out, 1);
    Put32(out, ownSsrc);
  }
  return out;
}

// Before any sender report, times are counted from the arrival of the first packet mapped. From
// the first report on they follow the sender's clock, so the result can jump at that point.
timeval PresentationClock::Map(uint32_t rtpTimestamp, const timeval& arrival) {
  double t = 0;
  if (m_haveReport) {
    // The unsigned subtraction read as signed bridges a timestamp wrap: from 0xFFFFFFA6 to 0x5A is
    // 180 ticks, or 2 ms. Packets older than the report come out negative and land before it. This
    // holds for distances below 2^31 ticks, about 6.6 hours.
    t = m_reportTime + static_cast<int32_t>(rtpTimestamp - m_reportTs) / 90000.0;
  } else {
    if (!m_anchored) {
      m_anchored = true;
      m_anchorTs = rtpTimestamp;
      m_anchorTime = static_cast<double>(arrival.tv_sec) + static_cast<double>(arrival.tv_usec) / 1e6;
    }
    t = m_anchorTime + static_cast<int32_t>(rtpTimestamp - m_anchorTs) / 90000.0;
  }
  if (t < 0) t = 0;
  timeval out{};
  out.tv_sec = static_cast<time_t>(t);
  out.tv_usec = static_cast<suseconds_t>((t - static_cast<double>(out.tv_sec)) * 1e6);
  if (out.tv_usec >= 1000000) out.tv_usec = 999999;
  return out;
}

// Each report replaces the reference, so drift between the media clock and the sender's wall clock
// does not build up. The fraction counts in 2^-32 s, so 0x80000000 is half a second.
void PresentationClock::OnSenderReport(uint32_t ntpSeconds, uint32_t ntpFraction, uint32_t rtpTimestamp) {
  m_haveReport = true;
  m_reportTs = rtpTimestamp;
  m_reportTime =
      static_cast<double>(ntpSeconds) - kNtpOffset + static_cast<double>(ntpFraction) / 4294967296.0;
}

bool IsMulticast(uint32_t address) { return (ntohl(address) & 0xF0000000u) == 0xE0000000u; }

// True for an address that can stand for one particular sender. Groupsock's sender filter and the
// choice between a plain and a source-specific join depend on it.
bool IsRealSource(uint32_t address) {
  return address != 0 && address != INADDR_NONE && !IsMulticast(address);
}

timeval WallNow() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return now;
}

uint32_t RandomSsrc() {
  std::random_device device;
  return device();
}

namespace {

// The table owns the descriptor until TakeReservedPort hands it out or ReleasePorts closes it.
struct ReservedPort {
  int fd;
  uint64_t owner;
};

// Guards g_reserved, which is shared by the whole process.
std::mutex g_reservedLock;
std::map<uint16_t, ReservedPort> g_reserved;
std::atomic<uint64_t> g_nextOwner{1};

// A UDP socket bound to `port` on every address (0: one the system picks), or -1.
int BindAny(uint16_t port) {
  // A blocking socket, unlike those Open creates, which is why Open sets O_NONBLOCK when it takes
  // one over. The close-on-exec flag keeps a child process from holding the port.
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

uint64_t NewPortOwner() { return g_nextOwner.fetch_add(1); }

// Finds an even port with its odd neighbour free and keeps both bound, so that no one else can
// take them before the session opens. port is written only on success. A failed pair leads to
// another try, up to 32.
bool ReservePortPair(uint64_t owner, uint16_t& port) {
  for (int attempt = 0; attempt < 32; ++attempt) {
    // The system's pick, made even; the probe goes before its port is bound again.
    const int probe = BindAny(0);
    if (probe < 0) return false;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    const bool named = getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    close(probe);
    if (!named) return false;
    uint16_t p = ntohs(local.sin_port);
    // An odd pick of 40001 becomes 40002, with 40003 for RTCP. 65535 wraps to 0, which the next
    // line rejects.
    if ((p & 1) != 0) ++p;
    if (p == 0 || p == 65535) continue;
    const int rtp = BindAny(p);
    const int rtcp = rtp < 0 ? -1 : BindAny(static_cast<uint16_t>(p + 1));
    if (rtp < 0 || rtcp < 0) {
      if (rtp >= 0) close(rtp);
      continue;
    }
    std::lock_guard<std::mutex> guard(g_reservedLock);
    g_reserved[p] = ReservedPort{rtp, owner};
    g_reserved[static_cast<uint16_t>(p + 1)] = ReservedPort{rtcp, owner};
    port = p;
    return true;
  }
  return false;
}

// The caller becomes the owner of the descriptor and must close it. As the entry is gone, a later
// ReleasePorts no longer affects it. -1 means the port was not reserved.
int TakeReservedPort(uint16_t port) {
  std::lock_guard<std::mutex> guard(g_reservedLock);
  const auto found = g_reserved.find(port);
  if (found == g_reserved.end()) return -1;
  const int fd = found->second.fd;
  g_reserved.erase(found);
  return fd;
}

// Closes only the reservations nobody took. Sockets already handed out stay open.
void ReleasePorts(uint64_t owner) {
  std::lock_guard<std::mutex> guard(g_reservedLock);
  for (auto it = g_reserved.begin(); it != g_reserved.end();) {
    if (it->second.owner == owner) {
      close(it->second.fd);
      it = g_reserved.erase(it);
    } else {
      ++it;
    }
  }
}

// Closes whatever was open before. On failure the object is left closed, even if the bind
// succeeded and only the join failed. A group never uses a reservation, because a reserved socket
// is bound to every address and not to the group.
bool UdpSocket::Open(uint16_t port, uint32_t bindAddress, uint32_t group, uint32_t source,
                     uint32_t interfaceAddress) {
  Close();
  if (port != 0 && !IsMulticast(group)) {
    // A pair an RTSP client reserved for this session: its socket is taken over when it is
    // bound as this one would be, and let go just before the bind otherwise.
    const int reserved = TakeReservedPort(port);
    if (reserved >= 0 && (bindAddress == 0 || bindAddress == INADDR_NONE) &&
        fcntl(reserved, F_SETFL, fcntl(reserved, F_GETFL) | O_NONBLOCK) == 0) {
      m_fd = reserved;
      m_port = port;
      return true;
    }
    if (reserved >= 0) close(reserved);
  }
  m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_fd < 0) return false;
  const int one = 1;
  // Every member of a group on this host binds the group's port: the first must not keep the
  // others out, whether it joins here or later.
  if (IsMulticast(group) || IsMulticast(bindAddress))
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  // A multicast socket binds to the group, so that it sees no other group's traffic on
  // the same port.
  local.sin_addr.s_addr = IsMulticast(group) ? group : (bindAddress == INADDR_NONE ? 0 : bindAddress);
  if (bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    Close();
    return false;
  }
  socklen_t length = sizeof local;
  // Reading the port back is what makes the number known when 0 was asked for.
  if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) m_port = ntohs(local.sin_port);
  if (IsMulticast(group) && !JoinGroup(group, source, interfaceAddress)) {
    Close();
    return false;
  }
  return true;
}

// Works on a duplicate: the caller keeps its own descriptor and must close it, and Close() here
// ends only the copy. The checks run first, so a refused descriptor is left unchanged.
bool UdpSocket::Adopt(int fd, uint16_t port) {
  Close();
  if (fd < 0 || port == 0) return false;
  int type = 0;
  socklen_t typeLength = sizeof type;
  sockaddr_in local{};
  socklen_t length = sizeof local;
  // Another kind of descriptor, or a socket on another port, would have the session read what was
  // never sent to it.
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_DGRAM ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET ||
      ntohs(local.sin_port) != port)
    return false;
  m_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (m_fd < 0) return false;
  // The flag belongs to the socket, which the holder never reads: the session's receive loop drains
  // it without blocking.
  if (fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK) != 0) {
    Close();
    return false;
  }
  m_port = port;
  return true;
}

bool UdpSocket::JoinGroup(uint32_t group, uint32_t source, uint32_t interfaceAddress) {
  if (m_fd < 0 || !IsMulticast(group)) return false;
  const uint32_t iface = interfaceAddress == INADDR_NONE ? 0 : interfaceAddress;
  int rc = 0;
  if (IsRealSource(source)) {
    ip_mreq_source request{};
    request.imr_multiaddr.s_addr = group;
    request.imr_sourceaddr.s_addr = source;
    request.imr_interface.s_addr = iface;
    rc = setsockopt(m_fd, IPPROTO_IP, IP_ADD_SOURCE_MEMBERSHIP, &request, sizeof request);
  } else {
    ip_mreq request{};
    request.imr_multiaddr.s_addr = group;
    request.imr_interface.s_addr = iface;
    rc = setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request);
  }
  if (rc != 0) return false;
  // Kept because the membership has to be dropped with the same group, source and interface it was
  // made with.
  m_group = group;
  m_source = IsRealSource(source) ? source : 0;
  m_interface = iface;
  m_joined = true;
  return true;
}

void UdpSocket::LeaveGroup() {
  if (!m_joined || m_fd < 0) return;
  if (m_source != 0) {
    ip_mreq_source request{};
    request.imr_multiaddr.s_addr = m_group;
    request.imr_sourceaddr.s_addr = m_source;
    request.imr_interface.s_addr = m_interface;
    setsockopt(m_fd, IPPROTO_IP, IP_DROP_SOURCE_MEMBERSHIP, &request, sizeof request);
  } else {
    ip_mreq request{};
    request.imr_multiaddr.s_addr = m_group;
    request.imr_interface.s_addr = m_interface;
    setsockopt(m_fd, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof request);
  }
  m_joined = false;
}

// The membership is dropped first, as that needs the open descriptor. Calling this on a closed
// socket does nothing.
void UdpSocket::Close() {
  if (m_fd < 0) return;
  LeaveGroup();
  close(m_fd);
  m_fd = -1;
  m_port = 0;
}

// Returns the size in force, which the system may have held below the request, or 0 when no socket
// is open. Unlike increaseReceiveBufferTo, it can also shrink the buffer.
int UdpSocket::SetReceiveBuffer(int bytes) {
  if (m_fd < 0) return 0;
  setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  int granted = 0;
  socklen_t length = sizeof granted;
  getsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &granted, &length);
  // Linux reports twice the size it was asked for, its own book-keeping included.
  return granted / 2;
}

int UdpSocket::SetSendBuffer(int bytes) {
  if (m_fd < 0) return 0;
  setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
  int granted = 0;
  socklen_t length = sizeof granted;
  getsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &granted, &length);
  return granted / 2;
}

// The address is in network byte order, the port in host order. An unset address or port is
// refused before the system is asked, so a report with no known destination simply yields false.
// True means the whole datagram was accepted for sending, not that it arrived.
bool UdpSocket::SendTo(const uint8_t* data, size_t size, uint32_t address, uint16_t port) const {
  if (m_fd < 0 || address == 0 || address == INADDR_NONE || port == 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = address;
  return sendto(m_fd, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
         static_cast<ssize_t>(size);
}

}  // namespace RTSPAUX
