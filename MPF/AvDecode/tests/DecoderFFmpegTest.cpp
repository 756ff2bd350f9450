// DecoderFFmpegTest.cpp: codec choice, mu-law expansion, and pictures of ffmpeg-made streams against
// ffmpeg's own decode, with the output size checks.
#include "AvDecode/CodecLog.h"
#include "AvDecode/DecoderFFmpeg.h"
#include "AvDecode/LockManager.h"
#include "TestStreams.h"
#include "H264FrameNumbers.h"
#include "H264Units.h"

#include "ZtTesting/TempDir.h"

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

using AV_DECODE::DecoderFFmpeg;
using namespace MEDIA_PARSER;

namespace {

constexpr unsigned char kFill = 0xA5;

TEST(DecoderFFmpegTest, OpenRefusesUnsupportedTypesAndStaysOpenable) {
  const _MEDIA_TYPE kRefused[] = {MEDIA_TYPE_UNKNOWN, MEDIA_TYPE_H264_RAW, MEDIA_TYPE_MPEG1,
                                  MEDIA_TYPE_LINEAR_16BIT, MEDIA_TYPE_MAX};
  for (_MEDIA_TYPE type : kRefused) {
    SCOPED_TRACE(type);
    DecoderFFmpeg decoder;
    EXPECT_EQ(decoder.Open(type), -1);
    EXPECT_EQ(decoder.m_mediaType, type);
    EXPECT_EQ(decoder.Open(MEDIA_TYPE_H264), 0);
    EXPECT_EQ(decoder.m_mediaType, MEDIA_TYPE_H264);
  }
  const _MEDIA_TYPE kOpened[] = {MEDIA_TYPE_MPEG4, MEDIA_TYPE_H264,  MEDIA_TYPE_MJPEG,
                                 MEDIA_TYPE_H263,  MEDIA_TYPE_MPEG2, MEDIA_TYPE_PCM_MULAW};
  for (_MEDIA_TYPE type : kOpened) {
    SCOPED_TRACE(type);
    DecoderFFmpeg decoder;
    EXPECT_EQ(decoder.Open(type), 0);
    // A second Open changes nothing: the first codec stays.
    EXPECT_EQ(decoder.Open(MEDIA_TYPE_MPEG2), -1);
    EXPECT_EQ(decoder.m_mediaType, type);
  }
}

TEST(DecoderFFmpegTest, BadArgumentsAndClosedObjectDecodeNothing) {
  unsigned char in[4] = {0, 0, 1, 0xB6};
  unsigned char out[16];
  std::memset(out, kFill, sizeof out);
  DecoderFFmpeg closed;
  EXPECT_EQ(closed.DecodeFrame(in, sizeof in, out, sizeof out), -1);
  DecoderFFmpeg decoder;
  ASSERT_EQ(decoder.Open(MEDIA_TYPE_PCM_MULAW), 0);
  EXPECT_EQ(decoder.DecodeFrame(nullptr, 4, out, sizeof out), -1);
  EXPECT_EQ(decoder.DecodeFrame(in, 0, out, sizeof out), -1);
  EXPECT_EQ(decoder.DecodeFrame(in, sizeof in, nullptr, sizeof out), -1);
  for (unsigned char b : out) EXPECT_EQ(b, kFill);

  unsigned char* planes[3] = {};
  unsigned int strides[3] = {};
  unsigned int a = 7, b = 9;
  EXPECT_EQ(decoder.GetDecodedPicInfo(planes, strides, a, b), -1);
}

TEST(DecoderFFmpegTest, MuLawBecomesLittleEndianPcm) {
  DecoderFFmpeg decoder;
  ASSERT_EQ(decoder.Open(MEDIA_TYPE_PCM_MULAW), 0);
  const unsigned char in[] = {0x00, 0x80, 0xFF, 0x7F};
  const int16_t expected[] = {-32124, 32124, 0, 0};
  unsigned char out[9];
  std::memset(out, kFill, sizeof out);
  // One byte short: nothing is written.
  EXPECT_EQ(decoder.DecodeFrame(in, 4, out, 7), -2);
  for (unsigned char b : out) EXPECT_EQ(b, kFill);
  ASSERT_EQ(decoder.DecodeFrame(in, 4, out, 8), 8);
  for (int i = 0; i < 4; ++i) {
    const int16_t sample = static_cast<int16_t>(out[2 * i] | (out[2 * i + 1] << 8));
    EXPECT_EQ(sample, expected[i]) << i;
  }
  EXPECT_EQ(out[8], kFill);
  EXPECT_EQ(decoder.m_lastOutput, out);

  std::vector<unsigned char> audio(160, 0x55), pcm(320);
  EXPECT_EQ(decoder.DecodeFrame(audio.data(), 160, pcm.data(), 320), 320);
  EXPECT_EQ(decoder.DecodeFrame(audio.data(), 160, pcm.data(), 319), -2);
  // PCM of 2^31 bytes has no length the answer can carry: refused before a byte is read or
  // written, whatever the caller claims its buffers hold.
  EXPECT_EQ(decoder.DecodeFrame(audio.data(), 0x40000000u, pcm.data(), 0xFFFFFFFFu), -2);
}

TEST(DecoderFFmpegTest, TheFirstNalHeaderOfABufferAndWhatItOpens) {
  using AV_DECODE::h264_units::FirstHeader;
  using AV_DECODE::h264_units::LookAtH264;
  using Bytes = std::vector<unsigned char>;
  // Where the header is: behind a 3- or 4-byte start code, behind one stray byte but not two, at
  // 0 for a bare unit, and only when a byte follows the code.
  const struct {
    Bytes data;
    size_t header;
  } headers[] = {
      {{0, 0, 1, 0x65}, 3},       {{0, 0, 0, 1, 0x65}, 4},
      {{0xAA, 0, 0, 1, 0x65}, 4}, {{0xAA, 0xBB, 0, 0, 1, 0x65}, 0},
      {{0x65, 0x88}, 0},          {{0, 0, 1}, 0},
      {{0, 0, 0, 1}, 4},
  };
  for (const auto& c : headers) {
    SCOPED_TRACE(::testing::PrintToString(c.data));
    EXPECT_EQ(FirstHeader(c.data.data(), c.data.size()), c.header);
  }

  // Which first units open an access unit: a slice whose first macroblock is 0 (the top bit of
  // the byte after the header), the types 6 to 9 and 14 to 18; and whether a slice is in the buffer.
  const struct {
    Bytes data;
    bool opens;
    bool slice;
  } units[] = {
      {{0, 0, 1, 0x65, 0x88}, true, true},                 // IDR slice at macroblock 0
      {{0, 0, 1, 0x61, 0x80}, true, true},                 // type 1, macroblock 0
      {{0, 0, 1, 0x65, 0x08}, false, true},                // a later slice of the picture
      {{0, 0, 1, 0x65, 0x01}, false, true},                // the low bit is not the macroblock's
      {{0, 0, 1, 0x65}, false, true},                      // no byte to read the macroblock from
      {{0, 0, 1, 0x60, 0x80}, false, false},               // type 0: unspecified
      {{0, 0, 1, 0x66, 0x80}, true, false},                // 6: SEI
      {{0, 0, 1, 0x69, 0xF0}, true, false},                // 9: delimiter
      {{0, 0, 1, 0x6A, 0x80}, false, false},               // 10: end of sequence
      {{0, 0, 1, 0x6D, 0x80}, false, false},               // 13
      {{0, 0, 1, 0x6E, 0x80}, true, false},                // 14
      {{0, 0, 1, 0x72, 0x80}, true, false},                // 18
      {{0, 0, 1, 0x73, 0x80}, false, false},               // 19
      {{0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0x41}, true, true},  // parameter set, then a slice
      {{0, 0, 1, 0x67, 0xAA, 0, 0, 1}, true, false},       // a start code with no unit behind it
  };
  for (const auto& c : units) {
    SCOPED_TRACE(::testing::PrintToString(c.data));
    const auto found = LookAtH264(c.data.data(), c.data.size());
    EXPECT_EQ(found.opensAccessUnit, c.opens);
    EXPECT_EQ(found.carriesSlice, c.slice);
  }
}

// The H.264 units of one buffer, written bit by bit: start code, header byte, the fields, the
// stop bit.
class UnitWriter {
 public:
  explicit UnitWriter(unsigned char header) : m_bytes{0, 0, 0, 1, header} {}
  UnitWriter& U(unsigned count, uint32_t value) {
    for (unsigned i = count; i-- > 0;) m_bits.push_back(((value >> i) & 1u) != 0);
    return *this;
  }
  UnitWriter& Ue(uint32_t value) {
    const uint64_t code = uint64_t{value} + 1;
    unsigned length = 0;
    while ((code >> length) > 1) ++length;
    for (unsigned i = 0; i < length; ++i) m_bits.push_back(false);
    for (unsigned i = length + 1; i-- > 0;) m_bits.push_back(((code >> i) & 1u) != 0);
    return *this;
  }
  UnitWriter& Se(int32_t value) {
    return Ue(value > 0 ? 2 * static_cast<uint32_t>(value) - 1 : 2 * static_cast<uint32_t>(-value));
  }
  avtest::Bytes Done() {
    m_bits.push_back(true);
    while (m_bits.size() % 8) m_bits.push_back(false);
    avtest::Bytes payload;
    for (size_t i = 0; i < m_bits.size(); i += 8) {
      unsigned char byte = 0;
      for (size_t j = 0; j < 8; ++j) byte = static_cast<unsigned char>((byte << 1) | (m_bits[i + j] ? 1 : 0));
      payload.push_back(byte);
    }
    AV_DECODE::h264_frames::Escape(payload, &m_bytes);
    return m_bytes;
  }

