// RtpCoreTest.cpp: RTP/RTCP wire formats, sequence extension, depacketisers, SDP, responses and Digest
// answers.
#include "RtpCore.h"
#include "RtspAux/LiveMedia.h"
#include "RtspAux/RtpSession.h"
#include "RtspAux/RtspClient.h"
#include "RtspAux/SequenceResync.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/Log.h"
#include "ZtTesting/DescriptorRoom.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

using namespace RTSPAUX;

namespace {

std::vector<uint8_t> Rtp(uint16_t seq, uint32_t ts, bool marker, const std::vector<uint8_t>& payload,
                         uint32_t ssrc = 0x11223344, uint8_t pt = 96) {
  std::vector<uint8_t> p = {0x80,
                            static_cast<uint8_t>((marker ? 0x80 : 0) | pt),
                            static_cast<uint8_t>(seq >> 8),
                            static_cast<uint8_t>(seq),
                            static_cast<uint8_t>(ts >> 24),
                            static_cast<uint8_t>(ts >> 16),
                            static_cast<uint8_t>(ts >> 8),
                            static_cast<uint8_t>(ts),
                            static_cast<uint8_t>(ssrc >> 24),
                            static_cast<uint8_t>(ssrc >> 16),
                            static_cast<uint8_t>(ssrc >> 8),
                            static_cast<uint8_t>(ssrc)};
  p.insert(p.end(), payload.begin(), payload.end());
  return p;
}

struct Frames : FrameHandler {
  void onFrame(const uint8_t* data, size_t size, unsigned truncated, const timeval&, bool ends) override {
    if (data == nullptr)
      frames.push_back("LOST");
    else
      frames.emplace_back(reinterpret_cast<const char*>(data), size);
    truncatedTotal += truncated;
    endsAccessUnit.push_back(ends);
  }
  void onSourceClosure() override {}
  std::vector<std::string> frames;
  std::vector<bool> endsAccessUnit;
  unsigned truncatedTotal = 0;
};

// A source fed directly with datagrams, on a loop that is never started.
struct SourceFixture {
  SourceFixture() : gs(loop.Envir(), Any(), Port(0), 255) {}
  static in_addr Any() {
    in_addr a{};
    a.s_addr = INADDR_NONE;
    return a;
  }
  void Feed(RTPSource* source, const std::vector<uint8_t>& datagram, uint32_t from = htonl(0x7F000001),
            uint16_t port = 4000) {
    now.tv_usec += 1000;
    source->handleDatagram(datagram.data(), datagram.size(), from, port, now);
  }
  // Starts the loop and makes a source on it, whose reordering timer and socket handler then run.
  SimpleRTPSource* RunningSource(Frames& out) {
    if (!loop.Start()) return nullptr;
    AutoResume hold(&loop);
    SimpleRTPSource* source = SimpleRTPSource::createNew(loop.Envir(), &gs, 96, 90000, "data/unknown");
    source->setFrameHandler(&out);
    return source;
  }
  Wrapper loop;
  Groupsock gs;
  timeval now{1000, 0};
};

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Creates `session` without a poll thread on loopback at the port base `base` (0: any free pair), on
// the sockets `rtp` and `rtcp` when they are given; what Create answers.
int CreateOnLoopback(RTPSession& session, uint16_t base, int rtp = -1, int rtcp = -1) {
  RTPSessionParams params;
  params.SetUsePollThread(false);
  RTPUDPv4TransmissionParams transmission;
  transmission.SetPortbase(base);
  transmission.SetBindIP(0x7F000001);
  if (rtp >= 0 || rtcp >= 0) transmission.SetBoundSockets(rtp, rtcp);
  return session.Create(params, &transmission);
}

// The frames a fresh JPEG source makes of one packet (marker set, payload type 26) holding `payload`.
std::vector<std::string> JpegFramesOfOnePacket(const std::vector<uint8_t>& payload) {
  SourceFixture f;
  JPEGVideoRTPSource* source = JPEGVideoRTPSource::createNew(f.loop.Envir(), &f.gs);
  Frames out;
  source->setFrameHandler(&out);
  f.Feed(source, Rtp(1, 0, true, payload, 1, 26));
  Medium::close(source);
  return out.frames;
}

// Checks the frames of one packet against `frame`, as the JPEG tables give it (nullptr: none; "LOST":
// a lost frame; "": one image); whether they are the one image, for the case to read on.
bool ExpectJpegOutcome(const std::vector<std::string>& frames, const char* frame) {
  if (frame == nullptr) {
    EXPECT_TRUE(frames.empty());
    return false;
  }
  if (std::string(frame) == "LOST") {
    EXPECT_EQ(frames, (std::vector<std::string>{"LOST"}));
    return false;
  }
  EXPECT_EQ(frames.size(), 1u);
  return frames.size() == 1;
}

}  // namespace

TEST(RtpCoreTest, ParsesHeadersAndRejectsMalformed) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    bool ok;
    size_t payload;
  };
  std::vector<uint8_t> extension = {0x90, 0x60, 0,    1, 0, 0,    0,    1, 0, 0,   0,
                                    2,    0xBE, 0xDE, 0, 1, 0x10, 0x01, 0, 0, 0xAA};
  std::vector<uint8_t> padded = {0xA0, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0xAA, 0xBB, 0, 2};
  const Case cases[] = {
      {"minimal", Rtp(1, 1, false, {1, 2, 3}), true, 3},
      {"short", {0x80, 0x60, 0, 1}, false, 0},
      {"version 1", {0x40, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2}, false, 0},
      {"csrc past end", {0x8F, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0}, false, 0},
      {"extension", extension, true, 1},
      {"extension past end",
       {0x90, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0xBE, 0xDE, 0, 2, 0, 0, 0, 0},
       false,
       0},
      {"padding", padded, true, 2},
      {"padding past payload", {0xA0, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0xAA, 3}, false, 0},
      {"padding zero", {0xA0, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0xAA, 0}, false, 0},
      // Each part ending exactly at the end of the datagram, and one byte short of it.
      {"header only", {0x80, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2}, true, 0},
      {"one byte short of a header", {0x80, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0}, false, 0},
      {"csrc list to the end", {0x81, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 9}, true, 0},
      {"extension header one byte short",
       {0x90, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0xBE, 0xDE, 0},
       false,
       0},
      {"extension to the end",
       {0x90, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0xBE, 0xDE, 0, 1, 0x10, 1, 0, 0},
       true,
       0},
      {"padding is the whole payload", {0xA0, 0x60, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0xAA, 2}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RtpHeader h;
    ASSERT_EQ(ParseRtp(c.data.data(), c.data.size(), h), c.ok);
    if (c.ok) {
      EXPECT_EQ(h.payloadLength, c.payload);
    }
  }
  RtpHeader h;
  ASSERT_TRUE(ParseRtp(extension.data(), extension.size(), h));
  EXPECT_EQ(h.extensionProfile, 0xBEDE);
  EXPECT_EQ(h.extensionLength, 4u);
  EXPECT_EQ(h.extension[0], 0x10);
}

TEST(RtpCoreTest, ExtendsSequenceNumbersAcrossTheWrap) {
  SequenceExtender e;
  const uint32_t first = e.Extend(65534);
  EXPECT_EQ(e.Extend(65535), first + 1);
  EXPECT_EQ(e.Extend(0), first + 2);
  EXPECT_EQ(e.Extend(65533), first - 1);  // late, stays behind
  EXPECT_EQ(e.Extend(1), first + 3);
  EXPECT_EQ(e.Highest(), first + 3);
}

