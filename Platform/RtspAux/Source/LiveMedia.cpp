// LiveMedia.cpp: group sockets, the RTP source's reception path (filters, order, clock), RTCP and the frame
// sink.
#include "RtspAux/LiveMedia.h"

#include "MPF/SDK/Log.h"
#include "RtpCore.h"
#include "RtspAux/SequenceResync.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <random>
#include <vector>

extern "C" {
#include <libavutil/base64.h>
}

namespace RTSPAUX {

namespace {
// How long a new SSRC waits for the one being heard to fall silent before it takes over.
constexpr int64_t kSsrcSilenceMicros = 5 * 1000000;
// Packets held back for reordering, at most.
constexpr size_t kMaxHeldPackets = 256;
// One source reads into 32 slots of 8192 bytes, 256 KiB in all, allocated at its first read. A
// datagram larger than a slot arrives cut and is dropped, so the slot size is also the limit on
// packet size.
constexpr unsigned kDatagramSlots = 32;
constexpr size_t kDatagramSize = 8192;

int64_t Micros(const timeval& t) { return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_usec; }
// The unit is that of a 90 kHz RTP timestamp: 9/100 of a tick per microsecond, so 500000 us gives
// 45000. The cast keeps the low 32 bits, the width of the timestamp it is set against.
uint32_t To90k(const timeval& t) {
  return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 90000u +
                               static_cast<uint64_t>(t.tv_usec) * 9u / 100u);
}
}  // namespace

// ---------------------------------------------------------------------------------------
void Medium::close(Medium* medium) { delete medium; }

// Null gives the value inet_addr itself returns for text it cannot read, so one comparison covers
// both cases.
uint32_t our_inet_addr(const char* text) { return text == nullptr ? INADDR_NONE : inet_addr(text); }

// Only ever raises the buffer: a socket that already has enough is left alone. The result is the
// size in force afterwards, which may be below the request, or 0 when the socket cannot be
// queried.
unsigned increaseReceiveBufferTo(UsageEnvironment& /*env*/, int socket, unsigned requestedSize) {
  int current = 0;
  socklen_t length = sizeof current;
  if (getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &current, &length) != 0) return 0;
  // Linux reports twice what was set, its own book-keeping included.
  unsigned granted = static_cast<unsigned>(current) / 2;
  if (granted >= requestedSize) return granted;
  // Linux doubles the value it is given, and twice 0x3FFFFFFF still fits in an int.
  const int wanted = requestedSize > 0x3FFFFFFFu ? 0x3FFFFFFF : static_cast<int>(requestedSize);
  setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
  length = sizeof current;
  // The result of setsockopt is not looked at, because the size read back tells what was granted.
  // If this read fails, the earlier figure stands.
  if (getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &current, &length) == 0)
    granted = static_cast<unsigned>(current) / 2;
  if (granted < requestedSize)
    MPF_SDK::Log::Write(
        MPF_SDK::LOGLEVEL_WARNING,
        "[WARNING] RTP receive buffer is %u bytes, %u were asked for (the system's maximum)\n", granted,
        requestedSize);
  return granted;
}

