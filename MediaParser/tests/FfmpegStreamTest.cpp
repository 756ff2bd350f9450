// FfmpegStreamTest.cpp: streams made by the ffmpeg command line, cut into access units and parsed,
// against what ffprobe and ffmpeg's trace_headers bitstream filter read from the same files.
#include "EsParser/H264MediaParser.h"
#include "EsParser/MPEG4MediaParser.h"
#include "EsParser/MediaParser.h"
#include "ZtTesting/AccessUnits.h"
#include "ZtTesting/Command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace MEDIA_PARSER;

namespace {

// Encodes a short test pattern with ffmpeg, cuts the result into access units, and parses each
// unit on its own. The expected values come from the text output of ffprobe and of ffmpeg's
// trace_headers filter, so the parser is checked against independent readers of the same file. The
// fixture keeps one temporary directory for the whole suite. An empty directory name means that
// the tools or the directory are not there; Make then returns an empty path and the test skips
// itself.
typedef std::vector<unsigned char> Bytes;

using zttest::CutH264;
using zttest::CutMpeg4;
using zttest::RunCommand;
using zttest::Unit;
using zttest::Units;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// name -> value of the first sequence parameter set ffmpeg's trace_headers prints.
std::map<std::string, long long> TraceFirstSps(const std::string& file, bool* ok) {
  // The filter prints to the log on stderr, so stderr has to be merged into the captured output.
  const std::string out = RunCommand(
      "ffmpeg -hide_banner -nostdin -i '" + file + "' -c copy -bsf:v trace_headers -f null - 2>&1", ok);
  std::map<std::string, long long> fields;
  std::istringstream lines(out);
  std::string line;
  bool inSps = false;
  while (std::getline(lines, line)) {
    if (line.find("Sequence Parameter Set") != std::string::npos) {
      // A second sequence parameter set ends the scan, as does the first picture parameter set
      // below, so values of different headers never mix.
      if (inSps) break;
      inSps = true;
      continue;
    }
    if (!inSps || line.find("trace_headers") == std::string::npos) continue;
    if (line.find("Picture Parameter Set") != std::string::npos) break;
    // Drops the bracketed log prefix. What remains has the form "position name bits = value", and
    // lines of another shape fail the extraction and are skipped.
    std::istringstream words(line.substr(line.find(']') + 1));
    std::string position, name, bits, equals;
    long long value;
    // emplace keeps the first value when a name occurs twice. Array elements keep their index in
    // the name, as in bit_rate_value_minus1[0].
    if (words >> position >> name >> bits >> equals >> value && equals == "=") fields.emplace(name, value);
  }
  return fields;
}

std::map<std::string, std::string> Probe(const std::string& file, bool* ok) {
  const std::string out = RunCommand(
      "ffprobe -v error -select_streams v:0 -show_entries "
      "stream=width,height,r_frame_rate,level -of default=nw=1 '" +
          file + "'",
      ok);
  std::map<std::string, std::string> fields;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

// The key flag of every packet ffprobe reads, in stream order.
std::vector<bool> ProbeKeys(const std::string& file, bool* ok) {
  const std::string out = RunCommand(
      "ffprobe -v error -select_streams v:0 -show_entries packet=flags -of csv=p=0 '" + file + "'", ok);
  std::vector<bool> keys;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    // The flags of a key packet begin with K. Empty lines are left out because the list must hold
    // exactly one entry per packet.
    if (!line.empty()) keys.push_back(line[0] == 'K');
  }
  return keys;
}

// ffprobe prints rates as fractions: "25/1" gives 25.0, and text without a slash is read as a
// plain number.
double Rational(const std::string& text) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return std::strtod(text.c_str(), nullptr);
  return std::strtod(text.substr(0, slash).c_str(), nullptr) /
         std::strtod(text.substr(slash + 1).c_str(), nullptr);
}

// 1080 is no multiple of 16, so an H.264 encoder has to code 1088 lines and crop 8. That puts the
// cropping fields into the SPS, which CheckH264 reads unconditionally.
const char kSource[] = "-f lavfi -i testsrc2=size=1920x1080:rate=25 -t 1";

class FfmpegStreamTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bool ok = false;
    RunCommand("ffmpeg -hide_banner -version >/dev/null 2>&1", &ok);
    bool probe = false;
    RunCommand("ffprobe -hide_banner -version >/dev/null 2>&1", &probe);
    if (!ok || !probe) return;
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/esparser-ffmpegXXXXXX";
    if (!mkdtemp(dir)) return;
    s_dir = dir;
  }
  static void TearDownTestSuite() {
    // Without this check the command would run with an empty path when the setup gave up early.
    if (s_dir.empty()) return;
    bool ok;
    RunCommand("rm -rf '" + s_dir + "'", &ok);
    s_dir.clear();
  }

  // Makes the stream once per test into the suite's directory; "" when it cannot.
  std::string Make(const std::string& name, const std::string& options) {
    if (s_dir.empty()) return "";
    const std::string file = s_dir + "/" + name;
    bool ok = false;
    RunCommand("ffmpeg -hide_banner -nostdin -loglevel error -y " + std::string(kSource) + " " + options +
                   " '" + file + "' 2>&1",
               &ok);
    // An encoder that ffmpeg was built without also ends here, as a failed command, and leads to a
    // skip instead of a failure.
    return ok ? file : "";
  }

  void CheckH264(const std::string& file, bool expectBitRate) {
    bool ok = false;
    const std::map<std::string, long long> sps = TraceFirstSps(file, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(sps.count("pic_width_in_mbs_minus1"));
    const std::map<std::string, std::string> probe = Probe(file, &ok);
    ASSERT_TRUE(ok);
    const std::vector<bool> keys = ProbeKeys(file, &ok);
    ASSERT_TRUE(ok);

    const Bytes stream = ReadFile(file);
    const std::vector<Bytes> aus = CutH264(stream);
    // Packet i and access unit i must be the same picture, since keys[i] is compared below. The
    // assertion also keeps that index in range.
    ASSERT_EQ(aus.size(), keys.size());
    // One object takes all the units. The size, rate and SPS checks after the loop read it when
    // the last unit has been parsed, so these values must survive units that carry no SPS.
    H264Info info;
    for (size_t i = 0; i < aus.size(); ++i) {
      SCOPED_TRACE(i);
      // Each unit from a heap block of its own size: ASan sees any read past it.
      std::unique_ptr<unsigned char[]> au(new unsigned char[aus[i].size()]);
      std::copy(aus[i].begin(), aus[i].end(), au.get());
      const unsigned int size = static_cast<unsigned int>(aus[i].size());
      ASSERT_EQ(MediaParser::GetMediaType(au.get(), size), MEDIA_TYPE_H264);
      ASSERT_TRUE(H264MediaParser(au.get(), size, true).Parse(info));
      EXPECT_EQ(info.ContainsKeyFrame(), keys[i]);
      if (i == 0) {
        // The chroma format belongs to the unit parsed last: read it here.
        EXPECT_EQ(info.GetFrameType(), FRAME_TYPE_SPS_FRAME);
        EXPECT_EQ(info.GetChromaFormat(), CHROMA_FORMAT_YUV_420);
      }
    }

    // 1 for a frame-only stream and 2 when fields are allowed, because a map unit then covers two
    // macroblock rows.
    const long long fieldFactor = 2 - sps.at("frame_mbs_only_flag");
    const long long width = (sps.at("pic_width_in_mbs_minus1") + 1) * 16 -
                            2 * (sps.at("frame_crop_left_offset") + sps.at("frame_crop_right_offset"));
    // For 1080 lines, frame-only: 68 map units * 16 = 1088, less 2 * 4 cropped = 1080. With
    // fields: 34 * 16 * 2 = 1088, less 4 * 2 = 1080. The factor 2 in the crop is the 4:2:0 chroma
    // subsampling.
    const long long height =
        (sps.at("pic_height_in_map_units_minus1") + 1) * 16 * fieldFactor -
        2 * fieldFactor * (sps.at("frame_crop_top_offset") + sps.at("frame_crop_bottom_offset"));
    long long constraints = 0;
    // Flag 0 lands in bit 7 and flag 5 in bit 2, the layout of the byte between profile and level.
    // Profile 100, no flags and level 40 give 0x640028.
    for (int k = 0; k < 6; ++k)
      constraints |= sps.at("constraint_set" + std::to_string(k) + "_flag") << (7 - k);
    EXPECT_TRUE(info.HasStreamInfo());
    EXPECT_EQ(info.GetFrameWidth(), static_cast<unsigned>(width));
    EXPECT_EQ(info.GetFrameHeight(), static_cast<unsigned>(height));
    EXPECT_EQ(std::to_string(info.GetFrameWidth()), probe.at("width"));
    EXPECT_EQ(std::to_string(info.GetFrameHeight()), probe.at("height"));
    EXPECT_EQ(info.GetProfileLevelId(),
              static_cast<uint32_t>(sps.at("profile_idc") << 16 | constraints << 8 | sps.at("level_idc")));
    EXPECT_EQ(std::to_string(info.GetProfileLevelId() & 0xFF), probe.at("level"));
    // The time scale counts fields, two to a frame, hence the half: 50 / 1 * 0.5 = 25.
    EXPECT_DOUBLE_EQ(info.GetFrameRate(),
                     static_cast<double>(sps.at("time_scale")) / sps.at("num_units_in_tick") * 0.5);
    EXPECT_DOUBLE_EQ(info.GetFrameRate(), Rational(probe.at("r_frame_rate")));
    EXPECT_EQ(info.GetTicksPerSecond(), static_cast<uint32_t>(sps.at("time_scale")));
    EXPECT_EQ(info.GetTicksPerFrame(), static_cast<uint32_t>(sps.at("num_units_in_tick")));
    if (expectBitRate) {
      ASSERT_TRUE(sps.count("bit_rate_value_minus1[0]"));
      // The header stores the rate as a mantissa less one and an exponent less six; 15625 << 7 is
      // the 2000000 asked for on the command line.
      EXPECT_EQ(info.GetBitRate(), static_cast<unsigned>((sps.at("bit_rate_value_minus1[0]") + 1)
                                                         << (sps.at("bit_rate_scale") + 6)));
      EXPECT_EQ(info.GetBitRate(), 2000000u);
    } else {
      // A stream without HRD parameters states no bit rate, and the parser reports that as 0.
      EXPECT_EQ(info.GetBitRate(), 0u);
    }
    // The copy of the stream's first SPS unit.
    const std::vector<Unit> units = Units(stream);
    ASSERT_FALSE(units.empty());
    unsigned int length = 0;
    const unsigned char* copied = info.GetSPS(length);
    ASSERT_NE(copied, nullptr);
    // The low five bits of the header byte are the NAL unit type, and 7 is a sequence parameter
    // set.
    ASSERT_EQ(stream[units[0].header] & 0x1F, 7);
    // Counts from the header byte up to where the next unit begins, so the SPS start code is not
    // part of the copy. The parser keeps at most 128 bytes.
    const size_t spsLength = units[1].begin - units[0].header;
    ASSERT_EQ(length, spsLength < 128 ? spsLength : 128);
    EXPECT_TRUE(std::equal(copied, copied + length, stream.begin() + static_cast<long>(units[0].header)));
  }

  static std::string s_dir;
};