 private:
  avtest::Bytes m_bytes;
  std::vector<bool> m_bits;
};

avtest::Bytes Sps(uint32_t id, uint32_t frameNumBits, uint32_t orderCountType) {
  return UnitWriter(0x67).U(8, 66).U(8, 0).U(8, 30).Ue(id).Ue(frameNumBits - 4).Ue(orderCountType).Done();
}
// A High profile parameter set with scaling lists: the first list counts up to its end, the
// second ends at once, the 8x8 ones are left out.
avtest::Bytes HighSps(uint32_t frameNumBits) {
  UnitWriter w(0x67);
  w.U(8, 100).U(8, 0).U(8, 30).Ue(0).Ue(1).Ue(0).Ue(0).U(1, 0).U(1, 1);
  w.U(1, 1);
  for (int i = 0; i < 16; ++i) w.Se(1);
  w.U(1, 1).Se(-8);
  for (int i = 2; i < 8; ++i) w.U(1, 0);
  return w.Ue(frameNumBits - 4).Ue(2).Done();
}
avtest::Bytes Pps(uint32_t id, uint32_t spsId) { return UnitWriter(0x68).Ue(id).Ue(spsId).Done(); }
avtest::Bytes Slice(uint32_t pps, unsigned frameNumBits, uint32_t frameNum, bool idr = false) {
  return UnitWriter(idr ? 0x65 : 0x41)
      .Ue(0)
      .Ue(idr ? 7 : 5)
      .Ue(pps)
      .U(frameNumBits, frameNum)
      .U(8, 0xA5)
      .Done();
}
avtest::Bytes Join(std::initializer_list<avtest::Bytes> units) {
  avtest::Bytes all;
  for (const avtest::Bytes& unit : units) all.insert(all.end(), unit.begin(), unit.end());
  return all;
}

// When a lost frame number 0 is reported, with 16 frame numbers: only a picture reached from the
// last one past 0, with 0 not its own number; never after a key picture's reset, nor where the
// picture order does not come from the frame numbers.
TEST(DecoderFFmpegTest, ALostFrameNumberWrapIsToldFromTheFrameNumbers) {
  using AV_DECODE::h264_frames::FrameNumbers;
  const struct {
    uint32_t orderCountType;
    uint32_t last, next;
    bool reported;
  } kCases[] = {
      {2, 15, 1, true},  {2, 14, 1, true}, {2, 15, 14, true}, {1, 13, 2, true},   {2, 15, 0, false},
      {2, 14, 0, false}, {2, 3, 5, false}, {2, 5, 5, false},  {2, 14, 15, false}, {0, 15, 1, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.orderCountType) + ": " + std::to_string(c.last) + " to " +
                 std::to_string(c.next));
    FrameNumbers frames;
    avtest::Bytes standIn{1};
    const avtest::Bytes first = Join({Sps(0, 4, c.orderCountType), Pps(0, 0), Slice(0, 4, c.last)});
    frames.Look(first.data(), first.size(), &standIn);
    EXPECT_TRUE(standIn.empty());
    const avtest::Bytes next = Slice(0, 4, c.next);
    frames.Look(next.data(), next.size(), &standIn);
    EXPECT_EQ(!standIn.empty(), c.reported);
  }
  // A key picture numbered 0 after 15 pictures, and the first picture after a flush.
  FrameNumbers frames;
  avtest::Bytes standIn;
  const avtest::Bytes setup = Join({Sps(0, 4, 2), Pps(0, 0), Slice(0, 4, 15)});
  frames.Look(setup.data(), setup.size(), &standIn);
  const avtest::Bytes key = Slice(0, 4, 0, true), after = Slice(0, 4, 1), late = Slice(0, 4, 3);
  frames.Look(key.data(), key.size(), &standIn);
  EXPECT_TRUE(standIn.empty());
  frames.Look(after.data(), after.size(), &standIn);
  EXPECT_TRUE(standIn.empty());
  frames.Look(late.data(), late.size(), &standIn);
  frames.Forget();
  frames.Look(after.data(), after.size(), &standIn);
  EXPECT_TRUE(standIn.empty());
}

