// MPEG4MediaParserTest.cpp: video object layer headers, VOP types and the bit reader.
#include "EsParser/MPEG4MediaParser.h"

#include "EsParser/Bitsy.h"
#include "EsParser/MediaParserUtil.h"

#include "BitWriter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace MEDIA_PARSER;

namespace {

// Builds MPEG-4 layer headers from a small description, parses them and compares the fields, then
// tests the bit reader and the signature cursor beneath the parser. VolSpec says what to write and
// BuildVol turns it into bytes, adding optional fields only when their flag or value calls for
// them. ParseExact hands the bytes over in a heap block of their own size, so a read past the end
// is visible to ASan. The VOP cases use literal bytes instead.
typedef std::vector<unsigned char> Bytes;

// The defaults describe a rectangular 1920x1080 layer with 25 ticks per second and no fixed rate;
// each case changes only what it is about.
struct VolSpec {
  bool identifier = true;
  unsigned verid = 1;
  unsigned aspect = 1;
  bool control = true;
  unsigned chroma = 1;
  bool vbv = false;
  unsigned shape = 0;
  unsigned resolution = 25;
  bool fixedRate = false;
  unsigned increment = 0;
  unsigned width = 1920, height = 1080;
};

// 00 00 01 20 and the layer header.
Bytes BuildVol(const VolSpec& v) {
  BitWriter w;
  w.Bits(0, 1).Bits(1, 8).Bits(v.identifier, 1);
  if (v.identifier) w.Bits(v.verid, 4).Bits(1, 3);
  w.Bits(v.aspect, 4);
  // Aspect code 15 means extended: the pixel width and height follow as two 8-bit numbers.
  if (v.aspect == 15) w.Bits(12, 8).Bits(11, 8);
  w.Bits(v.control, 1);
  if (v.control) {
    w.Bits(v.chroma, 2).Bits(1, 1).Bits(v.vbv, 1);
    if (v.vbv) {
      // The 79 bits of the VBV block. Entries of width 1 are marker bits and must be 1; the others
      // get the low bits of an arbitrary pattern, which a parser that skips the wrong number of
      // bits would read as later fields.
      for (int n : {15, 1, 15, 1, 15, 1, 3, 11, 1, 15, 1}) w.Bits(n == 1 ? 1 : 0x155, n);
    }
  }
  w.Bits(v.shape, 2);
  // The extra four bits exist only for shape 3 and a version other than 1. The parser has to
  // follow the same rule or all later fields shift.
  if (v.shape == 3 && v.verid != 1) w.Bits(0, 4);
  w.Bits(1, 1).Bits(v.resolution, 16).Bits(1, 1).Bits(v.fixedRate, 1);
  // The field is as wide as the resolution needs: 15 bits for 30000, 6 for 32. An increment that
  // needs more bits would lose its top ones.
  if (v.fixedRate) w.Bits(v.increment, Bitsy::NeededBits(v.resolution));
  // Only the rectangular shape, 0, carries a size, so other shapes are expected to report 0 by 0.
  if (v.shape == 0) w.Bits(1, 1).Bits(v.width, 13).Bits(1, 1).Bits(v.height, 13).Bits(1, 1);
  w.Bits(0, 5).Trailing();
  Bytes vol = {0, 0, 1, 0x20};
  vol.insert(vol.end(), w.Bytes().begin(), w.Bytes().end());
  return vol;
}

bool ParseExact(const Bytes& bytes, MPEG4Info& info) {
  std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return MPEG4MediaParser(copy.get(), static_cast<unsigned int>(bytes.size())).Parse(info);
}

}  // namespace

