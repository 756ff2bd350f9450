// VideoTileKBDStateTest.cpp: the joystick snapshot's rescaling (multiply first, truncate toward
// zero, no overflow), its checked axes, its comparison, its reset and its button bounds, and the
// console event that carries it.
#include "KBDEvent.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(VideoTileKBDStateTest, AxisTransformMultipliesFirstAndTruncatesTowardZero) {
  const struct {
    int value, min, max, outMin, outMax, result;
  } kCases[] = {
      {50, -100, 100, 0, 255, 191},
      {-100, -100, 100, -63, 63, -63},
      {100, -100, 100, -63, 63, 63},
      // 10 x 1 / 3: dividing first would give 0.
      {1, 0, 3, 0, 10, 3},
      // -10 x 1 / 3 is -3.33: toward zero -3, flooring would give -4.
      {1, 0, 3, 0, -10, -3},
      // A 640-pixel tile one pixel inside each edge, the pan speeds of the arrow keys.
      {1, 0, 640, -140, 140, -140},
      {639, 0, 640, -140, 140, 139},
      // An empty range gives the output's lower end.
      {7, 7, 7, -5, 9, -5},
      // Products far beyond 32 bits.
      {2000000000, -2000000000, 2000000000, 0, 255, 255},
      {INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX},
      {0, INT_MIN, INT_MAX, INT_MIN, INT_MAX, 0},
      // A small step in a range wider than an int.
      {INT_MIN + 5, INT_MIN, INT_MAX, 0, 1000, 0},
      // A value beyond its range lands beyond the output's, held to the ints.
      {300, 0, 100, 0, 10, 30},
      {INT_MAX, 0, 1, 0, INT_MAX, INT_MAX},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.min << ".." << c.max << " to " << c.outMin
                                    << ".." << c.outMax);
    EXPECT_EQ(CKBDState::AxisTransform(c.value, c.min, c.max, c.outMin, c.outMax), c.result);
  }
}

TEST(VideoTileKBDStateTest, EachAxisKeepsItsOwnValueAndRangeAndRefusesOutsideIt) {
  using Set = bool (CKBDState::*)(int, int, int);
  using Get = int (CKBDState::*)() const;
  using Scaled = int (CKBDState::*)(int, int) const;
  const struct {
    const char* axis;
    Set set;
    Get value, min, max;
    Scaled scaled;
  } kAxes[] = {
      {"X", &CKBDState::SetX, &CKBDState::GetX, &CKBDState::GetXMin, &CKBDState::GetXMax, &CKBDState::GetX},
      {"Y", &CKBDState::SetY, &CKBDState::GetY, &CKBDState::GetYMin, &CKBDState::GetYMax, &CKBDState::GetY},
      {"Z", &CKBDState::SetZ, &CKBDState::GetZ, &CKBDState::GetZMin, &CKBDState::GetZMax, &CKBDState::GetZ},
      {"U", &CKBDState::SetU, &CKBDState::GetU, &CKBDState::GetUMin, &CKBDState::GetUMax, &CKBDState::GetU},
  };
  for (const auto& a : kAxes) {
    SCOPED_TRACE(a.axis);
    CKBDState s;
    ASSERT_TRUE((s.*a.set)(7, -10, 10));
    // Refused: beyond either end by one, reversed ends; the axis stays as it was.
    EXPECT_FALSE((s.*a.set)(11, -10, 10));
    EXPECT_FALSE((s.*a.set)(-11, -10, 10));
    EXPECT_FALSE((s.*a.set)(0, 10, -10));
    EXPECT_EQ((s.*a.value)(), 7);
    EXPECT_EQ((s.*a.min)(), -10);
    EXPECT_EQ((s.*a.max)(), 10);
    // Both ends are inside, and an empty range is a range.
    EXPECT_TRUE((s.*a.set)(10, -10, 10));
    EXPECT_TRUE((s.*a.set)(-10, -10, 10));
    EXPECT_TRUE((s.*a.set)(5, 5, 5));
    ASSERT_TRUE((s.*a.set)(50, -100, 100));
    EXPECT_EQ((s.*a.scaled)(0, 255), 191);
    // The other axes kept their defaults.
    int others = 0;
    for (const auto& b : kAxes) {
      if (b.set == a.set) continue;
      others += (s.*b.value)() == 0 && (s.*b.min)() == -100 && (s.*b.max)() == 100 ? 1 : 0;
    }
    EXPECT_EQ(others, 3);
  }
  CKBDState s;
  EXPECT_FALSE(s.SetX(101, -100, 100));
  EXPECT_EQ(s.GetX(), 0);
  EXPECT_FALSE(CKBDState::SetAxis(0, -1, 1, nullptr, &s.m_iXMin, &s.m_iXMax));
}

