// FfmpegStreamTest.cpp: frames of streams made by the ffmpeg command line, stamped and read back,
// with ffprobe reading the stamped streams as a peer would.
#include "StreamMetadata/MetaDataInjector.h"
#include "StreamMetadata/MetaDataParser.h"

#include "EsParser/MediaParser.h"
#include "Signer.h"
#include "TestFrames.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

using namespace VarnoAPI;
using namespace testframes;
using zttest::RunCommand;

namespace {

// Opened in binary mode, so the bytes come back untouched. A file that can't be opened gives an
// empty vector, which the callers then catch through their frame or sample counts.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The parts are written back to back with nothing between them, so each part has to carry its own
// start codes.
void WriteFile(const std::string& path, const std::vector<Bytes>& parts) {
  std::ofstream out(path, std::ios::binary);
  for (const Bytes& b : parts)
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

// Offsets of every 00 00 01 start code (a 00 before it counted in).
std::vector<std::pair<size_t, size_t>> Units(const Bytes& s) {
  // begin is where a cut may be made, header is the index of the byte behind the start code. For
  // 00 00 00 01 67 at offset 0 the match is at i = 1, which gives the pair (0, 4).
  std::vector<std::pair<size_t, size_t>> units;  // begin, header
  // The bound i + 3 guarantees that the header byte exists, so callers may read s[header]
  // unchecked. A start code in the last three bytes is left out.
  for (size_t i = 0; i + 3 < s.size(); ++i) {
    if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
      // Only one leading zero is counted in. Without it the fourth byte of a long start code would
      // end up at the tail of the previous frame.
      units.emplace_back(i > 0 && s[i - 1] == 0 ? i - 1 : i, i + 3);
      // Together with the loop's own step this moves on to the header byte.
      i += 2;
    }
  }
  return units;
}

// Each piece runs to the next start, the last one to the end of the stream. Bytes before the first
// start are dropped, and no starts give no pieces. The starts must be ascending.
std::vector<Bytes> Cut(const Bytes& s, const std::vector<size_t>& starts) {
  std::vector<Bytes> out;
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : s.size();
    out.emplace_back(s.begin() + static_cast<long>(starts[i]), s.begin() + static_cast<long>(end));
  }
  return out;
}

// Access units: a new one at a non-slice unit after a slice, or at a slice
// with first_mb_in_slice 0 after a slice.
std::vector<Bytes> CutH264(const Bytes& s) {
  std::vector<size_t> starts;
  // Starts as true so that the very first unit opens a frame although no slice came before it.
  bool sliceSeen = true;
  for (const auto& u : Units(s)) {
    const int type = s[u.second] & 0x1F;
    const bool slice = type >= 1 && type <= 5;
    // first_mb_in_slice is the first Exp-Golomb value of the slice header, and zero is coded as a
    // single 1 bit. The top bit of the byte behind the NAL header is therefore set exactly when
    // the slice begins a picture.
    const bool firstMb = u.second + 1 < s.size() && (s[u.second + 1] & 0x80);
    // Types 6 to 9 are SEI, SPS, PPS and access unit delimiter. For the units 7, 8, 6, 5, 1 the
    // cut falls at 7, then at 1 if its first macroblock is 0: 8, 6 and 5 follow no slice of the
    // new frame yet. Further slices of one picture have a non-zero first macroblock and stay with
    // it.
    if (sliceSeen && ((type >= 6 && type <= 9) || (slice && firstMb))) {
      starts.push_back(u.first);
      sliceSeen = false;
    }
    // Has to come after the test above: a slice that opens a frame clears the flag and must set it
    // again at once, or the next frame would be joined to this one.
    sliceSeen |= slice;
  }
  return Cut(s, starts);
}

// MPEG-4 frames: the headers and the VOP behind them.
std::vector<Bytes> CutMpeg4(const Bytes& s) {
  std::vector<size_t> starts;
  // True at the start so that the leading headers open the first frame. Afterwards whatever
  // follows a VOP opens the next one.
  bool lastWasVop = true;
  for (const auto& u : Units(s)) {
    if (lastWasVop) starts.push_back(u.first);
    // B6 is the VOP start code. Units with other codes are headers, which stay with the VOP behind
    // them.
    lastWasVop = s[u.second] == 0xB6;
  }
  return Cut(s, starts);
}

// Every index gets a different stamp, so a stamp left over from the previous frame would be
// noticed. The microseconds advance by 40000 and wrap: i = 24 gives 960000, i = 25 gives 0 again,
// which keeps them below one million.
_TIMESTAMP StampOf(size_t i) {
  _TIMESTAMP t;
  t.seconds = 1700000000u + static_cast<uint32_t>(i);
  t.microseconds = static_cast<uint32_t>(i * 40000 % 1000000);
  // A negative offset makes the round trip cover the sign as well.
  t.zoneOffset = -60;
  t.dstOffset = 60;
  return t;
}

