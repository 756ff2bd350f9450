// MediaParserTest.cpp: codec detection by bytes and by name, MIME texts and the fixed enumeration values.
#include "EsParser/MediaParser.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MEDIA_PARSER;

// The values cross plug-ins and buffer metadata as numbers.
static_assert(MEDIA_TYPE_UNKNOWN == 0 && MEDIA_TYPE_MPEG4 == 1 && MEDIA_TYPE_H264 == 2 &&
                  MEDIA_TYPE_H264_RAW == 3 && MEDIA_TYPE_MJPEG == 4 && MEDIA_TYPE_H263 == 5 &&
                  MEDIA_TYPE_MPEG1 == 6 && MEDIA_TYPE_MPEG2 == 7 && MEDIA_TYPE_PCM_MULAW == 8 &&
                  MEDIA_TYPE_LINEAR_16BIT == 9 && MEDIA_TYPE_MAX == 10,
              "media type numbers");
// MAX is pinned too: a type appended at the end leaves the other numbers alone but moves MAX, and
// that alone stops the build.
static_assert(FRAME_TYPE_UNKNOWN == 0 && FRAME_TYPE_I_FRAME == 1 && FRAME_TYPE_P_FRAME == 2 &&
                  FRAME_TYPE_B_FRAME == 3 && FRAME_TYPE_SPS_FRAME == 4 && FRAME_TYPE_PPS_FRAME == 5 &&
                  FRAME_TYPE_SEI_FRAME == 6 && FRAME_TYPE_MAX == 7,
              "frame type numbers");
static_assert(CHROMA_FORMAT_UNKNOWN == 0 && CHROMA_FORMAT_MONOCHROME == 1 && CHROMA_FORMAT_RGB24 == 2 &&
                  CHROMA_FORMAT_YUV_420 == 3 && CHROMA_FORMAT_YUV_422 == 4 && CHROMA_FORMAT_YUV_444 == 5 &&
                  CHROMA_FORMAT_MAX == 6,
              "chroma format numbers");
static_assert(MEDIA_CLASS_VIDEO == 1, "the RTSP client is asked for class 1");

// Names must match exactly, case included. "video/h264" is accepted while plain "h264" is not, and
// "H264 " fails for its trailing blank, so folding case or trimming in the lookup would break rows
// here.
TEST(MediaParserTest, DetectsByNameToTheLetter) {
  const struct {
    const char* name;
    _MEDIA_TYPE type;
  } kCases[] = {
      {"MPEG4", MEDIA_TYPE_MPEG4},
      {"Mpeg-4", MEDIA_TYPE_MPEG4},
      {"video/MP4V-ES", MEDIA_TYPE_MPEG4},
      {"video/mp4", MEDIA_TYPE_MPEG4},
      {"H264", MEDIA_TYPE_H264},
      {"H.264", MEDIA_TYPE_H264},
      {"video/H264", MEDIA_TYPE_H264},
      {"video/h264", MEDIA_TYPE_H264},
      {"JPEG", MEDIA_TYPE_MJPEG},
      {"video/JPEG", MEDIA_TYPE_MJPEG},
      {"H263", MEDIA_TYPE_H263},
      {"H.263", MEDIA_TYPE_H263},
      {"video/H263-1998", MEDIA_TYPE_H263},
      {"MPEG1", MEDIA_TYPE_MPEG1},
      {"Mpeg-1", MEDIA_TYPE_MPEG1},
      {"video/MPEG", MEDIA_TYPE_MPEG1},
      {"MPEG2", MEDIA_TYPE_MPEG2},
      {"Mpeg-2", MEDIA_TYPE_MPEG2},
      {"PCM_MULAW", MEDIA_TYPE_PCM_MULAW},
      {"G711", MEDIA_TYPE_PCM_MULAW},
      {"g711", MEDIA_TYPE_PCM_MULAW},
      {"audio/basic", MEDIA_TYPE_PCM_MULAW},
      {"LINEAR_16BIT", MEDIA_TYPE_LINEAR_16BIT},
      {"audio/L16", MEDIA_TYPE_LINEAR_16BIT},
      {"mpeg4", MEDIA_TYPE_UNKNOWN},
      {"h264", MEDIA_TYPE_UNKNOWN},
      {"H264 ", MEDIA_TYPE_UNKNOWN},
      {"video/jpeg", MEDIA_TYPE_UNKNOWN},
      {"", MEDIA_TYPE_H264_RAW},
  };
  // The explicit std::string selects the overload for names; the other one takes bytes and a
  // length.
  for (const auto& c : kCases) EXPECT_EQ(MediaParser::GetMediaType(std::string(c.name)), c.type) << c.name;
}