// The parameter sets are read up to their largest ids and frame number length, and the stand-in
// is the slice with its frame number cleared, the units before it kept.
TEST(DecoderFFmpegTest, TheStandInSliceAndTheParameterSetBounds) {
  using AV_DECODE::h264_frames::FrameNumbers;
  const struct {
    uint32_t spsId, ppsId, frameNumBits;
    bool read;
  } kCases[] = {
      {31, 255, 16, true}, {32, 0, 4, false}, {0, 256, 4, false}, {0, 0, 17, false}, {0, 0, 5, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.spsId) + "/" + std::to_string(c.ppsId) + "/" +
                 std::to_string(c.frameNumBits));
    FrameNumbers frames;
    avtest::Bytes standIn;
    const unsigned bits = std::min(c.frameNumBits, 16u);
    const uint32_t top = (uint32_t{1} << bits) - 1;
    const avtest::Bytes first =
        Join({Sps(c.spsId, c.frameNumBits, 2), Pps(c.ppsId, c.spsId), Slice(c.ppsId, bits, top)});
    frames.Look(first.data(), first.size(), &standIn);
    const avtest::Bytes next = Join({Pps(c.ppsId, c.spsId), Slice(c.ppsId, bits, 1)});
    frames.Look(next.data(), next.size(), &standIn);
    ASSERT_EQ(!standIn.empty(), c.read);
    if (c.read) {
      EXPECT_EQ(standIn, Join({Pps(c.ppsId, c.spsId), Slice(c.ppsId, bits, 0)}));
    }
  }
  {
    FrameNumbers frames;
    avtest::Bytes standIn;
    const avtest::Bytes first = Join({HighSps(6), Pps(0, 0), Slice(0, 6, 63)});
    frames.Look(first.data(), first.size(), &standIn);
    const avtest::Bytes next = Slice(0, 6, 1);
    frames.Look(next.data(), next.size(), &standIn);
    EXPECT_EQ(standIn, Slice(0, 6, 0));
  }
  // Cleared, the frame number makes two zero bytes before a 3: the unit gets its escape byte.
  FrameNumbers frames;
  avtest::Bytes standIn;
  const avtest::Bytes first = Join({Sps(0, 16, 2), Pps(0, 0), Slice(0, 16, 0xFFFF)});
  frames.Look(first.data(), first.size(), &standIn);
  const avtest::Bytes next = UnitWriter(0x41).Ue(0).Ue(0).Ue(0).U(16, 0xFFFE).U(12, 1).Done();
  ASSERT_EQ(next, (avtest::Bytes{0, 0, 0, 1, 0x41, 0xFF, 0xFF, 0xC0, 0x03}));
  frames.Look(next.data(), next.size(), &standIn);
  EXPECT_EQ(standIn, (avtest::Bytes{0, 0, 0, 1, 0x41, 0xE0, 0x00, 0x00, 0x03, 0x03}));
  // Zero words after the slice's last bit keep their escape byte.
  FrameNumbers padded;
  padded.Look(first.data(), first.size(), &standIn);
  avtest::Bytes slice = Slice(0, 16, 1);
  slice.insert(slice.end(), {0, 0, 3});
  padded.Look(slice.data(), slice.size(), &standIn);
  avtest::Bytes expected = Slice(0, 16, 0);
  expected.insert(expected.end(), {0, 0, 3});
  EXPECT_EQ(standIn, expected);
  // A slice far longer than its header: the stand-in is still all of it, escape bytes and all.
  auto longSlice = [](uint32_t frameNum) {
    UnitWriter unit(0x41);
    unit.Ue(0).Ue(0).Ue(0).U(16, frameNum);
    for (int i = 0; i < 100; ++i) unit.U(24, 1);
    return unit.Done();
  };
  FrameNumbers longer;
  longer.Look(first.data(), first.size(), &standIn);
  const avtest::Bytes longNext = longSlice(1);
  longer.Look(longNext.data(), longNext.size(), &standIn);
  EXPECT_EQ(standIn, longSlice(0));
}

TEST(DecoderFFmpegTest, LockCallbackTakesOneRecursiveLock) {
  EXPECT_EQ(RegisterFFMpegThreadSafety(), 0);
  void* handle = nullptr;
  EXPECT_EQ(avlok_cb(&handle, AV_DECODE::kLockCreate), 0);
  EXPECT_EQ(avlok_cb(&handle, AV_DECODE::kLockObtain), 0);
  EXPECT_EQ(avlok_cb(&handle, AV_DECODE::kLockObtain), 0);
  EXPECT_EQ(avlok_cb(&handle, AV_DECODE::kLockRelease), 0);
  EXPECT_EQ(avlok_cb(&handle, AV_DECODE::kLockRelease), 0);
  EXPECT_EQ(avlok_cb(&handle, AV_DECODE::kLockDestroy), 0);
  EXPECT_EQ(handle, nullptr);
}

class DecoderStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!avtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed: no test streams";
    ASSERT_FALSE(m_dir.Path().empty());
  }

  // Decodes every unit into a buffer of exactly `outSize` bytes that starts `offset` bytes
  // into its allocation and is followed by a guard, and returns the MD5 of each picture
  // written.
  std::vector<std::string> DecodeAll(DecoderFFmpeg& decoder, const std::vector<avtest::Bytes>& units,
                                     unsigned int outSize, std::vector<int>* results = nullptr,
                                     size_t offset = 0) {
    std::vector<std::string> sums;
    std::vector<unsigned char> out(offset + outSize + 64, kFill);
    unsigned char* const start = out.data() + offset;
    for (const avtest::Bytes& unit : units) {
      const int n = decoder.DecodeFrame(unit.data(), static_cast<unsigned int>(unit.size()), start, outSize);
      if (results) results->push_back(n);
      if (n > 0) sums.push_back(avtest::Md5(start, static_cast<size_t>(n)));
      for (size_t i = offset + outSize; i < out.size(); ++i) {
        if (out[i] != kFill) {
          ADD_FAILURE() << "write past the buffer at " << i;
          return sums;
        }
      }
    }
    return sums;
  }

  zttest::TempDir m_dir{"avdecode"};
};

// Every picture equals ffmpeg's own decode; the codec's reorder delay keeps only the last
// pictures of the file back, since each unit gives at most one picture.
TEST_F(DecoderStreamTest, PicturesMatchFfmpegFrameByFrame) {
  const struct {
    const char* name;
    _MEDIA_TYPE type;
    const char* codec;
    std::vector<avtest::Bytes> (*cut)(const avtest::Bytes&);
  } kCases[] = {
      {"a.h264", MEDIA_TYPE_H264, "-c:v libx264 -pix_fmt yuv420p -g 12 -f h264", avtest::CutH264},
      {"a.m4v", MEDIA_TYPE_MPEG4, "-c:v mpeg4 -g 12 -f m4v", avtest::CutMpeg4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = m_dir.Path(c.name);
    ASSERT_TRUE(avtest::MakeStream(path, "352x240", 30, c.codec));
    const std::vector<std::string> expected = avtest::FrameMd5(path);
    ASSERT_EQ(expected.size(), 30u);
    DecoderFFmpeg decoder;
    ASSERT_EQ(decoder.Open(c.type), 0);
    const std::vector<std::string> got = DecodeAll(decoder, c.cut(avtest::ReadFile(path)), 352 * 240 * 3 / 2);
    ASSERT_GE(got.size(), expected.size() - 3);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "picture " << i;
    EXPECT_EQ(decoder.m_width, 352u);
    EXPECT_EQ(decoder.m_height, 240u);

    unsigned char* planes[3] = {};
    unsigned int strides[3] = {};
    unsigned int a = 7, b = 9;
    ASSERT_EQ(decoder.GetDecodedPicInfo(planes, strides, a, b), 0);
    EXPECT_EQ(planes[1] - planes[0], 84480);
    EXPECT_EQ(planes[2] - planes[0], 105600);
    EXPECT_EQ(strides[0], 352u);
    EXPECT_EQ(strides[1], 176u);
    EXPECT_EQ(strides[2], 176u);
    EXPECT_EQ(a, 7u);
    EXPECT_EQ(b, 9u);
  }
}

// A stream whose pictures a camera cut into four slices, with its NAL units and the pictures
// ffmpeg decodes from the same file.
struct SlicedStream {
  avtest::Bytes bytes;
  std::vector<avtest::Bytes> units;         // one NAL unit each, as the RTSP receiver hands them on
  std::vector<std::vector<size_t>> slices;  // per picture, the indexes of its slices in `units`
  std::vector<std::string> expected;
};

SlicedStream MakeSliced(const std::string& path, int pictures, int gop, int slices = 4) {
  SlicedStream s;
  if (!avtest::MakeStream(path, "352x240", pictures,
                          "-c:v libx264 -pix_fmt yuv420p -g " + std::to_string(gop) +
                              " -bf 0 -x264-params slices=" + std::to_string(slices) + " -f h264")) {
    return s;
  }
  s.bytes = avtest::ReadFile(path);
  std::vector<size_t> starts;
  for (const zttest::Unit& u : zttest::Units(s.bytes)) {
    const int type = s.bytes[u.header] & 0x1F;
    if (type == 1 || type == 5) {
      if (s.bytes[u.header + 1] & 0x80) s.slices.emplace_back();
      s.slices.back().push_back(starts.size());
    }
    starts.push_back(u.begin);
  }
  s.units = zttest::Cut(s.bytes, starts);
  s.expected = avtest::FrameMd5(path);
  return s;
}

// The units in order, without those listed, joined into access units when `whole`.
std::vector<avtest::Bytes> Feed(const SlicedStream& s, const std::vector<size_t>& lost, bool whole) {
  std::vector<avtest::Bytes> kept;
  for (size_t i = 0; i < s.units.size(); ++i) {
    if (std::find(lost.begin(), lost.end(), i) == lost.end()) kept.push_back(s.units[i]);
  }
  if (!whole) return kept;
  avtest::Bytes joined;
  for (const avtest::Bytes& unit : kept) joined.insert(joined.end(), unit.begin(), unit.end());
  return avtest::CutH264(joined);
}

// Fed one NAL unit at a time, as the RTSP receiver hands them on, or one access unit at a
// time, as a file gives them: one whole picture per access unit, each equal to ffmpeg's, and
// never a patched-up picture per slice.
TEST_F(DecoderStreamTest, SlicedPicturesComeOutWholeUnitByUnitOrAccessUnitByAccessUnit) {
  const SlicedStream s = MakeSliced(m_dir.Path("s.h264"), 12, 6);
  // Four slices a picture, or the case shows nothing.
  ASSERT_EQ(s.slices.size(), 12u);
  for (const std::vector<size_t>& picture : s.slices) ASSERT_EQ(picture.size(), 4u);
  ASSERT_EQ(s.expected.size(), 12u);
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "access units" : "NAL units");
    DecoderFFmpeg decoder;
    ASSERT_EQ(decoder.Open(MEDIA_TYPE_H264), 0);
    std::vector<int> results;
    const std::vector<avtest::Bytes> feed = Feed(s, {}, whole);
    const std::vector<std::string> got = DecodeAll(decoder, feed, 352 * 240 * 3 / 2, &results);
    ASSERT_EQ(got, s.expected);
    // Each picture comes with its own last slice, not one unit later.
    size_t at = 0;
    for (size_t i = 0; i < feed.size(); ++i) {
      if (results[i] <= 0) continue;
      if (!whole) {
        EXPECT_EQ(i, s.slices[at].back()) << "picture " << at;
      }
      ++at;
    }
  }
}

