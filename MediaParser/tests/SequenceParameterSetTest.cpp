// SequenceParameterSetTest.cpp: sizes, time base, bit rate and failures of the SPS parse.
#include "EsParser/H264Info.h"

#include "SpsBuilder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace MEDIA_PARSER;

namespace {

// Parses from a heap copy of exactly the unit's size, so that ASan sees any
// read past its end.
bool ParseExact(H264Info& info, const std::vector<unsigned char>& nal) {
  // For an empty unit new[] still returns a non-null pointer, so the length-0 prefix tests the
  // length check and not the null check.
  std::unique_ptr<unsigned char[]> copy(new unsigned char[nal.size()]);
  std::copy(nal.begin(), nal.end(), copy.get());
  // The copy is freed on return, so the getters called afterwards must work from values Parse has
  // stored, not from the unit's bytes.
  return info.Parse(copy.get(), static_cast<unsigned int>(nal.size()));
}

}  // namespace

// Sizes are macroblocks times 16 minus cropping, and the crop unit depends on chroma format and
// interlacing. By default 120 x 16 = 1920 and 68 x 16 = 1088; in 4:2:0 a unit is two rows, so a
// crop of 4 leaves 1088 - 8 = 1080.
TEST(SequenceParameterSetTest, PictureSizeFollowsCroppingUnits) {
  struct Case {
    const char* what;
    SpsSpec spec;
    unsigned width, height;
    _CHROMA_FORMAT chroma;
  };
  std::vector<Case> cases;
  cases.push_back({"progressive 4:2:0, bottom crop 4", SpsSpec(), 1920, 1080, CHROMA_FORMAT_YUV_420});
  SpsSpec s;
  // No crop fields are written, yet 1080 is expected from 1088 coded lines: the parser itself
  // takes off the 8 padding lines in this case.
  s.crop = false;
  cases.push_back({"1088 lines without cropping", s, 1920, 1080, CHROMA_FORMAT_YUV_420});
  s = SpsSpec();
  // Map units now count row pairs: 34 x 2 x 16 = 1088. The 4:2:0 crop unit doubles to four rows,
  // so a crop of 2 again removes 8.
  s.frameMbsOnly = false;
  s.heightMapUnitsMinus1 = 33;
  s.cropBottom = 2;
  cases.push_back({"interlaced, 34 map-unit rows, bottom crop 2", s, 1920, 1080, CHROMA_FORMAT_YUV_420});
  s = SpsSpec();
  s.chroma = 2;
  cases.push_back({"4:2:2 crops rows one by one", s, 1920, 1084, CHROMA_FORMAT_YUV_422});
  s = SpsSpec();
  s.chroma = 3;
  s.cropRight = 8;
  cases.push_back({"4:4:4 crops columns one by one", s, 1912, 1084, CHROMA_FORMAT_YUV_444});
  s = SpsSpec();
  s.chroma = 3;
  // Separately coded planes crop row by row, 1088 - 3 = 1085, while the reported format stays
  // 4:4:4.
  s.separatePlanes = true;
  s.cropBottom = 3;
  cases.push_back({"separate colour planes", s, 1920, 1085, CHROMA_FORMAT_YUV_444});
  s = SpsSpec();
  s.chroma = 0;
  cases.push_back({"monochrome", s, 1920, 1084, CHROMA_FORMAT_MONOCHROME});
  s = SpsSpec();
  // Below profile 100 the builder writes no chroma field, so the parser has to assume 4:2:0. The
  // size is 45 x 16 by 36 x 16.
  s.profile = 66;
  s.widthMbsMinus1 = 44;
  s.heightMapUnitsMinus1 = 35;
  s.crop = false;
  cases.push_back({"baseline 720x576, 4:2:0 implied", s, 720, 576, CHROMA_FORMAT_YUV_420});
  s = SpsSpec();
  s.chroma = 3;
  s.scalingMatrix = true;
  cases.push_back(
      {"4:4:4 with a scaling matrix reads eight list flags", s, 1920, 1084, CHROMA_FORMAT_YUV_444});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    H264Info info;
    // ASSERT leaves the whole test, so the rows after a failed parse do not run.
    ASSERT_TRUE(ParseExact(info, BuildSps(c.spec)));
    EXPECT_TRUE(info.HasStreamInfo());
    EXPECT_EQ(info.GetFrameType(), FRAME_TYPE_SPS_FRAME);
    EXPECT_TRUE(info.ContainsKeyFrame());
    EXPECT_EQ(info.GetFrameWidth(), c.width);
    EXPECT_EQ(info.GetFrameHeight(), c.height);
    EXPECT_EQ(info.GetChromaFormat(), c.chroma);
    EXPECT_DOUBLE_EQ(info.GetFrameRate(), 25.0);  // proves the fields after the size were read in step
  }
}