// The result is 0 for every row, even where no text is written, so a caller can tell only by the
// string. MPEG-1 and MPEG-2 share "video/MPEG", which the name lookup maps to MPEG-1, so MPEG-2
// does not survive a round trip through its MIME text.
TEST(MediaParserTest, MimeTextsLeaveRawAndAudioUntouched) {
  const struct {
    _MEDIA_TYPE type;
    const char* mime;
  } kCases[] = {{MEDIA_TYPE_UNKNOWN, "video/unknown"},
                {MEDIA_TYPE_MPEG4, "video/MP4V-ES"},
                {MEDIA_TYPE_H264, "video/H264"},
                {MEDIA_TYPE_H264_RAW, "kept"},
                {MEDIA_TYPE_MJPEG, "video/JPEG"},
                {MEDIA_TYPE_H263, "video/H263-1998"},
                {MEDIA_TYPE_MPEG1, "video/MPEG"},
                {MEDIA_TYPE_MPEG2, "video/MPEG"},
                {MEDIA_TYPE_PCM_MULAW, "kept"},
                {MEDIA_TYPE_LINEAR_16BIT, "kept"},
                {MEDIA_TYPE_MAX, "kept"}};
  for (const auto& c : kCases) {
    // Preset afresh for each row, so that "kept" afterwards proves the call wrote nothing and no
    // text carries over from the row before.
    std::string mime = "kept";
    EXPECT_EQ(MediaParser::GetMimeType(c.type, mime), 0);
    EXPECT_EQ(mime, c.mime) << c.type;
  }
}

// The MPEG-4 test wins over the H.264 ones. Header 0x27 is an H.264 SPS (0x27 & 0x1F = 7), but 00
// 00 01 27 also lies in the MPEG-4 video object layer range 0x20 to 0x2F; 0x67 lies outside it and
// reaches the H.264 test. Moving the H.264 test to the front would change the result of that row.
TEST(MediaParserTest, DetectsByBytesInTheFixedOrder) {
  typedef std::vector<unsigned char> Bytes;
  const struct {
    const char* what;
    Bytes bytes;
    _MEDIA_TYPE type;
  } kCases[] = {
      {"MPEG-4 VOL", {0, 0, 1, 0x20, 0x08}, MEDIA_TYPE_MPEG4},
      {"MPEG-4 VOP", {0x12, 0, 0, 1, 0xB6, 0x10}, MEDIA_TYPE_MPEG4},
      {"MPEG-4 sequence start", {0, 0, 1, 0xB0, 0x01}, MEDIA_TYPE_MPEG4},
      {"MPEG-4 user data", {0, 0, 1, 0xB2, 0x41}, MEDIA_TYPE_MPEG4},
      {"MPEG-4 visual object", {0, 0, 1, 0xB5, 0x09}, MEDIA_TYPE_MPEG4},
      {"H.264 with reference indicator 1 looks like MPEG-4",
       {0, 0, 0, 1, 0x27, 0x42, 0, 0, 1, 0x25, 0x88},
       MEDIA_TYPE_MPEG4},
      {"H.264 byte stream", {0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x1E}, MEDIA_TYPE_H264},
      {"three-byte start code only: bare unit test fails too",
       {0, 0, 1, 0x67, 0x42, 0xC0},
       MEDIA_TYPE_UNKNOWN},
      {"bare SPS", {0x67, 0x42, 0xC0, 0x1E}, MEDIA_TYPE_H264_RAW},
      {"bare IDR slice", {0x65, 0x88, 0x84}, MEDIA_TYPE_H264_RAW},
      {"JPEG is never claimed", {0xFF, 0xD8, 0xFF, 0xE0}, MEDIA_TYPE_UNKNOWN},
      {"start code at the very end", {0x11, 0, 0, 1}, MEDIA_TYPE_UNKNOWN},
      {"empty", {}, MEDIA_TYPE_UNKNOWN},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The heap copy is trimmed to the row's length, so that a memory checker can notice a read
    // past the end, for instance for the byte after a start code that closes the buffer.
    std::vector<unsigned char> exact(c.bytes);
    exact.shrink_to_fit();
    EXPECT_EQ(MediaParser::GetMediaType(exact.empty() ? nullptr : exact.data(),
                                        static_cast<unsigned int>(exact.size())),
              c.type);
  }
  // A length of 12 with a null pointer must be refused by the pointer check, since the length
  // alone looks usable.
  EXPECT_EQ(MediaParser::GetMediaType(nullptr, 12), MEDIA_TYPE_UNKNOWN);
}
