// RtpSession.cpp: the receiving RTP session: sockets, accept list, per-sender queues, reports and the
// abortable wait.
#include "RtspAux/RtpSession.h"

#include "MPF/SDK/Log.h"
#include "RtpCore.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace RTSPAUX {

namespace {
// Bounds on what senders can make the session hold: at most 32 SSRCs, each with at most 8192
// unread packets. Whatever goes beyond either bound is discarded and counted in `dropped`.
constexpr size_t kMaxSources = 32;
constexpr size_t kMaxQueuedPackets = 8192;
constexpr int64_t kReportPeriodMicros = 5 * 1000000;

// Monotonic time for scheduling reports, so a step of the wall clock neither delays nor bunches
// them. Packet arrival times use WallNow() instead, and the two must not be mixed.
int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

// Negative input becomes zero, and the fraction is cut to whole microseconds: 2.25 gives 2 s and
// 250000 us.
RTPTime::RTPTime(double seconds) {
  if (seconds < 0) seconds = 0;
  m_seconds = static_cast<uint32_t>(seconds);
  m_micro = static_cast<uint32_t>((seconds - m_seconds) * 1e6);
}

// Carries surplus microseconds into the seconds so that m_micro stays below 1000000: (1, 2500000)
// becomes 3 s and 500000 us.
RTPTime::RTPTime(uint32_t seconds, uint32_t microseconds)
    : m_seconds(seconds + microseconds / 1000000), m_micro(microseconds % 1000000) {}

RTPTime RTPTime::CurrentTime() {
  const timeval now = WallNow();
  return RTPTime(static_cast<uint32_t>(now.tv_sec), static_cast<uint32_t>(now.tv_usec));
}

// Returns null for a malformed datagram; otherwise the caller owns the new packet. The whole
// datagram is copied, because the receive buffer is reused for the next batch.
RTPPacket* RTPPacket::Parse(const uint8_t* data, size_t size, const timeval& received) {
  RtpHeader h;
  if (!ParseRtp(data, size, h)) return nullptr;
  auto* packet = new RTPPacket;
  packet->m_data.assign(data, data + size);
  packet->m_marker = h.marker;
  packet->m_payloadType = h.payloadType;
  packet->m_timestamp = h.timestamp;
  packet->m_ssrc = h.ssrc;
  packet->m_extended = h.sequence;
  // ParseRtp's pointers refer to the caller's buffer, so they are kept as offsets, which hold
  // equally for the copy in m_data.
  packet->m_payloadOffset = static_cast<size_t>(h.payload - data);
  packet->m_payloadLength = h.payloadLength;
  packet->m_hasExtension = h.hasExtension;
  packet->m_extensionProfile = h.extensionProfile;
  packet->m_extensionOffset = h.hasExtension ? static_cast<size_t>(h.extension - data) : 0;
  packet->m_extensionLength = h.extensionLength;
  packet->m_received =
      RTPTime(static_cast<uint32_t>(received.tv_sec), static_cast<uint32_t>(received.tv_usec));
  return packet;
}

// Everything behind the session, guarded by one lock. Poll() drains both sockets into OnRtp and
// OnRtcp, which sort packets and sender data by SSRC into `sources`; the application then walks
// that map with the Goto methods and takes packets out. The helpers here don't lock, so their
// callers must hold the lock.
struct RTPSession::Impl {
  struct Source {
    RTPSourceData info;
    SequenceExtender sequence;
    ReceptionStats stats;
    // In arrival order, not sequence order. The queue owns its packets until GetNextPacket hands
    // one out; Clear deletes the rest.
    std::deque<RTPPacket*> packets;
    // Zero until a sender report arrives; SendReports then falls back on the RTP sender's address.
    uint32_t rtcpAddress = 0;  // network order
    uint16_t rtcpPort = 0;
  };

  // Recursive because public methods call one another while holding it, and because a thread
  // between BeginDataAccess and EndDataAccess goes on calling methods that lock again.
  std::recursive_mutex lock;
  bool created = false;
  UdpSocket rtp;
  UdpSocket rtcp;
  int abortFd = -1;
  RTPTransmitter::ReceiveMode mode = RTPTransmitter::AcceptAll;
  std::vector<RTPIPv4Address> acceptList;
  std::map<uint32_t, Source> sources;
  // Meaningful only while `iterating` is true. Adding a source leaves it valid, since inserting
  // into a std::map doesn't invalidate iterators; Clear does, and so resets `iterating`.
  std::map<uint32_t, Source>::iterator current;
  bool iterating = false;
  uint32_t ownSsrc = RandomSsrc();
  int64_t nextReport = 0;
  uint64_t dropped = 0;
  std::set<uint32_t> groups;
  uint32_t interfaceIp = 0;