// Splits the text at commas, decodes each part and returns the results in their order. The caller
// takes over the array and the byte buffer made for each record, all allocated with new[]. Null
// text, or text in which nothing decodes, gives nullptr with numRecords at 0.
SPropRecord* parseSPropParameterSets(const char* sPropText, unsigned& numRecords) {
  numRecords = 0;
  if (sPropText == nullptr) return nullptr;
  std::vector<std::string> parts;
  std::string current;
  for (const char* p = sPropText; *p != '\0'; ++p) {
    if (*p == ',') {
      parts.push_back(current);
      current.clear();
    } else if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
      current += *p;
    }
  }
  parts.push_back(current);
  std::vector<std::vector<uint8_t>> decoded;
  for (const std::string& part : parts) {
    // Empty, oversized and undecodable parts are passed over without failing the rest, so
    // numRecords can be smaller than the number of comma-separated parts.
    if (part.empty() || part.size() > 65536) continue;
    // Four characters carry three bytes, and the extra 3 make up for the division rounding down: 8
    // characters get 9 bytes of room and need at most 6. The vector is then cut to the decoded
    // length.
    std::vector<uint8_t> bytes(part.size() * 3 / 4 + 3);
    const int n = av_base64_decode(bytes.data(), part.c_str(), static_cast<int>(bytes.size()));
    if (n <= 0) continue;
    bytes.resize(static_cast<size_t>(n));
    decoded.push_back(std::move(bytes));
  }
  if (decoded.empty()) return nullptr;
  auto* records = new SPropRecord[decoded.size()];
  for (size_t i = 0; i < decoded.size(); ++i) {
    records[i].sPropLength = static_cast<unsigned>(decoded[i].size());
    records[i].sPropBytes = new unsigned char[decoded[i].size()];
    std::memcpy(records[i].sPropBytes, decoded[i].data(), decoded[i].size());
  }
  numRecords = static_cast<unsigned>(decoded.size());
  return records;
}

// ---------------------------------------------------------------------------------------
struct Groupsock::Impl {
  UdpSocket socket;
  int ttl = 255;
};

// If the socket cannot be opened, the object still exists and socketNum() is negative, which the
// users in this file test before they register or send. With port 0 the system picks one, and
// m_port, and a destination port left at 0, take the number actually bound.
Groupsock::Groupsock(UsageEnvironment& /*env*/, const in_addr& destAddress, Port port, uint8_t ttl)
    : m_impl(new Impl), m_port(port), m_group(destAddress), m_dest(destAddress), m_destPort(port) {
  const bool multicast = IsMulticast(destAddress.s_addr);
  if (m_impl->socket.Open(port.num(), 0, multicast ? destAddress.s_addr : 0, 0, 0)) {
    m_port = Port(m_impl->socket.LocalPort());
    if (m_destPort.num() == 0) m_destPort = m_port;
  }
  m_impl->ttl = ttl;
  if (multicast) {
    const unsigned char value = ttl;
    setsockopt(m_impl->socket.Fd(), IPPROTO_IP, IP_MULTICAST_TTL, &value, sizeof value);
  }
  // A unicast destination is also taken as the only sender to listen to. The handleDatagram
  // methods then drop what comes from elsewhere. A group, 0 or the broadcast address sets no such
  // filter here.
  if (IsRealSource(destAddress.s_addr)) m_senderAddress = destAddress.s_addr;
}

// The source-specific form: the socket joins the group for sourceFilter alone when that is a
// unicast address, and the same address becomes the expected sender that each datagram is compared
// with.
Groupsock::Groupsock(UsageEnvironment& /*env*/, const in_addr& group, const in_addr& sourceFilter, Port port)
    : m_impl(new Impl),
      m_port(port),
      m_ssm(true),
      m_group(group),
      m_sourceFilter(sourceFilter),
      m_dest(group),
      m_destPort(port) {
  if (m_impl->socket.Open(port.num(), 0, group.s_addr, sourceFilter.s_addr, 0)) {
    m_port = Port(m_impl->socket.LocalPort());
    if (m_destPort.num() == 0) m_destPort = m_port;
  }
  if (IsRealSource(sourceFilter.s_addr)) m_senderAddress = sourceFilter.s_addr;
}

Groupsock::~Groupsock() = default;

int Groupsock::socketNum() const { return m_impl->socket.Fd(); }

// Port 0 and a negative TTL mean "keep the present one", whereas the address is replaced in every
// case.
void Groupsock::changeDestinationParameters(const in_addr& newDestAddress, Port newDestPort, int newDestTTL) {
  m_dest = newDestAddress;
  if (newDestPort.num() != 0) m_destPort = newDestPort;
  if (newDestTTL >= 0) m_impl->ttl = newDestTTL;
}

