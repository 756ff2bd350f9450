// Mp4ReaderTest.cpp: the stand-in parser as the live export decoders drive it: video and audio
// set up as they set it up, and no embedded time stamp ever reported.
#include "Mp4Reader/Mp4Parse.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// VOS, VO and a 352x240 layer at 25 ticks a second, then an I-plane and user data after it.
std::vector<unsigned char> Frame(unsigned char planeByte) {
  return {0x00,      0x00, 0x01, 0xB0, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x20, 0x00,
          0xC4,      0x8D, 0x88, 0x00, 0xCD, 0x0B, 0x04, 0x1E, 0x14, 0x43, 0x00, 0x00, 0x01, 0xB6,
          planeByte, 0x60, 0xB1, 0x82, 0x00, 0x00, 0x01, 0xB2, 0x54, 0x53, 0x31, 0x32};
}

}  // namespace

TEST(Mp4ReaderTest, DecodersSeeTheLibrarysParser) {
  CMp4Parse video;
  video.Init();
  video.SetParseType(MP4PARSE_TYPE_VIDEO);
  video.SetCheckVideoSecurityToken(0, 1);
  const std::vector<unsigned char> i = Frame(0x10);
  const Mp4FrameData* r = video.Parse(i.data(), static_cast<unsigned>(i.size()), 0);
  ASSERT_EQ(r->m_bProcessedFrame, 1);
  EXPECT_EQ(r->m_bHeaderChanged, 1);
  EXPECT_EQ(r->m_headerLength, 24u);
  EXPECT_EQ(r->m_width, 352);
  EXPECT_EQ(r->m_height, 240);
  ASSERT_NE(r->m_pUserData, nullptr);
  EXPECT_EQ(r->m_pUserData->m_bTimeStampValid, 0);  // user data is never read for a time

  const std::vector<unsigned char> p = Frame(0x50);
  CMp4Parse copy(video);
  r = copy.Parse(p.data(), static_cast<unsigned>(p.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 1);
  EXPECT_EQ(r->m_frameType, 1);

  CMp4Parse audio;
  audio.Init();
  audio.SetParseType(MP4PARSE_TYPE_AUDIO);
  audio.SetCheckAudioSecurityToken(0, 1);
  r = audio.Parse(i.data(), static_cast<unsigned>(i.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 0);
  EXPECT_EQ(r->m_pUserData->m_bTimeStampValid, 0);
}
