// MetaDataRendererTest.cpp: what the drawer asks of a concrete renderer for motion grids and drawings.
#include "StreamMetadata/MetaDataRenderer.h"

#include "PrivateAlloc.h"
#include "RecordingDrawer.h"
#include "StreamMetadata/TrackPath.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

using namespace VarnoAPI;
using namespace testframes;

namespace {

time_t g_now = 1000;
time_t FakeNow() { return g_now; }

class MetaDataRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1000;
    TrackPath::SetClock(&FakeNow);
  }
  void TearDown() override { TrackPath::SetClock(nullptr); }

  std::vector<std::string> Draw(const Bytes& records, int width = 1920, int height = 1080) {
    Bytes copy = records;
    drawer.calls.clear();
    drawer.SetDrawingData(copy.data(), static_cast<unsigned int>(copy.size()));
    drawer.RenderDrawingData(width, height);
    return drawer.Drawn();
  }

  RecordingDrawer drawer;
};

Bytes Rec(int type, int id, std::vector<std::pair<int, int>> points, int colour,
          const Bytes& trailer = Bytes()) {
  Bytes out = {static_cast<unsigned char>(type), static_cast<unsigned char>(id),
               static_cast<unsigned char>(points.size())};
  for (const auto& p : points) {
    Be16(out, static_cast<uint16_t>(p.first));
    Be16(out, static_cast<uint16_t>(p.second));
  }
  out.push_back(static_cast<unsigned char>(colour));
  Append(out, trailer);
  return out;
}

const char kRed[] = "0000FFFF";
const char kBlue[] = "FF0000FF";
const char kGreen[] = "00FF00FF";

}  // namespace

TEST_F(MetaDataRendererTest, MotionCellsAre16UnitSquares) {
  // A 4 x 2 grid needs one bitmask byte; with any other length it is refused.
  Bytes refused = Hex("04 02 11 00");
  drawer.SetMotionData(refused.data(), 4, _COLOR::FromRgba(1, 2, 3, 4));
  drawer.RenderMotionData();
  EXPECT_EQ(drawer.Drawn().size(), 0u);

  // Bits 0, 4 and 15 of a 4 x 4 grid: (row 0, col 0), (1, 0) and (3, 3).
  Bytes eight = Hex("04 04 11 80");
  drawer.calls.clear();
  drawer.SetMotionData(eight.data(), 4, _COLOR::FromRgba(1, 2, 3, 4));
  drawer.RenderMotionData();
  const std::vector<std::string> expected = {"begin", "rect (0,0) (16,16) 03020104 filled",
                                             "rect (0,16) (16,32) 03020104 filled",
                                             "rect (48,48) (64,64) 03020104 filled", "end"};
  EXPECT_EQ(drawer.calls, expected);
}

TEST_F(MetaDataRendererTest, PointsScaleToTheFrameAndTruncate) {
  Bytes records = Rec(1, 0, {{10000, 0}, {5000, 10000}}, 1);
  Append(records, Rec(3, 0, {{0, 0}, {3, 3}, {10000, 10000}}, 2, Hex("01")));
  Append(records, Rec(2, 0, {}, 0));
  Append(records, Rec(6, 0, {{5000, 5000}}, 0, Hex("02 68 69")));
  Append(records, Rec(0, 0, {{1, 1}}, 0));
  Append(records, Rec(4, 0, {{1, 1}}, 0));
  Append(records, Rec(5, 0, {{1, 1}}, 0, Hex("00")));
  Append(records, Rec(9, 0, {{1, 1}}, 0));
  Append(records, Rec(8, 0, {{5000, 5000}}, 2, Hex("08")));  // no arrow
  Append(records, Rec(8, 0, {{5000, 5000}}, 2, Hex("02")));
  const std::vector<std::string> expected = {
      std::string("line (1920,0) (960,1080) ") + kBlue,
      // 3/10000 of 1920 is 0.576: truncated to 0.
      std::string("poly 3 (0,0) (0,0) (1920,1080) edge ") + kBlue + " " + kGreen + " filled",
      std::string("poly 0 edge ") + kRed + " " + kRed + " open",
      std::string("text 'hi' (960,540) ") + kRed,
      // Head (5300,5000) (5127,4900) (5127,5100), tail (5127,5000) to (5000,5000).
      std::string("poly 3 (1017,540) (984,529) (984,550) edge ") + kGreen + " " + kGreen + " filled",
      std::string("line (984,540) (960,540) ") + kGreen,
  };
  EXPECT_EQ(Draw(records), expected);
  EXPECT_EQ(drawer.calls.front(), "begin");
  EXPECT_EQ(drawer.calls.back(), "end");
}

