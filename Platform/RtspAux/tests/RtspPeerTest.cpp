// RtspPeerTest.cpp: the layer against real peers on loopback: GStreamer's RTSP server and ffmpeg's RTP
// sender.
#include "PeerProcess.h"
#include "RtspAux/LiveMedia.h"
#include "RtspAux/RtspClient.h"
#include "RtspAux/Wrapper.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/socket.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

using namespace RTSPAUX;
using rtsptest::PeerProcess;

namespace {

const char kPython[] = "/usr/bin/python3";
const char kFfmpeg[] = "/usr/bin/ffmpeg";

std::string ServerScript() { return std::string(RTSPAUX_TEST_DIR) + "/rtsp_test_server.py"; }

// The bindings are tried in a real Python process because python3 can be installed without the
// GstRtspServer typelib. ffmpeg is needed as well, since the clip the server plays is encoded with
// it.
bool HaveGstServer() {
  bool ran = false;
  zttest::RunCommand(std::string(kPython) +
                         " -c \"import gi; gi.require_version('GstRtspServer', '1.0');"
                         " from gi.repository import GstRtspServer\" 2>/dev/null",
                     &ran);
  return ran && access(kFfmpeg, X_OK) == 0;
}

bool HaveFfmpeg() { return access(kFfmpeg, X_OK) == 0 && access("/usr/bin/ffprobe", X_OK) == 0; }

// Frames from the sink, kept for the test thread.
class Collector : public IConsumer {
 public:
  // Reference counting is a stub: the collector lives on the test's stack, so it must be declared
  // before the Reception that delivers to it and be destroyed after it.
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  int QueryInterface(const _RK_UUID&, void**) override { return 0; }
  _RK_UUID GetClassId() override { return IConsumer::Uuid(); }
  void OnData(unsigned char* data, unsigned int size, unsigned int truncated, timeval presentation,
              unsigned int) override {
    // Frames come in while the test thread polls Count(), so both sides go through m_lock.
    std::lock_guard<std::mutex> guard(m_lock);
    // A call without data adds to the loss count and leaves no entry in frames, so Count() covers
    // real deliveries only.
    if (data == nullptr) {
      ++lost;
      return;
    }
    frames.emplace_back(reinterpret_cast<char*>(data), size);
    times.push_back(presentation);
    truncatedBytes += truncated;
  }
  // Both the RTCP BYE handler and the sink's end-of-play callback lead here. Setting the flag
  // twice changes nothing, and being atomic it needs no lock.
  void OnEndOfStream() override { ended = true; }
  size_t Count() {
    std::lock_guard<std::mutex> guard(m_lock);
    return frames.size();
  }
  // Returns a copy and leaves the collector's own list as it was, so a second call gives the same
  // frames again, plus those that came in between.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> guard(m_lock);
    return frames;
  }
  std::atomic<bool> ended{false};
  unsigned lost = 0;
  unsigned truncatedBytes = 0;
  std::vector<timeval> times;

 private:
  std::mutex m_lock;
  std::vector<std::string> frames;
};

enum class Codec { H264, Mpeg4, Jpeg };