// A failed ASSERT here leaves only this helper. The calling loop goes on, and its SCOPED_TRACE
// names the frame.
void ExpectStamp(MetaDataParser& parser, size_t i) {
  timeval tv;
  unsigned int zone = 0;
  unsigned int dst = 0;
  // With false the seconds come back as they were stamped, without the offsets applied, so they
  // compare directly with StampOf.
  ASSERT_TRUE(parser.GetTimestamp(false, &tv, nullptr, &dst, &zone));
  const _TIMESTAMP t = StampOf(i);
  EXPECT_EQ(tv.tv_sec, static_cast<time_t>(t.seconds));
  EXPECT_EQ(tv.tv_usec, static_cast<suseconds_t>(t.microseconds));
  // The getter hands out the offsets as unsigned int. The cast back to int recovers -60 from the
  // sign-extended value.
  EXPECT_EQ(static_cast<int>(zone), -60);
  EXPECT_EQ(static_cast<int>(dst), 60);
}

// Returns -1 when the command fails, which no expected count can equal. -count_frames makes
// ffprobe read the whole stream instead of relying on a header, and csv=p=0 leaves the bare number
// for strtol, which stops at the line end.
int CountFrames(const std::string& file, const std::string& select) {
  bool ok = false;
  const std::string out =
      RunCommand("ffprobe -v error -count_frames -select_streams " + select +
                     " -show_entries stream=nb_read_frames -of csv=p=0 '" + file + "' 2>/dev/null",
                 &ok);
  return ok ? static_cast<int>(std::strtol(out.c_str(), nullptr, 10)) : -1;
}

// The streams are made in a temporary directory that all tests of the suite share, so each test
// uses file names of its own.
class FfmpegStreamTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bool ok = false;
    RunCommand(
        "ffmpeg -hide_banner -version >/dev/null 2>&1 && ffprobe -hide_banner -version >/dev/null 2>&1", &ok);
    // The directory is made only if both tools run. A null s_dir is thus the sign for SetUp that
    // they are missing.
    if (ok) s_dir = new zttest::TempDir("metadata-ffmpeg");
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the bodies and Make may use s_dir
    // without a check.
    if (s_dir == nullptr || s_dir->Path().empty()) GTEST_SKIP() << "ffmpeg or ffprobe is missing";
  }

  // Returns the path of the new file, or an empty string if ffmpeg fails, for example because an
  // encoder is not built in. The caller decides whether that means a skip or a failure.
  std::string Make(const std::string& name, const std::string& args) {
    const std::string file = s_dir->Path(name);
    bool ok = false;
    RunCommand("ffmpeg -hide_banner -nostdin -loglevel error -y " + args + " '" + file + "' 2>&1", &ok);
    return ok ? file : "";
  }

  static zttest::TempDir* s_dir;
};

zttest::TempDir* FfmpegStreamTest::s_dir = nullptr;

}  // namespace

TEST_F(FfmpegStreamTest, H264FramesCarryTheirTimestampInAnSei) {
  // One second at 25 frames per second gives the 25 frames asserted below. With -g 10 there are at
  // least three keyframes among them, so frames of both kinds are stamped.
  const std::string file =
      Make("in.h264", "-f lavfi -i testsrc=size=320x240:rate=25 -t 1 -c:v libx264 -g 10 -f h264");
  if (file.empty()) GTEST_SKIP() << "ffmpeg has no libx264";
  const std::vector<Bytes> frames = CutH264(ReadFile(file));
  ASSERT_EQ(frames.size(), 25u);
  MetaDataInjector injector;
  MetaDataParser parser;
  std::vector<Bytes> stamped;
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    _TIMESTAMP t = StampOf(i);
    injector.SetTimestamp(&t);
    // 400 spare bytes cover the four bytes of the start code and the margin of 276 bytes beyond
    // the block that the H.264 injection demands.
    Bytes out(frames[i].size() + 400);
    unsigned char* data = out.data();
    // The injection writes no start code. The first four bytes are reserved for it: the vector is
    // zero-filled, so setting the fourth byte to 1 completes 00 00 00 01.
    unsigned int position = 4;
    out[3] = 1;  // the SEI goes in front of the frame, behind a start code of its own
    ASSERT_TRUE(injector.InjectAsH264UserData(&data, static_cast<unsigned int>(out.size()), position));
    // position now stands behind the SEI. The frame brings its own start code, which ends the SEI
    // there.
    std::copy(frames[i].begin(), frames[i].end(), out.begin() + position);
    // Cuts off the unused spare room, which would otherwise trail the frame as zeros.
    out.resize(position + frames[i].size());
    Frame frame(out);
    // The SEI in front must not change how the media type is recognised.
    EXPECT_EQ(MEDIA_PARSER::MediaParser::GetMediaType(frame.Data(), frame.Size()),
              MEDIA_PARSER::MEDIA_TYPE_H264);
    ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
    ExpectStamp(parser, i);
    stamped.push_back(out);
  }
  // The stamped stream still reads as 25 frames. FFmpeg warns about the SEI
  // because the block's length word puts 00 00 02 into it; peers expect
  // exactly these bytes.
  const std::string out = s_dir->Path("stamped.h264");
  WriteFile(out, stamped);
  EXPECT_EQ(CountFrames(out, "v:0"), 25);
}

