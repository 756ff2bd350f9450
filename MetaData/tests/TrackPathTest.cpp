// TrackPathTest.cpp: path growth, the 50-point cap, expiry by the whole-second clock and the cursor.
#include "StreamMetadata/TrackPath.h"

#include <gtest/gtest.h>

#include <list>

using namespace VarnoAPI;

namespace {

time_t g_now = 10;
time_t FakeNow() { return g_now; }

DrawingPrimitive Box(unsigned char id, int x, int y, int state = 0) {
  DrawingPrimitive p;
  p.type = DrawingPrimitive::PRIMITIVE_TRACK;
  p.trackId = id;
  p.trackState = state;
  p.colour = DrawingPrimitive::COLOR_GREEN;
  p.points.push_back(_POINT{x, y});
  p.points.push_back(_POINT{x + 1000, y + 1000});
  return p;
}

class TrackPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 10;
    TrackPath::SetClock(&FakeNow);
  }
  void TearDown() override { TrackPath::SetClock(nullptr); }
};

}  // namespace

TEST_F(TrackPathTest, SmallStepsDoNotGrowThePath) {
  // Steps of 150 units that never take the centre more than 200 units from
  // the last path point: the path keeps its first point.
  TrackPathCache cache;
  TrackPath* track = nullptr;
  for (int i = 0; i < 10; ++i) {
    const DrawingPrimitive box = Box(1, i % 2 == 0 ? 1000 : 1150, 1000);
    track = cache.UpdateTrack(&box);
  }
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->GetPathLength(), 1u);
  std::list<_VECTOR> path;
  track->CalculatePath(path);
  ASSERT_EQ(path.size(), 2u);
  EXPECT_FLOAT_EQ(path.front().x, 1500.0f);
  EXPECT_FLOAT_EQ(path.back().x, 1650.0f);  // the current centre, not stored
  // 200 exactly is no step either; 201 is.
  const DrawingPrimitive same = Box(2, 0, 0);
  const DrawingPrimitive at200 = Box(2, 0, 200);
  const DrawingPrimitive at201 = Box(2, 0, 201);
  cache.UpdateTrack(&same);
  EXPECT_EQ(cache.UpdateTrack(&at200)->GetPathLength(), 1u);
  EXPECT_EQ(cache.UpdateTrack(&at201)->GetPathLength(), 2u);
}

TEST_F(TrackPathTest, PathKeepsTheLast50Centres) {
  TrackPathCache cache;
  TrackPath* track = nullptr;
  for (int i = 0; i <= 50; ++i) {
    const DrawingPrimitive box = Box(1, 250 * i, 0);
    track = cache.UpdateTrack(&box);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetPathLength(), std::min<size_t>(static_cast<size_t>(i) + 1, 50u));
  }
  std::list<_VECTOR> path;
  track->CalculatePath(path);
  ASSERT_EQ(path.size(), 51u);
  EXPECT_FLOAT_EQ(path.front().x, 250.0f + 500.0f);  // the first centre has gone
  _VECTOR c1, c2;
  DrawingPrimitive::PRIMITIVE_COLOR colour;
  track->GetTrackBox(c1, c2, colour);
  EXPECT_FLOAT_EQ(c1.x, 12500.0f);
  EXPECT_FLOAT_EQ(c2.y, 1000.0f);
  EXPECT_EQ(colour, DrawingPrimitive::COLOR_GREEN);
}

TEST_F(TrackPathTest, TracksLiveThreeSecondsAfterTheirLastUpdate) {
  TrackPathCache cache;
  const DrawingPrimitive box = Box(1, 0, 0);
  cache.UpdateTrack(&box);
  g_now = 13;
  cache.RemoveExpiredTracks();
  EXPECT_EQ(cache.Count(), 1u);
  g_now = 14;
  cache.RemoveExpiredTracks();
  EXPECT_EQ(cache.Count(), 0u);
}

TEST_F(TrackPathTest, SameIdUpdatesOneTrackAndStateHasNoEffect) {
  TrackPathCache cache;
  const DrawingPrimitive a = Box(3, 0, 0, 0);
  const DrawingPrimitive b = Box(3, 5000, 0, 3);
  TrackPath* first = cache.UpdateTrack(&a);
  TrackPath* second = cache.UpdateTrack(&b);
  EXPECT_EQ(first, second);
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_EQ(second->GetPathLength(), 2u);

  DrawingPrimitive line = Box(4, 0, 0);
  line.type = DrawingPrimitive::PRIMITIVE_LINE;
  EXPECT_EQ(cache.UpdateTrack(&line), nullptr);
  EXPECT_EQ(cache.UpdateTrack(nullptr), nullptr);
  DrawingPrimitive onePoint = Box(5, 0, 0);
  onePoint.points.pop_back();
  EXPECT_EQ(cache.UpdateTrack(&onePoint), nullptr);
  EXPECT_EQ(cache.Count(), 1u);
}

TEST_F(TrackPathTest, CursorWalksByIdAndEndsWithExpiryOrClear) {
  TrackPathCache cache;
  EXPECT_EQ(cache.GetNextTrackPath(), nullptr);
  cache.ResetPosition();
  EXPECT_EQ(cache.GetNextTrackPath(), nullptr);  // empty map: not iterating
  for (const unsigned char id : {9, 2, 5}) {
    const DrawingPrimitive box = Box(id, 0, 0);
    cache.UpdateTrack(&box);
  }
  cache.ResetPosition();
  std::vector<int> ids;
  while (TrackPath* t = cache.GetNextTrackPath()) ids.push_back(t->GetTrackId());
  EXPECT_EQ(ids, (std::vector<int>{2, 5, 9}));

  cache.ResetPosition();
  ASSERT_NE(cache.GetNextTrackPath(), nullptr);
  g_now = 20;
  cache.RemoveExpiredTracks();
  EXPECT_EQ(cache.GetNextTrackPath(), nullptr);
  const DrawingPrimitive box = Box(1, 0, 0);
  cache.UpdateTrack(&box);
  cache.ResetPosition();
  cache.Clear();
  EXPECT_EQ(cache.GetNextTrackPath(), nullptr);
  EXPECT_EQ(cache.Count(), 0u);
}
