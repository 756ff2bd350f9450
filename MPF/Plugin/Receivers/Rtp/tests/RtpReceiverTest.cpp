// RtpReceiverTest.cpp: the plain RTP receiver loaded through the framework, fed by datagrams the test
// crafts on loopback and by ffmpeg's RTP sender.
#include "MediaHarness.h"
#include "PeerProcess.h"
#include "PluginInfo.h"
#include "SdkTestSupport.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/ThreadSanitizer.h"

#include "MPF/SDK/ILoggingService.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginKeys.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace RTP = VARNO_RECEIVER_RTP_PLUGIN;
using mediatest::As;
using Bytes = std::vector<unsigned char>;

namespace {

const std::string kReceiverFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/rtpReceiver.so";
const std::string kDecoderFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/avDecoder.so";
constexpr _RK_UUID kDecoderObject = MPF_SDK::MakeUuid("709B4E03-6546-45E5-814D-217E183F85E0");

bool WaitUntil(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 10) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// A UDP socket bound to `address` (any port); sends to 127.0.0.1.
class Sender {
 public:
  explicit Sender(const char* address = "127.0.0.1") {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = inet_addr(address);
    m_bound = m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
  }
  ~Sender() {
    if (m_fd >= 0) close(m_fd);
  }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  bool Bound() const { return m_bound; }
  bool Send(uint16_t port, const Bytes& datagram, const char* address = "127.0.0.1") {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = inet_addr(address);
    const in_addr from{inet_addr("127.0.0.1")};
    setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_IF, &from, sizeof from);
    return sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(datagram.size());
  }

 private:
  int m_fd = -1;
  bool m_bound = false;
};

struct Packet {
  Packet(uint16_t s, bool m, Bytes p, uint8_t type = 96, Bytes e = {})
      : sequence(s), marker(m), payload(std::move(p)), payloadType(type), extension(std::move(e)) {}
  uint16_t sequence;
  bool marker;
  Bytes payload;
  uint8_t payloadType;
  Bytes extension;  // one-byte elements after a 0xBEDE header; empty: none
  uint32_t ssrc = 0x11223344;
};

Bytes Datagram(const Packet& p) {
  Bytes d = {static_cast<unsigned char>(0x80 | (p.extension.empty() ? 0 : 0x10)),
             static_cast<unsigned char>((p.marker ? 0x80 : 0) | p.payloadType),
             static_cast<unsigned char>(p.sequence >> 8),
             static_cast<unsigned char>(p.sequence),
             0,
             0,
             0x10,
             0,
             static_cast<unsigned char>(p.ssrc >> 24),
             static_cast<unsigned char>(p.ssrc >> 16),
             static_cast<unsigned char>(p.ssrc >> 8),
             static_cast<unsigned char>(p.ssrc)};
  if (!p.extension.empty()) {
    Bytes ext = p.extension;
    while (ext.size() % 4 != 0) ext.push_back(0);
    const size_t words = ext.size() / 4;
    d.insert(d.end(),
             {0xBE, 0xDE, static_cast<unsigned char>(words >> 8), static_cast<unsigned char>(words)});
    d.insert(d.end(), ext.begin(), ext.end());
  }
  d.insert(d.end(), p.payload.begin(), p.payload.end());
  return d;
}