// The fallback address and port are used as a pair, and only while no destination is set (0 or
// INADDR_NONE). A port in m_destPort is not combined with the fallback address. RTCPInstance::send
// passes the peer it has learned this way.
bool Groupsock::output(const uint8_t* data, unsigned size, uint32_t fallbackAddress, uint16_t fallbackPort) {
  const uint32_t dest = m_dest.s_addr;
  if (dest != 0 && dest != INADDR_NONE) return m_impl->socket.SendTo(data, size, dest, m_destPort.num());
  return m_impl->socket.SendTo(data, size, fallbackAddress, fallbackPort);
}

// The port is kept only along with a usable address, since the filters look at the address first.
// An address of 0 switches filtering off, and port 0 accepts any port of that address.
void Groupsock::setExpectedSender(uint32_t address, uint16_t port) {
  m_senderAddress = IsRealSource(address) ? address : 0;
  m_senderPort = m_senderAddress != 0 ? port : 0;
}

int Groupsock::setReceiveBuffer(int bytes) { return m_impl->socket.SetReceiveBuffer(bytes); }

// ---------------------------------------------------------------------------------------
struct RtpSourceState {
  SequenceExtender sequence;
  ReceptionStats stats;
  PresentationClock clock;
  // 0 accepts any SSRC. Otherwise packets with another one are dropped before the takeover rule is
  // considered.
  uint32_t expectedSsrc = 0;
  // Meaningful only while haveActive is set, as 0 is itself a possible SSRC.
  uint32_t activeSsrc = 0;
  bool haveActive = false;
  int64_t lastPacketMicros = 0;
  uint64_t dropped = 0;
  uint64_t received = 0;
  // Where the last accepted packet came from. RTCPInstance derives its first report address from
  // it.
  uint32_t lastFromAddress = 0;
  uint16_t lastFromPort = 0;
  unsigned reorderThreshold = 100000;
  bool haveNext = false;
  // The extended sequence number to be passed on next, valid only while haveNext is set. Whatever
  // lies below it has been delivered or given up.
  uint32_t next = 0;
  // Set when packets were skipped, handed to processPayload with the next payload that goes out,
  // and cleared at that moment, so one loss is reported once.
  bool pendingGap = false;
  SequenceResync resync;
  // Keeps the whole datagram and its own arrival time: the receive slots are overwritten by the
  // next batch, and the clock needs the time the packet came in, not the time it was released.
  struct Held {
    std::vector<uint8_t> bytes;
    timeval arrival;
  };
  // Keyed by extended number, so that the map's order is the sending order even across a wrap from
  // 65535 to 0.
  std::map<uint32_t, Held> held;
  // Start of the current wait for a missing packet, in microseconds of the same clock as the
  // arrival times.
  int64_t waitSince = 0;
  TaskToken reorderTask = nullptr;
  // Storage for one recvmmsg batch. The four vectors are sized together once, because messages
  // holds pointers into vectors and senders, and vectors holds pointers into slots.
  std::vector<uint8_t> slots;
  std::vector<mmsghdr> messages;
  std::vector<iovec> vectors;
  std::vector<sockaddr_in> senders;

  // Forgets numbering, clock and held packets, but leaves stats, haveActive and the reorder timer
  // alone. Callers reset the statistics themselves where they need to. A timer that fires
  // afterwards finds nothing held and does nothing.
  void ResetSender() {
    sequence.Reset();
    clock.Reset();
    haveNext = false;
    pendingGap = false;
    held.clear();
    resync.Clear();
  }
};

RTPSource::RTPSource(UsageEnvironment& env, Groupsock* gs, unsigned char payloadType, unsigned frequency)
    : FramedSource(env),
      m_gs(gs),
      m_payloadType(payloadType),
      m_frequency(frequency),
      m_state(new RtpSourceState) {}