// What libavcodec logs while a test decodes: a picture it patched up says "concealing".
class CodecLog {
 public:
  CodecLog() {
    Lines().clear();
    av_log_set_callback(&CodecLog::Keep);
  }
  ~CodecLog() { av_log_set_callback(av_log_default_callback); }
  size_t Concealed() const {
    return static_cast<size_t>(std::count_if(Lines().begin(), Lines().end(), [](const std::string& line) {
      return line.find("concealing") != std::string::npos;
    }));
  }

 private:
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Keep(void*, int, const char* format, va_list args) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    Lines().emplace_back(line);
  }
};

// What passes the decoders' log filter, with the context it came from.
std::vector<std::pair<const void*, std::string>>& Passed() {
  static std::vector<std::pair<const void*, std::string>> lines;
  return lines;
}

void KeepPassed(void* context, int /*level*/, const char* format, va_list args) {
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  Passed().emplace_back(context, line);
}

void Say(void* context, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AV_DECODE::codec_log::Filter(context, AV_LOG_WARNING, format, args);
  va_end(args);
}

// The filter as the library installs it, passing into Passed(): a test before may have put
// libavutil's default callback back.
class FilterInstalled {
 public:
  FilterInstalled() {
    Passed().clear();
    AV_DECODE::codec_log::Install();
    AV_DECODE::codec_log::SetSink(&KeepPassed);
  }
  ~FilterInstalled() { AV_DECODE::codec_log::SetSink(nullptr); }
  FilterInstalled(const FilterInstalled&) = delete;
  FilterInstalled& operator=(const FilterInstalled&) = delete;
};

// A watched context says each whole line once, whatever its values; what it says in pieces, a
// context not watched and no context pass every time. Forgotten, a context's lines pass again, and
// watched anew it is told each line once more.
TEST(CodecLogTest, AWatchedContextSaysEachWholeLineOnce) {
  namespace codec_log = AV_DECODE::codec_log;
  const FilterInstalled filter;
  int a = 0;
  int b = 0;
  const size_t before = codec_log::Watched();
  codec_log::Watch(&a);
  codec_log::Watch(nullptr);
  EXPECT_EQ(codec_log::Watched(), before + 1);
  static const char kLine[] = "concealing %d errors\n";
  for (int i = 0; i < 3; ++i) {
    Say(&a, kLine, i);
    Say(&b, kLine, i);
    Say(nullptr, kLine, i);
    Say(&a, "piece %d ", i);
  }
  Say(&a, "another\n");
  codec_log::Forget(&a);
  EXPECT_EQ(codec_log::Watched(), before);
  Say(&a, kLine, 7);
  Say(&a, kLine, 8);
  codec_log::Watch(&a);
  Say(&a, kLine, 9);
  Say(&a, kLine, 10);
  codec_log::Forget(&a);
  const std::vector<std::pair<const void*, std::string>> expected = {{&a, "concealing 0 errors\n"},
                                                                     {&b, "concealing 0 errors\n"},
                                                                     {nullptr, "concealing 0 errors\n"},
                                                                     {&a, "piece 0 "},
                                                                     {&b, "concealing 1 errors\n"},
                                                                     {nullptr, "concealing 1 errors\n"},
                                                                     {&a, "piece 1 "},
                                                                     {&b, "concealing 2 errors\n"},
                                                                     {nullptr, "concealing 2 errors\n"},
                                                                     {&a, "piece 2 "},
                                                                     {&a, "another\n"},
                                                                     {&a, "concealing 7 errors\n"},
                                                                     {&a, "concealing 8 errors\n"},
                                                                     {&a, "concealing 9 errors\n"}};
  EXPECT_EQ(Passed(), expected);
}