Bytes StartCoded(const Bytes& unit) {
  Bytes out = {0, 0, 0, 1};
  out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

// An even port whose pair was free a moment ago.
uint16_t FreeEvenPort() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    int a = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    if (bind(a, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        getsockname(a, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
      close(a);
      continue;
    }
    close(a);
    const uint16_t port = static_cast<uint16_t>(ntohs(at.sin_port) & ~1u);
    if (port < 1024) continue;
    bool free = true;
    for (uint16_t p : {port, static_cast<uint16_t>(port + 1)}) {
      int s = socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in probe{};
      probe.sin_family = AF_INET;
      probe.sin_port = htons(p);
      free = free && bind(s, reinterpret_cast<sockaddr*>(&probe), sizeof probe) == 0;
      close(s);
    }
    if (free) return port;
  }
  return 0;
}

// Also notes each buffer's discontinuity flag.
class FlagSink : public mediatest::Sink {
 public:
  using Sink::Sink;
  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override {
    {
      std::lock_guard<std::mutex> lock(m_flagLock);
      m_flags.push_back(buffer->GetDiscontinuity());
      m_paceable.push_back(buffer->GetPaceable());
    }
    return Sink::PeekBuffer(link, buffer);
  }
  std::vector<int> Flags() {
    std::lock_guard<std::mutex> lock(m_flagLock);
    return m_flags;
  }
  std::vector<int> Paceable() {
    std::lock_guard<std::mutex> lock(m_flagLock);
    return m_paceable;
  }

 private:
  std::mutex m_flagLock;
  std::vector<int> m_flags;
  std::vector<int> m_paceable;
};

mediatest::Framework* g_framework = nullptr;

class RtpReceiverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_framework = new mediatest::Framework(ZT_RTPRECEIVER_SCRATCH, {kReceiverFile, kDecoderFile});
  }
  static void TearDownTestSuite() {
    delete g_framework;
    g_framework = nullptr;
  }

  void SetUp() override {
    m_log.RawPtrAssign(new SdkTest::CaptureService, 0);
    MPF_SDK::Log::AddLoggingService("rtp-test", m_log.RawPtr());
    MPF_SDK::Log::SetLogState(1);
    MPF_SDK::Log::SetLogLevel(MPF_SDK::LOGLEVEL_DEBUG);
    ASSERT_TRUE(g_framework->Ready());
    m_allocator = g_framework->Allocator(RTP::kClsIdReceiverRtp);
    ASSERT_TRUE(m_allocator);
    m_receiver = g_framework->Create(RTP::kClsIdReceiverRtpObject);
    ASSERT_TRUE(m_receiver);
    m_sink.RawPtrAssign(
        new FlagSink(g_framework->Factory(), m_allocator,
                     {MPF_PLUGINS::kMetaDataLowLatencyMode, MPF_PLUGINS::kMetaDataInputCodecId,
                      MPF_PLUGINS::kMetaDataFrameWidth, MPF_PLUGINS::kMetaDataFrameHeight}),
        0);
    RkAutoRef<MPF::IObjectInfo> info(
        MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM,
                                       MPF_SDK::MakeUuid("00000000-0000-0000-0000-000000000002")},
                                      "sink"),
        0);
    m_sink->Initialize(info.RawPtr());
    m_events.RawPtrAssign(
        new mediatest::EventRecorder({MPF_PLUGINS::kEventParamSeqNumber, MPF_PLUGINS::kEventLowLatencyMode,
                                      MPF_PLUGINS::kEventParamRtpFrameLength}),
        0);
    RkAutoRef<MPF::IMediaEvent> events = As<MPF::IMediaEvent>(m_receiver.RawPtr());
    for (uint32_t code :
         {RTP::FRAME_RECEIVED_EVENT, RTP::FRAME_LOST_EVENT, RTP::PACKET_LOST_EVENT, RTP::MISSING_PACKET_EVENT,
          RTP::STOPPED_RECEIVING_PACKETS_EVENT, RTP::LOW_LATENCY_MODE})
      events->RegisterForEvent(m_events.RawPtr(), MPF::MakeEvent(code), nullptr);
    m_out = mediatest::LinkAt(m_receiver.RawPtr(), 0);
    m_port = FreeEvenPort();
    ASSERT_NE(m_port, 0);
  }

  void TearDown() override {
    try {
      Down();
    } catch (const RK_BASE::RkException& e) {
      ADD_FAILURE() << e.GetErrorId() << " " << e.GetMsg() << " " << e.GetSrcFile() << ":" << e.GetLineNum();
    }
  }
  void Down() {
    try {
      if (m_receiver) As<MPF::IMediaControl>(m_receiver.RawPtr())->Stop();
    } catch (const RK_BASE::RkException&) {
      // A case that skipped before connecting an output.
    }
    if (m_decoder) As<MPF::IMediaControl>(m_decoder.RawPtr())->Stop();
    if (m_sink) m_sink->Stop();
    for (MPF::ILink* link : {m_out.RawPtr(), m_decoderOut.RawPtr()}) {
      try {
        if (link != nullptr) link->Disconnect(1);
      } catch (const RK_BASE::RkException&) {
        // Never connected in this case.
      }
    }
    m_out.RawPtrRelease();
    m_decoderOut.RawPtrRelease();
    if (m_receiver) As<MPF::IMediaEvent>(m_receiver.RawPtr())->UnregisterForAllEvents(m_events.RawPtr());
    m_receiver.RawPtrRelease();
    m_decoder.RawPtrRelease();
    if (m_sink) m_sink->CleanUp();
    m_sink.RawPtrRelease();
    m_allocator.RawPtrRelease();
    MPF_SDK::Log::RemoveLoggingService("rtp-test");
  }

  void ConnectSink() {
    m_out->Connect(mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_sink.RawPtr()), 0).RawPtr());
    m_sink->Run(1.0F);
  }

  void Set(const std::vector<std::pair<const char*, std::string>>& strings,
           const std::vector<std::pair<const char*, unsigned>>& numbers = {}) {
    RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(m_receiver.RawPtr());
    params->BeginParams();
    for (const auto& s : strings) params->SetString(s.first, s.second, 0);
    for (const auto& n : numbers) params->SetUInt(n.first, n.second);
    params->EndParams();
  }

  // The usual unicast H.264 set-up on the test's port.
  void SetH264(const std::vector<std::pair<const char*, unsigned>>& numbers = {}) {
    std::vector<std::pair<const char*, unsigned>> all = {{MPF_PLUGINS::kRTPPort, m_port}};
    all.insert(all.end(), numbers.begin(), numbers.end());
    Set({{MPF_PLUGINS::kParamInputCodecId, "H264"},
         {MPF_PLUGINS::kRTPDestAddress, "127.0.0.1"},
         {MPF_PLUGINS::kRTPSourceAddress, "127.0.0.1"}},
        all);
  }

  MPF::IMediaControl* Control() {
    if (!m_control) m_control = As<MPF::IMediaControl>(m_receiver.RawPtr());
    return m_control.RawPtr();
  }

  // Packets sent while paused wait in the list, their commands in the queue: the order they
  // were sent in does not matter.
  void SendWhilePaused(Sender& sender, const std::vector<Packet>& packets) {
    Control()->Run(1.0F);
    Control()->Pause();
    for (const Packet& p : packets) ASSERT_TRUE(sender.Send(m_port, Datagram(p)));
    // The receiver must have taken every datagram before it runs again, however slowly it is
    // scheduled (sanitizers, a loaded machine): its socket's queue is watched, for 5 s at most.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 500 && UnreadBytes(m_port) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Control()->Run(1.0F);
  }
  // Bytes waiting in the receive queue of the UDP socket bound to `port` (the kernel's table).
  static long UnreadBytes(uint16_t port) {
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);  // the header
    char wanted[8];
    std::snprintf(wanted, sizeof(wanted), ":%04X", port);
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues;
      fields >> slot >> local >> remote >> state >> queues;
      if (local.size() < 5 || local.compare(local.size() - 5, 5, wanted) != 0) continue;
      const std::string::size_type colon = queues.find(':');
      return colon == std::string::npos ? 0 : std::strtol(queues.c_str() + colon + 1, nullptr, 16);
    }
    return 0;
  }

  RkAutoRef<SdkTest::CaptureService> m_log;
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
  RkAutoRef<RK_BASE::IRkUnknown> m_receiver;
  RkAutoRef<RK_BASE::IRkUnknown> m_decoder;
  RkAutoRef<MPF::IMediaControl> m_control;
  RkAutoRef<FlagSink> m_sink;
  RkAutoRef<mediatest::EventRecorder> m_events;
  RkAutoRef<MPF::ILink> m_out;
  RkAutoRef<MPF::ILink> m_decoderOut;
  uint16_t m_port = 0;
};

