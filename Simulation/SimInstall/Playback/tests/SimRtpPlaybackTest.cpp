// SimRtpPlaybackTest.cpp: SimRtpPlayback's command line, grants and packets, and the program on loopback:
// what it sends for a grant, and the recording time each frame carries.
#include "MulticastOptions.h"
#include "PlaybackOptions.h"
#include "RtpPlayer.h"
#include "StreamMetadata/MetaDataParser.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Puts the four required options in a fixed order with every value still text, so that a case can
// hold a malformed port or number and leave the parser to refuse it.
std::vector<std::string> Args(const std::string& to, const std::string& codec, const std::string& from,
                              const std::string& frames) {
  return {"--to", to, "--codec", codec, "--from-ms", from, "--frames", frames};
}

// The limits stand as literals on both sides of each bound: 4294967295000 is the last first-frame
// time and 2160000 is 25 frames a second for 86400 seconds, so one more of either must be refused.
TEST(PlaybackOptionsTest, EveryOptionIsCheckedAtItsBounds) {
  const struct {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {
      {Args("127.0.0.1:1", "mpeg4", "0", "1"), true},
      {Args("127.0.0.1:65535", "h264", "4294967295000", "2160000"), true},
      {Args("127.0.0.1:0", "mpeg4", "0", "1"), false},
      {Args("127.0.0.1:65536", "mpeg4", "0", "1"), false},
      {Args("localhost:5004", "mpeg4", "0", "1"), false},
      {Args("127.0.0.1:5004x", "mpeg4", "0", "1"), false},
      {Args("127.0.0.1:5004", "jpeg", "0", "1"), false},
      {Args("127.0.0.1:5004", "mpeg4", "4294967295001", "1"), false},
      {Args("127.0.0.1:5004", "mpeg4", "-1", "1"), false},
      {Args("127.0.0.1:5004", "mpeg4", "0", "0"), false},
      {Args("127.0.0.1:5004", "mpeg4", "0", "2160001"), false},
      // The sound's frames are its 20 ms packets: a day of them is twice as many.
      {Args("127.0.0.1:5004", "pcmu", "0", "4320000"), true},
      {Args("127.0.0.1:5004", "pcmu", "0", "4320001"), false},
      {{"--frames", "4320000", "--codec", "h264", "--to", "127.0.0.1:5004", "--from-ms", "0"}, false},
      {{"--to", "127.0.0.1:5004", "--codec", "mpeg4", "--from-ms", "0"}, false},
      {{"--to", "127.0.0.1:5004", "--codec", "mpeg4", "--from-ms", "0", "--frames"}, false},
      {{"--to", "127.0.0.1:5004", "--codec", "mpeg4", "--from-ms", "0", "--frames", "1", "--x", "1"}, false},
      // A viewer's pace is a speed (ParseSpeed has its own cases).
      {{"--to", "127.0.0.1:5004", "--codec", "mpeg4", "--from-ms", "0", "--frames", "1", "--pace", "300"},
       true},
      {{"--to", "127.0.0.1:5004", "--codec", "mpeg4", "--from-ms", "0", "--frames", "1", "--pace", "0"},
       false},
  };
  // A refusal must also leave a text in error, since main prints that text before it exits with 2.
  for (const auto& c : cases) {
    simplay::Options options;
    std::string error;
    EXPECT_EQ(simplay::ParseOptions(c.args, &options, &error), c.ok) << ::testing::PrintToString(c.args);
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
  // A repeated codec is the last one, the sound's included.
  for (const bool audio : {false, true}) {
    simplay::Options options;
    std::string error;
    // The first codec is the opposite of the expected one. With audio false the line reads pcmu
    // and then h264, so a parser that set the sound flag but did not clear it again would fail
    // here.
    const std::vector<std::string> twice = {"--to",      "127.0.0.1:5004",
                                            "--codec",   audio ? "h264" : "pcmu",
                                            "--from-ms", "0",
                                            "--frames",  "1",
                                            "--codec",   audio ? "pcmu" : "h264"};
    ASSERT_TRUE(simplay::ParseOptions(twice, &options, &error)) << error;
    EXPECT_EQ(options.audio, audio);
  }

  // What the stream control writes is what the program reads.
  simplay::Options options;
  options.address = "10.1.2.3";
  options.port = 40000;
  options.codec = simrtsp::Codec::H264;
  // This time needs more than 32 bits, so a field or a conversion cut to 32 bits on the way
  // through the text would show in the comparison below.
  options.firstMs = 1798452000480;
  options.frames = 1500;
  // The first element is the program's name, so parsing starts at begin() + 1, as main starts at
  // argv + 1.
  const std::vector<std::string> line = simplay::CommandLine("prog", options);
  simplay::Options read;
  std::string error;
  ASSERT_TRUE(simplay::ParseOptions(std::vector<std::string>(line.begin() + 1, line.end()), &read, &error))
      << error;
  EXPECT_EQ(read.address, "10.1.2.3");
  EXPECT_EQ(read.port, 40000u);
  EXPECT_EQ(read.codec, simrtsp::Codec::H264);
  EXPECT_EQ(read.firstMs, 1798452000480);
  EXPECT_EQ(read.frames, 1500u);
  EXPECT_FALSE(read.audio);
  // ParseOptions refuses "--pace 0", as the table above shows, so CommandLine has to leave the
  // option out for a pace of 0, and the parser's default gives the 0 back.
  EXPECT_EQ(read.pace, 0);
  // A quarter has an exact binary form and a short decimal one, so the trip through text can be
  // compared with plain equality.
  options.pace = 0.25;
  const std::vector<std::string> paced = simplay::CommandLine("prog", options);
  ASSERT_TRUE(simplay::ParseOptions(std::vector<std::string>(paced.begin() + 1, paced.end()), &read, &error))
      << error;
  EXPECT_EQ(read.pace, 0.25);
  options.pace = 0;
  // The codec field still says H264. The command line has to name the sound all the same, because
  // audio overrides codec.
  options.audio = true;
  const std::vector<std::string> sound = simplay::CommandLine("prog", options);
  ASSERT_TRUE(simplay::ParseOptions(std::vector<std::string>(sound.begin() + 1, sound.end()), &read, &error))
      << error;
  EXPECT_TRUE(read.audio);
}

// The good cases are the two ends of the IPv4 multicast range with the lowest and the highest port
// taken. Each bad case breaks one rule: 1022 is even but too low, 65535 is odd, and 046000 has a
// leading zero.
TEST(MulticastOptionsTest, OnlyAGroupWithAnEvenPortOfItsRangeIsTaken) {
  const struct {
    const char* url;
    bool ok;
  } kCases[] = {
      {"rtp://224.0.0.0:1024", true},
      {"rtp://239.255.255.255:65534", true},
      {"rtp://223.255.255.255:46000", false},
      {"rtp://240.0.0.0:46000", false},
      {"rtp://239.1.2.3:1022", false},
      {"rtp://239.1.2.3:65535", false},
      {"rtp://239.1.2.3:46001", false},
      {"rtp://239.1.2.3:046000", false},
      {"rtp://239.1.2.3:", false},
      {"rtp://239.1.2.3", false},
      {"rtsp://239.1.2.3:46000", false},
      {"rtp://group.example:46000", false},
      {"rtp://239.1.2.3:46000/", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    // A refused URL must leave both outputs as they were. The port 7 is odd and below 1024, so it
    // cannot be mistaken for a parsed one.
    std::string group = "untouched";
    unsigned port = 7;
    EXPECT_EQ(simplay::ParseMulticastUrl(c.url, &group, &port), c.ok);
    if (!c.ok) {
      EXPECT_EQ(group, "untouched");
      EXPECT_EQ(port, 7u);
    }
    // The program's --to takes the same group and port.
    const std::string url = c.url;
    if (url.compare(0, 6, "rtp://") != 0) continue;
    simplay::MulticastOptions options;
    std::string error;
    // The good cases pass with --to alone, so the label is optional.
    EXPECT_EQ(simplay::ParseMulticastOptions({"--to", url.substr(6)}, &options, &error), c.ok);
  }
  // What the camera writes is what the program reads, a label of any text included.
  simplay::MulticastOptions options;
  options.group = "239.255.90.4";
  options.port = 46000;
  // The label travels as one argument and must arrive unescaped: the program escapes it for Pango
  // itself, and a second escaping would put entities such as &amp; on the picture.
  options.label = "Camera <4> & \"co\"";
  const std::vector<std::string> line = simplay::MulticastCommandLine("prog", options);
  simplay::MulticastOptions read;
  std::string error;
  ASSERT_TRUE(
      simplay::ParseMulticastOptions(std::vector<std::string>(line.begin() + 1, line.end()), &read, &error))
      << error;
  EXPECT_EQ(read.group, options.group);
  EXPECT_EQ(read.port, options.port);
  EXPECT_EQ(read.label, options.label);
  // In turn: nothing at all, a label without a group, an option without its value, and an unknown
  // option behind a good group.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {}, {"--label", "x"}, {"--to"}, {"--to", "239.1.2.3:46000", "--x", "1"}})
    EXPECT_FALSE(simplay::ParseMulticastOptions(bad, &read, &error)) << ::testing::PrintToString(bad);
}

// The frame at 0 counts too: 39 ms still lie within the first 40 ms picture, while 40 ms reach the
// second. At 86399960 ms the count is 2159999 + 1, exactly the limit; from 86400000 ms on it would
// pass the limit and is held there.
TEST(PlaybackOptionsTest, ASessionsFramesCoverItsTimeUpToADay) {
  const struct {
    long long ms;
    bool audio;
    unsigned frames;
  } cases[] = {
      {0, false, 1},
      {39, false, 1},
      {40, false, 2},
      {0, true, 1},
      {20, true, 2},
      {86399960, false, simplay::kMaxFrames},
      {86400000, false, simplay::kMaxFrames},
      {86399980, true, simplay::kMaxAudioPackets},
      {86400000, true, simplay::kMaxAudioPackets},
      {2 * 86400000LL, true, simplay::kMaxAudioPackets},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ms) + (c.audio ? " sound" : " pictures"));
    EXPECT_EQ(simplay::FramesFor(c.ms, c.audio), c.frames);
  }
}

// Twelve digits go beyond 32 bits but fit a long long with room to spare, so the length check
// alone rules out an overflow.
TEST(PlaybackOptionsTest, AGrantIsTwelveDigitsAtMost) {
  long long ms = -1;
  EXPECT_TRUE(simplay::ParseGrant("0", &ms));
  EXPECT_TRUE(simplay::ParseGrant("999999999999", &ms));
  EXPECT_EQ(ms, 999999999999);
  // Nothing is trimmed or skipped. In the program such a line ends the session, because NextGrant
  // hands the false on and the sending loop stops.
  for (const char* bad : {"", "1000000000000", "-1", " 5", "5 ", "12x"})
    EXPECT_FALSE(simplay::ParseGrant(bad, &ms)) << bad;
}

// "nan" and "inf" are texts the C library's number readers accept, so they need refusing on
// purpose; a NaN even slips past a check that only asks whether the value is too small or too
// large, since both comparisons are false.
TEST(PlaybackOptionsTest, ASpeedIsAboveZeroAndAtMostTheFastestStepAndDividesTheRecordingsTime) {
  const struct {
    const char* text;
    bool ok;
    double speed;
  } kSpeeds[] = {{"1", true, 1},        {"0.25", true, 0.25}, {"300", true, 300}, {"3e+02", true, 300},
                 {"300.001", false, 0}, {"0", false, 0},      {"-1", false, 0},   {"", false, 0},
                 {" 1", false, 0},      {"1x", false, 0},     {"nan", false, 0},  {"inf", false, 0}};
  for (const auto& c : kSpeeds) {
    SCOPED_TRACE(c.text);
    // No valid speed is negative, so a -1 afterwards shows that a refused text left the output
    // alone.
    double speed = -1;
    EXPECT_EQ(simplay::ParseSpeed(c.text, &speed), c.ok);
    EXPECT_EQ(speed, c.ok ? c.speed : -1);
  }
  // The due time is the recording's time divided by the speed: 40 ms at a quarter speed become 160
  // ms, and a whole day at 300 takes 288 seconds.
  EXPECT_EQ(simplay::DueMs(1000, 1), 1000);
  EXPECT_EQ(simplay::DueMs(1000, 4), 250);
  EXPECT_EQ(simplay::DueMs(40, 0.25), 160);
  EXPECT_EQ(simplay::DueMs(86400000, 300), 288000);
}

TEST(PlaybackOptionsTest, AnSeiUnitGoesBetweenAStartCodeAndItsClosingBit) {
  // The 00 00 01 inside the unit is where H.264's usual escaping would insert a 03. The expected
  // bytes carry it unchanged, and the 0x80 at the end is the closing bit with seven zero bits
  // after it.
  const unsigned char unit[] = {0x06, 0x05, 0x00, 0x00, 0x01, 0x02};
  EXPECT_EQ(simplay::SeiNalUnit(unit, sizeof unit),
            (std::vector<unsigned char>{0, 0, 0, 1, 0x06, 0x05, 0x00, 0x00, 0x01, 0x02, 0x80}));
}

// The low five bits of the byte after a start code give the unit's type: 0x67 and 0x68 are
// parameter sets, 0x65 and 0x41 slices, 0x09 the delimiter. The picture's own start codes keep
// their length of three or four bytes, and with two slices only the first gets the SEI unit before
// it.
TEST(PlaybackOptionsTest, AnAccessUnitLosesItsDelimiterAndGetsTheSeiUnitBeforeItsFirstSlice) {
  using Bytes = std::vector<unsigned char>;
  const Bytes sei = {0, 0, 0, 1, 0x06, 0xAA, 0x80};
  const struct {
    const char* name;
    Bytes picture;
    Bytes expected;
  } kCases[] = {
      {"key picture with four-byte codes",
       {0, 0, 0, 1, 0x67, 0x11, 0, 0, 0, 1, 0x68, 0x22, 0, 0, 0, 1, 0x65, 0x33, 0, 0, 0, 1, 0x65, 0x44},
       {0,    0,    0,    1, 0x67, 0x11, 0, 0,    0,    1, 0x68, 0x22, 0, 0,    0,   1,
        0x06, 0xAA, 0x80, 0, 0,    0,    1, 0x65, 0x33, 0, 0,    0,    1, 0x65, 0x44}},
      {"key picture with a three-byte code",
       {0, 0, 1, 0x67, 0x11, 0, 0, 1, 0x65, 0x33},
       {0, 0, 1, 0x67, 0x11, 0, 0, 0, 1, 0x06, 0xAA, 0x80, 0, 0, 1, 0x65, 0x33}},
      {"other picture", {0, 0, 0, 1, 0x41, 0x55}, {0, 0, 0, 1, 0x06, 0xAA, 0x80, 0, 0, 0, 1, 0x41, 0x55}},
      {"key picture after a delimiter",
       {0, 0, 0, 1, 0x09, 0x10, 0, 0, 0, 1, 0x67, 0x11, 0, 0, 0, 1, 0x65, 0x33},
       {0, 0, 0, 1, 0x67, 0x11, 0, 0, 0, 1, 0x06, 0xAA, 0x80, 0, 0, 0, 1, 0x65, 0x33}},
      {"other picture after a delimiter",
       {0, 0, 0, 1, 0x09, 0x30, 0, 0, 0, 1, 0x41, 0x55},
       {0, 0, 0, 1, 0x06, 0xAA, 0x80, 0, 0, 0, 1, 0x41, 0x55}},
      {"no slice", {0, 0, 0, 1, 0x67, 0x11}, {0, 0, 0, 1, 0x67, 0x11, 0, 0, 0, 1, 0x06, 0xAA, 0x80}},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(simplay::RecorderAccessUnit(c.picture.data(), c.picture.size(), sei), c.expected) << c.name;
}

TEST(PlaybackOptionsTest, APictureIsCutIntoPacketsWithTheMarkerOnTheLast) {
  // 2801 bytes make payloads of 1400, 1400 and 1, so the last packet is as small as one can be.
  std::vector<unsigned char> picture(2 * simplay::kMaxPayload + 1);
  // The byte values repeat every 256 while a payload is 1400 long, so the two full payloads start
  // with different values and a swapped or repeated one would show in the joined bytes.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<unsigned char>(i);
  // The count wraps inside the picture: the packets carry 65535, 0 and 1, and 2 is left for the
  // next picture.
  uint16_t sequence = 65535;
  const auto packets = simplay::ByteStreamPackets(picture.data(), picture.size(), &sequence, 0x01020304);
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(sequence, 2);
  std::vector<unsigned char> joined;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    const auto& p = packets[i];
    // An RTP header without extras is 12 bytes, so a larger packet has at least one byte of
    // payload.
    ASSERT_GT(p.size(), 12u);
    // Version 2 in the top two bits, with no padding, no extension and no contributing sources.
    EXPECT_EQ(p[0], 0x80);
    // The marker is the top bit and the payload type the seven below it, so the last packet has
    // 0xE0 here and the others 0x60.
    EXPECT_EQ(p[1], (i == 2 ? 0x80 : 0) | 96) << i;
    EXPECT_EQ((p[2] << 8) | p[3], static_cast<int>((65535 + i) & 0xFFFF));
    // The time is in network byte order and the same in each packet of the picture, which is how a
    // receiver knows that they belong together.
    EXPECT_EQ(std::vector<unsigned char>(p.begin() + 4, p.begin() + 8),
              (std::vector<unsigned char>{1, 2, 3, 4}));
    EXPECT_LE(p.size() - 12, simplay::kMaxPayload);
    joined.insert(joined.end(), p.begin() + 12, p.end());
  }
  EXPECT_EQ(joined, picture);
  // A picture of exactly one payload is one packet.
  EXPECT_EQ(simplay::ByteStreamPackets(picture.data(), simplay::kMaxPayload, &sequence, 0).size(), 1u);
}

/// A UDP socket on a free loopback port.
struct Receiver {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // Stays 0 when the socket could not be bound, which is why each test checks it before it starts
  // a player.
  unsigned port = 0;
  Receiver() {
    // The zeroed address leaves the port 0, which asks the system for a free one; getsockname then
    // tells which it gave.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // The tests let packets queue up before they read, and UDP drops what does not fit. The system
    // may grant less than these 8 MiB, so the result is not checked.
    int big = 8 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    if (bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
      port = ntohs(at.sin_port);
  }
  ~Receiver() { close(fd); }
  /// The packets that come until none came for `quietMs`, at most for `maxMs`.
  std::vector<std::vector<unsigned char>> Take(int quietMs, int maxMs) {
    std::vector<std::vector<unsigned char>> packets;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    // The limit is looked at only between packets, so a call can outlast maxMs by one last wait of
    // up to quietMs.
    while (std::chrono::steady_clock::now() < until) {
      pollfd in{fd, POLLIN, 0};
      if (poll(&in, 1, quietMs) <= 0) break;
      // Larger than any UDP datagram, so none is cut short; the resize below then leaves exactly
      // the bytes that came.
      std::vector<unsigned char> p(65536);
      const ssize_t got = recv(fd, p.data(), p.size(), 0);
      if (got <= 0) break;
      p.resize(static_cast<std::size_t>(got));
      packets.push_back(std::move(p));
    }
    return packets;
  }
};

/// The frames of the packets by RTP time, joined payloads.
std::map<uint32_t, std::vector<unsigned char>> Frames(
    const std::vector<std::vector<unsigned char>>& packets) {
  // Ordered by RTP time, so that a walk through the map meets the frames in playing order. Packets
  // of one frame are joined as they arrived, without a look at their sequence numbers.
  std::map<uint32_t, std::vector<unsigned char>> frames;
  for (const auto& p : packets) {
    // A packet this short has no payload, and skipping it also keeps the reads of bytes 4 to 7
    // below within bounds.
    if (p.size() <= 12) continue;
    // The bytes are widened to unsigned first, because a plain byte is promoted to int and a high
    // one shifted by 24 would reach its sign bit.
    const uint32_t ticks = (uint32_t{p[4]} << 24) | (uint32_t{p[5]} << 16) | (uint32_t{p[6]} << 8) | p[7];
    frames[ticks].insert(frames[ticks].end(), p.begin() + 12, p.end());
  }
  return frames;
}

TEST(SimRtpPlaybackTest, AGrantSendsItsFramesEachWithItsRecordingTime) {
  // Both codecs are played because their blocks travel differently: behind the picture in MPEG-4,
  // and in an SEI unit before the first slice in H.264.
  for (const simrtsp::Codec codec : {simrtsp::Codec::Mpeg4, simrtsp::Codec::H264}) {
    SCOPED_TRACE(codec == simrtsp::Codec::H264 ? "h264" : "mpeg4");
    Receiver receiver;
    ASSERT_NE(receiver.port, 0u);
    simplay::Options options;
    options.address = "127.0.0.1";
    options.port = receiver.port;
    options.codec = codec;
    options.firstMs = 1798452000480;  // 2026-12-28T10:00:00.480
    options.frames = 100;
    simvo::RtpPlayer player(ZT_SIM_RTP_PLAYBACK, options);
    ASSERT_TRUE(player.Running());
    // One second: the frames up to 1000 ms, 26 of them, and nothing more until the next grant.
    ASSERT_TRUE(player.Grant(1000));
    // With a gap of 4 ms a frame the granted frames are out in a fraction of a second, so 1.5
    // seconds of quiet mean that the program waits for a grant. That is far below kIdleSeconds,
    // after which it would give up.
    std::map<uint32_t, std::vector<unsigned char>> frames = Frames(receiver.Take(1500, 20000));
    ASSERT_EQ(frames.size(), 26u);
    // Frames with a readable block are counted apart from the time check, so a missing block fails
    // the count below instead of going unnoticed.
    unsigned stamped = 0;
    long long expectedMs = options.firstMs;
    for (auto& [ticks, data] : frames) {
      VarnoAPI::MetaDataParser parser;
      timeval time{};
      if (parser.SetData(data.data(), static_cast<unsigned>(data.size())) && parser.HasTimestamp() &&
          parser.GetTimestamp(false, &time, nullptr, nullptr, nullptr)) {
        // The start at .480 makes the times cross a full second: the frame 13 places after the
        // first, 520 ms on, must read as the next second with no microseconds.
        EXPECT_EQ(time.tv_sec * 1000LL + time.tv_usec / 1000, expectedMs);
        ++stamped;
      }
      // Moves on for a frame without a block too, so that one gap does not throw off the frames
      // after it.
      expectedMs += 40;
    }
    EXPECT_EQ(stamped, 26u);
    // The next grant sends the rest; the program ends once everything went out.
    ASSERT_TRUE(player.Grant(4000));
    // The last of the 100 frames is at 3960 ms, so this grant covers the remaining 74.
    EXPECT_EQ(Frames(receiver.Take(1500, 20000)).size(), 74u);
  }
}

TEST(SimRtpPlaybackTest, TheSoundGoesInMuLawPacketsEachWithItsRecordingTimeBehindItsSamples) {
  Receiver receiver;
  ASSERT_NE(receiver.port, 0u);
  simplay::Options options;
  options.address = "127.0.0.1";
  options.port = receiver.port;
  options.audio = true;
  options.firstMs = 1798452000480;
  options.frames = 100;
  simvo::RtpPlayer player(ZT_SIM_RTP_PLAYBACK, options);
  ASSERT_TRUE(player.Running());
  // One second: the packets up to 1000 ms, 51 of 20 ms.
  ASSERT_TRUE(player.Grant(1000));
  std::vector<std::vector<unsigned char>> packets = receiver.Take(1500, 20000);
  // Counted as packets, not through Frames: each sound packet stands for itself, and its time is
  // read below.
  ASSERT_EQ(packets.size(), 51u);
  constexpr std::size_t kSamples = 160;
  constexpr unsigned char kBlockStart[] = {0, 0, 1, 0xB2};
  uint32_t firstTicks = 0;
  for (std::size_t n = 0; n < packets.size(); ++n) {
    SCOPED_TRACE(n);
    std::vector<unsigned char>& p = packets[n];
    // Strictly larger, so that something follows the block's four start bytes.
    ASSERT_GT(p.size(), 12 + kSamples + sizeof kBlockStart);
    EXPECT_EQ(p[1] & 0x7F, 0) << "PCMU";
    // The RTP time counts the samples alone, the block does not move it.
    const uint32_t ticks = (uint32_t{p[4]} << 24) | (uint32_t{p[5]} << 16) | (uint32_t{p[6]} << 8) | p[7];
    // The payloader chooses where its RTP times begin, so only differences can be checked; being
    // unsigned, they stay right even across a wrap.
    if (n == 0) firstTicks = ticks;
    EXPECT_EQ(ticks - firstTicks, n * kSamples);
    EXPECT_EQ(std::memcmp(p.data() + 12 + kSamples, kBlockStart, sizeof kBlockStart), 0);
    // No run of samples reads as a block's start: the reader takes the first one it finds.
    EXPECT_EQ(
        std::search(p.begin() + 12, p.end(), std::begin(kBlockStart), std::end(kBlockStart)) - p.begin(),
        static_cast<std::ptrdiff_t>(12 + kSamples));
    VarnoAPI::MetaDataParser parser;
    timeval time{};
    // The parser gets the samples along with the block, without the RTP header, and has to find
    // the block's start by itself.
    ASSERT_TRUE(parser.SetData(p.data() + 12, static_cast<unsigned>(p.size() - 12)) &&
                parser.HasTimestamp() && parser.GetTimestamp(false, &time, nullptr, nullptr, nullptr));
    EXPECT_EQ(time.tv_sec * 1000LL + time.tv_usec / 1000, options.firstMs + static_cast<long long>(n) * 20);
  }
  ASSERT_TRUE(player.Grant(4000));
  // 100 packets less the 51 already taken; the last one is at 1980 ms, well within the grant.
  EXPECT_EQ(receiver.Take(1500, 20000).size(), 49u);
}

TEST(SimRtpPlaybackTest, APacedPlaySendsItsFramesAsTheirTimeComesRoundAndNoFaster) {
  // A viewer's renderer shows each frame as it comes: granted forty seconds at once, the frames go
  // out in real time, where the recorders' pace for a pacer would send ten times as many.
  Receiver receiver;
  ASSERT_NE(receiver.port, 0u);
  simplay::Options options;
  options.address = "127.0.0.1";
  options.port = receiver.port;
  options.firstMs = 1798452000000;
  // The last frame is at 39960 ms, so the grant below releases them all and only the pace holds
  // them back.
  options.frames = 1000;
  options.pace = 1;
  simvo::RtpPlayer player(ZT_SIM_RTP_PLAYBACK, options);
  ASSERT_TRUE(player.Running());
  ASSERT_TRUE(player.Grant(40000));
  // The program's start-up is waited out here, so that it does not eat into the two seconds
  // measured. The poll leaves the packet in the socket for Take to count.
  pollfd first{receiver.fd, POLLIN, 0};
  ASSERT_EQ(poll(&first, 1, 10000), 1) << "nothing was sent";
  // Two seconds hold some fifty frames; a machine under load sends fewer, never more.
  const std::size_t frames = Frames(receiver.Take(1500, 2000)).size();
  EXPECT_GT(frames, 1u) << "the picture stands still";
  EXPECT_LT(frames, 100u) << "faster than real time";
}

TEST(SimRtpPlaybackTest, TheFramesStillGrantedAreNotSentOnceTheInputCloses) {
  // The recorder ends a session its viewer left this way; the viewer's port may be the next one's.
  Receiver receiver;
  ASSERT_NE(receiver.port, 0u);
  simplay::Options options;
  options.address = "127.0.0.1";
  options.port = receiver.port;
  options.firstMs = 1798452000000;
  // Without a pace the 1000 frames need about four seconds at 4 ms each, so most are still unsent
  // when the player goes out of scope.
  options.frames = 1000;
  {
    simvo::RtpPlayer player(ZT_SIM_RTP_PLAYBACK, options);
    ASSERT_TRUE(player.Running());
    ASSERT_TRUE(player.Grant(40000));
    // Shows that the sending had begun, so a low count afterwards comes from the stop and not from
    // a program that had yet to start.
    pollfd first{receiver.fd, POLLIN, 0};
    ASSERT_EQ(poll(&first, 1, 10000), 1) << "nothing was sent";
  }
  // Forty seconds at ten times real time would be four more seconds of frames.
  EXPECT_LT(Frames(receiver.Take(300, 5000)).size(), 100u);
}

}  // namespace
