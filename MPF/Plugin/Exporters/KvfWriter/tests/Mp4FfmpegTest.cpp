// Mp4FfmpegTest.cpp: the parser over the frames of ffmpeg's MPEG-4 encoder, cut at the plane
// start codes as a camera sends them, against the frame types ffprobe reads from the same file.
#include "KvfTestUtil.h"
#include "KvfWriter/Mp4Parse.h"
#include "ZtTesting/AccessUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

using namespace KVF_EXPORT;

namespace {

bool Have(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

}  // namespace

TEST(CMp4ParseFfmpegTest, FrameTypesAndSizeMatchFfprobe) {
  const std::string clip = std::string(KVF_FIXTURES) + "/clip.m4v";
  const std::string types = std::string(KVF_FIXTURES) + "/clip.types";
  if (!Have(clip) || !Have(types)) GTEST_SKIP() << "ffmpeg made no clip (is ffmpeg installed?): " << clip;
  std::vector<int> expected;
  {
    std::ifstream in(types);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty()) continue;
      const char t = line[0];
      expected.push_back(t == 'I' ? 0 : t == 'P' ? 1 : t == 'B' ? 2 : t == 'S' ? 3 : -1);
    }
  }
  const kvftest::Bytes stream = kvftest::ReadFileBytes(clip);
  const std::vector<std::vector<unsigned char>> frames = zttest::CutMpeg4(stream);
  ASSERT_EQ(frames.size(), expected.size());
  ASSERT_GE(frames.size(), 50u);
  CMp4Parse parser;
  parser.SetCheckVideoSecurityToken(0, 1);
  std::vector<int> seen;
  int changes = 0, headerChanges = 0;
  std::vector<unsigned char> stored;
  const unsigned char plane[] = {0, 0, 1, 0xB6};
  for (const auto& frame : frames) {
    // The stream header is what precedes the buffer's plane. ffmpeg repeats it before every
    // I-frame with a group-of-planes time code inside, so it changes once per group.
    const auto at = std::search(frame.begin(), frame.end(), plane, plane + 4);
    const std::vector<unsigned char> before(frame.begin(), at);
    if (!before.empty() && before != stored) {
      stored = before;
      ++headerChanges;
    }
    Mp4FrameData* r = parser.Parse(frame.data(), static_cast<unsigned>(frame.size()), 0);
    ASSERT_EQ(r->m_bProcessedFrame, 1) << "frame " << seen.size();
    seen.push_back(r->m_frameType);
    changes += r->m_bHeaderChanged;
    EXPECT_EQ(r->m_width, 352);
    EXPECT_EQ(r->m_height, 240);
    EXPECT_EQ(r->m_bKnownFrameRate, 0);  // ffmpeg writes fixed_vop_rate 0
    ASSERT_EQ(r->m_headerLength, stored.size());
    EXPECT_EQ(memcmp(r->m_pHeaderData, stored.data(), stored.size()), 0);
    EXPECT_EQ(r->m_pUserData->m_bTimeStampValid, 0);
  }
  EXPECT_EQ(changes, headerChanges);  // one copy per change, none for a repeat
  EXPECT_EQ(changes, 3);              // 60 frames, an I-frame every 25
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(parser.GetVideoObjectLayer().vop_time_increment_resolution.Get(), 25u);
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[25], 0);  // -g 25
}