// Fed one NAL unit at a time with the last unit of each picture marked, as the RTSP receiver
// hands them on, the decoder joins each picture and decodes it whole: one picture per access
// unit, with its marked unit, equal to ffmpeg's, and nothing concealed. Without marks (a sender
// that sets no marker bit) each picture comes with the first unit of the next access unit; a
// lost mark delays only its own picture. No picture is lost either way.
TEST_F(DecoderStreamTest, MarkedUnitsAreJoinedIntoWholePictures) {
  const SlicedStream four = MakeSliced(m_dir.Path("m4.h264"), 12, 6);
  const SlicedStream one = MakeSliced(m_dir.Path("m1.h264"), 12, 6, 1);
  for (const SlicedStream* s : {&four, &one}) {
    ASSERT_EQ(s->slices.size(), 12u);
    ASSERT_EQ(s->expected.size(), 12u);
  }
  for (const std::vector<size_t>& picture : four.slices) ASSERT_EQ(picture.size(), 4u);
  const struct {
    const char* name;
    const SlicedStream* stream;
    std::vector<size_t> unmarked;  // pictures whose last unit comes without its mark
    bool marks;                    // false: no unit is marked at all
  } kCases[] = {
      {"four slices, marked", &four, {}, true},
      {"four slices, never marked", &four, {}, false},
      {"four slices, mark of picture 2 lost", &four, {2}, true},
      // The next picture's only unit both ends the one collected and is marked itself.
      {"one slice, mark of picture 2 lost", &one, {2}, true},
      {"one slice, marks of the pictures before the key picture lost", &one, {4, 5}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const SlicedStream& s = *c.stream;
    std::vector<bool> marked(s.units.size(), false);
    for (size_t picture = 0; c.marks && picture < s.slices.size(); ++picture) {
      if (std::find(c.unmarked.begin(), c.unmarked.end(), picture) == c.unmarked.end())
        marked[s.slices[picture].back()] = true;
    }
    DecoderFFmpeg decoder;
    ASSERT_EQ(decoder.Open(MEDIA_TYPE_H264), 0);
    const unsigned int outSize = 352 * 240 * 3 / 2;
    std::vector<unsigned char> out(outSize + 64, kFill);
    std::vector<std::string> got;
    std::vector<size_t> at;  // the unit that gave each picture
    CodecLog log;
    for (size_t i = 0; i < s.units.size(); ++i) {
      const int n = decoder.DecodeUnit(s.units[i].data(), static_cast<unsigned int>(s.units[i].size()),
                                       marked[i], out.data(), outSize);
      ASSERT_TRUE(n == -1 || n == static_cast<int>(outSize)) << n;
      if (n > 0) {
        got.push_back(avtest::Md5(out.data(), outSize));
        at.push_back(i);
      }
    }
    ASSERT_TRUE(std::all_of(out.begin() + outSize, out.end(), [](unsigned char b) { return b == kFill; }));
    EXPECT_EQ(log.Concealed(), 0u);
    // Never marked: the last picture waits for an access unit that never comes.
    const size_t pictures = c.marks ? 12 : 11;
    ASSERT_EQ(got.size(), pictures);
    for (size_t i = 0; i < pictures; ++i) EXPECT_EQ(got[i], s.expected[i]) << "picture " << i;
    for (size_t i = 0; i < pictures; ++i) {
      const size_t last = s.slices[i].back();
      const bool late = !c.marks || std::find(c.unmarked.begin(), c.unmarked.end(), i) != c.unmarked.end();
      // A late picture comes with the next unit; one marked comes with its own last unit, or,
      // right behind a late one that took the call, with the next unit after it.
      if (late)
        EXPECT_EQ(at[i], last + 1) << "picture " << i;
      else if (i > 0 && at[i - 1] == last)
        EXPECT_EQ(at[i], last + 1) << "picture " << i;
      else
        EXPECT_EQ(at[i], last) << "picture " << i;
    }
  }
}

// A picture being joined holds up to kMaxKeptPictureBytes: a unit that would take it past the
// bound has what was joined decoded first. A filler unit among a picture's slices brings the
// picture exactly to the bound, which still decodes whole, or one byte past it.
TEST_F(DecoderStreamTest, AJoinedPictureIsBounded) {
  const SlicedStream s = MakeSliced(m_dir.Path("jb.h264"), 6, 30);
  ASSERT_EQ(s.slices.size(), 6u);
  ASSERT_EQ(s.expected.size(), 6u);
  const std::vector<size_t>& picture = s.slices[2];
  size_t slices = 0;
  for (size_t i : picture) slices += s.units[i].size();
  const auto run = [&](size_t fillerBytes) {
    DecoderFFmpeg decoder;
    EXPECT_EQ(decoder.Open(MEDIA_TYPE_H264), 0);
    const unsigned int outSize = 352 * 240 * 3 / 2;
    std::vector<unsigned char> out(outSize);
    std::vector<std::string> got;
    const auto give = [&](const avtest::Bytes& unit, bool last) {
      if (decoder.DecodeUnit(unit.data(), static_cast<unsigned int>(unit.size()), last, out.data(), outSize) >
          0)
        got.push_back(avtest::Md5(out.data(), outSize));
    };
    for (size_t i = 0; i < s.units.size(); ++i) {
      if (i == picture.back()) {
        // A filler unit: start code, type 12, 0xFF bytes, the stop bit.
        avtest::Bytes filler(fillerBytes, 0xFF);
        filler[0] = filler[1] = filler[2] = 0;
        filler[3] = 1;
        filler[4] = 12;
        filler.back() = 0x80;
        give(filler, false);
      }
      bool last = false;
      for (const std::vector<size_t>& p : s.slices) last = last || p.back() == i;
      give(s.units[i], last);
    }
    return got;
  };
  const size_t bound = AV_DECODE::h264_units::kMaxKeptPictureBytes;
  ASSERT_GT(bound, slices + 6);
  EXPECT_EQ(run(bound - slices), s.expected);
  const std::vector<std::string> early = run(bound - slices + 1);
  ASSERT_GE(early.size(), 3u);
  EXPECT_EQ(early[1], s.expected[1]);
  EXPECT_NE(early[2], s.expected[2]);
}

// The same units through the chunk mode of DecodeFrame: the codec patches up every picture
// after each slice but its last, which is what the marks spare.
TEST_F(DecoderStreamTest, UnitsWithoutMarksThroughDecodeFrameAreConcealedSliceBySlice) {
  const SlicedStream s = MakeSliced(m_dir.Path("c.h264"), 4, 6);
  ASSERT_EQ(s.slices.size(), 4u);
  DecoderFFmpeg decoder;
  ASSERT_EQ(decoder.Open(MEDIA_TYPE_H264), 0);
  CodecLog log;
  const std::vector<std::string> got = DecodeAll(decoder, s.units, 352 * 240 * 3 / 2);
  EXPECT_EQ(got, s.expected);
  EXPECT_GT(log.Concealed(), 0u);
}

// A picture whose last slices are lost (a lost packet; a pause that let the socket overflow)
// is dropped, and the pictures after it keep coming: the codec's joining of slices must not
// wait for the lost rest and refuse what follows. Pictures from the next key picture on equal
// ffmpeg's.
TEST_F(DecoderStreamTest, APictureMissingItsLastSlicesDoesNotHoldBackTheNextOnes) {
  const SlicedStream s = MakeSliced(m_dir.Path("l.h264"), 24, 12);
  ASSERT_EQ(s.slices.size(), 24u);
  ASSERT_EQ(s.expected.size(), 24u);
  const auto& p = s.slices;
  const struct {
    const char* name;
    std::vector<size_t> lost;
    size_t pictures;  // whole and damaged pictures that still come out
  } kCases[] = {
      {"last slice of picture 2", {p[2][3]}, 23},
      {"last two slices of picture 3", {p[3][2], p[3][3]}, 23},
      {"last slice of the picture before the key picture", {p[11][3]}, 23},
      // A picture that lost its first slices is lost too: the codec cannot take it up mid-way.
      {"from the middle of picture 4 to the middle of picture 7",
       {p[4][2], p[4][3], p[5][0], p[5][1], p[5][2], p[5][3], p[6][0], p[6][1], p[6][2], p[6][3], p[7][0],
        p[7][1]},
       20},
  };
  for (const auto& c : kCases) {
    for (const bool whole : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (whole ? ", access units" : ", NAL units"));
      DecoderFFmpeg decoder;
      ASSERT_EQ(decoder.Open(MEDIA_TYPE_H264), 0);
      const std::vector<std::string> got = DecodeAll(decoder, Feed(s, c.lost, whole), 352 * 240 * 3 / 2);
      ASSERT_EQ(got.size(), c.pictures);
      for (size_t i = 12; i < 24; ++i) EXPECT_EQ(got[i - 24 + c.pictures], s.expected[i]) << "picture " << i;
    }
  }
}

// After a picture loses its last slice, every later picture comes out, from the very next one
// on: wherever the loss falls, and in particular at the picture whose frame number wraps
// round, where the codec used to take every later picture for a late one and withhold it
// until the next key picture (the stream has none after the first).
TEST_F(DecoderStreamTest, PicturesAfterALostSliceComeOutBeforeTheNextKeyPicture) {
  const SlicedStream s = MakeSliced(m_dir.Path("w.h264"), 24, 30);
  ASSERT_EQ(s.slices.size(), 24u);
  ASSERT_EQ(s.expected.size(), 24u);
  const auto& p = s.slices;
  for (size_t damaged = 1; damaged + 1 < p.size(); ++damaged) {
    for (const bool whole : {false, true}) {
      SCOPED_TRACE("last slice of picture " + std::to_string(damaged) +
                   (whole ? ", access units" : ", NAL units"));
      DecoderFFmpeg decoder;
      ASSERT_EQ(decoder.Open(MEDIA_TYPE_H264), 0);
      std::vector<int> results;
      const std::vector<avtest::Bytes> feed = Feed(s, {p[damaged].back()}, whole);
      const std::vector<std::string> got = DecodeAll(decoder, feed, 352 * 240 * 3 / 2, &results);
      ASSERT_EQ(got.size(), 23u);
      for (size_t i = 0; i < damaged; ++i) EXPECT_EQ(got[i], s.expected[i]) << "picture " << i;
      // The next picture comes with its own last slice.
      if (!whole) {
        EXPECT_GT(results[p[damaged + 1].back() - 1], 0);
      }
    }
  }
}