  ~Impl() { Clear(); }

  void Clear() {
    for (auto& s : sources)
      for (RTPPacket* p : s.second.packets) delete p;
    sources.clear();
    iterating = false;
  }

  // A list entry with port 0 matches every port of its host. With an empty list AcceptSome refuses
  // everybody, while the remaining, inverted mode refuses nobody. Addresses and ports are in host
  // order.
  bool Accepted(uint32_t hostAddress, uint16_t port) const {
    if (mode == RTPTransmitter::AcceptAll) return true;
    bool listed = false;
    for (const auto& a : acceptList)
      if (a.GetIP() == hostAddress && (a.GetPort() == 0 || a.GetPort() == port)) listed = true;
    return mode == RTPTransmitter::AcceptSome ? listed : !listed;
  }

  void OnRtp(const uint8_t* data, size_t size, uint32_t hostAddress, uint16_t port, const timeval& arrival) {
    if (!Accepted(hostAddress, port)) {
      ++dropped;
      return;
    }
    RTPPacket* packet = RTPPacket::Parse(data, size, arrival);
    if (packet == nullptr) {
      ++dropped;
      return;
    }
    auto it = sources.find(packet->GetSSRC());
    if (it == sources.end()) {
      // Entries leave the map only through Clear, even after a BYE, so once 32 SSRCs are known a
      // new one is refused until the session is destroyed.
      if (sources.size() >= kMaxSources) {
        delete packet;
        ++dropped;
        return;
      }
      it = sources.emplace(packet->GetSSRC(), Source()).first;
      it->second.info.m_ssrc = packet->GetSSRC();
      it->second.stats.Reset(packet->GetSSRC());
    }
    Source& s = it->second;
    // Tested before the sequence extender and the statistics are touched, so a packet dropped here
    // doesn't count as received in the reports.
    if (s.packets.size() >= kMaxQueuedPackets) {
      delete packet;
      ++dropped;
      return;
    }
    const uint32_t extended = s.sequence.Extend(packet->GetSequenceNumber());
    packet->SetExtendedSequenceNumber(extended);
    // Converts the arrival to 90 kHz units, as OnPacket expects: 1 s gives 90000 and 500000 us
    // gives 45000. The sum is formed in 64 bits and then cut to 32, so it wraps as RTP time stamps
    // do.
    s.stats.OnPacket(extended, packet->GetTimestamp(),
                     static_cast<uint32_t>(static_cast<uint64_t>(arrival.tv_sec) * 90000u +
                                           static_cast<uint64_t>(arrival.tv_usec) * 9u / 100u));
    s.info.m_ip = hostAddress;
    s.info.m_port = port;
    // A sender that resumes after its BYE counts as present again.
    s.info.m_bye = false;
    s.packets.push_back(packet);
  }

  void OnRtcp(const uint8_t* data, size_t size, uint32_t hostAddress, uint16_t port) {
    if (!Accepted(hostAddress, 0)) {
      ++dropped;
      return;
    }
    RtcpInfo info;
    if (!ParseRtcp(data, size, info)) {
      ++dropped;
      return;
    }
    for (const auto& sr : info.senderReports) {
      auto it = sources.find(sr.ssrc);
      // RTCP alone never creates a source; a report for an SSRC that has sent no accepted RTP is
      // ignored.
      if (it == sources.end()) continue;
      it->second.info.m_haveSr = true;
      it->second.info.m_srRtp = sr.rtpTimestamp;
      it->second.info.m_srNtpSeconds = sr.ntpSeconds;
      // Takes the middle 32 bits of the 64-bit NTP time, the form a report block echoes: seconds
      // 0x12345678 and fraction 0x9ABCDEF0 give 0x56789ABC.
      it->second.stats.OnSenderReport((sr.ntpSeconds << 16) | (sr.ntpFraction >> 16), WallNow());
      // From now on reports go to where this sender report came from. The address is stored in
      // network order for SendTo, unlike info.m_ip, and the port in host order.
      it->second.rtcpAddress = htonl(hostAddress);
      it->second.rtcpPort = port;
    }
    for (const uint32_t ssrc : info.byes) {
      auto it = sources.find(ssrc);
      if (it != sources.end()) it->second.info.m_bye = true;
    }
  }