TEST_F(MetaDataRendererTest, VectorsPassTheDisplayTransform) {
  drawer.shift = 1000;
  const std::vector<std::string> expected = {std::string("line (2920,0) (1960,1080) ") + kBlue};
  EXPECT_EQ(Draw(Rec(1, 0, {{10000, 0}, {5000, 10000}}, 1)), expected);
}

TEST_F(MetaDataRendererTest, TracksDrawBoxAndPathWithoutTruncation) {
  // Box corners keep their fractions: 3333/10000 x 1920 = 639.936.
  std::vector<std::string> drawn = Draw(Rec(7, 5, {{3333, 1000}, {5333, 3000}}, 2, Hex("00")));
  std::vector<std::string> expected = {std::string("rect (639.936,108) (1023.94,324) ") + kGreen + " open",
                                       std::string("line (831.936,216) (831.936,216) ") + kGreen};
  EXPECT_EQ(drawn, expected);

  // The next frame moves the box 1000 units right: the path gains a point.
  drawn = Draw(Rec(7, 5, {{4333, 1000}, {6333, 3000}}, 2, Hex("01")));
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[1], std::string("line (831.936,216) (1023.94,216) ") + kGreen);
  EXPECT_EQ(drawn[2], std::string("line (1023.94,216) (1023.94,216) ") + kGreen);

  // Reset keeps the tracks.
  drawer.Reset();
  drawn = Draw(Rec(7, 5, {{4333, 1000}, {6333, 3000}}, 2, Hex("01")));
  EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(MetaDataRendererTest, ATrackNeedsTwoPoints) {
  EXPECT_TRUE(Draw(Rec(7, 5, {{3333, 1000}}, 2, Hex("00"))).empty());
  EXPECT_TRUE(Draw(Rec(7, 5, {}, 2, Hex("00"))).empty());
}

TEST_F(MetaDataRendererTest, ExpiredTracksGoAfterTheDrawingPass) {
  Draw(Rec(7, 5, {{0, 0}, {2000, 2000}}, 0, Hex("00")));
  g_now += 4;
  // Another track alone in this frame: track 5 is dropped at the pass's end,
  // so drawing 5 again starts a fresh path of one point.
  Draw(Rec(7, 6, {{0, 0}, {2000, 2000}}, 0, Hex("00")));
  const std::vector<std::string> drawn = Draw(Rec(7, 5, {{5000, 0}, {7000, 2000}}, 0, Hex("00")));
  ASSERT_EQ(drawn.size(), 2u);  // box and a path of one stored point plus the centre
}

TEST_F(MetaDataRendererTest, ListEndsAtATrackStateOfFour) {
  Bytes records = Rec(1, 0, {{0, 0}, {10000, 0}}, 0);
  Append(records, Rec(7, 1, {{0, 0}, {10, 10}}, 0, Hex("04")));
  Append(records, Rec(1, 0, {{0, 0}, {10000, 0}}, 0));
  EXPECT_EQ(Draw(records).size(), 1u);
}

TEST_F(MetaDataRendererTest, WithoutItsPrivateObjectNothingIsDrawn) {
  detail::g_failPrivateAllocations = 1;
  RecordingDrawer inert;
  detail::g_failPrivateAllocations = 0;
  Bytes records = Rec(1, 0, {{0, 0}, {10000, 0}}, 0);
  EXPECT_FALSE(inert.SetDrawingData(records.data(), static_cast<unsigned int>(records.size())));
  Bytes grid = Hex("04 04 11 80");
  inert.SetMotionData(grid.data(), 4, _COLOR::FromRgba(0, 0, 0, 255));
  inert.RenderDrawingData(100, 100);
  inert.RenderMotionData();
  inert.Reset();
  EXPECT_TRUE(inert.calls.empty());
}
