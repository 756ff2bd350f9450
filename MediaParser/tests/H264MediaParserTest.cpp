// H264MediaParserTest.cpp: the H.264 claim, NAL unit search, parameter-set copies and frame types.
#include "EsParser/H264MediaParser.h"

#include "SpsBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace MEDIA_PARSER;

namespace {

// Feeds hand-made buffers to the H.264 parser and checks which it claims, where it finds the first
// unit, which parameter sets it copies and what frame type it reports. Cat joins start codes and
// units into a stream, and Exact moves that stream to the heap so that an overread shows. The
// byteStream argument chooses between data with start codes and a bare NAL unit. Most checks are
// tables whose rows carry a name for the failure trace.
typedef std::vector<unsigned char> Bytes;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const Bytes kSig4 = {0, 0, 0, 1};
const Bytes kSig3 = {0, 0, 1};

// The length includes the header byte and must be at least 1. The default fill holds no zero byte,
// so the body can't form a start code by accident.
Bytes Unit(unsigned char header, size_t length, unsigned char fill = 0x5A) {
  Bytes unit(length, fill);
  unit[0] = header;
  return unit;
}

// A heap copy of exactly the buffer's size: ASan reports any read past it.
struct Exact {
  // An empty input still gets a one-byte block, while size stays 0.
  explicit Exact(const Bytes& b) : data(new unsigned char[b.size() ? b.size() : 1]), size(b.size()) {
    std::copy(b.begin(), b.end(), data.get());
  }
  std::unique_ptr<unsigned char[]> data;
  size_t size;
  unsigned int Size() const { return static_cast<unsigned int>(size); }
};

std::string Hex(const unsigned char* p, unsigned int n) {
  std::string s;
  // Two hex digits and the terminating null.
  char part[3];
  for (unsigned int i = 0; i < n; ++i) {
    std::snprintf(part, sizeof part, "%02X", p[i]);
    s += part;
  }
  return s;
}

}  // namespace

TEST(H264MediaParserTest, ClaimsExactlyTheTenHeaderBytes) {
  std::string accepted;
  // Tries every header value both bare and behind a four-byte code; the two modes must agree on
  // each.
  for (int header = 0; header < 256; ++header) {
    const Bytes bare = Unit(static_cast<unsigned char>(header), 4);
    Exact b(bare);
    const bool claimed = H264MediaParser(b.data.get(), b.Size(), false).IsYourType();
    Exact s(Cat({kSig4, bare}));
    EXPECT_EQ(H264MediaParser(s.data.get(), s.Size(), true).IsYourType(), claimed) << header;
    if (claimed) accepted += Hex(bare.data(), 1) + " ";
  }
  EXPECT_EQ(accepted, "01 06 27 28 41 47 48 65 67 68 ");

  // Byte streams are found by four-byte start codes only.
  Exact three(Cat({kSig3, Unit(0x67, 8)}));
  EXPECT_FALSE(H264MediaParser(three.data.get(), three.Size(), true).IsYourType());
  // The three-byte code and the unit behind it do not stop the search: the claim rests on the 0x65
  // after the later four-byte code.
  Exact late(Cat({Unit(0x11, 5), kSig3, Unit(0x09, 2), kSig4, Unit(0x65, 3)}));
  EXPECT_TRUE(H264MediaParser(late.data.get(), late.Size(), true).IsYourType());
  // A start code with no header byte after it proves nothing and is not claimed.
  Exact atEnd(Cat({Unit(0x11, 3), kSig4}));
  EXPECT_FALSE(H264MediaParser(atEnd.data.get(), atEnd.Size(), true).IsYourType());
  EXPECT_FALSE(H264MediaParser(nullptr, 10, true).IsYourType());
  EXPECT_FALSE(H264MediaParser(atEnd.data.get(), 0, false).IsYourType());
}