  // Sends one report to each known source; writing a block also closes that source's counting
  // interval, so calling this more often shortens the intervals. The result of SendTo is ignored:
  // a lost report is simply followed by the next.
  void SendReports(bool bye) {
    for (auto& entry : sources) {
      Source& s = entry.second;
      const uint32_t address = s.rtcpAddress != 0 ? s.rtcpAddress : htonl(s.info.m_ip);
      // Without a known RTCP address, the port above the RTP one is assumed, so a sender on 5000
      // is answered on 5001.
      const uint16_t port = s.rtcpAddress != 0 ? s.rtcpPort : static_cast<uint16_t>(s.info.m_port + 1);
      const std::vector<uint8_t> packet =
          BuildReceiverReport(ownSsrc, &s.stats, "VARNO RECEIVER", bye, WallNow());
      rtcp.SendTo(packet.data(), packet.size(), address, port);
    }
  }

  // Datagrams are read in batches; each slot holds the largest UDP datagram.
  static constexpr unsigned kSlots = 16;
  static constexpr size_t kSlotSize = 65536;
  std::vector<uint8_t> slots;
  std::vector<mmsghdr> messages;
  std::vector<iovec> vectors;
  std::vector<sockaddr_in> senders;

  void Drain(UdpSocket& socket, bool isRtcp) {
    // The 1 MiB of slots (16 times 65536 bytes) is allocated on first use and shared by both
    // sockets, which is possible because Drain runs under the session lock.
    if (slots.empty()) {
      slots.resize(kSlots * kSlotSize);
      messages.resize(kSlots);
      vectors.resize(kSlots);
      senders.resize(kSlots);
    }
    // At most 64 rounds of 16, or 1024 datagrams per call, so a steady stream can't keep Poll
    // inside this loop with the lock held. The rest waits in the kernel for the next call.
    for (int round = 0; round < 64; ++round) {
      for (unsigned i = 0; i < kSlots; ++i) {
        vectors[i] = {slots.data() + i * kSlotSize, kSlotSize};
        // The headers are rebuilt every round because recvmmsg writes its results into them,
        // including the address length.
        messages[i] = mmsghdr{};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &senders[i];
        messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
      }
      const int count = recvmmsg(socket.Fd(), messages.data(), kSlots, MSG_DONTWAIT, nullptr);
      if (count <= 0) return;
      // One time stamp serves the whole batch, so datagrams read together show the same arrival
      // time.
      const timeval arrival = WallNow();
      for (int i = 0; i < count; ++i) {
        const uint8_t* data = slots.data() + static_cast<size_t>(i) * kSlotSize;
        const uint32_t address = ntohl(senders[i].sin_addr.s_addr);
        const uint16_t port = ntohs(senders[i].sin_port);
        if (isRtcp)
          OnRtcp(data, messages[i].msg_len, address, port);
        else
          OnRtp(data, messages[i].msg_len, address, port, arrival);
      }
      // A batch that isn't full means the socket had run empty, which saves a further system call.
      if (count < static_cast<int>(kSlots)) return;
    }
  }
};

RTPSession::RTPSession() : m_impl(new Impl) {}

RTPSession::~RTPSession() {
  Destroy();
  // Closed here and not in Destroy, so the descriptor survives a Destroy and is reused by a later
  // Create.
  if (m_impl->abortFd >= 0) close(m_impl->abortFd);
}

int RTPSession::Create(const RTPSessionParams& /*params*/, const RTPTransmissionParams* transmission,
                       RTPTransmitter::TransmissionProtocol protocol) {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  Impl& s = *m_impl;
  if (s.created) return ERR_RTP_SESSION_ALREADYCREATED;
  const auto* udp = dynamic_cast<const RTPUDPv4TransmissionParams*>(transmission);
  if (protocol != RTPTransmitter::IPv4UDPProto || udp == nullptr) return ERR_RTP_SESSION_BADPARAMETER;
  // Non-blocking, so the read in WaitForIncomingData returns at once even if another waiter has
  // already emptied the counter.
  if (s.abortFd < 0) s.abortFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (s.abortFd < 0) return ERR_RTP_SESSION_CANTOPENSOCKETS;
  const uint32_t bind = htonl(udp->GetBindIP());
  // The group itself is joined with JoinMulticastGroup; the sockets bind to it.
  const uint32_t bindTo = bind;
  bool opened = false;
  // One descriptor is enough to choose this path, but both must be adoptable; there is no fallback
  // to binding.
  if (udp->GetRTPSocket() >= 0 || udp->GetRTCPSocket() >= 0) {
    // A held pair is never bound anew: its port could be taken between the holder's close and the
    // bind.
    const uint16_t base = udp->GetPortbase();
    if ((base & 1) != 0 || base == 0 || base == 65535) return ERR_RTP_SESSION_BADPARAMETER;
    opened = s.rtp.Adopt(udp->GetRTPSocket(), base) &&
             s.rtcp.Adopt(udp->GetRTCPSocket(), static_cast<uint16_t>(base + 1));
    if (!opened) {
      // RTP may have been adopted before RTCP failed, so both are closed. Only the session's
      // copies go; the caller's descriptors stay open.
      s.rtp.Close();
      s.rtcp.Close();
      return ERR_RTP_SESSION_CANTOPENSOCKETS;
    }
  }
  // Retries serve only the case of port base 0, where another process may hold the neighbour of
  // the port found. A fixed base gets a single attempt.
  for (int attempt = 0; attempt < 32 && !opened; ++attempt) {
    uint16_t base = udp->GetPortbase();
    if (base == 0) {
      UdpSocket probe;
      if (!probe.Open(0, 0, 0, 0, 0)) break;
      // The kernel picks a free port, which is rounded down to even: 40001 gives the pair 40000
      // and 40001. The probe closes at the end of this block, before the pair is bound, as it
      // would otherwise occupy one of the two ports.
      base = static_cast<uint16_t>(probe.LocalPort() & ~1u);
      if (base == 0) continue;
    } else if ((base & 1) != 0 || base == 65535) {
      return ERR_RTP_SESSION_BADPARAMETER;
    }
    // A multicast bind address is bound with the sockets' group argument left 0, so the
    // join stays with JoinMulticastGroup; binding to the group keeps other groups out.
    opened =
        s.rtp.Open(base, bindTo, 0, 0, 0) && s.rtcp.Open(static_cast<uint16_t>(base + 1), bindTo, 0, 0, 0);
    if (!opened) {
      s.rtp.Close();
      s.rtcp.Close();
      if (udp->GetPortbase() != 0) break;
    }
  }
  if (!opened) return ERR_RTP_SESSION_CANTOPENSOCKETS;
  const int asked = udp->GetRTPReceiveBuffer();
  const int granted = s.rtp.SetReceiveBuffer(asked);
  if (granted < asked)
    MPF_SDK::Log::Write(
        MPF_SDK::LOGLEVEL_WARNING,
        "[WARNING] RTP receive buffer is %d bytes, %d were asked for (the system's maximum)\n", granted,
        asked);
  s.rtp.SetSendBuffer(udp->GetRTPSendBuffer());
  s.rtcp.SetReceiveBuffer(udp->GetRTCPReceiveBuffer());
  s.rtcp.SetSendBuffer(udp->GetRTCPSendBuffer());
  const unsigned char ttl = udp->GetMulticastTTL();
  // Set on the RTCP socket alone, since reports are all this session sends.
  setsockopt(s.rtcp.Fd(), IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
  s.interfaceIp = htonl(udp->GetMulticastInterfaceIP());
  s.created = true;
  s.nextReport = NowMicros() + kReportPeriodMicros;
  return 0;
}

// Can be called repeatedly. Unread packets are deleted and pointers from GetCurrentSourceInfo
// become invalid; packets already handed out stay with their holder. The accept mode returns to
// AcceptAll, but the drop count carries on.
void RTPSession::Destroy() {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  Impl& s = *m_impl;
  s.rtp.Close();
  s.rtcp.Close();
  s.Clear();
  s.acceptList.clear();
  s.mode = RTPTransmitter::AcceptAll;
  s.created = false;
}

void RTPSession::BYEDestroy(const RTPTime& /*maxWait*/, const void* /*reason*/, size_t /*reasonLength*/) {
  {
    std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
    // The BYE needs the open socket and the source table, so it must go out before Destroy. If no
    // source has been heard, nothing is sent.
    if (m_impl->created) m_impl->SendReports(true);
  }
  Destroy();
}

bool RTPSession::IsActive() const {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  return m_impl->created;
}

// Empties the accept list, so set the mode first and add the addresses afterwards.
int RTPSession::SetReceiveMode(RTPTransmitter::ReceiveMode mode) {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  if (!m_impl->created) return ERR_RTP_SESSION_NOTCREATED;
  m_impl->mode = mode;
  m_impl->acceptList.clear();
  return 0;
}

int RTPSession::AddToAcceptList(const RTPAddress& address) {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  if (!m_impl->created) return ERR_RTP_SESSION_NOTCREATED;
  const auto* v4 = dynamic_cast<const RTPIPv4Address*>(&address);
  if (v4 == nullptr) return ERR_RTP_SESSION_BADPARAMETER;
  m_impl->acceptList.push_back(*v4);
  return 0;
}

int RTPSession::JoinMulticastGroup(const RTPAddress& group) {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  Impl& s = *m_impl;
  if (!s.created) return ERR_RTP_SESSION_NOTCREATED;
  const auto* v4 = dynamic_cast<const RTPIPv4Address*>(&group);
  if (v4 == nullptr || !IsMulticast(htonl(v4->GetIP()))) return ERR_RTP_SESSION_NOTMULTICAST;
  // The interface is the one the transmission parameters named, kept by the sockets'
  // bind; joining on the default interface is what the receivers here need.
  const uint32_t address = htonl(v4->GetIP());
  if (!s.rtp.JoinGroup(address, 0, 0) || !s.rtcp.JoinGroup(address, 0, 0)) return ERR_RTP_SESSION_JOINFAILED;
  s.groups.insert(address);
  return 0;
}

int RTPSession::JoinMulticastGroup(const RTPAddress& group, const RTPAddress& source) {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  Impl& s = *m_impl;
  if (!s.created) return ERR_RTP_SESSION_NOTCREATED;
  const auto* v4 = dynamic_cast<const RTPIPv4Address*>(&group);
  const auto* from = dynamic_cast<const RTPIPv4Address*>(&source);
  if (v4 == nullptr || from == nullptr || !IsMulticast(htonl(v4->GetIP())))
    return ERR_RTP_SESSION_NOTMULTICAST;
  const uint32_t address = htonl(v4->GetIP());
  const uint32_t sender = htonl(from->GetIP());
  // If only the RTCP join fails, the RTP socket's membership is undone, so a failure doesn't leave
  // half a join.
  if (!s.rtp.JoinGroup(address, sender, s.interfaceIp) || !s.rtcp.JoinGroup(address, sender, s.interfaceIp)) {
    s.rtp.LeaveGroup();
    return ERR_RTP_SESSION_JOINFAILED;
  }
  s.groups.insert(address);
  return 0;
}

int RTPSession::LeaveMulticastGroup(const RTPAddress& group) {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  Impl& s = *m_impl;
  if (!s.created) return ERR_RTP_SESSION_NOTCREATED;
  const auto* v4 = dynamic_cast<const RTPIPv4Address*>(&group);
  // The same error covers a group that was never joined or has already been left.
  if (v4 == nullptr || s.groups.erase(htonl(v4->GetIP())) == 0) return ERR_RTP_SESSION_NOTMULTICAST;
  s.rtp.LeaveGroup();
  s.rtcp.LeaveGroup();
  return 0;
}

// The lock is held only to copy the descriptors; holding it during poll would block every other
// method for the whole delay. Timeout and abort both return 0 with no data flagged, unless data
// arrived as well.
int RTPSession::WaitForIncomingData(const RTPTime& delay, bool* dataAvailable) {
  int rtpFd = -1;
  int rtcpFd = -1;
  int abortFd = -1;
  {
    std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
    if (!m_impl->created) return ERR_RTP_SESSION_NOTCREATED;
    rtpFd = m_impl->rtp.Fd();
    rtcpFd = m_impl->rtcp.Fd();
    abortFd = m_impl->abortFd;
  }
  pollfd fds[3] = {{rtpFd, POLLIN, 0}, {rtcpFd, POLLIN, 0}, {abortFd, POLLIN, 0}};
  const int64_t ms = static_cast<int64_t>(delay.GetSeconds()) * 1000 + delay.GetMicroSeconds() / 1000;
  // The cap of one hour keeps the value within int. Fractions of a millisecond are cut off, so a
  // delay of 900 us doesn't wait at all.
  const int rc = poll(fds, 3, static_cast<int>(ms > 3600000 ? 3600000 : ms));
  if (rc < 0) return ERR_RTP_SESSION_WAITFAILED;
  if ((fds[2].revents & POLLIN) != 0) {
    uint64_t count = 0;
    // Reading resets the counter, so several aborts end one wait. An abort made while nobody waits
    // stays pending and ends the next wait at once.
    ssize_t n = read(abortFd, &count, sizeof count);
    (void)n;
  }
  if (dataAvailable != nullptr)
    *dataAvailable = (fds[0].revents & POLLIN) != 0 || (fds[1].revents & POLLIN) != 0;
  return 0;
}

// Takes no lock, so it also works while another thread is inside BeginDataAccess. It fails only
// while no event descriptor exists, that is, before Create has made one.
int RTPSession::AbortWait() {
  const int fd = m_impl->abortFd;
  if (fd < 0) return ERR_RTP_SESSION_NOTCREATED;
  const uint64_t one = 1;
  ssize_t n = write(fd, &one, sizeof one);
  (void)n;
  return 0;
}

int RTPSession::Poll() {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  Impl& s = *m_impl;
  if (!s.created) return ERR_RTP_SESSION_NOTCREATED;
  // Draining first lets a report sent in this call cover the packets just read.
  s.Drain(s.rtp, false);
  s.Drain(s.rtcp, true);
  const int64_t now = NowMicros();
  if (now >= s.nextReport) {
    s.SendReports(false);
    // Counted from now rather than from the missed deadline, so a late Poll sends one report and
    // not a burst.
    s.nextReport = now + kReportPeriodMicros;
  }
  return 0;
}

// Time left until the next report, zero when overdue; a caller can use it to limit its wait, since
// reports go out only from Poll.
RTPTime RTPSession::GetRTCPDelay() {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  int64_t left = m_impl->nextReport - NowMicros();
  if (left < 0) left = 0;
  return RTPTime(static_cast<uint32_t>(left / 1000000), static_cast<uint32_t>(left % 1000000));
}

// Keeps the lock beyond the call, so that no other thread changes the sources during a walk. Each
// call needs an EndDataAccess on the same thread.
int RTPSession::BeginDataAccess() {
  m_impl->lock.lock();
  return 0;
}

int RTPSession::EndDataAccess() {
  m_impl->lock.unlock();
  return 0;
}

bool RTPSession::GotoFirstSource() {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  m_impl->current = m_impl->sources.begin();
  m_impl->iterating = m_impl->current != m_impl->sources.end();
  return m_impl->iterating;
}

bool RTPSession::GotoNextSource() {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  // Stops an iterator already at the end from being advanced; after the last source this stays
  // false until GotoFirstSource succeeds.
  if (!m_impl->iterating) return false;
  ++m_impl->current;
  m_impl->iterating = m_impl->current != m_impl->sources.end();
  return m_impl->iterating;
}

bool RTPSession::GotoFirstSourceWithData() {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  for (bool more = GotoFirstSource(); more; more = GotoNextSource())
    if (!m_impl->current->second.packets.empty()) return true;
  return false;
}

bool RTPSession::GotoNextSourceWithData() {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  for (bool more = GotoNextSource(); more; more = GotoNextSource())
    if (!m_impl->current->second.packets.empty()) return true;
  return false;
}

// Points into the source table, so it is usable only until Destroy and should be read between
// BeginDataAccess and EndDataAccess.
RTPSourceData* RTPSession::GetCurrentSourceInfo() {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  return m_impl->iterating ? &m_impl->current->second.info : nullptr;
}

// Ownership passes to the caller, who frees the packet with DeletePacket. Null means either no
// current source or an empty queue.
RTPPacket* RTPSession::GetNextPacket() {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  if (!m_impl->iterating || m_impl->current->second.packets.empty()) return nullptr;
  RTPPacket* packet = m_impl->current->second.packets.front();
  m_impl->current->second.packets.pop_front();
  return packet;
}

void RTPSession::DeletePacket(RTPPacket* packet) { delete packet; }

uint16_t RTPSession::GetLocalPort() const {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  return m_impl->rtp.LocalPort();
}

uint64_t RTPSession::GetDroppedDatagrams() const {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  return m_impl->dropped;
}

// Feeds a datagram through the same accept check, parsing and queues as the sockets do. The
// address and port are in host order, and RTP is stamped with the time of this call.
void RTPSession::HandleDatagram(const uint8_t* data, size_t size, uint32_t fromAddress, uint16_t fromPort,
                                bool rtcp) {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  if (rtcp)
    m_impl->OnRtcp(data, size, fromAddress, fromPort);
  else
    m_impl->OnRtp(data, size, fromAddress, fromPort, WallNow());
}

}  // namespace RTSPAUX