// The handler is copied first because setFrameHandler(nullptr) clears m_handler. Reading stops
// before the handler hears of the closure, so no frame can follow it. The timer is cancelled
// because it carries a pointer to this object.
RTPSource::~RTPSource() {
  FrameHandler* handler = m_handler;
  setFrameHandler(nullptr);
  if (handler != nullptr) handler->onSourceClosure();
  envir().taskScheduler().unscheduleDelayedTask(m_state->reorderTask);
}

void RTPSource::setPacketReorderingThresholdTime(unsigned uSeconds) { m_state->reorderThreshold = uSeconds; }
void RTPSource::setExpectedSSRC(uint32_t ssrc) { m_state->expectedSsrc = ssrc; }
uint32_t RTPSource::activeSSRC() const { return m_state->haveActive ? m_state->activeSsrc : 0; }
// Turns false again after a BYE, until a new sender is heard. RTCPInstance uses it to decide
// whether a report may carry reception statistics.
bool RTPSource::hasReceivedPackets() const { return m_state->haveActive && m_state->stats.Active(); }
uint64_t RTPSource::droppedDatagrams() const { return m_state->dropped; }
uint64_t RTPSource::receivedPackets() const { return m_state->received; }
uint32_t RTPSource::lastSenderAddress() const { return m_state->lastFromAddress; }
uint16_t RTPSource::lastSenderPort() const { return m_state->lastFromPort; }

// Reading is tied to having a handler: without one the socket is not watched and datagrams stay in
// its kernel buffer. With no usable socket the handler is merely stored.
void RTPSource::setFrameHandler(FrameHandler* handler) {
  m_handler = handler;
  if (m_gs == nullptr || m_gs->socketNum() < 0) return;
  if (handler != nullptr)
    envir().taskScheduler().setBackgroundHandling(m_gs->socketNum(), SOCKET_READABLE, &RTPSource::readHandler,
                                                  this);
  else
    envir().taskScheduler().disableBackgroundHandling(m_gs->socketNum());
}

void RTPSource::readHandler(void* self, int /*mask*/) { static_cast<RTPSource*>(self)->readDatagrams(); }