TEST(MPEG4MediaParserTest, ReadsTheVideoObjectLayer) {
  struct Case {
    const char* what;
    VolSpec vol;
    unsigned width, height;
    double rate;
    _CHROMA_FORMAT chroma;
  };
  std::vector<Case> cases;
  cases.push_back({"no fixed VOP rate", VolSpec(), 1920, 1080, 0, CHROMA_FORMAT_YUV_420});
  VolSpec v;
  v.fixedRate = true;
  v.resolution = 30000;
  // The rate is an integer division: 30000 / 1001 is 29.97 and comes out as 29.
  v.increment = 1001;
  cases.push_back({"30000 / 1001 is the integer 29", v, 1920, 1080, 29, CHROMA_FORMAT_YUV_420});
  v = VolSpec();
  v.fixedRate = true;
  v.resolution = 32;  // 6 bits of increment, not 5
  // 33 needs all six bits. 32 / 33 is 0 in integers, so the rate is 0 although the VOP rate is
  // fixed.
  v.increment = 33;
  cases.push_back({"resolution 32", v, 1920, 1080, 0, CHROMA_FORMAT_YUV_420});
  v.increment = 2;
  cases.push_back({"resolution 32, increment 2", v, 1920, 1080, 16, CHROMA_FORMAT_YUV_420});
  v = VolSpec();
  v.control = false;
  v.identifier = false;
  v.aspect = 15;
  cases.push_back({"no control parameters, extended aspect", v, 1920, 1080, 0, CHROMA_FORMAT_UNKNOWN});
  v = VolSpec();
  v.vbv = true;
  v.width = 720;
  v.height = 576;
  cases.push_back({"VBV parameters", v, 720, 576, 0, CHROMA_FORMAT_YUV_420});
  v = VolSpec();
  v.shape = 3;
  v.verid = 2;
  // The layer still counts as stream info when it has no size.
  cases.push_back({"grayscale shape: no size", v, 0, 0, 0, CHROMA_FORMAT_YUV_420});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MPEG4Info info;
    ASSERT_TRUE(ParseExact(BuildVol(c.vol), info));
    EXPECT_TRUE(info.HasStreamInfo());
    EXPECT_EQ(info.GetMediaType(), MEDIA_TYPE_MPEG4);
    EXPECT_EQ(info.GetFrameType(), FRAME_TYPE_I_FRAME);
    EXPECT_TRUE(info.ContainsKeyFrame());
    EXPECT_EQ(info.GetFrameWidth(), c.width);
    EXPECT_EQ(info.GetFrameHeight(), c.height);
    EXPECT_DOUBLE_EQ(info.GetFrameRate(), c.rate);
    EXPECT_EQ(info.GetChromaFormat(), c.chroma);
    EXPECT_EQ(info.GetVOPTimeIncrementResolution(), c.vol.resolution);
    EXPECT_EQ(info.IsFixedVOPRate(), c.vol.fixedRate);
    EXPECT_EQ(info.GetFixedVOPTimeIncrement(), c.vol.increment);
    EXPECT_EQ(info.GetVideoObjectLayerShape(), c.vol.shape);
  }
}

TEST(MPEG4MediaParserTest, FrameTypesFromStartCodes) {
  const struct {
    const char* what;
    Bytes bytes;
    bool ok, key, streamInfo;
    _FRAME_TYPE type;
  } kCases[] = {
      {"intra VOP", {0, 0, 1, 0xB6, 0x3F, 0xAA}, true, true, false, FRAME_TYPE_I_FRAME},
      {"predicted VOP", {0, 0, 1, 0xB6, 0x40, 0xAA}, true, false, false, FRAME_TYPE_P_FRAME},
      {"VOP code at the end", {0, 0, 1, 0xB6}, true, false, false, FRAME_TYPE_P_FRAME},
      {"sequence start", {0, 0, 1, 0xB0, 0xF5, 0, 0, 1, 0xB6, 0x50}, true, true, false, FRAME_TYPE_I_FRAME},
      {"layer 0x21 is claimed, not read",
       {0, 0, 1, 0x21, 0xFF, 0xFF},
       true,
       false,
       false,
       FRAME_TYPE_P_FRAME},
      {"not MPEG-4", {0, 0, 1, 0x67, 0x42}, false, false, false, FRAME_TYPE_P_FRAME},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    MPEG4Info info;
    EXPECT_EQ(ParseExact(c.bytes, info), c.ok);
    EXPECT_EQ(info.ContainsKeyFrame(), c.key);
    EXPECT_EQ(info.HasStreamInfo(), c.streamInfo);
    EXPECT_EQ(info.GetFrameType(), c.type);
  }
  // Parse(MediaInfo&) copies the common fields on success only.
  MediaInfo info;
  info.SetFrameWidth(3);
  const Bytes h264 = {0, 0, 1, 0x67, 0x42};
  EXPECT_FALSE(MPEG4MediaParser(h264.data(), 5).Parse(info));
  EXPECT_EQ(info.GetFrameWidth(), 3u);
  const Bytes vol = BuildVol(VolSpec());
  EXPECT_TRUE(MPEG4MediaParser(vol.data(), static_cast<unsigned int>(vol.size())).Parse(info));
  EXPECT_EQ(info.GetFrameWidth(), 1920u);
}