TEST_F(RtpReceiverTest, DescribesItself) {
  ConnectSink();
  RkAutoRef<MPF::IObjectInfo> info = As<MPF::IObjectInfo>(m_receiver.RawPtr());
  EXPECT_EQ(info->GetName(),
            "VarnoReceiverRtpPlugin: RtpMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_INPUT_SOURCE");
  EXPECT_EQ(info->GetType().Subclass, MPF::OBJSUBCLS_INPUT_SOURCE);
}

// Wrap-around and reordering come out in sequence order; a gap raises the first missing number.
TEST_F(RtpReceiverTest, FramesLeaveInSequenceOrderAndGapsAreReported) {
  ConnectSink();
  SetH264();
  Sender sender;
  ASSERT_TRUE(sender.Bound());
  const uint16_t order[] = {65534, 65535, 1, 0, 2, 10, 12, 11};
  std::vector<Packet> packets;
  for (uint16_t s : order) packets.emplace_back(s, true, Bytes{0x41, static_cast<unsigned char>(s), 0x77});
  // 2 -> 10 leaves out 3 to 9.
  SendWhilePaused(sender, packets);
  const auto got = m_sink->WaitFor(8, 5000);
  ASSERT_EQ(got.size(), 8u);
  const unsigned char expected[] = {0xFE, 0xFF, 0, 1, 2, 10, 11, 12};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(got[i].data, StartCoded({0x41, expected[i], 0x77})) << i;
  }
  const auto missing = m_events->Of(RTP::MISSING_PACKET_EVENT);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].values.at(MPF_PLUGINS::kEventParamSeqNumber).type, RK_BASE::RKVARTYPE_UINT16);
  EXPECT_EQ(missing[0].values.at(MPF_PLUGINS::kEventParamSeqNumber).value.u16, 3);
  EXPECT_EQ(m_events->Of(RTP::FRAME_RECEIVED_EVENT).size(), 8u);
  EXPECT_EQ(got[0].meta.at(MPF_PLUGINS::kMetaDataInputCodecId).value.i, 2);
}