std::string FfmpegStreamTest::s_dir;

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave the test body running with an empty path.
#define SKIP_WITHOUT(file)                                                                   \
  do {                                                                                       \
    if ((file).empty()) {                                                                    \
      GTEST_SKIP() << "ffmpeg/ffprobe with libx264 and mpeg4 are needed to make the stream"; \
    }                                                                                        \
  } while (0)

}  // namespace

TEST_F(FfmpegStreamTest, PlainH264) {
  const std::string file = Make("plain.h264", "-c:v libx264 -f h264");
  SKIP_WITHOUT(file);
  CheckH264(file, false);
}

TEST_F(FfmpegStreamTest, H264WithNalHrd) {
  const std::string file =
      Make("hrd.h264", "-c:v libx264 -b:v 2M -maxrate 2M -bufsize 1M -x264-params nal-hrd=cbr -f h264");
  SKIP_WITHOUT(file);
  CheckH264(file, true);
}

TEST_F(FfmpegStreamTest, InterlacedH264) {
  const std::string file =
      Make("interlaced.h264", "-c:v libx264 -flags +ilme+ildct -x264-params interlaced=1 -f h264");
  SKIP_WITHOUT(file);
  bool ok = false;
  // Proves that the encoder really produced a field-capable stream; otherwise the doubled height
  // factor in CheckH264 would go untested.
  EXPECT_EQ(TraceFirstSps(file, &ok).at("frame_mbs_only_flag"), 0);
  CheckH264(file, false);
}

TEST_F(FfmpegStreamTest, Mpeg4Part2) {
  const std::string file = Make("stream.m4v", "-c:v mpeg4 -f m4v");
  SKIP_WITHOUT(file);
  bool ok = false;
  const std::map<std::string, std::string> probe = Probe(file, &ok);
  ASSERT_TRUE(ok);
  const std::vector<bool> keys = ProbeKeys(file, &ok);
  ASSERT_TRUE(ok);
  const std::vector<Bytes> aus = CutMpeg4(ReadFile(file));
  ASSERT_EQ(aus.size(), keys.size());
  MPEG4Info info;
  int withHeaders = 0;
  for (size_t i = 0; i < aus.size(); ++i) {
    SCOPED_TRACE(i);
    std::unique_ptr<unsigned char[]> au(new unsigned char[aus[i].size()]);
    std::copy(aus[i].begin(), aus[i].end(), au.get());
    const unsigned int size = static_cast<unsigned int>(aus[i].size());
    ASSERT_EQ(MediaParser::GetMediaType(au.get(), size), MEDIA_TYPE_MPEG4);
    // A fresh object per unit, so that key flag and stream info describe this unit alone. The last
    // one with a layer header is kept for the checks after the loop.
    MPEG4Info frame;
    ASSERT_TRUE(MPEG4MediaParser(au.get(), size).Parse(frame));
    EXPECT_EQ(frame.ContainsKeyFrame(), keys[i]);
    if (frame.HasStreamInfo()) {
      ++withHeaders;
      info = frame;
    }
  }
  // Without a single layer header the comparisons below would only read default values.
  ASSERT_GE(withHeaders, 1);
  EXPECT_EQ(std::to_string(info.GetFrameWidth()), probe.at("width"));
  EXPECT_EQ(std::to_string(info.GetFrameHeight()), probe.at("height"));
  // The source runs at 25 frames per second, so a second is divided into 25 ticks.
  EXPECT_EQ(info.GetVOPTimeIncrementResolution(), 25u);
  // ffmpeg's encoder writes no fixed VOP rate, so no frame rate is derived.
  EXPECT_FALSE(info.IsFixedVOPRate());
  EXPECT_DOUBLE_EQ(info.GetFrameRate(), 0.0);
  EXPECT_EQ(info.GetVideoObjectLayerShape(), 0u);
}