// The receiving side as the RTSP receiver builds it: RTP and RTCP sockets, a depacketiser,
// an RTCP instance whose BYE handler ends the stream, and the sink.
class Reception {
 public:
  // Address and group choose one of three shapes. A group with a source that parses gives a
  // source-specific membership, a group with no usable source gives an any-source one, and no
  // group gives plain unicast. RTCP sits on port + 1 in each of them. An ssrc of 0 is what callers
  // pass when no SETUP answer named one.
  Reception(Wrapper& loop, Collector& out, Codec codec, const std::string& source, uint16_t sourcePort,
            const std::string& group, uint16_t port, uint32_t ssrc = 0)
      : m_loop(loop) {
    // The test thread touches the live-media objects only within the scope of an AutoResume on the
    // loop; the destructor and both counters do the same. Keep that for any accessor added here.
    AutoResume lock(&m_loop);
    UsageEnvironment& env = loop.Envir();
    in_addr sourceAddress{};
    sourceAddress.s_addr = our_inet_addr(source.c_str());
    in_addr groupAddress{};
    groupAddress.s_addr = our_inet_addr(group.c_str());
    const bool multicast = !group.empty();
    // INADDR_NONE is the parser's answer for text that is no address, so such a source falls back
    // to the any-source branch.
    const bool ssm = multicast && sourceAddress.s_addr != INADDR_NONE;
    if (ssm) {
      m_rtp = new Groupsock(env, groupAddress, sourceAddress, Port(port));
      m_rtcp = new Groupsock(env, groupAddress, sourceAddress, Port(port + 1));
    } else if (multicast) {
      m_rtp = new Groupsock(env, groupAddress, Port(port), 255);
      m_rtcp = new Groupsock(env, groupAddress, Port(port + 1), 255);
    } else {
      m_rtp = new Groupsock(env, sourceAddress, Port(port), 255);
      m_rtcp = new Groupsock(env, sourceAddress, Port(port + 1), 255);
      m_rtp->setExpectedSender(sourceAddress.s_addr, sourcePort);
      // The sender's RTCP port is its RTP port plus one, for example 6970 and 6971. An unknown
      // port stays 0 instead of turning into port 1.
      m_rtcp->setExpectedSender(sourceAddress.s_addr, sourcePort == 0 ? 0 : sourcePort + 1);
      // Only RTCP is given a destination: the receiver sends reports back to the server but never
      // any RTP.
      m_rtcp->changeDestinationParameters(sourceAddress, Port(sourcePort == 0 ? 0 : sourcePort + 1), 255);
    }
    // 2 MiB of kernel buffer lets a burst of packets, such as a large key frame, wait until the
    // loop reads it.
    increaseReceiveBufferTo(env, m_rtp->socketNum(), 2 * 1024 * 1024);
    if (codec == Codec::H264)
      m_source = H264VideoRTPSource::createNew(env, m_rtp, 96);
    else if (codec == Codec::Mpeg4)
      m_source = MPEG4ESVideoRTPSource::createNew(env, m_rtp, 96);
    else
      m_source = JPEGVideoRTPSource::createNew(env, m_rtp, 26);
    // The value is in microseconds: a gap in the sequence numbers is waited on for 100 ms before
    // the missing packet counts as lost.
    m_source->setPacketReorderingThresholdTime(100000);
    m_source->setExpectedSSRC(ssrc);
    m_rtcpInstance = RTCPInstance::createNew(
        env, m_rtcp, 10000, reinterpret_cast<const unsigned char*>("VARNO RECEIVER"), nullptr, m_source, ssm);
    // The handler is given the collector and not this object, so the end of the stream can be
    // noted without reaching into the Reception.
    m_rtcpInstance->setByeHandler(&Reception::Ended, &out, true);
    m_sink = VarnoSink::createNew(env, &out);
    m_sink->startPlaying(*m_source, &Reception::Ended, &out);
  }
  // The order matters. The sink stops first so that it no longer asks the source for frames, the
  // RTCP instance goes before the source it reports on, and the two sockets go last because the
  // objects above still use them until they are closed.
  ~Reception() {
    AutoResume lock(&m_loop);
    m_sink->stopPlaying();
    Medium::close(m_rtcpInstance);
    Medium::close(m_source);
    Medium::close(m_sink);
    delete m_rtp;
    delete m_rtcp;
  }
  uint64_t Dropped() {
    AutoResume lock(&m_loop);
    return m_source->droppedDatagrams();
  }
  uint64_t Received() {
    AutoResume lock(&m_loop);
    return m_source->receivedPackets();
  }

 private:
  static void Ended(void* collector) { static_cast<Collector*>(collector)->OnEndOfStream(); }
  Wrapper& m_loop;
  // Closing the source and the RTCP instance does not free these two, so the destructor deletes
  // them itself.
  Groupsock* m_rtp = nullptr;
  Groupsock* m_rtcp = nullptr;
  RTPSource* m_source = nullptr;
  RTCPInstance* m_rtcpInstance = nullptr;
  VarnoSink* m_sink = nullptr;
};