// Whole pictures lost: the codec fills the gap in the frame numbers with copies and goes on. When
// the lost pictures include the one whose frame number wraps round to 0, every later picture
// must still come out, and move, in each of the three ways the decoder is fed, and not only from
// the next key picture (the stream has none after the first). x264 numbers its frames modulo 16
// here: pictures 16 and 32 carry frame number 0.
TEST_F(DecoderStreamTest, PicturesAfterWholePicturesLostOverTheFrameNumberWrapComeOut) {
  const SlicedStream s = MakeSliced(m_dir.Path("fw.h264"), 40, 300, 2);
  ASSERT_EQ(s.slices.size(), 40u);
  ASSERT_EQ(s.expected.size(), 40u);
  const struct {
    const char* name;
    std::vector<size_t> lost;
  } kCases[] = {
      {"the picture numbered 0", {16}},
      {"the pictures numbered 15 and 0", {15, 16}},
      {"the pictures numbered 0 and 1", {16, 17}},
      {"the pictures numbered 14, 15, 0 and 1 at the second wrap", {30, 31, 32, 33}},
      // Away from the wrap, or ending just before it: the codec counts the wrap itself.
      {"a picture in mid-count", {8}},
      {"the picture numbered 15", {15}},
  };
  const unsigned int outSize = 352 * 240 * 3 / 2;
  for (const auto& c : kCases) {
    std::vector<size_t> lostUnits;
    for (size_t picture : c.lost)
      lostUnits.insert(lostUnits.end(), s.slices[picture].begin(), s.slices[picture].end());
    for (const char* mode : {"NAL units", "access units", "marked units"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + mode);
      DecoderFFmpeg decoder;
      ASSERT_EQ(decoder.Open(MEDIA_TYPE_H264), 0);
      std::vector<std::string> got;
      if (std::string(mode) == "marked units") {
        std::vector<unsigned char> out(outSize);
        for (size_t i = 0; i < s.units.size(); ++i) {
          if (std::find(lostUnits.begin(), lostUnits.end(), i) != lostUnits.end()) continue;
          bool last = false;
          for (const std::vector<size_t>& picture : s.slices) last = last || picture.back() == i;
          const int n = decoder.DecodeUnit(s.units[i].data(), static_cast<unsigned int>(s.units[i].size()),
                                           last, out.data(), outSize);
          if (n > 0) got.push_back(avtest::Md5(out.data(), static_cast<size_t>(n)));
        }
      } else {
        got = DecodeAll(decoder, Feed(s, lostUnits, std::string(mode) == "access units"), outSize);
      }
      EXPECT_EQ(got.size(), 40u - c.lost.size());
      if (got.size() != 40u - c.lost.size()) continue;
      const size_t first = c.lost.front();
      for (size_t i = 0; i < first; ++i) EXPECT_EQ(got[i], s.expected[i]) << "picture " << i;
      // The test picture changes from each picture to the next: none after the loss repeats.
      for (size_t i = first + 1; i < got.size(); ++i) EXPECT_NE(got[i], got[i - 1]) << "picture " << i;
    }
  }
}

// A camera's new parameter sets, first sent in front of a P picture: the same pictures coded
// once with CABAC and once with CAVLC, the second stream's sets and P pictures spliced in after
// the first stream's first half. Every picture comes out, in each of the three ways the decoder
// is fed, and the spliced half decodes with the new sets: nothing is concealed.
TEST_F(DecoderStreamTest, ParameterSetsFirstSeenInFrontOfAPPictureAreUsed) {
  const SlicedStream a = MakeSliced(m_dir.Path("pa.h264"), 20, 300, 1);
  const std::string bPath = m_dir.Path("pb.h264");
  ASSERT_TRUE(avtest::MakeStream(bPath, "352x240", 20,
                                 "-c:v libx264 -pix_fmt yuv420p -g 300 -bf 0 -x264-params cabac=0 -f h264"));
  const avtest::Bytes bBytes = avtest::ReadFile(bPath);
  std::vector<avtest::Bytes> b;
  {
    std::vector<size_t> starts;
    for (const zttest::Unit& u : zttest::Units(bBytes)) starts.push_back(u.begin);
    b = zttest::Cut(bBytes, starts);
  }
  ASSERT_EQ(a.slices.size(), 20u);
  // The units of the spliced stream and, for each, whether it ends a picture.
  std::vector<avtest::Bytes> units;
  std::vector<bool> ends;
  for (size_t i = 0; i <= a.slices[9].back(); ++i) {
    units.push_back(a.units[i]);
    ends.push_back(std::find_if(a.slices.begin(), a.slices.end(), [&](const std::vector<size_t>& p) {
                     return p.back() == i;
                   }) != a.slices.end());
  }
  size_t pictures = 0;
  for (const avtest::Bytes& unit : b) {
    const zttest::Unit u = zttest::Units(unit).front();
    const int type = unit[u.header] & 0x1F;
    if (type == 7 || type == 8) {
      units.push_back(unit);
      ends.push_back(false);
    } else if (type == 1 || type == 5) {
      if (pictures++ >= 10) {
        units.push_back(unit);
        ends.push_back(true);
      }
    }
  }
  ASSERT_EQ(pictures, 20u);
  const unsigned int outSize = 352 * 240 * 3 / 2;
  for (const char* mode : {"NAL units", "access units", "marked units"}) {
    SCOPED_TRACE(mode);
    DecoderFFmpeg decoder;
    ASSERT_EQ(decoder.Open(MEDIA_TYPE_H264), 0);
    CodecLog log;
    std::vector<std::string> got;
    if (std::string(mode) == "marked units") {
      std::vector<unsigned char> out(outSize);
      for (size_t i = 0; i < units.size(); ++i) {
        const int n = decoder.DecodeUnit(units[i].data(), static_cast<unsigned int>(units[i].size()), ends[i],
                                         out.data(), outSize);
        if (n > 0) got.push_back(avtest::Md5(out.data(), static_cast<size_t>(n)));
      }
    } else if (std::string(mode) == "access units") {
      avtest::Bytes joined;
      for (const avtest::Bytes& unit : units) joined.insert(joined.end(), unit.begin(), unit.end());
      got = DecodeAll(decoder, avtest::CutH264(joined), outSize);
    } else {
      got = DecodeAll(decoder, units, outSize);
    }
    EXPECT_EQ(got.size(), 20u);
    EXPECT_EQ(log.Concealed(), 0u);
  }
}