TEST_F(FfmpegStreamTest, Mpeg4FramesCarryTheirTimestampInUserData) {
  const std::string file = Make("in.m4v", "-f lavfi -i testsrc=size=320x240:rate=25 -t 1 -c:v mpeg4 -f m4v");
  ASSERT_FALSE(file.empty());
  // The encoder is part of FFmpeg itself, hence the assertion above where the H.264 test skips.
  const std::vector<Bytes> frames = CutMpeg4(ReadFile(file));
  ASSERT_EQ(frames.size(), 25u);
  MetaDataInjector injector;
  MetaDataParser parser;
  std::vector<Bytes> stamped;
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    _TIMESTAMP t = StampOf(i);
    injector.SetTimestamp(&t);
    Bytes out = frames[i];
    // Injection starts at the end of the frame, so the user data follows the VOP. This carriage
    // writes its own start code, and 64 bytes are plenty for 4 + 8 + 19 at most.
    unsigned int position = static_cast<unsigned int>(out.size());
    out.resize(out.size() + 64);
    unsigned char* data = out.data();
    ASSERT_TRUE(injector.InjectAsMpeg4UserData(&data, static_cast<unsigned int>(out.size()), position));
    out.resize(position);
    Frame frame(out);
    // Compared with the type of the unstamped frame: the appended user data must make no
    // difference.
    EXPECT_EQ(
        MEDIA_PARSER::MediaParser::GetMediaType(frame.Data(), frame.Size()),
        MEDIA_PARSER::MediaParser::GetMediaType(frames[i].data(), static_cast<unsigned>(frames[i].size())));
    ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
    ExpectStamp(parser, i);
    stamped.push_back(out);
  }
  const std::string out = s_dir->Path("stamped.m4v");
  WriteFile(out, stamped);
  EXPECT_EQ(CountFrames(out, "v:0"), 25);
}

TEST_F(FfmpegStreamTest, MuLawPacketsCarryTheirTimestampBehindThePayload) {
  const std::string file =
      Make("in.ul", "-f lavfi -i sine=frequency=1000:sample_rate=8000 -t 1 -c:a pcm_mulaw -f mulaw");
  ASSERT_FALSE(file.empty());
  const Bytes samples = ReadFile(file);
  // Mu-law takes one byte per sample, so one second at 8000 Hz is 8000 bytes.
  ASSERT_EQ(samples.size(), 8000u);
  MetaDataInjector injector;
  MetaDataParser parser;
  // 160 bytes are 20 ms of sound. 8000 / 160 gives 50 packets without a remainder, so the end
  // iterator below never passes the end of samples.
  for (size_t i = 0; i * 160 < samples.size(); ++i) {
    SCOPED_TRACE(i);
    _TIMESTAMP t = StampOf(i);
    injector.SetTimestamp(&t);
    Bytes out(samples.begin() + static_cast<long>(i * 160),
              samples.begin() + static_cast<long>(i * 160 + 160));
    out.resize(160 + 64);
    unsigned char* data = out.data();
    unsigned int position = 160;
    // The MPEG-4 user data form serves for audio too. The parser finds the block behind the
    // payload by its magic, whatever the payload is.
    ASSERT_TRUE(injector.InjectAsMpeg4UserData(&data, static_cast<unsigned int>(out.size()), position));
    out.resize(position);
    Frame frame(out);
    ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
    ExpectStamp(parser, i);
  }
}