// Checks every 20 ms and once more after the last sleep, so a condition met just at the end still
// counts. Only the sleeps are added up: with ms = 15000 there are up to 750 of them, and the time
// spent in done() comes on top.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// Puts a four-byte start code before each unit, since the sink delivers them without one; the
// prefix is copied as it is and must bring its own.
std::string AnnexB(const std::string& prefix, const std::vector<std::string>& units) {
  std::string out = prefix;
  // The explicit length of 4 is needed: built from the bare literal, the string would end at the
  // first zero byte and be empty.
  for (const auto& u : units) out += std::string("\0\0\0\1", 4) + u;
  return out;
}

// "width,height,frames" as ffprobe decodes the file.
std::string Probe(const std::string& path, const char* format) {
  bool ran = false;
  std::string out = zttest::RunCommand(std::string("/usr/bin/ffprobe -v error -f ") + format +
                                           " -count_frames -select_streams v:0 -show_entries "
                                           "stream=width,height,nb_read_frames -of csv=p=0 " +
                                           path,
                                       &ran);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // The failure text is longer than eight characters, so callers can cut it with substr(0, 8) and
  // substr(8) without an exception; their size comparison then fails and prints it.
  return ran ? out : "ffprobe failed";
}

uint16_t FreeEvenPort() {
  for (int i = 0; i < 64; ++i) {
    const int a = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    socklen_t length = sizeof local;
    if (bind(a, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      close(a);
      continue;
    }
    getsockname(a, reinterpret_cast<sockaddr*>(&local), &length);
    close(a);
    // Clearing the lowest bit gives an even RTP port, with the odd one above it for RTCP: 40001
    // becomes 40000, and 40000 stays.
    const uint16_t p = static_cast<uint16_t>(ntohs(local.sin_port) & ~1u);
    // The upper bound keeps port + 1 within range as well. After 64 rounds without a fitting port
    // the result is 0, which callers have to check.
    if (p > 1024 && p < 65534) return p;
  }
  return 0;
}

// The H.264 file the RTSP server serves, made once.
class RtspServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Returning here leaves s_ready false and s_dir null, so the suite's tests are skipped and the
    // teardown deletes a null pointer, which does nothing.
    if (!HaveGstServer()) return;
    s_dir = new zttest::TempDir("rtspaux");
    // Made once per case's process: at the fastest preset, which any H.264 decoder reads all the same.
    bool ran = false;
    // 30 seconds at 25 frames per second make 750 pictures, with no B-frames and a key frame at
    // least once a second, so a receiver that joins late soon has a picture it can decode.
    zttest::RunCommand(std::string(kFfmpeg) +
                           " -loglevel error -y -f lavfi -i testsrc2=size=640x480:rate=25 -t 30 -c:v libx264 "
                           "-preset ultrafast "
                           "-bf 0 -g 25 -f h264 " +
                           s_dir->Path("clip.h264"),
                       &ran);
    s_ready = ran;
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the bodies can rely on the clip being
    // there and the loop being started.
    if (!s_ready)
      GTEST_SKIP() << "GStreamer's RTSP server (python3-gi, gir1.2-gst-rtsp-server-1.0) or ffmpeg missing";
    m_loop.Start();
  }

  // Starts the server and sets m_url, so it has to run before a test reads that member. The caller
  // must hold the returned process for as long as it needs the server; null means that no port was
  // announced within 60 seconds.
  std::unique_ptr<PeerProcess> Server(const std::string& auth, int sessionTimeout = 0) {
    auto server = std::make_unique<PeerProcess>(std::vector<std::string>{
        kPython, ServerScript(), "--file", s_dir->Path("clip.h264"), "--auth", auth, "--user", "viewer",
        "--password", "s3cret", "--session-timeout", std::to_string(sessionTimeout)});
    std::string line;
    if (!server->WaitFor("PORT ", 60000, &line)) return nullptr;
    // The server prints its port after a five-character "PORT ", so "PORT 8554" leaves "8554" for
    // the URL.
    m_url = "rtsp://127.0.0.1:" + line.substr(5) + "/stream";
    return server;
  }

  // Shared by the whole suite, so the clip is encoded once and not again for each test.
  static bool s_ready;
  static zttest::TempDir* s_dir;
  Wrapper m_loop;
  std::string m_url;
};
bool RtspServerTest::s_ready = false;
zttest::TempDir* RtspServerTest::s_dir = nullptr;

}  // namespace