// A frame lasts two ticks, hence 50 / 1 / 2 = 25 frames per second. The bit rate comes from the
// NAL HRD alone and stays 0 without one.
TEST(SequenceParameterSetTest, TimeBaseAndBitRate) {
  struct Case {
    const char* what;
    SpsSpec spec;
    double rate;
    unsigned ticksPerSecond, ticksPerFrame, bitRate;
    bool fixed;
  };
  std::vector<Case> cases;
  cases.push_back({"50 / 1", SpsSpec(), 25.0, 50, 1, 0, true});
  SpsSpec s;
  s.numUnitsInTick = 1001;
  s.timeScale = 60000;
  s.fixedFrameRate = false;
  cases.push_back({"60000 / 1001", s, 60000.0 / 1001 * 0.5, 60000, 1001, 0, false});
  s = SpsSpec();
  // The division must be skipped for a zero divisor: the rate becomes 0, but the 50 ticks per
  // second and the fixed-rate flag are still reported.
  s.numUnitsInTick = 0;
  cases.push_back({"no ticks per frame", s, 0.0, 50, 0, 0, true});
  s = SpsSpec();
  s.timing = false;
  cases.push_back({"no timing information", s, 0.0, 0, 0, 0, false});
  s = SpsSpec();
  s.nalHrd = true;
  cases.push_back({"NAL HRD: 15625 x 2^7", s, 25.0, 50, 1, 2000000, true});
  s.vclHrd = true;
  // nalHrd is still set from the row above. The rate is (999 + 1) x 2^7 = 128000.
  s.bitRateValueMinus1 = 999;
  cases.push_back({"NAL and VCL HRD: the NAL's first CPB", s, 25.0, 50, 1, 128000, true});
  s = SpsSpec();
  s.vclHrd = true;
  cases.push_back({"VCL HRD only: no bit rate", s, 25.0, 50, 1, 0, true});
  s = SpsSpec();
  s.nalHrd = true;
  s.cpbCntMinus1 = 30;  // the longest code the short form still decodes
  cases.push_back({"31 CPBs", s, 25.0, 50, 1, 2000000, true});
  s.cpbCntMinus1 = 31;  // decoded by the short form as 32: a count of 33 ends the VUI
  // Timing stands before the HRD in the VUI and therefore survives; only the bit rate is lost. The
  // reserved aspect indicator below comes earlier and costs the timing as well.
  cases.push_back({"32 CPBs end the VUI", s, 25.0, 50, 1, 0, true});
  s = SpsSpec();
  s.aspectIdc = 17;  // reserved: the VUI ends before the timing information
  cases.push_back({"reserved aspect indicator", s, 0.0, 0, 0, 0, false});
  s.aspectIdc = 16;
  cases.push_back({"aspect indicator 16", s, 25.0, 50, 1, 0, true});
  // This value is followed by two 16-bit numbers. If they were not skipped, the timing fields
  // would be read 32 bits too early.
  s.aspectIdc = 255;
  cases.push_back({"extended sample aspect", s, 25.0, 50, 1, 0, true});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    H264Info info;
    ASSERT_TRUE(ParseExact(info, BuildSps(c.spec)));
    EXPECT_DOUBLE_EQ(info.GetFrameRate(), c.rate);
    EXPECT_EQ(info.GetTicksPerSecond(), c.ticksPerSecond);
    EXPECT_EQ(info.GetTicksPerFrame(), c.ticksPerFrame);
    EXPECT_EQ(info.GetBitRate(), c.bitRate);
    EXPECT_EQ(info.HasFixedFramerate(), c.fixed);
    // The size precedes the VUI, so even a VUI that ends early must leave it intact.
    EXPECT_EQ(info.GetFrameWidth(), 1920u);
  }
}

TEST(SequenceParameterSetTest, LimitsOfTheSyntaxElements) {
  struct Case {
    const char* what;
    SpsSpec spec;
    bool ok;
  };
  std::vector<Case> cases;
  SpsSpec s;
  s.id = 30;
  cases.push_back({"id 30", s, true});
  s.id = 31;  // an 11-bit code: the short form gives 32
  cases.push_back({"id 31", s, false});
  s = SpsSpec();
  s.pocType = 2;
  cases.push_back({"order count type 2", s, true});
  s.pocType = 3;
  cases.push_back({"order count type 3", s, false});
  s = SpsSpec();
  s.pocType = 1;
  s.pocCycle = 255;
  cases.push_back({"255 reference frames in the cycle", s, true});
  s.pocCycle = 256;
  cases.push_back({"256 reference frames in the cycle", s, false});
  s = SpsSpec();
  s.maxRefFrames = 30;
  cases.push_back({"30 reference frames", s, true});
  // 30 is the last value with a 9-bit code and 31 the first with an 11-bit one, the same boundary
  // as for the id.
  s.maxRefFrames = 31;
  cases.push_back({"31 reference frames", s, false});
  s = SpsSpec();
  s.crop = false;
  // 0x7FFFFFE x 16 = 0x7FFFFFE0 still fits a signed 32-bit width. The limit is (2^31 - 1) / 16 =
  // 0x7FFFFFF, and that count is itself refused.
  s.widthMbsMinus1 = 0x7FFFFFD;
  cases.push_back({"width 0x7FFFFFE macroblocks", s, true});
  s.widthMbsMinus1 = 0x7FFFFFE;
  cases.push_back({"width 0x7FFFFFF macroblocks", s, false});
  s = SpsSpec();
  s.heightMapUnitsMinus1 = 0x7FFFFFE;
  cases.push_back({"height 0x7FFFFFF map units", s, false});
  s = SpsSpec();
  s.cropBottom = 543;  // 1086 of 1088 lines
  cases.push_back({"crop to two lines", s, true});
  // 544 units of two rows are all 1088 lines, and an empty picture is an error.
  s.cropBottom = 544;
  cases.push_back({"crop of the whole height", s, false});
  s = SpsSpec();
  // In 32 bits, twice this value is 0xFFFFFFE0, and 1920 minus that wraps to 1952, a plausible
  // width. The crop must be refused before it is subtracted.
  s.cropLeft = 0xFFFFFFF0;
  cases.push_back({"crop beyond the width", s, false});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    H264Info info;
    EXPECT_EQ(ParseExact(info, BuildSps(c.spec)), c.ok);
  }
}