TEST(H264MediaParserTest, FindsTheFirstUnitAndItsEnd) {
  const struct {
    const char* what;
    Bytes bytes;
    // start is the index of the header byte just after the code, and end is one past the last byte
    // of the unit. Both are 0 when nothing is found.
    int start, end;
  } kCases[] = {
      {"three-byte code", {0, 0, 1, 0x65, 0xAA, 0xBB}, 3, 6},
      {"four-byte code", {0, 0, 0, 1, 0x65, 0xAA}, 4, 6},
      {"four-byte code, one byte of unit", {0, 0, 0, 1, 0x65}, 4, 5},
      {"three-byte code needs two bytes after it", {0, 0, 1, 0x65}, 0, 0},
      {"leading zeros", {0, 0, 0, 0, 1, 0x65, 0xAA}, 5, 7},
      {"ends at 00 00 01", {0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0x68, 0xBB, 0xCC}, 3, 5},
      {"ends at 00 00 00", {0, 0, 1, 0x67, 0xAA, 0, 0, 0, 1, 0x68, 0xBB}, 3, 5},
      {"00 00 02 is no end", {0, 0, 1, 0x67, 0, 0, 2, 0xAA, 0xBB, 0xCC}, 3, 10},
      {"end code in the last three bytes is not seen", {0, 0, 1, 0x67, 0xAA, 0xBB, 0, 0, 1}, 3, 9},
      {"end code one byte earlier is", {0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0xBB}, 3, 5},
      {"empty unit between two codes", {0, 0, 1, 0, 0, 1, 0x65, 0xAA}, 3, 3},
      {"no start code", {0, 0, 2, 0x65, 0xAA, 0xBB}, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Exact b(c.bytes);
    // Starting from -1 shows that the search writes both results even when it finds no unit.
    int start = -1;
    int end = -1;
    // The return value is the unit length, so {0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0xBB} gives 5 - 3 =
    // 2. An empty unit and a missing code both give 0; only the start position tells them apart.
    EXPECT_EQ(H264MediaParser::FindH264NalUnit(b.data.get(), b.Size(), start, end), c.end - c.start);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

TEST(H264MediaParserTest, CopiesParameterSetsBehindFourByteCodes) {
  const Bytes sps = BuildSps(SpsSpec());
  const Bytes pps = {0x68, 0xEE, 0x3C, 0x80};
  const Bytes idr = Unit(0x65, 40);
  struct Case {
    const char* what;
    Bytes stream;
    bool byteStream;
    std::string sps, pps;
  };
  // A different fill and length make it visible which of two sets was kept.
  const Bytes otherSps = Unit(0x67, 20, 0x11);
  const std::vector<Case> cases = {
      {"SPS, PPS, IDR", Cat({kSig4, sps, kSig4, pps, kSig4, idr}), true, Hex(sps.data(), sps.size()),
       Hex(pps.data(), pps.size())},
      // The search for the end of the first set consumes the second's code.
      {"two sets back to back", Cat({kSig4, sps, kSig4, otherSps}), true, Hex(sps.data(), sps.size()), ""},
      {"a later set overwrites", Cat({kSig4, sps, kSig4, pps, kSig4, otherSps}), true,
       Hex(otherSps.data(), otherSps.size()), Hex(pps.data(), pps.size())},
      {"three-byte codes are not searched", Cat({kSig4, idr, kSig3, sps}), true, "", ""},
      {"long set capped at 128", Cat({kSig4, Unit(0x67, 300, 0x22), kSig4, pps}), true,
       Hex(Unit(0x67, 128, 0x22).data(), 128), Hex(pps.data(), pps.size())},
      {"set running to the end", Cat({kSig4, idr, kSig4, Unit(0x67, 30, 0x33)}), true,
       Hex(Unit(0x67, 30, 0x33).data(), 30), ""},
      {"bare set", sps, false, Hex(sps.data(), sps.size()), ""},
      {"bare long set", Unit(0x67, 200, 0x44), false, Hex(Unit(0x67, 128, 0x44).data(), 128), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Exact b(c.stream);
    H264Info info;
    H264MediaParser(b.data.get(), b.Size(), c.byteStream).Parse(info);
    // A value that no case expects; it is used below only when a set was returned.
    unsigned int length = 99;
    const unsigned char* bytes = info.GetSPS(length);
    // A null pointer stands for "no set copied" and is compared as the empty string.
    EXPECT_EQ(bytes ? Hex(bytes, length) : "", c.sps);
    bytes = info.GetPPS(length);
    EXPECT_EQ(bytes ? Hex(bytes, length) : "", c.pps);
  }
}

TEST(H264MediaParserTest, FrameTypeOfTheFirstUnit) {
  const struct {
    unsigned char header;
    bool ok;
    _FRAME_TYPE type;
    bool key;
    // The forbidden bit is expected in place, as 0 or 128, and the reference value as the top
    // three bits. 0xE5 is 111 00101 in binary, which gives 128, 7 and type 5.
    int forbidden, refIdc, unitType;
  } kCases[] = {
      {0x01, true, FRAME_TYPE_P_FRAME, false, 0, 0, 1},   {0x22, true, FRAME_TYPE_P_FRAME, false, 0, 1, 2},
      {0x43, true, FRAME_TYPE_P_FRAME, false, 0, 2, 3},   {0x64, true, FRAME_TYPE_P_FRAME, false, 0, 3, 4},
      {0x65, true, FRAME_TYPE_I_FRAME, true, 0, 3, 5},    {0xE5, true, FRAME_TYPE_I_FRAME, true, 128, 7, 5},
      {0x06, true, FRAME_TYPE_SEI_FRAME, false, 0, 0, 6}, {0x68, true, FRAME_TYPE_PPS_FRAME, true, 0, 3, 8},
      {0x09, false, FRAME_TYPE_UNKNOWN, false, 0, 0, 9},  {0x80, false, FRAME_TYPE_UNKNOWN, false, 128, 4, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.header));
    H264Info info;
    const Bytes unit = Unit(c.header, 6);
    Exact b(unit);
    // The header fields are filled even when Parse returns false, as the rows 0x09 and 0x80 show.
    EXPECT_EQ(info.Parse(b.data.get(), b.Size()), c.ok);
    EXPECT_EQ(info.GetFrameType(), c.type);
    EXPECT_EQ(info.ContainsKeyFrame(), c.key);
    EXPECT_EQ(info.GetForbiddenBit(), c.forbidden);
    EXPECT_EQ(info.GetNalRefIdc(), c.refIdc);
    EXPECT_EQ(info.GetNalUnitType(), c.unitType);
  }
  H264Info info;
  const unsigned char one = 0x65;
  // A lone header byte is refused, although 0x65 with more data is a key frame.
  EXPECT_FALSE(info.Parse(&one, 1));
}

TEST(H264MediaParserTest, ParsesOnlyTheFirstUnitOfABuffer) {
  const Bytes sps = BuildSps(SpsSpec());
  // The IDR slice at the end must not affect the result: the type stays that of the SPS in front.
  Exact au(Cat({kSig4, sps, kSig4, Unit(0x68, 4), kSig3, Unit(0x65, 30)}));
  H264Info info;
  ASSERT_TRUE(H264MediaParser(au.data.get(), au.Size(), true).Parse(info));
  EXPECT_EQ(info.GetMediaType(), MEDIA_TYPE_H264);
  EXPECT_EQ(info.GetFrameType(), FRAME_TYPE_SPS_FRAME);
  EXPECT_EQ(info.GetFrameWidth(), 1920u);
  // Profile 100, no constraint flags, level 40.
  EXPECT_EQ(info.GetProfileLevelId(), 0x640028u);

  Exact bare(sps);
  H264Info raw;
  ASSERT_TRUE(H264MediaParser(bare.data.get(), bare.Size(), false).Parse(raw));
  // The same SPS without a start code is reported as the raw media type.
  EXPECT_EQ(raw.GetMediaType(), MEDIA_TYPE_H264_RAW);
  EXPECT_EQ(raw.GetFrameHeight(), 1080u);

  // A first unit of length 0 (two codes in a row) is no failure.
  Exact empty(Cat({kSig3, kSig4, Unit(0x65, 4)}));
  H264Info none;
  EXPECT_TRUE(H264MediaParser(empty.data.get(), empty.Size(), true).Parse(none));
  EXPECT_EQ(none.GetFrameType(), FRAME_TYPE_UNKNOWN);
}

TEST(H264MediaParserTest, CommonFieldsAreCopiedOnlyOnSuccess) {
  MediaInfo info;
  // Marker values that the parsed stream would replace, so a partial copy after a failure would
  // show.
  info.SetFrameWidth(7);
  info.SetFrameType(FRAME_TYPE_B_FRAME);
  SpsSpec bad;
  // This id makes the SPS parse fail, and with it the copy into the common fields.
  bad.id = 31;
  Exact failing(Cat({kSig4, BuildSps(bad)}));
  EXPECT_FALSE(H264MediaParser(failing.data.get(), failing.Size(), true).Parse(info));
  EXPECT_EQ(info.GetFrameWidth(), 7u);
  EXPECT_EQ(info.GetFrameType(), FRAME_TYPE_B_FRAME);

  // The same object again: success now replaces both markers.
  Exact good(Cat({kSig4, BuildSps(SpsSpec())}));
  EXPECT_TRUE(H264MediaParser(good.data.get(), good.Size(), true).Parse(info));
  EXPECT_EQ(info.GetFrameWidth(), 1920u);
  EXPECT_EQ(info.GetFrameType(), FRAME_TYPE_SPS_FRAME);
  EXPECT_EQ(info.GetChromaFormat(), CHROMA_FORMAT_YUV_420);
  EXPECT_DOUBLE_EQ(info.GetFrameRate(), 25.0);
}