TEST_F(RtspServerTest, DigestSessionGivesDecodableH264) {
  auto server = Server("digest");
  ASSERT_TRUE(server);
  RtspClient client(&m_loop);
  client.Init(m_url, MEDIA_PARSER::MEDIA_CLASS_VIDEO, "viewer", "s3cret");
  MEDIA_PARSER::_MEDIA_TYPE type = MEDIA_PARSER::MEDIA_TYPE_UNKNOWN;
  ASSERT_TRUE(client.Describe(type));
  EXPECT_EQ(type, MEDIA_PARSER::MEDIA_TYPE_H264);
  std::string dest;
  std::string source;
  unsigned short port = 0;
  unsigned short sourcePort = 0;
  unsigned char payloadType = 0;
  ASSERT_TRUE(client.Setup(dest, port, source, sourcePort, payloadType, 0));
  EXPECT_EQ(dest, "127.0.0.1");
  EXPECT_EQ(port % 2, 0);
  EXPECT_NE(port, 0);
  EXPECT_EQ(source, "127.0.0.1");
  EXPECT_NE(sourcePort, 0);
  EXPECT_EQ(payloadType, 96);
  EXPECT_EQ(client.GetControlUrl().find(m_url), 0u);
  unsigned length = 0;
  const unsigned char* header = client.GetCustomHeader(length);
  ASSERT_NE(header, nullptr);
  ASSERT_GT(length, 5u);
  // The header has to open with a start code and a sequence parameter set: 0x67 & 0x1F is 7, the
  // H.264 type of that unit. The length is given because the literal begins with zero bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header), 5), std::string("\0\0\0\1\x67", 5));

  Collector out;
  {
    // The receiver's sockets are opened before PLAY, so the first packets already find them bound.
    // The inner scope closes the reception before TEARDOWN and before the frames are taken.
    Reception reception(m_loop, out, Codec::H264, source, sourcePort, "", port, client.GetServerSsrc());
    ASSERT_TRUE(client.Play(1.0, 0.0, -1.0));
    EXPECT_TRUE(WaitUntil([&] { return out.Count() >= 120; }, 15000));
  }
  EXPECT_TRUE(client.Teardown());
  const auto units = out.Take();
  ASSERT_FALSE(units.empty());
  const std::string file = s_dir->Path("digest.h264");
  std::ofstream(file, std::ios::binary)
      << AnnexB(std::string(reinterpret_cast<const char*>(header), length), units);
  // The probe gives "640,480,N". The first eight characters are the size and the rest is the
  // number of decoded pictures. That number is held to a low bound because the 120 counted above
  // are NAL units, and one picture may take several.
  const std::string probe = Probe(file, "h264");
  EXPECT_EQ(probe.substr(0, 8), "640,480,") << probe;
  EXPECT_GT(std::strtol(probe.substr(8).c_str(), nullptr, 10), 5) << probe;
  // Asked for only after Teardown, so that the last of the four requests can be in the list.
  const auto& seen = server->Seen(500);
  for (const char* request : {"REQ DESCRIBE", "REQ SETUP", "REQ PLAY", "REQ TEARDOWN"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), request), seen.end()) << request;
}

TEST_F(RtspServerTest, WrongPasswordFailsWithoutLooping) {
  auto server = Server("digest");
  ASSERT_TRUE(server);
  RtspClient client(&m_loop);
  client.Init(m_url, MEDIA_PARSER::MEDIA_CLASS_VIDEO, "viewer", "wrong");
  MEDIA_PARSER::_MEDIA_TYPE type = MEDIA_PARSER::MEDIA_TYPE_UNKNOWN;
  // A client that kept answering the refusals would not return in time, so the elapsed time is
  // checked along with the result. The steady clock is not moved by changes to the system time.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(client.Describe(type));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  const auto& seen = server->Seen(300);
  // OPTIONS and DESCRIBE each: one try without credentials, one with.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "REQ SETUP"), 0);
}