TEST(VideoTileKBDStateTest, EqualityCountsValuesAndButtonsOnly) {
  CKBDState a;
  CKBDState b;
  ASSERT_TRUE(a.SetX(5, 0, 10));
  ASSERT_TRUE(b.SetX(5, -100, 100));
  b.m_iXZero = 3;
  EXPECT_TRUE(a == b) << "ranges and rest positions are not compared";
  EXPECT_FALSE(a != b);

  CKBDState u = a;
  ASSERT_TRUE(u.SetU(1, -100, 100));
  EXPECT_TRUE(u != a);
  CKBDState pressed = a;
  ASSERT_TRUE(pressed.SetButton(31, true));
  EXPECT_TRUE(pressed != a);
}

TEST(VideoTileKBDStateTest, ClearAllResetsValuesRangesAndButtonsButKeepsRestPositions) {
  CKBDState s;
  ASSERT_TRUE(s.SetY(5, 0, 10));
  ASSERT_TRUE(s.SetZ(-3, -3, 3));
  ASSERT_TRUE(s.SetButton(0, true));
  s.m_iYZero = 4;
  s.ClearAll();
  EXPECT_EQ(s.GetY(), 0);
  EXPECT_EQ(s.GetYMin(), -100);
  EXPECT_EQ(s.GetYMax(), 100);
  EXPECT_EQ(s.GetZ(), 0);
  EXPECT_EQ(s.GetZMin(), -100);
  EXPECT_FALSE(s.GetButton(0));
  EXPECT_EQ(s.GetYZero(), 4);
  EXPECT_TRUE(s == CKBDState());
}

TEST(VideoTileKBDStateTest, ButtonsOutsideTheThirtyTwoAreNeitherReadNorWritten) {
  CKBDState s;
  EXPECT_TRUE(s.SetButton(0, true));
  EXPECT_TRUE(s.SetButton(31, true));
  EXPECT_TRUE(s.GetButton(0));
  EXPECT_TRUE(s.GetButton(31));
  // The fields beside the buttons would take a write one index beyond either end.
  EXPECT_FALSE(s.SetButton(-1, true));
  EXPECT_FALSE(s.SetButton(32, true));
  EXPECT_FALSE(s.GetButton(-1));
  EXPECT_FALSE(s.GetButton(32));
  EXPECT_EQ(s.GetU(), 0);
  EXPECT_EQ(s.GetXMin(), -100);
}

TEST(VideoTileConsoleEventTest, CarriesAWholeStateAsEvent1200) {
  CKBDState s;
  ASSERT_TRUE(s.SetX(-7, -10, 10));
  s.m_iXZero = 2;
  ASSERT_TRUE(s.SetButton(3, true));
  const CConsoleEvent e(s);
  EXPECT_EQ(static_cast<int>(e.type()), 1200);
  EXPECT_TRUE(e.ksData == s);
  EXPECT_EQ(e.ksData.GetXMin(), -10);
  EXPECT_EQ(e.ksData.GetXZero(), 2);
}

}  // namespace