// Turns on the VBV block and the fixed rate, so that the cuts fall inside these optional fields
// too. The parse result is ignored, since a short prefix may succeed or fail; the test is about
// reads past the end.
TEST(MPEG4MediaParserTest, EveryPrefixStaysInsideItsBuffer) {
  VolSpec v;
  v.vbv = true;
  v.fixedRate = true;
  v.resolution = 30000;
  v.increment = 1001;
  const Bytes vol = BuildVol(v);
  for (size_t length = 1; length <= vol.size(); ++length) {
    MPEG4Info info;
    ParseExact(Bytes(vol.begin(), vol.begin() + static_cast<long>(length)), info);
  }
}

TEST(BitsyTest, ReadsMostSignificantBitsFirstAndStopsAtTheEnd) {
  const unsigned char bytes[] = {0xA5, 0x3C};
  Bitsy bits(bytes, 2);
  // A count of zero or less returns 0 and consumes nothing, as the next read still starts at the
  // first bit.
  EXPECT_EQ(bits.GetBits(0), 0u);
  EXPECT_EQ(bits.GetBits(-3), 0u);
  EXPECT_EQ(bits.GetBits(3), 5u);      // 101
  EXPECT_EQ(bits.GetBits(7), 0x14u);   // 00101 then 00
  // Asking for more than is left returns the remaining bits right-aligned, without zeros appended.
  EXPECT_EQ(bits.GetBits(16), 0x3Cu);  // the 6 bits left: 111100
  EXPECT_EQ(bits.GetBits(1), 0u);
  // The copy shares the buffer, and Reset takes it back to the first bit, so both bytes can be
  // read again.
  Bitsy copy(bits);
  copy.Reset();
  EXPECT_EQ(copy.GetBits(16), 0xA53Cu);
  copy.SetBuffer(bytes + 1, 1);
  EXPECT_EQ(copy.GetBits(4), 0x3u);

  const struct {
    unsigned long value;
    int bits;
  } kNeeded[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {31, 5}, {32, 6}, {30000, 15}, {65535, 16}};
  for (const auto& c : kNeeded) EXPECT_EQ(Bitsy::NeededBits(c.value), c.bits) << c.value;
}

TEST(MediaParserUtilTest, SignatureSearchAndSeek) {
  const unsigned char bytes[] = {0, 0, 1, 0xB6, 0, 0, 0, 1, 0x65, 0, 0, 1};
  const unsigned char sig3[] = {0, 0, 1};
  MediaParserUtil cursor(bytes, sizeof bytes);
  // The result points just past the signature, and the next search goes on from there.
  EXPECT_EQ(cursor.SeekToNextSig(sig3, 3), bytes + 3);
  EXPECT_EQ(cursor.SeekToNextSig(sig3, 3), bytes + 8);
  EXPECT_EQ(cursor.SeekToNextSig(sig3, 3), cursor.Sentinal());  // a code in the last bytes ends at the end
  EXPECT_EQ(cursor.SeekToNextSig(sig3, 3), nullptr);
  // An offset equal to the size is out of range for Seek.
  EXPECT_EQ(cursor.Seek(sizeof bytes), nullptr);
  // Offsets count from the start of the buffer, so Seek can go back after the cursor has reached
  // the end.
  EXPECT_EQ(cursor.Seek(4), bytes + 4);
  EXPECT_EQ(cursor.SeekToNextSig(H264HeaderSig, 4), bytes + 8);
  // A buffer shorter than the signature can't hold a match.
  MediaParserUtil tiny(bytes, 2);
  EXPECT_EQ(tiny.SeekToNextSig(sig3, 3), nullptr);
}