// The copy of an open picture that is decoded again whole when its last slice is lost holds
// up to kMaxKeptPictureBytes; a picture beyond that is only abandoned, which leaves the codec a
// placeholder in its stead as the next picture's reference. A filler unit among the slices
// brings the copy exactly to the bound, or one byte past it.
TEST_F(DecoderStreamTest, TheCopyOfAnOpenPictureIsBounded) {
  const SlicedStream s = MakeSliced(m_dir.Path("b.h264"), 8, 30);
  ASSERT_EQ(s.slices.size(), 8u);
  const std::vector<size_t>& damaged = s.slices[2];
  size_t slices = 0;
  for (size_t i = 0; i + 1 < damaged.size(); ++i) slices += s.units[damaged[i]].size();
  const auto run = [&](size_t fillerBytes) {
    std::vector<avtest::Bytes> feed;
    for (size_t i = 0; i < s.units.size(); ++i) {
      if (i == damaged.back()) {
        if (fillerBytes == 0) continue;
        // A filler unit: start code, type 12, 0xFF bytes, the stop bit.
        avtest::Bytes filler(fillerBytes, 0xFF);
        filler[0] = filler[1] = filler[2] = 0;
        filler[3] = 1;
        filler[4] = 12;
        filler.back() = 0x80;
        feed.push_back(filler);
        continue;
      }
      feed.push_back(s.units[i]);
    }
    DecoderFFmpeg decoder;
    EXPECT_EQ(decoder.Open(MEDIA_TYPE_H264), 0);
    return DecodeAll(decoder, feed, 352 * 240 * 3 / 2);
  };
  const size_t bound = AV_DECODE::h264_units::kMaxKeptPictureBytes;
  ASSERT_GT(bound, slices + 6);
  const std::vector<std::string> again = run(0);
  ASSERT_EQ(again.size(), 7u);
  EXPECT_EQ(run(bound - slices), again);
  const std::vector<std::string> abandoned = run(bound - slices + 1);
  ASSERT_EQ(abandoned.size(), 7u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(abandoned[i], again[i]) << "picture " << i;
  EXPECT_NE(abandoned[2], again[2]);
}

// ffmpeg's pictures of `path`, `width` (a multiple of 4) by `height`, laid out as the
// decoder lays them out (V at width * height + width / 4 * height, where an odd height makes
// it overlap U's last row), as the MD5 of the packed size of each.
std::vector<std::string> PackedMd5(const std::string& path, const std::string& raw, size_t width,
                                   size_t height) {
  bool ok = false;
  zttest::RunCommand("ffmpeg -hide_banner -nostdin -loglevel error -threads 1 -i '" + path +
                         "' -pix_fmt yuv420p -f rawvideo -y '" + raw + "'",
                     &ok);
  const avtest::Bytes frames = avtest::ReadFile(raw);
  const size_t chroma = width / 2 * ((height + 1) / 2);
  const size_t frame = width * height + 2 * chroma;
  std::vector<std::string> sums;
  for (size_t at = 0; ok && at + frame <= frames.size(); at += frame) {
    avtest::Bytes packed(width * height + width / 4 * height + chroma);
    std::copy_n(frames.begin() + static_cast<long>(at), width * height + chroma, packed.begin());
    std::copy_n(frames.begin() + static_cast<long>(at + width * height + chroma), chroma,
                packed.begin() + static_cast<long>(width * height + width / 4 * height));
    sums.push_back(avtest::Md5(packed.data(), width * height * 3 / 2));
  }
  return sums;
}

// Pictures of a megabyte and more are copied row by row: rows whose length is no multiple
// of 16 bytes, into outputs on and off a 16-byte boundary, keep their ragged starts and ends,
// and an odd height keeps its last chroma row.
TEST_F(DecoderStreamTest, LargePicturesMatchFfmpegAtAnyAlignment) {
  const struct {
    const char* name;
    _MEDIA_TYPE type;
    const char* codec;
    const char* filters;
    std::vector<avtest::Bytes> (*cut)(const avtest::Bytes&);
    size_t height;
    unsigned int outSize;
  } kCases[] = {
      {"r.h264", MEDIA_TYPE_H264, "-c:v libx264 -preset veryfast -pix_fmt yuv420p -bf 0 -f h264",
       "crop=1000:700:0:0", avtest::CutH264, 700, 1000 * 700 * 3 / 2},
      // Limited-range 4:2:0 JPEG, which the codec gives in the output's own format; its 351
      // chroma rows of 500 bytes end 250 bytes past the packed size.
      {"o.mjpeg", MEDIA_TYPE_MJPEG, "-c:v mjpeg -pix_fmt yuv420p -strict -1 -f mjpeg",
       "format=yuv444p,crop=1000:701:0:0", avtest::CutMjpeg, 701, 1000 * 701 * 3 / 2 + 250},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = m_dir.Path(c.name);
    ASSERT_TRUE(avtest::MakeStream(path, "1000x702", 3, c.codec, c.filters));
    const std::vector<std::string> expected = PackedMd5(path, m_dir.Path("raw.yuv"), 1000, c.height);
    ASSERT_EQ(expected.size(), 3u);
    for (size_t offset : {0u, 1u, 7u}) {
      SCOPED_TRACE(offset);
      DecoderFFmpeg decoder;
      ASSERT_EQ(decoder.Open(c.type), 0);
      EXPECT_EQ(DecodeAll(decoder, c.cut(avtest::ReadFile(path)), c.outSize, nullptr, offset), expected);
    }
  }
}

TEST_F(DecoderStreamTest, TooSmallOutputLeavesTheNewSizeReadable) {
  const std::string path = m_dir.Path("b.m4v");
  ASSERT_TRUE(avtest::MakeStream(path, "352x240", 3, "-c:v mpeg4 -f m4v"));
  const std::vector<avtest::Bytes> units = avtest::CutMpeg4(avtest::ReadFile(path));
  ASSERT_FALSE(units.empty());
  DecoderFFmpeg decoder;
  ASSERT_EQ(decoder.Open(MEDIA_TYPE_MPEG4), 0);
  std::vector<int> results;
  EXPECT_TRUE(DecodeAll(decoder, {units[0]}, 126719, &results).empty());
  EXPECT_EQ(results, std::vector<int>{-2});
  EXPECT_EQ(decoder.m_width, 352u);
  EXPECT_EQ(decoder.m_height, 240u);
  results.clear();
  EXPECT_EQ(DecodeAll(decoder, {units[1]}, 126720, &results).size(), 1u);
  EXPECT_EQ(results, std::vector<int>{126720});
}

// An odd height makes libswscale write one chroma row more than the packed size holds:
// the exact packed size is refused, and the size that the last chroma byte needs works.
// The full-range 4:2:2 of the JPEG pictures goes through the conversion too.
TEST_F(DecoderStreamTest, OddHeightNeverWritesPastTheBuffer) {
  const std::string path = m_dir.Path("c.mjpeg");
  ASSERT_TRUE(avtest::MakeStream(path, "352x242", 2, "-c:v mjpeg -pix_fmt yuvj422p -f mjpeg",
                                 "format=yuv444p,crop=352:241:0:0"));
  const std::vector<avtest::Bytes> units = avtest::CutMjpeg(avtest::ReadFile(path));
  ASSERT_EQ(units.size(), 2u);
  DecoderFFmpeg decoder;
  ASSERT_EQ(decoder.Open(MEDIA_TYPE_MJPEG), 0);
  // V at 352 * 241 + 88 * 241 = 106040; 121 chroma rows of 176 bytes end at 127336.
  std::vector<int> results;
  DecodeAll(decoder, {units[0]}, 127248, &results);
  DecodeAll(decoder, {units[1]}, 127335, &results);
  DecodeAll(decoder, {units[1]}, 127336, &results);
  EXPECT_EQ(results, (std::vector<int>{-2, -2, 127248}));
  EXPECT_EQ(decoder.m_height, 241u);
}

// A new size in mid-stream rebuilds the conversion: both parts match ffmpeg's decode.
TEST_F(DecoderStreamTest, SizeChangeRebuildsTheConversion) {
  const std::string first = m_dir.Path("d1.m4v"), second = m_dir.Path("d2.m4v");
  ASSERT_TRUE(avtest::MakeStream(first, "320x240", 3, "-c:v mpeg4 -f m4v"));
  ASSERT_TRUE(avtest::MakeStream(second, "176x144", 3, "-c:v mpeg4 -f m4v"));
  std::vector<std::string> expected = avtest::FrameMd5(first);
  const std::vector<std::string> more = avtest::FrameMd5(second);
  expected.insert(expected.end(), more.begin(), more.end());
  std::vector<avtest::Bytes> units = avtest::CutMpeg4(avtest::ReadFile(first));
  const std::vector<avtest::Bytes> tail = avtest::CutMpeg4(avtest::ReadFile(second));
  units.insert(units.end(), tail.begin(), tail.end());
  DecoderFFmpeg decoder;
  ASSERT_EQ(decoder.Open(MEDIA_TYPE_MPEG4), 0);
  const std::vector<std::string> got = DecodeAll(decoder, units, 320 * 240 * 3 / 2);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(decoder.m_width, 176u);
}

// A change in one axis only, or in the pixel format only, rebuilds the conversion too: every
// picture of the joined streams equals the picture that a fresh decoder gives for its part. The
// sizes grow: a conversion left at the smaller size would leave part of each plane unwritten.
TEST_F(DecoderStreamTest, OneAxisOrFormatChangeRebuildsTheConversion) {
  const struct {
    const char* what;
    const char* firstSize;
    const char* secondSize;
    const char* firstCodec;
    const char* secondCodec;
    _MEDIA_TYPE type;
    const char* extension;
    std::vector<avtest::Bytes> (*cut)(const avtest::Bytes&);
  } kCases[] = {
      {"width only, growing", "176x144", "320x144", "-c:v mpeg4 -f m4v", "-c:v mpeg4 -f m4v",
       MEDIA_TYPE_MPEG4, "m4v", avtest::CutMpeg4},
      {"height only, growing", "176x96", "176x144", "-c:v mpeg4 -f m4v", "-c:v mpeg4 -f m4v",
       MEDIA_TYPE_MPEG4, "m4v", avtest::CutMpeg4},
      {"format only", "176x144", "176x144", "-c:v mjpeg -pix_fmt yuvj420p -f mjpeg",
       "-c:v mjpeg -pix_fmt yuvj422p -f mjpeg", MEDIA_TYPE_MJPEG, "mjpeg", avtest::CutMjpeg},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string first = m_dir.Path(std::string("f1.") + c.extension);
    const std::string second = m_dir.Path(std::string("f2.") + c.extension);
    ASSERT_TRUE(avtest::MakeStream(first, c.firstSize, 2, c.firstCodec));
    ASSERT_TRUE(avtest::MakeStream(second, c.secondSize, 2, c.secondCodec));
    const std::vector<avtest::Bytes> head = c.cut(avtest::ReadFile(first));
    const std::vector<avtest::Bytes> tail = c.cut(avtest::ReadFile(second));
    const unsigned int outSize = 320 * 144 * 2;
    std::vector<std::string> expected;
    for (const std::vector<avtest::Bytes>* part : {&head, &tail}) {
      DecoderFFmpeg alone;
      ASSERT_EQ(alone.Open(c.type), 0);
      const std::vector<std::string> sums = DecodeAll(alone, *part, outSize);
      ASSERT_EQ(sums.size(), 2u);
      expected.insert(expected.end(), sums.begin(), sums.end());
    }
    std::vector<avtest::Bytes> joined = head;
    joined.insert(joined.end(), tail.begin(), tail.end());
    DecoderFFmpeg decoder;
    ASSERT_EQ(decoder.Open(c.type), 0);
    EXPECT_EQ(DecodeAll(decoder, joined, outSize), expected);
  }
}

TEST_F(DecoderStreamTest, KeyPicturesOnlyWhenAsked) {
  const std::string path = m_dir.Path("e.h264");
  ASSERT_TRUE(
      avtest::MakeStream(path, "320x240", 24, "-c:v libx264 -g 8 -bf 0 -x264-params scenecut=0 -f h264"));
  const std::vector<avtest::Bytes> units = avtest::CutH264(avtest::ReadFile(path));
  DecoderFFmpeg decoder;
  ASSERT_EQ(decoder.Open(MEDIA_TYPE_H264), 0);
  EXPECT_EQ(decoder.SetIFrameOnly(true), 0);
  EXPECT_TRUE(decoder.GetIFrameOnly());
  std::vector<int> results;
  const size_t pictures = DecodeAll(decoder, units, 320 * 240 * 3 / 2, &results).size();
  EXPECT_EQ(pictures, 3u);
  for (int r : results) EXPECT_TRUE(r == -1 || r == -3 || r == 320 * 240 * 3 / 2) << r;
  EXPECT_EQ(decoder.m_pictType, 1);  // an I picture
}

// Key pictures only, whether asked before or after the decoder opened: the codec's own skip of the
// other pictures holds only once it is open, and the mode alone must still keep them out. Once
// open, the codec skips them without decoding them.
TEST_F(DecoderStreamTest, KeyPicturesOnlyAskedBeforeOrAfterOpening) {
  const std::string path = m_dir.Path("k.h264");
  ASSERT_TRUE(
      avtest::MakeStream(path, "320x240", 24, "-c:v libx264 -g 8 -bf 0 -x264-params scenecut=0 -f h264"));
  const std::vector<avtest::Bytes> units = avtest::CutH264(avtest::ReadFile(path));
  for (const bool beforeOpening : {true, false}) {
    SCOPED_TRACE(beforeOpening ? "before opening" : "after opening");
    DecoderFFmpeg decoder;
    if (beforeOpening) EXPECT_EQ(decoder.SetIFrameOnly(true), 0);
    ASSERT_EQ(decoder.Open(MEDIA_TYPE_H264), 0);
    if (!beforeOpening) EXPECT_EQ(decoder.SetIFrameOnly(true), 0);
    std::vector<int> results;
    EXPECT_EQ(DecodeAll(decoder, units, 320 * 240 * 3 / 2, &results).size(), 3u);
    if (!beforeOpening) EXPECT_EQ(std::count(results.begin(), results.end(), -3), 0);
  }
}

// Pictures whose parameter sets the decoder never saw make libavcodec complain for each of them:
// each decoder passes each complaint once, a second decoder its own again, and a decoder gone is no
// longer watched.
TEST_F(DecoderStreamTest, EachDecoderSaysEachComplaintOnce) {
  namespace codec_log = AV_DECODE::codec_log;
  const FilterInstalled filter;
  const std::string path = m_dir.Path("w.h264");
  ASSERT_TRUE(avtest::MakeStream(path, "352x240", 12, "-c:v libx264 -pix_fmt yuv420p -g 12 -f h264"));
  std::vector<avtest::Bytes> units = avtest::CutH264(avtest::ReadFile(path));
  ASSERT_GT(units.size(), 4u);
  // The key picture goes, with the parameter sets in front of it.
  units.erase(units.begin());
  const size_t before = codec_log::Watched();
  {
    DecoderFFmpeg first;
    DecoderFFmpeg second;
    ASSERT_EQ(first.Open(MEDIA_TYPE_H264), 0);
    ASSERT_EQ(second.Open(MEDIA_TYPE_H264), 0);
    EXPECT_EQ(codec_log::Watched(), before + 2);
    DecodeAll(first, units, 352 * 240 * 3 / 2);
    DecodeAll(second, units, 352 * 240 * 3 / 2);
  }
  EXPECT_EQ(codec_log::Watched(), before);
  std::map<const void*, std::map<std::string, int>> said;
  for (const auto& line : Passed()) ++said[line.first][line.second];
  size_t complaining = 0;
  for (const auto& context : said) {
    if (context.second.size() >= 2) ++complaining;
    for (const auto& line : context.second) EXPECT_EQ(line.second, 1) << line.first;
  }
  EXPECT_EQ(complaining, 2u) << "each decoder says why it gives no picture";
}

}  // namespace