namespace {

std::string Token(const std::string& sig) { return "{UUID=CAM-1;HASH=SHA256;ENC=NONE;SIG=" + sig + ";}"; }

// Builds a user data SEI by hand, independent of the injector. The size counts the 16 UUID bytes
// and the block in a single byte, so it holds for blocks of up to 238 bytes: 238 + 16 = 254, while
// 255 would announce a further size byte.
Bytes Sei(const Bytes& block) {
  Bytes b = Hex("00 00 00 01 06 05");
  b.push_back(static_cast<unsigned char>(block.size() + 16));
  Append(b, Hex("15 05 A8 A8 AF 94 4B B4 BD 9E 65 71 83 66 25 AE"));
  Append(b, block);
  return b;
}

// Returns npos if the text is absent. The std::string is built from a range, so zero bytes don't
// end the search.
size_t FindText(const Bytes& b, const std::string& text) {
  return std::string(b.begin(), b.end()).find(text);
}

// A new parser for each call, so no token or metadata of an earlier frame can influence the
// verdict. The result of SetData is not looked at, only that of the signature check.
bool Verify(const Bytes& bytes, Signer& signer) {
  Frame frame(bytes);
  MetaDataParser parser;
  parser.SetData(frame.Data(), frame.Size());
  return parser.VerifySignature(signer.ModulusBase64(), signer.ExponentBase64());
}

}  // namespace

TEST_F(FfmpegStreamTest, SignedFramesOfRealStreamsVerifyAndTamperedOnesDoNot) {
  Signer signer;
  if (!signer.Ready()) GTEST_SKIP() << "openssl or python3 is missing: no independent signer";
  const std::string h264 =
      Make("signed.h264", "-f lavfi -i testsrc=size=320x240:rate=25 -t 0.2 -c:v libx264 -g 10 -f h264");
  const std::string m4v =
      Make("signed.m4v", "-f lavfi -i testsrc=size=320x240:rate=25 -t 0.2 -c:v mpeg4 -f m4v");
  ASSERT_FALSE(m4v.empty());
  // 1024 bits are 128 bytes, and Base64 turns each started group of 3 into 4 characters: 43 * 4 =
  // 172.
  const std::string placeholder(172, 'A');  // Base64 of a 1024-bit signature

  // libx264 is optional: without it this half is left out and the MPEG-4 half still runs.
  if (!h264.empty()) {
    // The metadata and security SEIs in front of a picture; the signature covers the
    // picture behind its first start code, then the bytes from "VRNO" to "VRNS".
    const Bytes meta = Block("VRNO", Section(640, TimestampData(1700000000, 0, 0, 0)));
    for (const Bytes& au : CutH264(ReadFile(h264))) {
      ASSERT_EQ(Bytes(au.begin(), au.begin() + 4), Hex("00 00 00 01"));
      const auto build = [&](const std::string& sig) {
        Bytes b = Sei(meta);
        Append(b, Sei(SecurityBlock(Token(sig))));
        Append(b, au);
        return b;
      };
      // The covered range runs across the header of the second SEI, whose size byte depends on the
      // length of the signature. It therefore has to be taken from a layout with a signature of
      // the final length, before the real one exists.
      const Bytes probe = build(placeholder);
      const size_t vrno = FindText(probe, "VRNO");
      const size_t vrns = FindText(probe, "VRNS");
      // Skips the four-byte start code checked above. The order matters for the digest: picture
      // first, metadata second, the reverse of their order in the frame.
      Bytes covered(au.begin() + 4, au.end());
      covered.insert(covered.end(), probe.begin() + static_cast<long>(vrno),
                     probe.begin() + static_cast<long>(vrns));
      const Bytes frame = build(signer.Sign("sha256", covered));
      // A signature of another length would change the size byte within the signed range and make
      // the signed bytes differ from those in the frame.
      ASSERT_EQ(frame.size(), probe.size());
      EXPECT_EQ(MEDIA_PARSER::MediaParser::GetMediaType(frame.data(), static_cast<unsigned>(frame.size())),
                MEDIA_PARSER::MEDIA_TYPE_H264);
      EXPECT_TRUE(Verify(frame, signer));
      Bytes tampered = frame;
      // The picture is the last part of the frame, so this flips one bit of the signed picture and
      // leaves both SEIs intact.
      tampered[frame.size() - 2] ^= 0x10;
      EXPECT_FALSE(Verify(tampered, signer));
    }
  }

  // MPEG-4: the security block in user data behind the frame, signed over the VOP.
  for (const Bytes& frame : CutMpeg4(ReadFile(m4v))) {
    // Unlike in the H.264 case the start code itself is signed too, while headers in front of the
    // VOP are not. The explicit length 4 is needed because the literal begins with zero bytes.
    Bytes vop(frame.begin() + static_cast<long>(FindText(frame, std::string("\x00\x00\x01\xB6", 4))),
              frame.end());
    Bytes signedFrame = frame;
    Append(signedFrame, Hex("00 00 01 B2"));
    Append(signedFrame, SecurityBlock(Token(signer.Sign("sha256", vop))));
    EXPECT_TRUE(Verify(signedFrame, signer));
    Bytes tampered = signedFrame;
    // The frame is the front part of signedFrame, so its last index is still the last byte of the
    // VOP and the security block stays untouched.
    tampered[frame.size() - 1] ^= 0x01;
    EXPECT_FALSE(Verify(tampered, signer));
  }
}