// A camera that restarts 8,802 numbers ahead, or behind, is followed from its second packet on; a
// stray packet from it in between moves nothing.
TEST_F(RtpReceiverTest, ACameraThatRestartsIsFollowed) {
  ConnectSink();
  SetH264();
  Control()->Run(1.0F);
  Sender sender;
  ASSERT_TRUE(sender.Bound());
  const auto frame = [](uint16_t s) {
    return Bytes{0x41, static_cast<unsigned char>(s >> 8), static_cast<unsigned char>(s)};
  };
  const struct {
    uint16_t sequence;
    bool out;
  } kSent[] = {{10, true},   {11, true},   {40000, false}, {12, true},   {8814, false},
               {8815, true}, {8816, true}, {2000, false},  {2001, true}, {2002, true}};
  // One at a time, as a camera sends them: each frame is out before the next packet comes, since
  // a restart drops what the list still holds.
  size_t delivered = 0;
  for (const auto& p : kSent) {
    SCOPED_TRACE(p.sequence);
    ASSERT_TRUE(sender.Send(m_port, Datagram(Packet(p.sequence, true, frame(p.sequence)))));
    if (p.out)
      ASSERT_EQ(m_sink->WaitFor(++delivered, 5000).size(), delivered);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto got = m_sink->WaitFor(7, 200);
  ASSERT_EQ(got.size(), 7u);
  const uint16_t expected[] = {10, 11, 12, 8815, 8816, 2001, 2002};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(got[i].data, StartCoded(frame(expected[i]))) << i;
  const auto missing = m_events->Of(RTP::MISSING_PACKET_EVENT);
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_EQ(missing[0].values.at(MPF_PLUGINS::kEventParamSeqNumber).value.u16, 8814);
  EXPECT_EQ(missing[1].values.at(MPF_PLUGINS::kEventParamSeqNumber).value.u16, 2000);
}

// The reordering window given as a parameter reaches the list: 16 ahead is taken, 17 is not; 0
// stands for 3000.
TEST_F(RtpReceiverTest, TheReorderingWindowParameterReachesTheList) {
  ConnectSink();
  Sender sender;
  const auto frame = [](uint16_t s) {
    return Bytes{0x41, static_cast<unsigned char>(s >> 8), static_cast<unsigned char>(s)};
  };
  const struct {
    unsigned window;
    uint16_t refused;
    uint16_t taken;
  } kCases[] = {{16, 18, 17}, {0, 3002, 3001}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.window);
    SetH264({{MPF_PLUGINS::kRTPMaxFutureSequenceNoOffset, c.window}});
    Control()->Run(1.0F);
    const size_t before = m_sink->Count();
    // Until the first packet is given out the list knows no sequence and judges none: the
    // window applies from then on.
    ASSERT_TRUE(sender.Send(m_port, Datagram(Packet(1, true, frame(1)))));
    ASSERT_EQ(m_sink->WaitFor(before + 1, 3000).size(), before + 1);
    for (const uint16_t s : {c.refused, c.taken}) {
      ASSERT_TRUE(sender.Send(m_port, Datagram(Packet(s, true, frame(s)))));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto got = m_sink->WaitFor(before + 2, 3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(m_sink->Count(), before + 2);
    EXPECT_EQ(got[before].data, StartCoded(frame(1)));
    EXPECT_EQ(got[before + 1].data, StartCoded(frame(c.taken)));
    Control()->Stop();
  }
}

// With a source address, the first SSRC heard from it is kept; another from the same address is
// dropped until the first says BYE.
TEST_F(RtpReceiverTest, OneSsrcOfTheSourceIsKeptUntilItsBye) {
  ConnectSink();
  SetH264();
  Control()->Run(1.0F);
  Sender sender;
  Packet first(1, true, {0x41, 0x01});
  Packet second(500, true, {0x41, 0x02});
  second.ssrc = 0x55667788;
  ASSERT_TRUE(sender.Send(m_port, Datagram(first)));
  ASSERT_EQ(m_sink->WaitFor(1, 3000).size(), 1u);
  ASSERT_TRUE(sender.Send(m_port, Datagram(second)));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(m_sink->Count(), 1u);
  const Bytes bye = {0x81, 203, 0, 1, 0x11, 0x22, 0x33, 0x44};
  ASSERT_TRUE(sender.Send(static_cast<uint16_t>(m_port + 1), bye));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  second.sequence = 501;
  second.payload = {0x41, 0x03};
  ASSERT_TRUE(sender.Send(m_port, Datagram(second)));
  const auto got = m_sink->WaitFor(2, 3000);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].data, StartCoded({0x41, 0x03}));
}

// FU-A fragments and an STAP-A packet are rebuilt into start-coded NAL units, byte for byte.
TEST_F(RtpReceiverTest, FragmentsAndAggregatesAreRebuilt) {
  ConnectSink();
  SetH264();
  Control()->Run(1.0F);
  Sender sender;
  const std::vector<Packet> packets = {
      Packet(100, false, {0x7C, 0x85, 1, 2, 3}),
      Packet(101, false, {0x7C, 0x05, 4, 5}),
      Packet(102, true, {0x7C, 0x45, 6}),
      Packet(103, true, {0x18, 0x00, 0x02, 0x67, 0x42, 0x00, 0x01, 0x68}),
      // The size field claims more than is left: clipped.
      Packet(104, true, {0x18, 0x00, 0x09, 0x41, 0x42}),
  };
  for (const Packet& p : packets) ASSERT_TRUE(sender.Send(m_port, Datagram(p)));
  const auto got = m_sink->WaitFor(3, 5000);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].data, (Bytes{0, 0, 0, 1, 0x65, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(got[1].data, (Bytes{0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68}));
  EXPECT_EQ(got[2].data, (Bytes{0, 0, 0, 1, 0x41, 0x42}));
  EXPECT_TRUE(m_events->Of(RTP::MISSING_PACKET_EVENT).empty());
}

// A short fragment fails its frame and uses up its command; what stays of that frame goes out
// with the next command, marked discontinuous.
TEST_F(RtpReceiverTest, FailedFramesAreReportedAndTheRestIsDiscontinuous) {
  ConnectSink();
  SetH264();
  Sender sender;
  SendWhilePaused(sender, {Packet(20, false, {0x7C, 0x85}), Packet(21, true, {0x7C, 0x45, 9}),
                           Packet(22, true, {0x41, 0x01})});
  ASSERT_TRUE(m_events->WaitFor(RTP::FRAME_LOST_EVENT, 1, 3000));
  // Two commands were used up by two frames: 22 waits for the next marker's command.
  EXPECT_EQ(m_sink->WaitFor(1, 3000).size(), 1u);
  ASSERT_TRUE(sender.Send(m_port, Datagram(Packet(23, true, {0x41, 0x02}))));
  const auto got = m_sink->WaitFor(2, 3000);
  EXPECT_GE(m_log->Count("Payload length is too small to process."), 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].data, (Bytes{9}));
  EXPECT_EQ(got[1].data, StartCoded({0x41, 0x01}));
  EXPECT_EQ(m_sink->Flags(), (std::vector<int>{1, 0}));
}