TEST_F(RtspServerTest, BasicIsUsedWhenItIsTheOnlySchemeAndUserInfoIsNeverSent) {
  auto server = Server("basic");
  ASSERT_TRUE(server);
  RtspClient client(&m_loop);
  // Credentials from the URL; the request lines carry the URL without them.
  client.Init("rtsp://viewer:s3cret@" + m_url.substr(7), MEDIA_PARSER::MEDIA_CLASS_VIDEO, "", "");
  MEDIA_PARSER::_MEDIA_TYPE type = MEDIA_PARSER::MEDIA_TYPE_UNKNOWN;
  ASSERT_TRUE(client.Describe(type));
  EXPECT_EQ(type, MEDIA_PARSER::MEDIA_TYPE_H264);
  // The control URL is what later requests are addressed to, so the user name must not turn up in
  // it.
  EXPECT_EQ(client.GetControlUrl().find("viewer"), std::string::npos);
  std::string dest;
  std::string source;
  unsigned short port = 0;
  unsigned short sourcePort = 0;
  unsigned char payloadType = 0;
  EXPECT_TRUE(client.Setup(dest, port, source, sourcePort, payloadType, 0));
  EXPECT_TRUE(client.Teardown());
}

TEST_F(RtspServerTest, SessionOutlivesTheServersTimeout) {
  auto server = Server("none", 3);
  ASSERT_TRUE(server);
  RtspClient client(&m_loop);
  client.Init(m_url, MEDIA_PARSER::MEDIA_CLASS_VIDEO, "", "");
  MEDIA_PARSER::_MEDIA_TYPE type = MEDIA_PARSER::MEDIA_TYPE_UNKNOWN;
  ASSERT_TRUE(client.Describe(type));
  std::string dest;
  std::string source;
  unsigned short port = 0;
  unsigned short sourcePort = 0;
  unsigned char payloadType = 0;
  ASSERT_TRUE(client.Setup(dest, port, source, sourcePort, payloadType, 0));
  // The client has to take the 3 seconds from the SETUP answer, as its keep-alives must come
  // faster than that.
  EXPECT_EQ(client.GetSessionTimeout(), 3u);
  Collector out;
  // Declared after the client and the collector, so it is destroyed before them. Unlike in the
  // digest test, it still receives while TEARDOWN is sent.
  Reception reception(m_loop, out, Codec::H264, source, sourcePort, "", port, client.GetServerSsrc());
  ASSERT_TRUE(client.Play(1.0, 0.0, -1.0));
  // The server drops a session as soon as three seconds pass without a request, at its sweep once a
  // second: five seconds after the play, a session the keep-alives did not hold would be gone.
  const auto played = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitUntil([&] { return client.GetKeepAliveCount() >= 3; }, 15000));
  // An absolute time, so what the wait above used is not added again: if the third keep-alive came
  // after 4 seconds this sleeps 1 more, and after 5 or more it returns at once.
  std::this_thread::sleep_until(played + std::chrono::seconds(5));
  // Keep-alives alone do not prove that media still flows, so the count has to grow over one
  // further second, in which about 25 pictures are due.
  const size_t before = out.Count();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_GT(out.Count(), before) << "the stream stopped";
  EXPECT_GE(client.GetKeepAliveCount(), 3u);
  EXPECT_TRUE(client.Teardown());
}

// Direct RTP from ffmpeg's muxer, one codec at a time.
class DirectRtpTest : public ::testing::TestWithParam<Codec> {};