// Handles at most 16 batches of 32, that is 512 datagrams, per call. What is left keeps the socket
// readable for the next turn of the loop. m_handler is tested again before each datagram, since
// delivering a frame can lead to stopPlaying().
void RTPSource::readDatagrams() {
  RtpSourceState& s = *m_state;
  if (s.slots.empty()) {
    s.slots.resize(kDatagramSlots * kDatagramSize);
    s.messages.resize(kDatagramSlots);
    s.vectors.resize(kDatagramSlots);
    s.senders.resize(kDatagramSlots);
  }
  // A bounded number of rounds, so that one busy socket cannot starve the loop.
  for (int round = 0; round < 16 && m_handler != nullptr; ++round) {
    for (unsigned i = 0; i < kDatagramSlots; ++i) {
      s.vectors[i] = {s.slots.data() + i * kDatagramSize, kDatagramSize};
      // The headers are rebuilt each round because recvmmsg writes the address length, the flags
      // and the message length into them.
      s.messages[i] = mmsghdr{};
      s.messages[i].msg_hdr.msg_iov = &s.vectors[i];
      s.messages[i].msg_hdr.msg_iovlen = 1;
      s.messages[i].msg_hdr.msg_name = &s.senders[i];
      s.messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
    const int count = recvmmsg(m_gs->socketNum(), s.messages.data(), kDatagramSlots, MSG_DONTWAIT, nullptr);
    if (count <= 0) return;
    // One time stamp serves the whole batch, so packets read together count as having arrived
    // together.
    const timeval arrival = WallNow();
    for (int i = 0; i < count && m_handler != nullptr; ++i) {
      if ((s.messages[i].msg_hdr.msg_flags & MSG_TRUNC) != 0) {
        ++s.dropped;
        continue;
      }
      handleDatagram(s.slots.data() + static_cast<size_t>(i) * kDatagramSize, s.messages[i].msg_len,
                     s.senders[i].sin_addr.s_addr, ntohs(s.senders[i].sin_port), arrival);
    }
    // A batch that is not full means the queue was empty, which saves a further call just to learn
    // that.
    if (count < static_cast<int>(kDatagramSlots)) return;
  }
}

// Takes a datagram through sender filter, parsing, SSRC choice and sequence check, in that order.
// Only a packet that passes them all updates the last-packet time and sender address, so refused
// traffic cannot keep a silent SSRC alive or redirect the reports.
void RTPSource::handleDatagram(const uint8_t* data, size_t size, uint32_t fromAddress, uint16_t fromPort,
                               const timeval& arrival) {
  RtpSourceState& s = *m_state;
  if (m_gs != nullptr && m_gs->expectedSenderAddress() != 0 &&
      (fromAddress != m_gs->expectedSenderAddress() ||
       (m_gs->expectedSenderPort() != 0 && fromPort != m_gs->expectedSenderPort()))) {
    ++s.dropped;
    return;
  }
  RtpHeader h;
  if (!ParseRtp(data, size, h)) {
    ++s.dropped;
    return;
  }
  const int64_t now = Micros(arrival);
  if (s.expectedSsrc != 0 && h.ssrc != s.expectedSsrc) {
    ++s.dropped;
    return;
  }
  if (s.haveActive && h.ssrc != s.activeSsrc) {
    // With the last accepted packet at 10.0 s, another SSRC is refused at 14.9 s and takes over at
    // 15.0 s.
    if (now - s.lastPacketMicros < kSsrcSilenceMicros) {
      ++s.dropped;
      return;
    }
    s.haveActive = false;
  }
  if (!s.haveActive) {
    s.haveActive = true;
    s.activeSsrc = h.ssrc;
    s.stats.Reset(h.ssrc);
    s.ResetSender();
  }
  if (s.haveNext) {
    const SequenceResync::Verdict verdict =
        s.resync.Judge(static_cast<uint16_t>(s.next - 1), h.sequence, SequenceResync::kMaxDropout);
    if (verdict == SequenceResync::kStray) {
      ++s.dropped;
      return;
    }
    if (verdict == SequenceResync::kRestart) resynchronise(now);
  }
  s.lastPacketMicros = now;
  s.lastFromAddress = fromAddress;
  s.lastFromPort = fromPort;
  ++s.received;
  const uint32_t extended = s.sequence.Extend(h.sequence);
  // Counted before the test for late packets, so repeated and late ones also raise the received
  // count and can bring the reported loss below zero.
  s.stats.OnPacket(extended, h.timestamp, To90k(arrival));
  if (!s.haveNext) {
    s.haveNext = true;
    s.next = extended;
  }
  if (extended < s.next) return;  // late or repeated
  // The usual case: in order with nothing waiting, so the payload goes out straight from the
  // receive slot without a copy. next and pendingGap are settled before the call, so whatever it
  // sets off finds the state already advanced.
  if (extended == s.next && s.held.empty()) {
    ++s.next;
    const bool gap = s.pendingGap;
    s.pendingGap = false;
    processPayload(h.payload, h.payloadLength, h.marker, h.timestamp, gap, s.clock.Map(h.timestamp, arrival));
    return;
  }
  if (s.held.empty()) s.waitSince = now;
  // The first copy of a number wins and a repeat is ignored. A packet that fills the hole takes
  // this way too: with 102 and 103 held, the arrival of 101 lets flushReorder send 101, 102 and
  // 103.
  if (s.held.count(extended) == 0) s.held[extended] = {std::vector<uint8_t>(data, data + size), arrival};
  flushReorder(false, now);
}

// Releases held packets as long as they continue from next. At a hole it stops, unless all is set,
// the threshold has passed or more than 256 packets are held. With next at 101 and 102 and 103
// held, expiry moves next to 102, which goes out marked as following a gap, then 103 without the
// mark.
void RTPSource::flushReorder(bool all, int64_t now) {
  RtpSourceState& s = *m_state;
  while (!s.held.empty() && m_handler != nullptr) {
    auto first = s.held.begin();
    if (first->first != s.next) {
      const bool expired = now - s.waitSince >= static_cast<int64_t>(s.reorderThreshold);
      if (!all && !expired && s.held.size() <= kMaxHeldPackets) break;
      // Give up on the missing packets.
      s.next = first->first;
      s.pendingGap = true;
    }
    // Moved out and erased before delivery, so the map is consistent during the call and the bytes
    // live until it returns.
    RtpSourceState::Held packet = std::move(first->second);
    s.held.erase(first);
    ++s.next;
    // Each release restarts the wait, so a later hole gets a full threshold of its own.
    s.waitSince = now;
    RtpHeader h;
    if (!ParseRtp(packet.bytes.data(), packet.bytes.size(), h)) continue;
    const bool gap = s.pendingGap;
    s.pendingGap = false;
    processPayload(h.payload, h.payloadLength, h.marker, h.timestamp, gap,
                   s.clock.Map(h.timestamp, packet.arrival));
  }
  TaskScheduler& scheduler = envir().taskScheduler();
  // At most one timer is pending. Re-arming it on each arrival does not lengthen the wait, because
  // expiry is judged by waitSince and arrivals run the same check.
  scheduler.unscheduleDelayedTask(s.reorderTask);
  if (!s.held.empty())
    s.reorderTask = scheduler.scheduleDelayedTask(s.reorderThreshold, &RTPSource::reorderTimeout, this);
}

void RTPSource::resynchronise(int64_t now) {
  RtpSourceState& s = *m_state;
  // What waits for packets of the old numbering goes out behind its gap; the new numbering
  // and the sender's new time stamps start afresh.
  flushReorder(true, now);
  // This empties held and clears pendingGap, so it must come after the flush and before the gap is
  // marked.
  s.ResetSender();
  // The expected count is the highest number minus the first, which would make no sense across two
  // numberings.
  s.stats.Reset(s.activeSsrc);
  // The packet that opened the probation was refused: the next one out follows a gap.
  s.pendingGap = true;
}

void RTPSource::reorderTimeout(void* self) {
  auto* source = static_cast<RTPSource*>(self);
  // The task has run, so its token is dropped before flushReorder would try to cancel it.
  source->m_state->reorderTask = nullptr;
  source->flushReorder(false, Micros(WallNow()));
}

void RTPSource::onSenderReport(uint32_t ssrc, uint32_t ntpSeconds, uint32_t ntpFraction,
                               uint32_t rtpTimestamp) {
  RtpSourceState& s = *m_state;
  if (!s.haveActive || ssrc != s.activeSsrc) return;
  s.clock.OnSenderReport(ntpSeconds, ntpFraction, rtpTimestamp);
  // The middle 32 bits of the 64-bit NTP time, which the next receiver report returns to the
  // sender: seconds 0xE1234567 and fraction 0x89ABCDEF give 0x456789AB.
  s.stats.OnSenderReport((ntpSeconds << 16) | (ntpFraction >> 16), WallNow());
}

// Held packets are discarded, not delivered. With haveActive cleared, the next acceptable SSRC
// takes over at once, without the five seconds of silence.
bool RTPSource::onBye(uint32_t ssrc) {
  RtpSourceState& s = *m_state;
  if (!s.haveActive || ssrc != s.activeSsrc) return false;
  s.haveActive = false;
  s.ResetSender();
  return true;
}

void RTPSource::deliver(const uint8_t* data, size_t size, unsigned truncated, const timeval& presentation,
                        bool endsAccessUnit) {
  if (m_handler != nullptr) m_handler->onFrame(data, size, truncated, presentation, endsAccessUnit);
}

// ---------------------------------------------------------------------------------------
RTCPInstance* RTCPInstance::createNew(UsageEnvironment& env, Groupsock* rtcpGS, unsigned /*totSessionBW*/,
                                      const unsigned char* cname, void* /*sink*/, RTPSource* source,
                                      bool /*isSSMSource*/) {
  return new RTCPInstance(env, rtcpGS, cname, source);
}

RTCPInstance::RTCPInstance(UsageEnvironment& env, Groupsock* gs, const unsigned char* cname,
                           RTPSource* source)
    : Medium(env),
      m_gs(gs),
      m_source(source),
      m_cname(cname != nullptr ? reinterpret_cast<const char*>(cname) : ""),
      m_ssrc(RandomSsrc()) {
  if (m_gs != nullptr && m_gs->socketNum() >= 0)
    env.taskScheduler().setBackgroundHandling(m_gs->socketNum(), SOCKET_READABLE, &RTCPInstance::readHandler,
                                              this);
  schedule(true);
}

// The timer and the socket callback go first, as both hold a pointer to this object. The farewell
// still uses m_gs and m_source, so both must outlive this instance.
RTCPInstance::~RTCPInstance() {
  TaskScheduler& scheduler = envir().taskScheduler();
  scheduler.unscheduleDelayedTask(m_timer);
  if (m_gs != nullptr && m_gs->socketNum() >= 0) scheduler.disableBackgroundHandling(m_gs->socketNum());
  send(true);
}

void RTCPInstance::setByeHandler(TaskFunc* handler, void* clientData, bool handleActiveParticipantsOnly) {
  m_byeHandler = handler;
  m_byeData = clientData;
  m_activeOnly = handleActiveParticipantsOnly;
}

void RTCPInstance::schedule(bool first) {
  static thread_local std::minstd_rand random(std::random_device{}());
  // About every five seconds, spread so that receivers do not report in step.
  const int64_t base = first ? 1000000 : 5000000;
  // The first report goes out after 0.5 to 1.5 s, later ones 2.5 to 7.5 s apart.
  const int64_t delay = base / 2 + static_cast<int64_t>(random() % static_cast<uint64_t>(base));
  m_timer = envir().taskScheduler().scheduleDelayedTask(delay, &RTCPInstance::reportTimer, this);
}

void RTCPInstance::reportTimer(void* self) {
  auto* rtcp = static_cast<RTCPInstance*>(self);
  rtcp->m_timer = nullptr;
  rtcp->send(false);
  rtcp->schedule(false);
}

void RTCPInstance::sendReport() { send(false); }

// Each call that includes statistics also starts a new loss interval, whether it comes from the
// timer, sendReport() or the destructor.
void RTCPInstance::send(bool bye) {
  if (m_gs == nullptr || m_gs->socketNum() < 0) return;
  ReceptionStats* stats = nullptr;
  if (m_source != nullptr && m_source->hasReceivedPackets()) stats = &m_source->state().stats;
  const std::vector<uint8_t> packet = BuildReceiverReport(m_ssrc, stats, m_cname, bye, WallNow());
  uint32_t address = m_peerAddress;
  uint16_t port = m_peerPort;
  // Until an RTCP packet has shown the peer's address, the report is aimed at the port above the
  // one RTP comes from, following the usual pairing. From port 65535 the sum wraps to 0, which
  // SendTo refuses.
  if (address == 0 && m_source != nullptr && m_source->lastSenderAddress() != 0) {
    address = m_source->lastSenderAddress();
    port = static_cast<uint16_t>(m_source->lastSenderPort() + 1);
  }
  m_gs->output(packet.data(), static_cast<unsigned>(packet.size()), address, port);
}

void RTCPInstance::readHandler(void* self, int /*mask*/) {
  auto* rtcp = static_cast<RTCPInstance*>(self);
  uint8_t buffer[2048];
  for (int i = 0; i < 64; ++i) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    // With MSG_TRUNC recvfrom returns the datagram's full length even when it exceeds the buffer,
    // which is how the test below recognises a cut one.
    const ssize_t n = recvfrom(rtcp->m_gs->socketNum(), buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC,
                               reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0) return;
    if (static_cast<size_t>(n) > sizeof buffer) {
      ++rtcp->m_dropped;
      continue;
    }
    rtcp->handleDatagram(buffer, static_cast<size_t>(n), from.sin_addr.s_addr, ntohs(from.sin_port));
  }
}