// Each row judges its packets in turn on one tracker, against one reference and window.
TEST(SequenceResyncTest, JudgesEachPacketAtTheBounds) {
  using V = SequenceResync::Verdict;
  constexpr V F = SequenceResync::kFollows;
  constexpr V L = SequenceResync::kLate;
  constexpr V S = SequenceResync::kStray;
  constexpr V R = SequenceResync::kRestart;
  const struct {
    const char* what;
    uint16_t reference;
    uint16_t window;
    std::vector<uint16_t> packets;
    std::vector<V> verdicts;
  } kCases[] = {
      {"next and the window's edge", 1000, 3000, {1001, 4000}, {F, F}},
      {"one past the window", 1000, 3000, {4001}, {S}},
      {"the reference itself", 1000, 3000, {1000, 1000}, {L, L}},
      {"the misorder window's edge", 1000, 3000, {900, 901}, {L, L}},
      {"one past the misorder window, counting down into it", 1000, 3000, {899, 900}, {S, R}},
      {"half the number space with a wider window", 0, 40000, {32768}, {F}},
      {"one past half the number space", 0, 40000, {32769, 32770}, {S, R}},
      {"onto the wrap", 30000, 3000, {65535, 0}, {S, R}},
      {"not in sequence", 1000, 3000, {9000, 9002, 9003}, {S, S, R}},
      {"the stream in between ends the probation", 1000, 3000, {9000, 1001, 9001}, {S, F, S}},
      {"a late packet in between does not", 1000, 3000, {9000, 999, 9001}, {S, L, R}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SequenceResync resync;
    std::vector<V> got;
    for (const uint16_t p : c.packets) got.push_back(resync.Judge(c.reference, p, c.window));
    EXPECT_EQ(got, c.verdicts);
    EXPECT_EQ(resync.Probing(), c.verdicts.back() == S);
  }
}

// A sender whose numbering jumps is heard again from its second packet: what waited for the old
// numbering goes out first, the jump's first packet never. Frames are single NAL units (0x41 is
// 'A') named by their second byte.
TEST(RtpCoreTest, ASourceFollowsARestartedSender) {
  const struct {
    const char* what;
    uint16_t last;
    uint16_t restart;
  } kCases[] = {
      {"far ahead", 1000, 9802},
      {"far behind", 20000, 15000},
      {"onto the wrap", 30000, 65535},
      {"one past the dropout window", 1000, 4001},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SourceFixture f;
    H264VideoRTPSource* source = H264VideoRTPSource::createNew(f.loop.Envir(), &f.gs, 96);
    source->setPacketReorderingThresholdTime(60 * 1000000);
    Frames out;
    source->setFrameHandler(&out);
    f.Feed(source, Rtp(c.last, 0, true, {0x41, 'a'}));
    f.Feed(source, Rtp(static_cast<uint16_t>(c.last + 2), 1, true, {0x41, 'h'}));  // waits for last + 1
    for (int k = 0; k < 4; ++k)
      f.Feed(source, Rtp(static_cast<uint16_t>(c.restart + k), 9000 + k, true,
                         {0x41, static_cast<uint8_t>(k == 0 ? 'x' : 'A' + k)}));
    EXPECT_EQ(out.frames, (std::vector<std::string>{"Aa", "Ah", "AB", "AC", "AD"}));
    EXPECT_EQ(source->droppedDatagrams(), 1u);
    Medium::close(source);
  }
}

// Strays from a careless or hostile peer are dropped and the stream goes on, also after the
// reordering has given up waiting for the packets between (its timer runs on the loop).
TEST(RtpCoreTest, StrayPacketsNeverMoveASourcesExpectedNumber) {
  SourceFixture f;
  Frames out;
  SimpleRTPSource* source = f.RunningSource(out);
  ASSERT_NE(source, nullptr);
  {
    AutoResume hold(&f.loop);
    f.Feed(source, Rtp(100, 0, true, {'a'}));
    f.Feed(source, Rtp(20000, 1, true, {'x'}));
    f.Feed(source, Rtp(5000, 1, true, {'x'}));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // three reordering thresholds
  {
    AutoResume hold(&f.loop);
    for (uint16_t s = 101; s < 201; ++s) f.Feed(source, Rtp(s, s, true, {'b'}));
    EXPECT_EQ(out.frames.size(), 101u);
    EXPECT_EQ(std::count(out.frames.begin(), out.frames.end(), "x"), 0);
    EXPECT_EQ(std::count(out.frames.begin(), out.frames.end(), "LOST"), 0);
    Medium::close(source);
  }
  f.loop.Stop();
}

TEST(RtpCoreTest, H264SourceGivesOneNalUnitPerFrame) {
  SourceFixture f;
  H264VideoRTPSource* source = H264VideoRTPSource::createNew(f.loop.Envir(), &f.gs, 96);
  Frames out;
  source->setFrameHandler(&out);
  // Single unit, STAP-A of two, FU-A in three fragments.
  f.Feed(source, Rtp(1, 0, false, {0x06, 0xAA}));
  f.Feed(source, Rtp(2, 0, false, {0x18, 0x00, 0x02, 0x67, 0x42, 0x00, 0x01, 0x68}));
  f.Feed(source, Rtp(3, 0, false, {0x7C, 0x85, 1, 2}));
  f.Feed(source, Rtp(4, 0, false, {0x7C, 0x05, 3}));
  f.Feed(source, Rtp(5, 0, true, {0x7C, 0x45, 4}));
  const std::vector<std::string> expected = {Bytes({0x06, 0xAA}), Bytes({0x67, 0x42}), Bytes({0x68}),
                                             Bytes({0x65, 1, 2, 3, 4})};
  EXPECT_EQ(out.frames, expected);
  Medium::close(source);
}

// Every NAL unit type of the first byte: 1 to 23 are single units, 24 a STAP-A, 28 an FU-A, and the
// others (0, the interleaved forms, the reserved types) give nothing.
TEST(RtpCoreTest, H264SourceTakesEachNalUnitTypeAsItsPacketForm) {
  SourceFixture f;
  H264VideoRTPSource* source = H264VideoRTPSource::createNew(f.loop.Envir(), &f.gs, 96);
  Frames out;
  source->setFrameHandler(&out);
  uint16_t seq = 1;
  for (int type = 0; type < 32; ++type) {
    SCOPED_TRACE(type);
    const uint8_t first = static_cast<uint8_t>(0x60 | type);
    // Read as a single unit, a STAP-A or an FU-A, this payload gives something.
    std::vector<uint8_t> payload = {first, 0xC5, 0x00, 0x01, 0x41};
    std::vector<std::string> expected;
    if (type >= 1 && type <= 23) {
      expected = {Bytes({first, 0xC5, 0x00, 0x01, 0x41})};
    } else if (type == 24) {
      payload = {first, 0x00, 0x01, 0x41};
      expected = {Bytes({0x41})};
    } else if (type == 28) {
      payload = {first, 0xC5, 0xAA};  // a whole unit of type 5 in one fragment
      expected = {Bytes({0x65, 0xAA})};
    }
    out.frames.clear();
    f.Feed(source, Rtp(seq++, static_cast<uint32_t>(type), true, payload));
    EXPECT_EQ(out.frames, expected);
  }
  Medium::close(source);
}

TEST(RtpCoreTest, H264SourceMarksTheLastUnitOfTheMarkerPacket) {
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> payloads;  // the last one carries the marker bit
    std::vector<bool> marks;
  };
  const Case cases[] = {
      {"single units", {{0x67, 0x42}, {0x65, 1}}, {false, true}},
      {"STAP-A",
       {{0x18, 0x00, 0x02, 0x67, 0x42, 0x00, 0x01, 0x68, 0x00, 0x02, 0x65, 9}},
       {false, false, true}},
      // The last unit of a STAP-A ends one byte before the end: a stray byte cannot hold another.
      {"STAP-A with a stray byte", {{0x18, 0x00, 0x01, 0x68, 0x00, 0x02, 0x65, 9, 0x00}}, {false, true}},
      {"STAP-A whose last unit is cut", {{0x18, 0x00, 0x01, 0x68, 0x00, 0x05, 0x65, 9}}, {false, true}},
      {"FU-A", {{0x7C, 0x85, 1}, {0x7C, 0x05, 2}, {0x7C, 0x45, 3}}, {true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SourceFixture f;
    H264VideoRTPSource* source = H264VideoRTPSource::createNew(f.loop.Envir(), &f.gs, 96);
    Frames out;
    source->setFrameHandler(&out);
    uint16_t seq = 1;
    for (size_t i = 0; i < c.payloads.size(); ++i)
      f.Feed(source, Rtp(seq++, 0, i + 1 == c.payloads.size(), c.payloads[i]));
    EXPECT_EQ(out.endsAccessUnit, c.marks);
    // Without the marker bit nothing is marked.
    out.endsAccessUnit.clear();
    for (const auto& payload : c.payloads) f.Feed(source, Rtp(seq++, 3000, false, payload));
    EXPECT_EQ(out.endsAccessUnit, std::vector<bool>(c.marks.size(), false));
    Medium::close(source);
  }
}

TEST(RtpCoreTest, H264SourceReportsAUnitWithALostFragmentAsLost) {
  SourceFixture f;
  H264VideoRTPSource* source = H264VideoRTPSource::createNew(f.loop.Envir(), &f.gs, 96);
  source->setPacketReorderingThresholdTime(0);
  Frames out;
  source->setFrameHandler(&out);
  f.Feed(source, Rtp(10, 0, false, {0x7C, 0x85, 1}));
  f.Feed(source, Rtp(12, 0, true, {0x7C, 0x45, 3}));  // 11 lost
  f.Feed(source, Rtp(13, 9, true, {0x41, 7}));
  ASSERT_EQ(out.frames.size(), 2u);
  EXPECT_EQ(out.frames[0], "LOST");
  EXPECT_EQ(out.frames[1], Bytes({0x41, 7}));
  Medium::close(source);
}

TEST(RtpCoreTest, H264SourceCutsAStapUnitThatClaimsMoreThanThePacket) {
  SourceFixture f;
  H264VideoRTPSource* source = H264VideoRTPSource::createNew(f.loop.Envir(), &f.gs, 96);
  Frames out;
  source->setFrameHandler(&out);
  f.Feed(source, Rtp(1, 0, true, {0x18, 0x00, 0x05, 0x67, 0x42}));
  ASSERT_EQ(out.frames.size(), 1u);
  EXPECT_EQ(out.frames[0], Bytes({0x67, 0x42}));
  EXPECT_EQ(out.truncatedTotal, 3u);
  Medium::close(source);
}

// Payloads that end inside a size field or a fragment header give what they hold and read no
// byte beyond it.
TEST(RtpCoreTest, H264SourceReadsNothingPastThePayload) {
  SourceFixture f;
  H264VideoRTPSource* source = H264VideoRTPSource::createNew(f.loop.Envir(), &f.gs, 96);
  Frames out;
  source->setFrameHandler(&out);
  f.Feed(source, Rtp(1, 0, false, {0x18, 0x00, 0x01, 0x67, 0x00}));        // a unit, then half a size field
  f.Feed(source, Rtp(2, 0, false, {0x18, 0x00, 0x01, 0x68, 0x00, 0x00}));  // a unit, then a zero size
  f.Feed(source, Rtp(3, 0, false, {0x7C}));                                // a fragment without its header
  f.Feed(source, Rtp(4, 0, true, {0x7C, 0xC5}));  // a whole unit in one fragment: its header alone
  EXPECT_EQ(out.frames, (std::vector<std::string>{Bytes({0x67}), Bytes({0x68}), Bytes({0x65})}));
  EXPECT_EQ(out.truncatedTotal, 0u);
  Medium::close(source);
}

// A second SSRC is heard once the first has been silent for five seconds, not a microsecond before.
TEST(RtpCoreTest, AnotherSsrcTakesOverAfterFiveSecondsOfSilence) {
  for (const int64_t silence : {4999999, 5000000}) {
    SCOPED_TRACE(silence);
    SourceFixture f;
    SimpleRTPSource* source = SimpleRTPSource::createNew(f.loop.Envir(), &f.gs, 96, 90000, "data/unknown");
    Frames out;
    source->setFrameHandler(&out);
    source->handleDatagram(Rtp(1, 0, true, {'a'}).data(), 13, htonl(0x7F000001), 4000, timeval{1000, 0});
    const timeval later{1000 + silence / 1000000, static_cast<suseconds_t>(silence % 1000000)};
    const auto other = Rtp(50, 9, true, {'b'}, 0x55555555);
    source->handleDatagram(other.data(), other.size(), htonl(0x7F000001), 4000, later);
    EXPECT_EQ(out.frames.size(), silence < 5000000 ? 1u : 2u);
    EXPECT_EQ(source->activeSSRC(), silence < 5000000 ? 0x11223344u : 0x55555555u);
    Medium::close(source);
  }
}

// A gap is given up when the packet after it has waited the reordering threshold, not before.
TEST(RtpCoreTest, AGapIsGivenUpAfterTheThreshold) {
  SourceFixture f;
  SimpleRTPSource* source = SimpleRTPSource::createNew(f.loop.Envir(), &f.gs, 96, 90000, "data/unknown");
  source->setPacketReorderingThresholdTime(2000);
  Frames out;
  source->setFrameHandler(&out);
  f.Feed(source, Rtp(1, 1, true, {'a'}));
  f.Feed(source, Rtp(3, 3, true, {'c'}));  // 2 is missing; one millisecond per packet
  f.Feed(source, Rtp(4, 4, true, {'d'}));
  EXPECT_EQ(out.frames.size(), 1u);
  f.Feed(source, Rtp(5, 5, true, {'e'}));  // 3 has now waited two milliseconds
  EXPECT_EQ(out.frames, (std::vector<std::string>{"a", "LOST", "d", "e"}));
  Medium::close(source);
}

// Datagrams up to 8192 bytes are read whole; a larger one would arrive cut and is dropped.
TEST(RtpCoreTest, ADatagramLargerThanTheReadSlotIsDropped) {
  SourceFixture f;
  Frames out;
  SimpleRTPSource* source = f.RunningSource(out);
  ASSERT_NE(source, nullptr);
  UdpSocket sender;
  ASSERT_TRUE(sender.Open(0, htonl(0x7F000001), 0, 0, 0));
  for (const size_t size : {8192u, 8193u}) {
    const auto datagram = Rtp(static_cast<uint16_t>(size), static_cast<uint32_t>(size), true,
                              std::vector<uint8_t>(size - 12, 7));
    ASSERT_TRUE(sender.SendTo(datagram.data(), datagram.size(), htonl(0x7F000001), f.gs.port().num()));
  }
  bool done = false;
  for (int i = 0; i < 200 && !done; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    AutoResume hold(&f.loop);
    done = source->droppedDatagrams() + out.frames.size() >= 2;
  }
  {
    AutoResume hold(&f.loop);
    ASSERT_EQ(out.frames.size(), 1u);
    EXPECT_EQ(out.frames[0].size(), 8180u);
    EXPECT_EQ(source->droppedDatagrams(), 1u);
    Medium::close(source);
  }
  f.loop.Stop();
}

// Only the expected sender's RTCP counts: another address, or another port, gets no hearing.
TEST(RtpCoreTest, RtcpFromAnotherSenderIsDropped) {
  SourceFixture f;
  H264VideoRTPSource* source = H264VideoRTPSource::createNew(f.loop.Envir(), &f.gs, 96);
  Frames out;
  source->setFrameHandler(&out);
  f.Feed(source, Rtp(1, 0, true, {0x41, 1}));
  Groupsock rtcpGs(f.loop.Envir(), SourceFixture::Any(), Port(0), 255);
  rtcpGs.setExpectedSender(htonl(0x7F000001), 4001);
  RTCPInstance* rtcp = RTCPInstance::createNew(f.loop.Envir(), &rtcpGs, 10000,
                                               reinterpret_cast<const unsigned char*>("T"), nullptr, source);
  int byes = 0;
  rtcp->setByeHandler([](void* count) { ++*static_cast<int*>(count); }, &byes, true);
  const uint8_t bye[] = {0x81, 203, 0, 1, 0x11, 0x22, 0x33, 0x44};
  rtcp->handleDatagram(bye, sizeof bye, htonl(0x7F000002), 4001);
  rtcp->handleDatagram(bye, sizeof bye, htonl(0x7F000001), 4003);
  EXPECT_EQ(byes, 0);
  EXPECT_EQ(rtcp->droppedDatagrams(), 2u);
  rtcp->handleDatagram(bye, sizeof bye, htonl(0x7F000001), 4001);
  EXPECT_EQ(byes, 1);
  Medium::close(rtcp);
  Medium::close(source);
}

TEST(RtpCoreTest, PacketsArePutBackInOrder) {
  SourceFixture f;
  SimpleRTPSource* source = SimpleRTPSource::createNew(f.loop.Envir(), &f.gs, 96, 90000, "data/unknown");
  Frames out;
  source->setFrameHandler(&out);
  f.Feed(source, Rtp(100, 0, false, {'a'}));
  f.Feed(source, Rtp(102, 0, true, {'c'}));
  f.Feed(source, Rtp(101, 0, false, {'b'}));
  f.Feed(source, Rtp(101, 0, false, {'x'}));  // repeated: dropped
  f.Feed(source, Rtp(103, 1, true, {'d'}));
  EXPECT_EQ(out.frames, (std::vector<std::string>{"abc", "d"}));
  Medium::close(source);
}

TEST(RtpCoreTest, OnlyTheExpectedSenderAndOneSsrcAreHeard) {
  SourceFixture f;
  f.gs.setExpectedSender(htonl(0x7F000001), 4000);
  SimpleRTPSource* source = SimpleRTPSource::createNew(f.loop.Envir(), &f.gs, 96, 90000, "data/unknown");
  Frames out;
  source->setFrameHandler(&out);
  f.Feed(source, Rtp(1, 0, true, {'a'}));
  f.Feed(source, Rtp(2, 1, true, {'x'}), htonl(0x7F000002), 4000);  // other address
  f.Feed(source, Rtp(2, 1, true, {'y'}), htonl(0x7F000001), 4002);  // other port
  f.Feed(source, Rtp(2, 1, true, {'z'}, 0x55555555));               // other SSRC
  f.Feed(source, Rtp(2, 1, true, {'b'}));
  EXPECT_EQ(out.frames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(source->droppedDatagrams(), 3u);
  // After its BYE, another SSRC is taken at once.
  EXPECT_TRUE(source->onBye(0x11223344));
  f.Feed(source, Rtp(7, 5, true, {'c'}, 0x55555555));
  EXPECT_EQ(out.frames.back(), "c");
  Medium::close(source);
}

TEST(RtpCoreTest, AnExpectedSsrcKeepsOthersOut) {
  SourceFixture f;
  SimpleRTPSource* source = SimpleRTPSource::createNew(f.loop.Envir(), &f.gs, 96, 90000, "data/unknown");
  source->setExpectedSSRC(0x55555555);
  Frames out;
  source->setFrameHandler(&out);
  f.Feed(source, Rtp(1, 0, true, {'a'}));
  f.Feed(source, Rtp(1, 0, true, {'b'}, 0x55555555));
  EXPECT_EQ(out.frames, (std::vector<std::string>{"b"}));
  Medium::close(source);
}

TEST(RtpCoreTest, JpegSourceRebuildsAWholeImageAndDropsOneWithAMissingFragment) {
  SourceFixture f;
  JPEGVideoRTPSource* source = JPEGVideoRTPSource::createNew(f.loop.Envir(), &f.gs);
  source->setPacketReorderingThresholdTime(0);
  Frames out;
  source->setFrameHandler(&out);
  // type 1 (4:2:0), Q 50, 16x16; two fragments of scan data.
  f.Feed(source, Rtp(1, 0, false, {0, 0, 0, 0, 1, 50, 2, 2, 0x11, 0x22}, 1, 26));
  f.Feed(source, Rtp(2, 0, true, {0, 0, 0, 2, 1, 50, 2, 2, 0x33}, 1, 26));
  ASSERT_EQ(out.frames.size(), 1u);
  const std::string& jpeg = out.frames[0];
  ASSERT_GT(jpeg.size(), 600u);
  EXPECT_EQ(jpeg.substr(0, 2), Bytes({0xFF, 0xD8}));
  EXPECT_EQ(jpeg.substr(jpeg.size() - 5), Bytes({0x11, 0x22, 0x33, 0xFF, 0xD9}));
  EXPECT_NE(jpeg.find(Bytes({0xFF, 0xC0, 0, 17, 8, 0, 16, 0, 16, 3, 1, 0x22})), std::string::npos);
  EXPECT_EQ(jpeg.find(Bytes({0xFF, 0xDD})), std::string::npos);
  // Offset 0, then offset 4 where 2 was due: the frame is not delivered broken.
  f.Feed(source, Rtp(3, 9, false, {0, 0, 0, 0, 65, 50, 2, 2, 0, 8, 0xFF, 0xFF, 0x11, 0x22}, 1, 26));
  f.Feed(source, Rtp(5, 9, true, {0, 0, 0, 4, 65, 50, 2, 2, 0, 8, 0xFF, 0xFF, 0x33}, 1, 26));
  ASSERT_EQ(out.frames.size(), 2u);
  EXPECT_EQ(out.frames[1], "LOST");
  // Types 64 to 127 carry a restart interval.
  f.Feed(source, Rtp(6, 18, true, {0, 0, 0, 0, 64, 50, 2, 2, 0, 8, 0xFF, 0xFF, 0x44}, 1, 26));
  ASSERT_EQ(out.frames.size(), 3u);
  EXPECT_NE(out.frames[2].find(Bytes({0xFF, 0xDD, 0, 4, 0, 8})), std::string::npos);
  Medium::close(source);
}

TEST(RtpCoreTest, JpegSourceTakesInBandTablesAndRefusesShortOnes) {
  SourceFixture f;
  JPEGVideoRTPSource* source = JPEGVideoRTPSource::createNew(f.loop.Envir(), &f.gs);
  Frames out;
  source->setFrameHandler(&out);
  std::vector<uint8_t> payload = {0, 0, 0, 0, 1, 255, 1, 1, 0, 0, 0, 128};
  for (int i = 0; i < 128; ++i) payload.push_back(static_cast<uint8_t>(i < 64 ? 7 : 9));
  payload.push_back(0x55);
  f.Feed(source, Rtp(1, 0, true, payload, 1, 26));
  ASSERT_EQ(out.frames.size(), 1u);
  EXPECT_NE(out.frames[0].find(Bytes({0xFF, 0xDB, 0, 67, 0, 7, 7})), std::string::npos);
  EXPECT_NE(out.frames[0].find(Bytes({0xFF, 0xDB, 0, 67, 1, 9, 9})), std::string::npos);
  // A table length beyond the packet.
  std::vector<uint8_t> shortTables = {0, 0, 0, 0, 1, 255, 1, 1, 0, 0, 0, 129};
  shortTables.resize(shortTables.size() + 128, 1);
  f.Feed(source, Rtp(2, 9, true, shortTables, 1, 26));
  ASSERT_EQ(out.frames.size(), 2u);
  EXPECT_EQ(out.frames[1], "LOST");
  Medium::close(source);
}

// Each JPEG header part ending exactly at the end of the packet, and one byte short of it.
TEST(RtpCoreTest, JpegHeadersAreReadWithinThePacket) {
  std::vector<uint8_t> tables = {0, 0, 0, 0, 1, 255, 1, 1, 0, 0, 0, 128};
  tables.resize(tables.size() + 128, 3);
  const struct {
    const char* what;
    std::vector<uint8_t> payload;
    const char* frame;  // nullptr: none; "LOST"; "" for an image
  } kCases[] = {
      {"main header one byte short", {0, 0, 0, 0, 1, 50, 2}, nullptr},
      {"main header only", {0, 0, 0, 0, 1, 50, 2, 2}, ""},
      {"restart header one byte short", {0, 0, 0, 0, 64, 50, 2, 2, 0, 8, 0xFF}, nullptr},
      {"restart header only", {0, 0, 0, 0, 64, 50, 2, 2, 0, 8, 0xFF, 0xFF}, ""},
      {"table header one byte short", {0, 0, 0, 0, 1, 255, 2, 2, 0, 0, 0}, "LOST"},
      {"tables to the end", tables, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> frames = JpegFramesOfOnePacket(c.payload);
    if (!ExpectJpegOutcome(frames, c.frame)) continue;
    EXPECT_EQ(frames[0].substr(0, 2), Bytes({0xFF, 0xD8}));
    EXPECT_EQ(frames[0].substr(frames[0].size() - 2), Bytes({0xFF, 0xD9}));
  }
}

// The type and Q bytes at the edges of their ranges: types 64 to 127 carry a restart header, only the
// layouts 0 (4:2:2) and 1 (4:2:0) of the type's low six bits make an image, Q below 128 scales the
// standard tables and Q from 128 on brings its own.
TEST(RtpCoreTest, JpegTypesAndQualitiesAtTheEdgesOfTheirRanges) {
  std::vector<uint8_t> ownTables = {0, 0, 0, 0, 1, 128, 2, 2, 0, 0, 0, 128};
  ownTables.resize(ownTables.size() + 128, 5);
  const struct {
    const char* what;
    std::vector<uint8_t> payload;
    const char* frame;  // nullptr: none; "LOST"; "" for an image
    int sampling;       // the first component's sampling factors in the image
    bool restart;
  } kCases[] = {
      {"type 0", {0, 0, 0, 0, 0, 50, 2, 2}, "", 0x21, false},
      {"type 1", {0, 0, 0, 0, 1, 50, 2, 2}, "", 0x22, false},
      {"type 2", {0, 0, 0, 0, 2, 50, 2, 2}, "LOST", 0, false},
      {"type 63", {0, 0, 0, 0, 63, 50, 2, 2}, "LOST", 0, false},
      {"type 64", {0, 0, 0, 0, 64, 50, 2, 2, 0, 8, 0xFF, 0xFF}, "", 0x21, true},
      {"type 65", {0, 0, 0, 0, 65, 50, 2, 2, 0, 8, 0xFF, 0xFF}, "", 0x22, true},
      {"type 127 without its restart header", {0, 0, 0, 0, 127, 50, 2, 2}, nullptr, 0, false},
      {"type 128", {0, 0, 0, 0, 128, 50, 2, 2}, "", 0x21, false},
      {"type 129", {0, 0, 0, 0, 129, 50, 2, 2}, "", 0x22, false},
      {"Q 127", {0, 0, 0, 0, 1, 127, 2, 2}, "", 0x22, false},
      {"Q 128 without its tables", {0, 0, 0, 0, 1, 128, 2, 2}, "LOST", 0, false},
      {"Q 128 with its tables", ownTables, "", 0x22, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> frames = JpegFramesOfOnePacket(c.payload);
    if (!ExpectJpegOutcome(frames, c.frame)) continue;
    const std::string& jpeg = frames[0];
    EXPECT_NE(jpeg.find(Bytes({0xFF, 0xC0, 0, 17, 8, 0, 16, 0, 16, 3, 1, c.sampling})), std::string::npos);
    EXPECT_EQ(jpeg.find(Bytes({0xFF, 0xDD, 0, 4, 0, 8})) != std::string::npos, c.restart);
  }
}

// Q 50 gives the standard tables as they are; below 1 and above 99 the scale holds at its ends, up
// to 127, the last Q whose tables are not sent.
TEST(RtpCoreTest, JpegScaledTablesHoldAtTheEndsOfTheScale) {
  const auto image = [](uint8_t q) {
    const std::vector<std::string> frames = JpegFramesOfOnePacket({0, 0, 0, 0, 1, q, 2, 2, 0x11});
    return frames.size() == 1 ? frames[0] : std::string("none");
  };
  EXPECT_NE(image(50).find(Bytes({0xFF, 0xDB, 0, 67, 0, 16, 11, 12, 14, 12})), std::string::npos);
  EXPECT_NE(image(50).find(Bytes({0xFF, 0xDB, 0, 67, 1, 17, 18, 18, 24, 21})), std::string::npos);
  EXPECT_EQ(image(0), image(1));
  EXPECT_NE(image(1), image(2));
  EXPECT_EQ(image(127), image(99));
  EXPECT_NE(image(98), image(99));
}

TEST(RtpCoreTest, FramesBeyondTheCapAreCutAndCounted) {
  SourceFixture f;
  SimpleRTPSource* source = SimpleRTPSource::createNew(f.loop.Envir(), &f.gs, 96, 90000, "data/unknown");
  Frames out;
  source->setFrameHandler(&out);
  const std::vector<uint8_t> chunk(8000, 1);
  const size_t packets = kMaxFrameSize / chunk.size() + 1;
  for (size_t i = 0; i < packets; ++i)
    f.Feed(source, Rtp(static_cast<uint16_t>(i), 0, i + 1 == packets, chunk));
  ASSERT_EQ(out.frames.size(), 1u);
  EXPECT_EQ(out.frames[0].size(), kMaxFrameSize);
  EXPECT_EQ(out.truncatedTotal, packets * chunk.size() - kMaxFrameSize);
  Medium::close(source);
}

TEST(RtpCoreTest, SpropParameterSetsDecode) {
  unsigned count = 0;
  SPropRecord* records = parseSPropParameterSets("Z0IAHpWoKA9k,aM48gA==", count);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(records[0].sPropBytes[0], 0x67);
  EXPECT_EQ(records[0].sPropLength, 9u);
  EXPECT_EQ(records[1].sPropBytes[0], 0x68);
  EXPECT_EQ(records[1].sPropLength, 4u);
  delete[] records;
  EXPECT_EQ(parseSPropParameterSets("", count), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(parseSPropParameterSets("!!!,", count), nullptr);
}

TEST(RtpCoreTest, RtcpSenderReportsAndByesAreRead) {
  ReceptionStats stats;
  stats.Reset(0xCAFEBABE);
  stats.OnPacket(0x10005, 100, 200);
  const std::vector<uint8_t> rr = BuildReceiverReport(0x01020304, &stats, "VARNO RECEIVER", true, WallNow());
  // RR with one block, SDES, BYE.
  ASSERT_EQ(rr.size(), 32u + 28u + 8u);  // RR with a block, SDES, BYE
  EXPECT_EQ(rr[1], 201);
  RtcpInfo info;
  ASSERT_TRUE(ParseRtcp(rr.data(), rr.size(), info));
  ASSERT_EQ(info.byes.size(), 1u);
  EXPECT_EQ(info.byes[0], 0x01020304u);
  const uint8_t sr[] = {0x80, 200, 0, 6, 0,    0, 0, 9, 0xE0, 0, 0, 0, 0x80, 0,
                        0,    0,   0, 0, 0x10, 0, 0, 0, 0,    1, 0, 0, 0,    2};
  RtcpInfo srInfo;
  ASSERT_TRUE(ParseRtcp(sr, sizeof sr, srInfo));
  ASSERT_EQ(srInfo.senderReports.size(), 1u);
  EXPECT_EQ(srInfo.senderReports[0].rtpTimestamp, 0x1000u);
  // A length beyond the datagram.
  const uint8_t bad[] = {0x81, 203, 0, 9, 0, 0, 0, 1};
  RtcpInfo badInfo;
  EXPECT_FALSE(ParseRtcp(bad, sizeof bad, badInfo));
  EXPECT_TRUE(badInfo.byes.empty());
}

// Each part of a compound packet is read within its own length and the datagram's; a sender
// report field by field, in network byte order.
TEST(RtpCoreTest, RtcpPartsAreReadWithinTheirBounds) {
  const std::vector<uint8_t> sr = {0x80, 200,  0,    6,    0x01, 0x02, 0x03, 0x04, 0x11, 0x12,
                                   0x13, 0x14, 0x21, 0x22, 0x23, 0x24, 0x31, 0x32, 0x33, 0x34,
                                   0,    0,    0,    1,    0,    0,    0,    2};
  RtcpInfo info;
  ASSERT_TRUE(ParseRtcp(sr.data(), sr.size(), info));
  ASSERT_EQ(info.senderReports.size(), 1u);
  EXPECT_EQ(info.senderReports[0].ssrc, 0x01020304u);
  EXPECT_EQ(info.senderReports[0].ntpSeconds, 0x11121314u);
  EXPECT_EQ(info.senderReports[0].ntpFraction, 0x21222324u);
  EXPECT_EQ(info.senderReports[0].rtpTimestamp, 0x31323334u);

  const struct {
    const char* what;
    std::vector<uint8_t> data;
    bool ok;
    size_t reports;
    std::vector<uint32_t> byes;
  } kCases[] = {
      {"sender report one word short",
       {0x80, 200, 0, 5, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5},
       true,
       0,
       {}},
      {"BYE counting more sources than it holds", {0x82, 203, 0, 1, 0, 0, 0, 7}, true, 0, {7}},
      {"BYE holding more sources than it counts", {0x81, 203, 0, 2, 0, 0, 0, 7, 0, 0, 0, 8}, true, 0, {7}},
      {"BYE then three stray bytes", {0x81, 203, 0, 1, 0, 0, 0, 7, 0x81, 203, 0}, true, 0, {7}},
      {"report then BYE", {0x80, 201, 0, 1, 0, 0, 0, 9, 0x81, 203, 0, 1, 0, 0, 0, 8}, true, 0, {8}},
      {"three bytes only", {0x81, 203, 0}, false, 0, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    RtcpInfo got;
    EXPECT_EQ(ParseRtcp(c.data.data(), c.data.size(), got), c.ok);
    EXPECT_EQ(got.senderReports.size(), c.reports);
    EXPECT_EQ(got.byes, c.byes);
  }
}

TEST(RtpCoreTest, PresentationTimesFollowTheSendersClockOnceReported) {
  PresentationClock clock;
  const timeval arrival{5000, 0};
  EXPECT_EQ(clock.Map(90000, arrival).tv_sec, 5000);
  EXPECT_EQ(clock.Map(180000, timeval{9999, 0}).tv_sec, 5001);
  // NTP 2208988800 + 100 s is Unix time 100.
  clock.OnSenderReport(2208988800u + 100, 0x80000000u, 90000);
  const timeval t = clock.Map(180000, arrival);
  EXPECT_EQ(t.tv_sec, 101);
  EXPECT_NEAR(t.tv_usec, 500000, 2);
}

TEST(RtspClientTest, ResponsesAreReadWithinBounds) {
  const std::string ok = "RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: 4\r\n\r\nv=0\n";
  RtspResponse r;
  EXPECT_EQ(RtspResponse::Parse(ok.data(), ok.size(), r), static_cast<long>(ok.size()));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.Header("cseq"), "2");
  EXPECT_EQ(r.body, "v=0\n");
  EXPECT_EQ(RtspResponse::Parse(ok.data(), ok.size() - 1, r), 0);  // body not complete yet

  std::string lines = "RTSP/1.0 200 OK\r\n";
  for (size_t i = 0; i < kMaxRtspHeaderLines; ++i) lines += "X: y\r\n";
  const std::string atLimit = lines + "\r\n";
  EXPECT_GT(RtspResponse::Parse(atLimit.data(), atLimit.size(), r), 0);
  const std::string overLimit = lines + "X: y\r\n\r\n";
  EXPECT_EQ(RtspResponse::Parse(overLimit.data(), overLimit.size(), r), -1);

  const std::string maxBody =
      "RTSP/1.0 200 OK\r\nContent-Length: " + std::to_string(kMaxRtspBody) + "\r\n\r\n";
  EXPECT_EQ(RtspResponse::Parse(maxBody.data(), maxBody.size(), r), 0);
  const std::string overBody =
      "RTSP/1.0 200 OK\r\nContent-Length: " + std::to_string(kMaxRtspBody + 1) + "\r\n\r\n";
  EXPECT_EQ(RtspResponse::Parse(overBody.data(), overBody.size(), r), -1);

  std::string bigHeader = "RTSP/1.0 200 OK\r\nX: " + std::string(kMaxRtspHeaderBytes, 'a');
  EXPECT_EQ(RtspResponse::Parse(bigHeader.data(), bigHeader.size(), r), -1);
  // A head of exactly the bound is read; one byte more is refused.
  std::string head = "RTSP/1.0 200 OK\r\nX: ";
  head += std::string(kMaxRtspHeaderBytes - head.size(), 'a');
  const std::string exact = head + "\r\n\r\n";
  EXPECT_GT(RtspResponse::Parse(exact.data(), exact.size(), r), 0);
  const std::string over = head + "a\r\n\r\n";
  EXPECT_EQ(RtspResponse::Parse(over.data(), over.size(), r), -1);
  const std::string notRtsp = "HTTP/1.1 200 OK\r\n\r\n";
  EXPECT_EQ(RtspResponse::Parse(notRtsp.data(), notRtsp.size(), r), -1);
}

TEST(RtspClientTest, SdpGivesTheFirstVideoMedia) {
  const std::string sdp =
      "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=x\r\nc=IN IP4 0.0.0.0\r\na=control:*\r\n"
      "m=audio 0 RTP/AVP 0\r\na=control:audio\r\n"
      "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
      "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=Z0IAHpWoKA9k,aM48gA==;profile-level-id=42001e\r\n"
      "a=control:stream=0\r\nm=video 0 RTP/AVP 26\r\na=control:stream=1\r\n";
  const SdpVideo v = SdpVideo::Parse(sdp);
  EXPECT_TRUE(v.found);
  EXPECT_EQ(v.payloadType, 96);
  EXPECT_EQ(v.encoding, "H264");
  EXPECT_EQ(v.control, "stream=0");
  EXPECT_EQ(v.sessionControl, "*");
  EXPECT_EQ(v.spropParameterSets, "Z0IAHpWoKA9k,aM48gA==");
  const SdpVideo jpeg = SdpVideo::Parse("v=0\r\nm=video 0 RTP/AVP 26\r\n");
  EXPECT_EQ(jpeg.payloadType, 26);
  EXPECT_TRUE(jpeg.encoding.empty());
}

TEST(RtspClientTest, DigestAnswersTheChallenge) {
  // The worked example of the HTTP Digest scheme (qop=auth).
  const std::string answer = DigestAuthorization(
      "realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
      "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"",
      "Mufasa", "Circle Of Life", "GET", "/dir/index.html", "0a4f113b", 1);
  EXPECT_NE(answer.find("response=\"6629fae49393a05397450978507c4ef1\""), std::string::npos) << answer;
  EXPECT_NE(answer.find("nc=00000001"), std::string::npos);
  // Without qop: MD5(HA1:nonce:HA2).
  const std::string plain =
      DigestAuthorization("realm=\"r\", nonce=\"n\"", "u", "p", "DESCRIBE", "rtsp://h/s", "c", 1);
  EXPECT_EQ(plain.find("qop"), std::string::npos);
  EXPECT_NE(plain.find("response=\"607d88858b86ffea4761dc877df0f9a6\""), std::string::npos) << plain;
  EXPECT_EQ(plain.find("\"p\""), std::string::npos);
  // Unusable challenges and unsafe names give no answer.
  EXPECT_TRUE(DigestAuthorization("realm=\"r\"", "u", "p", "DESCRIBE", "rtsp://h/s", "c", 1).empty());
  EXPECT_TRUE(DigestAuthorization("realm=\"r\", nonce=\"n\", algorithm=SHA-256", "u", "p", "DESCRIBE",
                                  "rtsp://h/s", "c", 1)
                  .empty());
  EXPECT_TRUE(
      DigestAuthorization("realm=\"r\", nonce=\"n\"", "u\r\nX: y", "p", "DESCRIBE", "rtsp://h/s", "c", 1)
          .empty());
  const std::string quoted =
      DigestAuthorization("realm=\"r\", nonce=\"n\"", "a\"b", "p", "DESCRIBE", "rtsp://h/s", "c", 1);
  EXPECT_NE(quoted.find("username=\"a\\\"b\""), std::string::npos);
}

// A pair whose second socket can't be had gives its first back: with room for one socket only, a
// reservation and a session fail, and the room is there again. The session keeps its wake-up
// descriptor until it goes.
TEST(RtpSessionTest, APairThatFailsAtItsSecondSocketLeavesNothingOpen) {
  {
    zttest::DescriptorRoom room(1);
    ASSERT_TRUE(room.Ok());
    uint16_t port = 0;
    EXPECT_FALSE(ReservePortPair(NewPortOwner(), port));
    EXPECT_EQ(room.Left(), 1);
  }
  for (const uint16_t base : {uint16_t{0}, uint16_t{47010}}) {
    SCOPED_TRACE(base);
    zttest::DescriptorRoom room(2);
    ASSERT_TRUE(room.Ok());
    {
      RTPSession session;
      EXPECT_EQ(CreateOnLoopback(session, base), ERR_RTP_SESSION_CANTOPENSOCKETS);
      EXPECT_EQ(room.Left(), 1);
    }
    EXPECT_EQ(room.Left(), 2);
  }
  // A held pair: the session's copy of the RTP socket goes when the RTCP one can't be made.
  UdpSocket rtp;
  UdpSocket rtcp;
  uint16_t base = 0;
  for (int attempt = 0; attempt < 32 && base == 0; ++attempt) {
    UdpSocket probe;
    ASSERT_TRUE(probe.Open(0, htonl(0x7F000001), 0, 0, 0));
    const uint16_t p = static_cast<uint16_t>(probe.LocalPort() & ~1u);
    probe.Close();
    if (p != 0 && rtp.Open(p, htonl(0x7F000001), 0, 0, 0) &&
        rtcp.Open(static_cast<uint16_t>(p + 1), htonl(0x7F000001), 0, 0, 0))
      base = p;
  }
  ASSERT_NE(base, 0);
  zttest::DescriptorRoom room(2);
  ASSERT_TRUE(room.Ok());
  RTPSession session;
  EXPECT_EQ(CreateOnLoopback(session, base, rtp.Fd(), rtcp.Fd()), ERR_RTP_SESSION_CANTOPENSOCKETS);
  EXPECT_EQ(room.Left(), 1);
}

TEST(RtpSessionTest, CraftedDatagramsAreQueuedPerSender) {
  RTPSession session;
  EXPECT_LT(session.SetReceiveMode(RTPTransmitter::AcceptSome), 0);  // not created yet
  EXPECT_LT(session.AddToAcceptList(RTPIPv4Address(0x7F000001, 0)), 0);
  ASSERT_EQ(CreateOnLoopback(session, 0), 0);
  ASSERT_NE(session.GetLocalPort(), 0);
  EXPECT_EQ(session.GetLocalPort() % 2, 0);
  const auto a = Rtp(65535, 1, false, {1});
  const auto b = Rtp(0, 2, true, {2});
  const auto other = Rtp(7, 2, true, {3}, 0x99);
  std::vector<uint8_t> withExtension = {0x90, 0xE0, 0,    1, 0, 0,    0,    3, 0, 0, 0,
                                        0x42, 0xBE, 0xDE, 0, 1, 0x10, 0x01, 0, 0, 9};
  session.HandleDatagram(a.data(), a.size(), 0x7F000001, 5000, false);
  session.HandleDatagram(b.data(), b.size(), 0x7F000001, 5000, false);
  session.HandleDatagram(other.data(), other.size(), 0x7F000002, 5000, false);
  session.HandleDatagram(withExtension.data(), withExtension.size(), 0x7F000003, 5000, false);
  const uint8_t junk[] = {1, 2, 3};
  session.HandleDatagram(junk, sizeof junk, 0x7F000001, 5000, false);
  EXPECT_EQ(session.GetDroppedDatagrams(), 1u);
  session.BeginDataAccess();
  int sources = 0;
  std::vector<uint32_t> sequences;
  if (session.GotoFirstSourceWithData()) {
    do {
      ++sources;
      while (RTPPacket* p = session.GetNextPacket()) {
        if (p->GetSSRC() == 0x11223344) sequences.push_back(p->GetExtendedSequenceNumber());
        if (p->GetSSRC() == 0x42) {
          EXPECT_TRUE(p->HasExtension());
          EXPECT_EQ(p->GetExtensionID(), 0xBEDE);
          EXPECT_EQ(p->GetExtensionLength(), 4u);
          EXPECT_EQ(p->GetExtensionData()[0], 0x10);
          EXPECT_TRUE(p->HasMarker());
          EXPECT_EQ(p->GetPayloadType(), 0x60);
        }
        session.DeletePacket(p);
      }
    } while (session.GotoNextSourceWithData());
  }
  session.EndDataAccess();
  EXPECT_EQ(sources, 3);
  ASSERT_EQ(sequences.size(), 2u);
  EXPECT_EQ(sequences[1], sequences[0] + 1);
  EXPECT_EQ(sequences[1] & 0xFFFF, 0u);
  // After Create, the accept list keeps other senders out.
  ASSERT_EQ(session.SetReceiveMode(RTPTransmitter::AcceptSome), 0);
  ASSERT_EQ(session.AddToAcceptList(RTPIPv4Address(0x7F000001, 0)), 0);
  session.HandleDatagram(other.data(), other.size(), 0x7F000002, 5000, false);
  EXPECT_EQ(session.GetDroppedDatagrams(), 2u);
  session.BYEDestroy(RTPTime(1, 0), nullptr, 0);
  EXPECT_FALSE(session.IsActive());
}

// An accept-list entry with a port takes that port only; in IgnoreSome mode the listed sender
// is the one left out.
TEST(RtpSessionTest, TheAcceptListMatchesAddressAndPort) {
  RTPSession session;
  RTPSessionParams params;
  RTPUDPv4TransmissionParams transmission;
  transmission.SetPortbase(0);
  transmission.SetBindIP(0x7F000001);
  ASSERT_EQ(session.Create(params, &transmission), 0);
  const auto packet = Rtp(1, 1, true, {1});
  const auto send = [&](uint32_t address, uint16_t port) {
    const uint64_t before = session.GetDroppedDatagrams();
    session.HandleDatagram(packet.data(), packet.size(), address, port, false);
    return session.GetDroppedDatagrams() == before;
  };
  ASSERT_EQ(session.SetReceiveMode(RTPTransmitter::AcceptSome), 0);
  ASSERT_EQ(session.AddToAcceptList(RTPIPv4Address(0x7F000001, 5000)), 0);
  EXPECT_TRUE(send(0x7F000001, 5000));
  EXPECT_FALSE(send(0x7F000001, 5002));
  EXPECT_FALSE(send(0x7F000002, 5000));
  ASSERT_EQ(session.SetReceiveMode(RTPTransmitter::IgnoreSome), 0);
  ASSERT_EQ(session.AddToAcceptList(RTPIPv4Address(0x7F000002, 0)), 0);
  EXPECT_TRUE(send(0x7F000001, 5002));
  EXPECT_FALSE(send(0x7F000002, 5000));
  session.Destroy();
}

TEST(RtpSessionTest, AbortWaitEndsAWaitAtOnceAndDatagramsArrive) {
  RTPSession session;
  RTPSessionParams params;
  RTPUDPv4TransmissionParams transmission;
  transmission.SetPortbase(0);
  transmission.SetBindIP(0x7F000001);
  ASSERT_EQ(session.Create(params, &transmission), 0);
  std::thread aborter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    session.AbortWait();
  });
  const auto start = std::chrono::steady_clock::now();
  bool available = true;
  EXPECT_EQ(session.WaitForIncomingData(RTPTime(10, 0), &available), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(available);
  aborter.join();

  UdpSocket sender;
  ASSERT_TRUE(sender.Open(0, htonl(0x7F000001), 0, 0, 0));
  const auto packet = Rtp(5, 1, true, {0x41});
  ASSERT_TRUE(sender.SendTo(packet.data(), packet.size(), htonl(0x7F000001), session.GetLocalPort()));
  ASSERT_EQ(session.WaitForIncomingData(RTPTime(5, 0), &available), 0);
  EXPECT_TRUE(available);
  ASSERT_EQ(session.Poll(), 0);
  session.BeginDataAccess();
  ASSERT_TRUE(session.GotoFirstSourceWithData());
  EXPECT_EQ(session.GetCurrentSourceInfo()->GetPort(), sender.LocalPort());
  RTPPacket* p = session.GetNextPacket();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetPayloadData()[0], 0x41);
  session.DeletePacket(p);
  session.EndDataAccess();
}

// A bound pair held by someone else: the session reads the held sockets and never binds the port
// again (a bind would fail: the holder's sockets allow no reuse). Sockets that are not a UDP pair on
// the port base are refused, and the holder keeps its own descriptors either way.
TEST(RtpSessionTest, AHeldPairIsReadAsItIsAndAWrongOneIsRefused) {
  UdpSocket probe;
  ASSERT_TRUE(probe.Open(0, 0, 0, 0, 0));
  uint16_t base = static_cast<uint16_t>(probe.LocalPort() & ~1u);
  probe.Close();
  UdpSocket rtp;
  UdpSocket rtcp;
  // Beside the pair, a stream socket on the RTP port: the same number, but no datagram of the
  // session ever reaches it. Another test may hold that TCP port while the UDP pair is free, so a
  // base is taken only when all three can be had.
  int stream = -1;
  for (int attempt = 0; attempt < 32 && stream < 0; ++attempt, base += 2) {
    rtp.Close();
    rtcp.Close();
    if (!rtp.Open(base, 0, 0, 0, 0) || !rtcp.Open(static_cast<uint16_t>(base + 1), 0, 0, 0, 0)) continue;
    stream = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(stream, 0);
    sockaddr_in streamAt{};
    streamAt.sin_family = AF_INET;
    streamAt.sin_port = htons(rtp.LocalPort());
    streamAt.sin_addr.s_addr = htonl(0x7F000001);
    if (bind(stream, reinterpret_cast<sockaddr*>(&streamAt), sizeof streamAt) != 0) {
      close(stream);
      stream = -1;
    }
  }
  ASSERT_GE(stream, 0) << "no free RTP pair with its TCP port in 32 tries";
  base = rtp.LocalPort();

  const struct {
    const char* what;
    int rtpFd;
    int rtcpFd;
    uint16_t portbase;
    int result;
  } kCases[] = {
      {"the pair on its port", rtp.Fd(), rtcp.Fd(), base, 0},
      {"swapped", rtcp.Fd(), rtp.Fd(), base, ERR_RTP_SESSION_CANTOPENSOCKETS},
      {"another port base", rtp.Fd(), rtcp.Fd(), static_cast<uint16_t>(base + 2),
       ERR_RTP_SESSION_CANTOPENSOCKETS},
      {"no RTCP socket", rtp.Fd(), -1, base, ERR_RTP_SESSION_CANTOPENSOCKETS},
      {"not a socket", 0, rtcp.Fd(), base, ERR_RTP_SESSION_CANTOPENSOCKETS},
      {"a stream socket on the port", stream, rtcp.Fd(), base, ERR_RTP_SESSION_CANTOPENSOCKETS},
      {"an odd port base", rtcp.Fd(), rtcp.Fd(), static_cast<uint16_t>(base + 1),
       ERR_RTP_SESSION_BADPARAMETER},
      {"port base 0", rtp.Fd(), rtcp.Fd(), 0, ERR_RTP_SESSION_BADPARAMETER},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    RTPSession session;
    RTPSessionParams params;
    RTPUDPv4TransmissionParams transmission;
    transmission.SetPortbase(c.portbase);
    transmission.SetBindIP(0x7F000001);
    transmission.SetBoundSockets(c.rtpFd, c.rtcpFd);
    EXPECT_EQ(session.Create(params, &transmission), c.result);
    if (c.result != 0) continue;
    EXPECT_EQ(session.GetLocalPort(), base);
    UdpSocket sender;
    ASSERT_TRUE(sender.Open(0, htonl(0x7F000001), 0, 0, 0));
    const auto packet = Rtp(7, 1, true, {0x42});
    ASSERT_TRUE(sender.SendTo(packet.data(), packet.size(), htonl(0x7F000001), base));
    bool available = false;
    ASSERT_EQ(session.WaitForIncomingData(RTPTime(5, 0), &available), 0);
    EXPECT_TRUE(available);
    ASSERT_EQ(session.Poll(), 0);
    session.BeginDataAccess();
    ASSERT_TRUE(session.GotoFirstSourceWithData());
    RTPPacket* p = session.GetNextPacket();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetPayloadData()[0], 0x42);
    session.DeletePacket(p);
    session.EndDataAccess();
    session.Destroy();
  }
  // The session closed its copies only.
  EXPECT_EQ(rtp.LocalPort(), base);
  EXPECT_NE(fcntl(rtp.Fd(), F_GETFD), -1);
  EXPECT_NE(fcntl(rtcp.Fd(), F_GETFD), -1);
  close(stream);
}

// A group's port is shared by every member on the host: a second viewer of a camera's group, or
// any other program joined to it, leaves the session's sockets their bind. The join itself needs no
// route here: the sockets are only bound.
TEST(RtpSessionTest, ASessionOnAGroupSharesItsPortWithTheHostsOtherMembers) {
  UdpSocket probe;
  ASSERT_TRUE(probe.Open(0, 0, 0, 0, 0));
  const uint16_t base = static_cast<uint16_t>(probe.LocalPort() & ~1u);
  probe.Close();
  const uint32_t group = 0xEFFF5A07;  // 239.255.90.7
  // Another member as multicast receivers bind: the group's port, address reuse allowed.
  const int member = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(member, 0);
  const int one = 1;
  setsockopt(member, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(base);
  at.sin_addr.s_addr = htonl(group);
  ASSERT_EQ(bind(member, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  RTPSession session;
  RTPSessionParams params;
  RTPUDPv4TransmissionParams transmission;
  transmission.SetPortbase(base);
  transmission.SetBindIP(group);
  EXPECT_EQ(session.Create(params, &transmission), 0) << "the other member kept the session out";
  RTPSession second;
  EXPECT_EQ(second.Create(params, &transmission), 0) << "a second session on the group was kept out";
  session.Destroy();
  second.Destroy();
  close(member);
}

TEST(RtpCoreTest, AGapIsGivenUpWhenTooManyPacketsWaitBehindIt) {
  SourceFixture f;
  SimpleRTPSource* source = SimpleRTPSource::createNew(f.loop.Envir(), &f.gs, 96, 90000, "data/unknown");
  source->setPacketReorderingThresholdTime(60 * 1000000);
  Frames out;
  source->setFrameHandler(&out);
  f.Feed(source, Rtp(1, 1, true, {'a'}));
  // 2 is missing; 256 packets may wait for it.
  for (uint16_t seq = 3; seq < 3 + 256; ++seq) f.Feed(source, Rtp(seq, seq, true, {'b'}));
  EXPECT_EQ(out.frames.size(), 1u);
  f.Feed(source, Rtp(259, 259, true, {'c'}));
  ASSERT_EQ(out.frames.size(), 1u + 257u);
  EXPECT_EQ(out.frames[1], "LOST");  // the frame right after the gap may have lost its start
  EXPECT_EQ(out.frames.back(), "c");
  Medium::close(source);
}

TEST(RtpSessionTest, SendersAndTheirQueuesAreBounded) {
  RTPSession session;
  RTPSessionParams params;
  RTPUDPv4TransmissionParams transmission;
  transmission.SetPortbase(0);
  transmission.SetBindIP(0x7F000001);
  ASSERT_EQ(session.Create(params, &transmission), 0);
  for (uint32_t ssrc = 1; ssrc <= 33; ++ssrc) {
    const auto p = Rtp(1, 1, true, {1}, ssrc);
    session.HandleDatagram(p.data(), p.size(), 0x7F000001, 5000, false);
  }
  EXPECT_EQ(session.GetDroppedDatagrams(), 1u);  // 32 senders are kept
  for (uint32_t i = 0; i < 8192; ++i) {
    const auto p = Rtp(static_cast<uint16_t>(i + 2), 1, false, {1}, 1);
    session.HandleDatagram(p.data(), p.size(), 0x7F000001, 5000, false);
  }
  // The first sender now holds 8193 packets: one too many.
  EXPECT_EQ(session.GetDroppedDatagrams(), 2u);
  session.Destroy();
}

TEST(RtpCoreTest, AReceiveBufferBelowTheRequestIsLogged) {
  struct Capture : MPF_SDK::BaseObject, MPF_SDK::ILoggingService {
    int AddRef() override { return BaseObject::AddRef(); }
    int Release() override { return BaseObject::Release(); }
    int QueryInterface(const _RK_UUID& iid, void** out) override {
      return BaseObject::QueryInterface(iid, out);
    }
    _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
    int Write(MPF_SDK::_LOG_LEVEL, const char* text) override {
      lines += text;
      return 1;
    }
    int OnSetLogState(int enabled) override { return enabled; }
    MPF_SDK::_LOG_LEVEL OnSetLogLevel(MPF_SDK::_LOG_LEVEL level) override { return level; }
    unsigned OnSetLogFlags(unsigned flags) override { return flags; }
    std::string lines;
  };
  auto* capture = new Capture;
  MPF_SDK::Log::AddLoggingService("rtspaux-test", capture);
  MPF_SDK::Log::SetLogState(1);
  MPF_SDK::Log::SetLogLevel(MPF_SDK::LOGLEVEL_DEBUG);
  UdpSocket socket;
  ASSERT_TRUE(socket.Open(0, htonl(0x7F000001), 0, 0, 0));
  Wrapper loop;
  const unsigned granted = increaseReceiveBufferTo(loop.Envir(), socket.Fd(), 1u << 30);
  EXPECT_LT(granted, 1u << 30);
  EXPECT_NE(capture->lines.find("RTP receive buffer is"), std::string::npos);
  capture->lines.clear();
  EXPECT_GE(increaseReceiveBufferTo(loop.Envir(), socket.Fd(), 4096), 4096u);
  EXPECT_TRUE(capture->lines.empty());
  MPF_SDK::Log::RemoveLoggingService("rtspaux-test");
  capture->Release();
}