// Over the byte limit, whole frames go from the front, each with one queued push-frame command.
TEST_F(RtpReceiverTest, ByteLimitDropsWholeFrames) {
  ConnectSink();
  SetH264({{MPF_PLUGINS::kRTPMaxPacketQueueSize, 3000}});
  Sender sender;
  std::vector<Packet> packets;
  for (uint16_t s = 1; s <= 4; ++s) {
    Bytes payload(988, static_cast<unsigned char>(s));
    payload[0] = 0x41;
    packets.emplace_back(s, s % 2 == 0, payload);
  }
  SendWhilePaused(sender, packets);
  const auto got = m_sink->WaitFor(1, 3000);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].data.size(), 2u * (4 + 988));
  EXPECT_EQ(got[0].data[5], 3);
  // Had the dropped frame's command stayed, it would have found no frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(m_events->Of(RTP::FRAME_LOST_EVENT).empty());
  EXPECT_EQ(m_log->Count("Computed frame length is zero."), 0);
  EXPECT_EQ(m_sink->Count(), 1u);
}

// Only H.264 frames of 99 bytes or less are looked at: a parameter set among them is not paced, one
// of 100 bytes is, unparsed.
TEST_F(RtpReceiverTest, OnlySmallParameterSetFramesAreNotPaceable) {
  ConnectSink();
  SetH264();
  Control()->Run(1.0F);
  Sender sender;
  const Bytes sps = {0x67, 0x42, 0x00, 0x1E, 0x95, 0xA8, 0x28, 0x0F, 0x64};
  uint16_t s = 300;
  for (const size_t frame : {99u, 100u}) {
    Bytes payload = sps;
    payload.resize(frame - 4, 0x11);
    ASSERT_TRUE(sender.Send(m_port, Datagram(Packet(s++, true, payload))));
  }
  ASSERT_TRUE(sender.Send(m_port, Datagram(Packet(s++, true, {0x41, 0x9A}))));
  const auto got = m_sink->WaitFor(3, 3000);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].data.size(), 99u);
  EXPECT_EQ(m_sink->Paceable(), (std::vector<int>{0, 1, 1}));
}

// Payload type 126, or a 0xBEDE element with ID 1 and data 01, is low latency; the event comes on changes.
TEST_F(RtpReceiverTest, LowLatencyFollowsPayloadTypeAndExtension) {
  ConnectSink();
  SetH264();
  Control()->Run(1.0F);
  Sender sender;
  struct Case {
    uint8_t payloadType;
    Bytes extension;
    int low;
  } kCases[] = {
      {96, {}, 0},        {126, {}, 1},       {126, {}, 1},       {96, {}, 0},
      {96, {0x10, 1}, 1}, {96, {0x10, 0}, 0}, {96, {0x20, 1}, 0}, {127, {}, 1},
  };
  uint16_t s = 500;
  size_t n = 0;
  for (const Case& c : kCases) {
    Packet p(s++, true, {0x41, 0x10}, c.payloadType, c.extension);
    ASSERT_TRUE(sender.Send(m_port, Datagram(p)));
    ASSERT_EQ(m_sink->WaitFor(++n, 3000).size(), n);
  }
  const auto got = m_sink->WaitFor(n, 100);
  for (size_t i = 0; i < n; ++i)
    EXPECT_EQ(got[i].meta.at(MPF_PLUGINS::kMetaDataLowLatencyMode).value.i, kCases[i].low) << i;
  const auto changes = m_events->Of(RTP::LOW_LATENCY_MODE);
  std::vector<int> values;
  for (const auto& e : changes) values.push_back(e.values.at(MPF_PLUGINS::kEventLowLatencyMode).value.i);
  EXPECT_EQ(values, (std::vector<int>{1, 0, 1, 0, 1}));
}

// With NAL unit separation, every unit but the last leaves in a buffer of its own without its
// start code; the last leaves in the frame's buffer with it.
TEST_F(RtpReceiverTest, NalUnitsLeaveOneByOne) {
  ConnectSink();
  SetH264({{MPF_PLUGINS::kParamEnableRcvrNalUnitSeparation, 1}});
  Control()->Run(1.0F);
  Sender sender;
  ASSERT_TRUE(sender.Send(
      m_port,
      Datagram(Packet(40, true, {0x18, 0x00, 0x02, 0x67, 0x42, 0x00, 0x01, 0x68, 0x00, 0x02, 0x65, 0x88}))));
  const auto got = m_sink->WaitFor(3, 3000);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].data, (Bytes{0x67, 0x42}));
  EXPECT_EQ(got[1].data, (Bytes{0x68}));
  EXPECT_EQ(got[2].data, StartCoded({0x65, 0x88}));
}