// A failed set still updates what belongs to the unit, such as the reference indicator and
// profile-level id, while size and frame rate stay those of the last good set.
TEST(SequenceParameterSetTest, AFailedSetKeepsThePreviousRecord) {
  H264Info info;
  ASSERT_TRUE(ParseExact(info, BuildSps(SpsSpec())));
  SpsSpec bad;
  bad.level = 51;
  bad.id = 31;
  std::vector<unsigned char> nal = BuildSps(bad);
  // 0x27 is still an SPS but has reference indicator 1 where 0x67 has 3, so the check below can
  // tell the two units apart.
  nal[0] = 0x27;
  EXPECT_FALSE(ParseExact(info, nal));
  EXPECT_EQ(info.GetFrameType(), FRAME_TYPE_UNKNOWN);
  EXPECT_TRUE(info.ContainsKeyFrame());
  EXPECT_EQ(info.GetNalRefIdc(), 1);
  EXPECT_EQ(info.GetProfileLevelId(), 0x640033u);
  EXPECT_TRUE(info.HasStreamInfo());
  EXPECT_EQ(info.GetFrameWidth(), 1920u);
  EXPECT_EQ(info.GetFrameHeight(), 1080u);
  EXPECT_DOUBLE_EQ(info.GetFrameRate(), 25.0);
}

TEST(SequenceParameterSetTest, EmulationPreventionAndEndOfTheCopy) {
  // num_units_in_tick 1 is 00 00 00 01 in the RBSP, escaped to 00 00 03 00 01.
  const std::vector<unsigned char> nal = BuildSps(SpsSpec());
  bool escaped = false;
  for (size_t i = 2; i < nal.size(); ++i) escaped |= nal[i - 2] == 0 && nal[i - 1] == 0 && nal[i] == 3;
  // Guards the fixture: if other defaults produced no escape, the rest would prove nothing and the
  // search below would leave escape at 0.
  ASSERT_TRUE(escaped);
  H264Info info;
  ASSERT_TRUE(ParseExact(info, nal));
  EXPECT_EQ(info.GetTicksPerFrame(), 1u);

  // A 00 00 01 ends the copy: replacing the escape there by 01 cuts the unit,
  // and what follows reads as zeros; 00 00 02 is no end and the bytes count.
  size_t escape = 0;
  for (size_t i = 2; i < nal.size() && !escape; ++i) {
    if (nal[i - 2] == 0 && nal[i - 1] == 0 && nal[i] == 3) escape = i;
  }
  // Keeps the two zeros and drops the 03, so the byte inserted next completes 00 00 01 and sits at
  // index escape, where it is later changed to 02.
  std::vector<unsigned char> cut(nal.begin(), nal.begin() + static_cast<long>(escape));
  cut.insert(cut.end(), {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80});
  H264Info cutInfo;
  ASSERT_TRUE(ParseExact(cutInfo, cut));
  EXPECT_EQ(cutInfo.GetTicksPerSecond(), 0u);
  EXPECT_EQ(cutInfo.GetFrameWidth(), 1920u);
  cut[escape] = 0x02;
  H264Info onInfo;
  // The result is left open, as the filler is no meaningful VUI; what counts is that the bytes
  // after 00 00 02 reach the time scale.
  ParseExact(onInfo, cut);
  EXPECT_NE(onInfo.GetTicksPerSecond(), 0u);
}

TEST(SequenceParameterSetTest, EveryPrefixStaysInsideItsBuffer) {
  SpsSpec s;
  s.nalHrd = true;
  s.vclHrd = true;
  s.pocType = 1;
  s.pocCycle = 40;
  s.scalingMatrix = true;
  const std::vector<unsigned char> nal = BuildSps(s);
  H264Info info;
  ASSERT_TRUE(ParseExact(info, nal));
  // A prefix may parse or fail, since missing bits can read as zeros. The check is that no read
  // leaves the exact-size copy.
  for (size_t length = 0; length < nal.size(); ++length) {
    H264Info prefix;
    ParseExact(prefix, std::vector<unsigned char>(nal.begin(), nal.begin() + static_cast<long>(length)));
  }
}