TEST_P(DirectRtpTest, FramesFromFfmpegDecodeAndItsByeEndsTheStream) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg or ffprobe missing";
  const Codec codec = GetParam();
  zttest::TempDir dir("rtpdirect");
  Wrapper loop;
  ASSERT_TRUE(loop.Start());
  const uint16_t port = FreeEvenPort();
  ASSERT_NE(port, 0);
  Collector out;
  // Receiving starts before ffmpeg does, so the start of the stream is not missed. It is held by
  // pointer so that it can be closed before the frames are read.
  auto reception = std::make_unique<Reception>(loop, out, codec, "", 0, "", port);
  std::vector<std::string> args = {
      kFfmpeg, "-loglevel", "error", "-re", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-t", "3"};
  // The parameter sets go into the SDP only (global header), as the receiver is given them.
  if (codec == Codec::H264)
    args.insert(args.end(), {"-c:v", "libx264", "-flags", "+global_header", "-bf", "0", "-g", "25"});
  if (codec == Codec::Mpeg4) args.insert(args.end(), {"-c:v", "mpeg4", "-bf", "0", "-g", "25"});
  // JPEG over RTP carries no Huffman tables: the encoder must use the standard ones.
  if (codec == Codec::Jpeg)
    args.insert(args.end(), {"-c:v", "mjpeg", "-huffman", "default", "-pix_fmt", "yuvj420p"});
  // The BYE is sent only on request, and the wait for out.ended below depends on it. The SDP file
  // is where the H.264 case finds its parameter sets.
  args.insert(args.end(), {"-rtpflags", "send_bye", "-f", "rtp", "-sdp_file", dir.Path("out.sdp"),
                           "rtp://127.0.0.1:" + std::to_string(port)});
  // A second sender with a different SSRC on the same port: its datagrams are dropped.
  int other = socket(AF_INET, SOCK_DGRAM, 0);
  PeerProcess sender(args);
  ASSERT_TRUE(sender.Started());
  // No SSRC was given to this reception, so ffmpeg's has to be the first it meets: the other
  // sender stays quiet until three frames have come through.
  ASSERT_TRUE(WaitUntil([&] { return out.Count() >= 3; }, 10000));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const uint8_t intruder[] = {0x80, 0xE0, 0, 1, 0, 0, 0, 1, 0xDE, 0xAD, 0xBE, 0xEF, 0x41, 0x00};
  for (int i = 0; i < 5; ++i)
    sendto(other, intruder, sizeof intruder, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  close(other);
  EXPECT_TRUE(sender.Wait(15000));
  EXPECT_TRUE(WaitUntil([&] { return out.ended.load(); }, 3000)) << "no BYE";
  // At least the five datagrams of the second sender must be counted; more is allowed, as other
  // datagrams may be dropped too.
  EXPECT_GE(reception->Dropped(), 5u);
  // Closing the reception stops deliveries, so the frames taken next are the final set.
  reception.reset();
  const auto frames = out.Take();
  std::string file = dir.Path("received");
  std::string format;
  if (codec == Codec::H264) {
    std::ifstream sdpFile(dir.Path("out.sdp"));
    const std::string sdp((std::istreambuf_iterator<char>(sdpFile)), std::istreambuf_iterator<char>());
    unsigned count = 0;
    // The SDP carries the sets as base64 text, and the parser returns a new array that the caller
    // frees with delete[]. The bytes are copied into strings before that.
    SPropRecord* records = parseSPropParameterSets(SdpVideo::Parse(sdp).spropParameterSets.c_str(), count);
    std::vector<std::string> sets;
    for (unsigned i = 0; i < count; ++i)
      sets.emplace_back(reinterpret_cast<const char*>(records[i].sPropBytes), records[i].sPropLength);
    delete[] records;
    // One sequence and one picture parameter set; without them the decoder could not read the
    // frames that follow.
    EXPECT_EQ(count, 2u);
    // The inner call puts start codes before the parameter sets, and the outer one uses that as
    // its prefix and adds the frames behind it.
    std::ofstream(file, std::ios::binary) << AnnexB(AnnexB("", sets), frames);
    format = "h264";
  } else {
    std::ofstream stream(file, std::ios::binary);
    // MPEG-4 and JPEG frames carry their own start markers, so writing them end to end already
    // gives a readable stream.
    for (const auto& f : frames) stream << f;
    format = codec == Codec::Mpeg4 ? "m4v" : "mjpeg";
  }
  const std::string probe = Probe(file, format.c_str());
  EXPECT_EQ(probe.substr(0, 8), "320,240,") << probe;
  // 3 seconds at 25 frames per second make 75 pictures. Asking for 50 leaves room for some lost on
  // the way.
  EXPECT_GE(std::strtol(probe.substr(8).c_str(), nullptr, 10), 50) << probe;
  // For H.264 the collector counts NAL units and not pictures, so its count would say little here.
  if (codec != Codec::H264) {
    EXPECT_GE(frames.size(), 50u);
  }
}

INSTANTIATE_TEST_SUITE_P(Codecs, DirectRtpTest, ::testing::Values(Codec::H264, Codec::Mpeg4, Codec::Jpeg));

// Multicast inside a network namespace of this test's own: the thread that enters it
// makes the sockets and starts the sender there.
TEST(MulticastTest, AnySourceAndSourceSpecificGroupsAreReceived) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg missing";
  // GTEST_SKIP only leaves the function it stands in, so the thread notes its reason here and the
  // test body skips after the join.
  std::string skip;
  bool anyOk = false;
  bool ssmOk = false;
  uint64_t ssmDropped = 0;
  std::string report;
  std::thread inside([&] {
    // This moves only the calling thread into the new namespace, so the rest of the test process
    // keeps its network. The loop and the sender are created afterwards so that they inherit it.
    if (unshare(CLONE_NEWNET) != 0) {
      skip = "no permission for a network namespace";
      return;
    }
    // A new network namespace starts with its loopback down and no routes, so the interface, its
    // multicast flag and the group route all have to be set before a group can be joined.
    if (std::system("ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo") !=
        0) {
      skip = "the namespace's loopback could not carry multicast";
      return;
    }
    Wrapper loop;
    loop.Start();
    const struct {
      const char* source;
      bool* ok;
    } runs[] = {{"", &anyOk}, {"127.0.0.1", &ssmOk}};
    for (const auto& run : runs) {
      Collector out;
      // A fixed port will do, since nothing else runs in this namespace.
      const uint16_t port = 40000;
      auto reception =
          std::make_unique<Reception>(loop, out, Codec::Jpeg, run.source, 0, "239.10.20.30", port);
      // A sender from another address on the same group: only the any-source group hears it.
      int other = socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in from{};
      from.sin_family = AF_INET;
      from.sin_addr.s_addr = htonl(0x7F000002);
      ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
      PeerProcess sender({kFfmpeg, "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                          "testsrc2=size=160x120:rate=25", "-t", "2", "-c:v", "mjpeg", "-huffman", "default",
                          "-pix_fmt", "yuvj420p", "-f", "rtp",
                          "rtp://239.10.20.30:40000?ttl=1&localaddr=127.0.0.1"});
      // The result is left unused on purpose: what decides is the count taken after the sender has
      // ended, and a failed run should still fill in the report.
      WaitUntil([&] { return out.Count() >= 10; }, 8000);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      to.sin_addr.s_addr = inet_addr("239.10.20.30");
      const uint8_t intruder[] = {0x80, 0x9A, 0, 1, 0, 0, 0, 1, 0xDE, 0xAD, 0xBE, 0xEF, 0x41};
      for (int i = 0; i < 5; ++i)
        sendto(other, intruder, sizeof intruder, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      close(other);
      sender.Wait(10000);
      *run.ok = out.Count() >= 10;
      report += std::string(run.source) + ": " + std::to_string(out.Count()) + " frames, " +
                std::to_string(reception->Received()) + " packets; ";
      // Kept for the source-specific run only, since in the any-source run the other sender's
      // datagrams do reach the socket.
      if (run.ok == &ssmOk) ssmDropped = reception->Dropped();
    }
  });
  // The thread writes plain locals without a lock, so none of them may be read before this join.
  inside.join();
  if (!skip.empty()) GTEST_SKIP() << skip;
  EXPECT_TRUE(anyOk) << report;
  EXPECT_TRUE(ssmOk) << report;
  // The kernel keeps the other source away from the source-specific group altogether.
  EXPECT_EQ(ssmDropped, 0u);
}