// A G.711 sender marks only a talk spurt's first packet: every packet is a whole frame of its own.
TEST_F(RtpReceiverTest, MuLawPacketsLeaveOneByOneWithoutMarkers) {
  ConnectSink();
  Set({{MPF_PLUGINS::kParamInputCodecId, "G711"}, {MPF_PLUGINS::kRTPDestAddress, "127.0.0.1"}},
      {{MPF_PLUGINS::kRTPPort, m_port}});
  Control()->Run(1.0F);
  Sender sender;
  ASSERT_TRUE(sender.Bound());
  for (uint16_t s = 7; s < 10; ++s)
    ASSERT_TRUE(
        sender.Send(m_port, Datagram(Packet(s, s == 7, Bytes(160, static_cast<unsigned char>(s)), 0))));
  const auto got = m_sink->WaitFor(3, 5000);
  ASSERT_EQ(got.size(), 3u);
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i].data, Bytes(160, static_cast<unsigned char>(7 + i))) << i;
}

// The first frame after every run from stopped is dropped when asked; a frame the output
// refused is written again before newer ones.
TEST_F(RtpReceiverTest, FirstFrameDropAndRefusedFrames) {
  ConnectSink();
  SetH264({{MPF_PLUGINS::kRTPDropFirstFrame, 1}});
  Sender sender;
  uint16_t s = 60;
  for (int round = 0; round < 2; ++round) {
    Control()->Run(1.0F);
    ASSERT_TRUE(sender.Send(m_port, Datagram(Packet(s++, true, {0x41, 0x00}))));
    ASSERT_TRUE(
        sender.Send(m_port, Datagram(Packet(s++, true, {0x41, static_cast<unsigned char>(round + 1)}))));
    ASSERT_EQ(m_sink->WaitFor(round + 1u, 3000).size(), round + 1u);
    Control()->Stop();
  }
  auto got = m_sink->WaitFor(2, 200);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].data, StartCoded({0x41, 1}));
  EXPECT_EQ(got[1].data, StartCoded({0x41, 2}));
  Control()->Run(1.0F);
  m_sink->Refuse(true);
  ASSERT_TRUE(sender.Send(m_port, Datagram(Packet(s++, true, {0x41, 0x00}))));  // dropped: first after a stop
  ASSERT_TRUE(sender.Send(m_port, Datagram(Packet(s++, true, {0x41, 0x03}))));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(sender.Send(m_port, Datagram(Packet(s++, true, {0x41, 0x04}))));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  m_sink->Refuse(false);
  got = m_sink->WaitFor(4, 3000);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].data, StartCoded({0x41, 3}));
  EXPECT_EQ(got[3].data, StartCoded({0x41, 4}));
}

// With a source address, datagrams from any other address never reach the list.
TEST_F(RtpReceiverTest, OtherSendersAreDropped) {
  ConnectSink();
  SetH264();
  Control()->Run(1.0F);
  Sender stranger("127.0.0.2");
  Sender camera("127.0.0.1");
  if (!stranger.Bound()) GTEST_SKIP() << "127.0.0.2 is not usable here";
  ASSERT_TRUE(stranger.Send(m_port, Datagram(Packet(7, true, {0x41, 0xEE}))));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(camera.Send(m_port, Datagram(Packet(8, true, {0x41, 0x01}))));
  const auto got = m_sink->WaitFor(1, 3000);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(m_sink->Count(), 1u);
  EXPECT_EQ(got[0].data, StartCoded({0x41, 0x01}));
}