void RTCPInstance::handleDatagram(const uint8_t* data, size_t size, uint32_t fromAddress, uint16_t fromPort) {
  if (m_gs != nullptr && m_gs->expectedSenderAddress() != 0 &&
      (fromAddress != m_gs->expectedSenderAddress() ||
       (m_gs->expectedSenderPort() != 0 && fromPort != m_gs->expectedSenderPort()))) {
    ++m_dropped;
    return;
  }
  RtcpInfo info;
  if (!ParseRtcp(data, size, info)) {
    ++m_dropped;
    return;
  }
  // Learned only from a datagram that passed the filter and parsed. Later reports go here unless
  // the group socket has a destination of its own.
  m_peerAddress = fromAddress;
  m_peerPort = fromPort;
  if (m_source == nullptr) return;
  for (const auto& sr : info.senderReports)
    m_source->onSenderReport(sr.ssrc, sr.ntpSeconds, sr.ntpFraction, sr.rtpTimestamp);
  for (const uint32_t ssrc : info.byes) {
    // Worked out before onBye clears the active sender. A BYE for another SSRC is ignored while
    // one is active. With none active it still reaches the handler, unless m_activeOnly is set.
    const bool active = m_source->hasReceivedPackets() && ssrc == m_source->activeSSRC();
    if (!active && m_activeOnly) continue;
    if (!active && m_source->activeSSRC() != 0 && ssrc != m_source->activeSSRC()) continue;
    m_source->onBye(ssrc);
    if (m_byeHandler != nullptr) m_byeHandler(m_byeData);
  }
}