// Set-up failures fail the set-up with -25 and start no receive thread.
TEST_F(RtpReceiverTest, SetUpFailuresFailWithConnectionFailure) {
  ConnectSink();
  int holder = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(m_port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  struct Case {
    const char* dest;
    unsigned port;
    const char* line;
  } kCases[] = {
      {"127.0.0.1", m_port, "Failed to Create RTP Session"},
      {"127.0.0.1", m_port + 1u, "Exception thrown. Error: -25"},
      {"camera.example", m_port + 2u, "has a bad destination IP address"},
  };
  for (const Case& c : kCases) try {
      SCOPED_TRACE(c.line);
      Set({{MPF_PLUGINS::kRTPDestAddress, c.dest}}, {{MPF_PLUGINS::kRTPPort, c.port}});
      const int before = m_log->Count("Exception thrown. Error: -25");
      const int threads = m_log->Count("ReceiverRTPThread::svc");
      Control()->Run(1.0F);
      EXPECT_TRUE(WaitUntil([&] { return m_log->Count("Exception thrown. Error: -25") > before; }, 2000));
      EXPECT_GE(m_log->Count(c.line), 1);
      EXPECT_EQ(m_log->Count("ReceiverRTPThread::svc"), threads);
      Control()->Stop();
    } catch (const RK_BASE::RkException& e) {
      ADD_FAILURE() << e.GetErrorId() << " " << e.GetMsg() << " " << e.GetSrcFile() << ":" << e.GetLineNum();
    }
  EXPECT_GE(m_log->Count("Invalid RTP destination address"), 1);
  close(holder);
}

// A UDP socket bound to `port` on every address, without address reuse, as the console's port
// holder binds its pairs; -1 when the port is taken.
int BindAny(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// The port's holder hands over its bound pair: the receiver reads it, binds nothing (the holder's
// sockets let no other bind through), keeps the pair through a stop and a new run after the holder
// closed its own descriptors, and holds it as long as it lives. A pair on another port fails the
// set-up.
TEST_F(RtpReceiverTest, AHeldPairIsReadAsItIsAndKeptThroughARestart) {
  ConnectSink();
  int rtp = BindAny(m_port);
  int rtcp = BindAny(static_cast<uint16_t>(m_port + 1));
  ASSERT_GE(rtp, 0);
  ASSERT_GE(rtcp, 0);
  SetH264();
  {
    RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(m_receiver.RawPtr());
    params->BeginParams();
    params->SetInt(MPF_PLUGINS::kRTPSocket, rtp);
    params->SetInt(MPF_PLUGINS::kRTCPSocket, rtcp);
    params->EndParams();
  }
  close(rtp);
  close(rtcp);
  Sender camera("127.0.0.1");
  ASSERT_TRUE(camera.Bound());
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const size_t before = m_sink->Count();
    Control()->Run(1.0F);
    const uint16_t sequence = static_cast<uint16_t>(20 + run);
    // The receive thread starts with the run: the datagram waits in the held socket meanwhile.
    ASSERT_TRUE(
        camera.Send(m_port, Datagram(Packet(sequence, true, {0x41, static_cast<unsigned char>(run)}))));
    const auto got = m_sink->WaitFor(before + 1, 5000);
    ASSERT_EQ(got.size(), before + 1);
    EXPECT_EQ(got.back().data, StartCoded({0x41, static_cast<unsigned char>(run)}));
    EXPECT_EQ(m_log->Count("Failed to Create RTP Session"), 0);
    Control()->Stop();
    const int other = BindAny(m_port);
    EXPECT_LT(other, 0) << "the stopped receiver let its pair go";
    if (other >= 0) close(other);
  }

  const uint16_t elsewhere = FreeEvenPort();
  ASSERT_NE(elsewhere, 0);
  const int wrong = BindAny(elsewhere);
  ASSERT_GE(wrong, 0);
  {
    RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(m_receiver.RawPtr());
    params->BeginParams();
    params->SetInt(MPF_PLUGINS::kRTPSocket, wrong);
    params->EndParams();
  }
  close(wrong);
  const int failures = m_log->Count("Exception thrown. Error: -25");
  Control()->Run(1.0F);
  EXPECT_TRUE(WaitUntil([&] { return m_log->Count("Exception thrown. Error: -25") > failures; }, 2000));
  EXPECT_GE(m_log->Count("Failed to Create RTP Session"), 1);
  Control()->Stop();
}

// ffmpeg's RTP sender: H.264 through the receiver and the decoder as 640x480 pictures.
TEST_F(RtpReceiverTest, FfmpegStreamDecodes) {
  if (access("/usr/bin/ffmpeg", X_OK) != 0) GTEST_SKIP() << "ffmpeg is not installed";
#if ZT_TESTING_TSAN
  // The decoder holds its input's read lock while it writes the picture downstream, which
  // ThreadSanitizer reports as a lock-order inversion of the decoder's own tests too.
  GTEST_SKIP() << "the decoder's lock order is reported under ThreadSanitizer";
#endif
  m_decoder = g_framework->Create(kDecoderObject);
  ASSERT_TRUE(m_decoder);
  m_out->Connect(mediatest::LinkAt(m_decoder.RawPtr(), 0).RawPtr());
  m_decoderOut = mediatest::LinkAt(m_decoder.RawPtr(), 1);
  m_decoderOut->Connect(mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_sink.RawPtr()), 0).RawPtr());
  m_sink->Run(1.0F);
  As<MPF::IMediaControl>(m_decoder.RawPtr())->Run(1.0F);
  SetH264();
  Control()->Run(1.0F);
  // The RTP muxer keeps the parameter sets out of band; dump_extra puts them before every key frame.
  rtsptest::PeerProcess ffmpeg({"/usr/bin/ffmpeg",
                                "-loglevel",
                                "error",
                                "-re",
                                "-f",
                                "lavfi",
                                "-i",
                                "testsrc2=size=640x480:rate=25",
                                "-t",
                                "4",
                                "-c:v",
                                "libx264",
                                "-bf",
                                "0",
                                "-g",
                                "25",
                                "-bsf:v",
                                "dump_extra",
                                "-f",
                                "rtp",
                                "rtp://127.0.0.1:" + std::to_string(m_port)});
  ASSERT_TRUE(ffmpeg.Started());
  const auto got = m_sink->WaitFor(20, 20000);
  ASSERT_GE(got.size(), 20u);
  for (const auto& picture : got) {
    EXPECT_EQ(mediatest::AsUInt(picture.meta.at(MPF_PLUGINS::kMetaDataFrameWidth)), 640u);
    EXPECT_EQ(mediatest::AsUInt(picture.meta.at(MPF_PLUGINS::kMetaDataFrameHeight)), 480u);
    EXPECT_EQ(picture.data.size(), 640u * 480u * 3u / 2u);
  }
}

// The group membership as the kernel lists it; 239.1.2.3 reads 030201EF.
bool GroupJoined() {
  std::ifstream igmp("/proc/net/igmp");
  const std::string text((std::istreambuf_iterator<char>(igmp)), std::istreambuf_iterator<char>());
  return text.find("030201EF") != std::string::npos;
}