// ---------------------------------------------------------------------------------------
VarnoSink* VarnoSink::createNew(UsageEnvironment& env, IConsumer* consumer) {
  return new VarnoSink(env, consumer);
}

// Detaches from the source, which would otherwise keep a pointer to this sink.
VarnoSink::~VarnoSink() { stopPlaying(); }

// Refuses a second source while one is attached, and any source that is not an RTPSource. The
// callback is stored before the handler is set, because reading begins with that call.
bool VarnoSink::startPlaying(FramedSource& source, afterPlayingFunc* afterFunc, void* afterClientData) {
  if (m_source != nullptr) return false;
  auto* rtp = dynamic_cast<RTPSource*>(&source);
  if (rtp == nullptr) return false;
  m_source = rtp;
  m_afterFunc = afterFunc;
  m_afterData = afterClientData;
  rtp->setFrameHandler(this);
  return true;
}

// Ends playback without calling the after-playing function, which is reserved for the source
// closing by itself. A second call does nothing.
void VarnoSink::stopPlaying() {
  if (m_source == nullptr) return;
  m_source->setFrameHandler(nullptr);
  m_source = nullptr;
}

void VarnoSink::onSourceClosure() {
  // Cleared before the callback, so a stopPlaying() made from there does not touch a source that
  // is being destroyed.
  m_source = nullptr;
  if (m_afterFunc != nullptr) m_afterFunc(m_afterData);
}

void VarnoSink::onFrame(const uint8_t* data, size_t size, unsigned truncated, const timeval& presentation,
                        bool endsAccessUnit) {
  if (m_consumer == nullptr) return;
  // The consumer copies the bytes during the call; it never writes to them.
  m_consumer->OnDataUnit(const_cast<unsigned char*>(data), static_cast<unsigned>(size), truncated,
                         presentation, 0, endsAccessUnit);
}

}  // namespace RTSPAUX