// Run by the next test inside a network namespace of its own: joins and leaves there only.
TEST_F(RtpReceiverTest, MulticastInsideNamespace) {
  if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by MulticastGroupIsJoinedAndLeft";
  ASSERT_EQ(system("ip link set lo up && ip link set lo multicast on"), 0);
  ConnectSink();
  Set({{MPF_PLUGINS::kParamInputCodecId, "H264"},
       {MPF_PLUGINS::kRTPDestAddress, "239.1.2.3"},
       {MPF_PLUGINS::kRTPLocalAddress, "127.0.0.1"},
       {MPF_PLUGINS::kRTPSourceAddress, "127.0.0.1"}},
      {{MPF_PLUGINS::kRTPPort, m_port}});
  ASSERT_FALSE(GroupJoined());
  Control()->Run(1.0F);
  EXPECT_TRUE(GroupJoined());
  Sender sender;
  ASSERT_TRUE(sender.Send(m_port, Datagram(Packet(1, true, {0x41, 0x05})), "239.1.2.3"));
  const auto got = m_sink->WaitFor(1, 3000);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, StartCoded({0x41, 0x05}));
  Control()->Stop();
  EXPECT_FALSE(GroupJoined());
}

TEST_F(RtpReceiverTest, MulticastGroupIsJoinedAndLeft) {
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside the namespace";
  if (!zttest::PrivateNetworkAvailable())
    GTEST_SKIP() << "no private network namespace here (unshare --net needs root)";
  std::string output;
  EXPECT_TRUE(zttest::RunInPrivateNetwork("RtpReceiverTest.MulticastInsideNamespace", &output)) << output;
}

// Run by the next test inside a network namespace of its own, where every group can be joined (a
// route for 224.0.0.0/4 on the loopback) and a network of a veth pair has the broadcast address
// 10.77.0.255: a destination that is refused fails the set-up before anything is bound, one that
// is taken starts the receive thread. The case without a destination comes first: the parameters
// keep a destination once named.
TEST_F(RtpReceiverTest, DestinationsInsideNamespace) {
  if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by OnlyAStreamsOwnDestinationIsBoundOrJoined";
  ASSERT_EQ(
      system("ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo && "
             "ip link add ztrxa type veth peer name ztrxb && ip addr add 10.77.0.1/24 brd + dev ztrxa && "
             "ip link set ztrxa up && ip link set ztrxb up"),
      0);
  ConnectSink();
  const struct {
    const char* dest;  // null: none named
    unsigned port;     // 0: the case's own
    bool taken;
  } kCases[] = {
      {nullptr, 0, true},
      {"127.0.0.1", 0, true},
      {"239.255.90.1", 46000, true},  // the installation's cameras stream to 239.255.N.M:46000
      {"224.0.1.0", 0, true},         // just past the control block
      {"0.0.0.0", 0, false},
      {"255.255.255.255", 0, false},
      {"10.77.0.255", 0, false},
      {"224.0.0.0", 0, false},
      {"224.0.0.1", 0, false},
      {"224.0.0.251", 5352, false},  // mDNS: the RTCP socket would hear 5353
      {"224.0.0.255", 0, false},
      {"239.255.255.250", 1900, false},  // SSDP
      {"239.255.255.250", 2900, false},  // the system commands
      {"239.255.255.250", 2902, false},  // the event delivery
      {"239.255.255.250", 0, false},
  };
  for (const auto& c : kCases) {
    const std::string dest = c.dest != nullptr ? c.dest : "(none)";
    SCOPED_TRACE(dest + ":" + std::to_string(c.port));
    std::vector<std::pair<const char*, std::string>> strings = {
        {MPF_PLUGINS::kParamInputCodecId, "H264"},
        {MPF_PLUGINS::kRTPLocalAddress, "127.0.0.1"},
        {MPF_PLUGINS::kRTPSourceAddress, "127.0.0.1"}};
    if (c.dest != nullptr) strings.emplace_back(MPF_PLUGINS::kRTPDestAddress, c.dest);
    Set(strings, {{MPF_PLUGINS::kRTPPort, c.port != 0 ? c.port : m_port}});
    const std::string refusal = "The RTP destination " + dest + " is refused";
    const int failures = m_log->Count("Exception thrown. Error: -25");
    const int threads = m_log->Count("ReceiverRTPThread::svc");
    const int refusals = m_log->Count(refusal);
    Control()->Run(1.0F);
    if (c.taken) {
      EXPECT_TRUE(WaitUntil([&] { return m_log->Count("ReceiverRTPThread::svc") > threads; }, 3000));
      EXPECT_EQ(m_log->Count("Exception thrown. Error: -25"), failures);
    } else {
      EXPECT_TRUE(WaitUntil([&] { return m_log->Count("Exception thrown. Error: -25") > failures; }, 3000));
      EXPECT_EQ(m_log->Count(refusal), refusals + 1);
      EXPECT_EQ(m_log->Count("ReceiverRTPThread::svc"), threads);
    }
    Control()->Stop();
  }
}

TEST_F(RtpReceiverTest, OnlyAStreamsOwnDestinationIsBoundOrJoined) {
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside the namespace";
  if (!zttest::PrivateNetworkAvailable())
    GTEST_SKIP() << "no private network namespace here (unshare --net needs root)";
  std::string output;
  EXPECT_TRUE(zttest::RunInPrivateNetwork("RtpReceiverTest.DestinationsInsideNamespace", &output)) << output;
}

}  // namespace
