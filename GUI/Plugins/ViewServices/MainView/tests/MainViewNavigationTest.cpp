// MainViewNavigationTest.cpp: the highlight's steps in the layout grids and the choice of the
// neighbouring monitor on a wall map, on a view of its own that no screen is built for.
#include "DUIMainWindowPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using View = CDUIMainWindowPlugin;

// One entry of the wall for a test row. x and y are the centre of the monitor, not its corner, so
// one at x 100 with width 80 spans 60 to 140. The defaults keep this an aggregate whose rows may
// stop after y; a row that needs a flag must spell out the sizes before it.
struct Monitor {
  int index;
  double x, y;
  double width = 80.0, height = 80.0;
  bool inUse = true, navigable = true;
};

/// A wall of only these monitors; the current one is entry 0 at the origin unless the list has it.
void SetWall(View* view, const std::vector<Monitor>& monitors, int last = -1) {
  // The rows of a test share one view, so monitors of the previous row are switched off first.
  // Only the flags are cleared; the old centres and sizes stay in the entries.
  for (DUI_MONITOR_INFO& entry : view->m_MonitorWall) entry.bInUse = entry.bNavigable = false;
  // Entry 0 is set up before the list is applied, so that a list with index 0 can still override
  // it.
  DUI_MONITOR_INFO& origin = view->m_MonitorWall[0];
  origin.bInUse = origin.bNavigable = true;
  origin.dCenter[0] = origin.dCenter[1] = 0.0;
  origin.dWidth = origin.dHeight = 80.0;
  // Starting at 0 keeps the origin inside the wall when the list is empty.
  int highest = 0;
  for (const Monitor& m : monitors) {
    // The index is not checked here, so a row must stay within the wall array.
    DUI_MONITOR_INFO& entry = view->m_MonitorWall[m.index];
    entry.bInUse = m.inUse;
    entry.bNavigable = m.navigable;
    entry.dCenter[0] = m.x;
    entry.dCenter[1] = m.y;
    entry.dWidth = m.width;
    entry.dHeight = m.height;
    highest = std::max(highest, m.index);
  }
  // The last entry is inclusive. A negative value derives it from the list, while 0 is a real
  // choice that leaves only the origin; passing a value below a listed index puts that monitor
  // beyond the end.
  view->m_nMonitorLast = last >= 0 ? last : highest;
}

}  // namespace

// Tiles count from 1 here, and 0 means there is no tile that way. An unknown key, a tile outside
// the grid and a layout without a grid give 0 too.
TEST(MainViewNavigationTest, TheNextTileIsFoundFromTheTopLeftCellOfTheTile) {
  auto view = std::make_unique<View>();
  // Layout 6 shows why the top-left cell matters: it is a 4 x 4 grid whose middle four cells are
  // tile 6. Its top-left cell is in the second row and second column, so left is 5, right skips
  // its own second cell to 7, and down lands in the second column of the bottom row, on 11 and not
  // 12.
  const struct {
    int key, tile, layout, next;
  } kCases[] = {{Qt::Key_Right, 4, 4, 0},  {Qt::Key_Left, 4, 4, 3},   {Qt::Key_Left, 1, 4, 0},
                {Qt::Key_Up, 1, 4, 0},     {Qt::Key_Down, 13, 4, 0},  {Qt::Key_Down, 5, 3, 8},
                {Qt::Key_Up, 5, 3, 2},     {Qt::Key_Left, 6, 6, 5},   {Qt::Key_Down, 6, 6, 11},
                {Qt::Key_Right, 6, 6, 7},  {Qt::Key_Down, 1, 5, 4},   {Qt::Key_Right, 1, 5, 2},
                {Qt::Key_Down, 2, 7, 5},   {Qt::Key_Right, 3, 7, 4},  {Qt::Key_Right, 1, 1, 0},
                {Qt::Key_Right, 1, 9, 2},  {Qt::Key_Down, 2, 9, 5},   {Qt::Key_Right, 1, 2, 2},
                {Qt::Key_Right, 1, 10, 0}, {Qt::Key_Right, 1, 0, 0},  {Qt::Key_Right, 1, -1, 0},
                {Qt::Key_A, 1, 4, 0},      {Qt::Key_Right, 17, 4, 0}, {Qt::Key_Right, 0, 4, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " tile " << c.tile << " layout " << c.layout);
    EXPECT_EQ(view->GetNextChannel(c.key, c.tile, c.layout), c.next);
  }
}

TEST(MainViewNavigationTest, AnglesAreInScreenDegreesAndEntrySidesIncludeTheirLowerBound) {
  auto view = std::make_unique<View>();
  // y grows downwards, so (0, 5) is 90 degrees and (0, -5) is 270.
  const struct {
    double x, y, angle;
  } kAngles[] = {{0, 0, 0},     {5, 0, 0},  {-1, 0, 180}, {0, 5, 90},    {0, -5, 270},
                 {1, -1, 315},  {1, 1, 45}, {-1, 1, 135}, {-1, -1, 225}, {1, std::sqrt(3.0), 60},
                 {1, -1e-20, 0}};  // just below 360: the full turn is 0
  // The tolerance absorbs the rounding of the trigonometry, yet a result of 360 instead of 0 in
  // the last row would still fail.
  for (const auto& a : kAngles) EXPECT_NEAR(view->GetAngle(a.x, a.y), a.angle, 1e-9) << a.x << "," << a.y;

  // The gap is taken the short way round and never exceeds 180: 350 and 10 differ by 340 directly,
  // but by 20 across zero.
  const struct {
    double a, b, between;
  } kBetween[] = {{350, 10, 20}, {10, 350, 20},      {0, 180, 180},
                  {0, 181, 179}, {90, 270.5, 179.5}, {45, 45, 0}};
  for (const auto& b : kBetween)
    EXPECT_DOUBLE_EQ(view->GetAngleBetween(b.a, b.b), b.between) << b.a << "," << b.b;

  // Each side covers 45 degrees centred on its direction, and the side is opposite to the
  // movement: going right, at 0 degrees, enters through the left. The left side wraps around zero,
  // from 337.5 up to 22.5. The bounds are exact in binary, so they can be tested without a
  // tolerance.
  const struct {
    double angle;
    int side;
  } kSides[] = {{0, View::LEFT_SIDE},        {22.4999, View::LEFT_SIDE},    {22.5, View::TOP_LEFT},
                {67.4999, View::TOP_LEFT},   {67.5, View::TOP_SIDE},        {112.4999, View::TOP_SIDE},
                {112.5, View::TOP_RIGHT},    {157.5, View::RIGHT_SIDE},     {202.4999, View::RIGHT_SIDE},
                {202.5, View::BOTTOM_RIGHT}, {247.5, View::BOTTOM_SIDE},    {292.4999, View::BOTTOM_SIDE},
                {292.5, View::BOTTOM_LEFT},  {337.4999, View::BOTTOM_LEFT}, {337.5, View::LEFT_SIDE},
                {359.9, View::LEFT_SIDE}};
  for (const auto& s : kSides) EXPECT_EQ(view->GetEntryLocation(s.angle), s.side) << s.angle;
}

// The current monitor is entry 0 at the origin, 80 x 80, unless a row says otherwise.
TEST(MainViewNavigationTest, TheNeighbourIsChosenByAngleThenByTheFirstEdgeTheRayCrosses) {
  auto view = std::make_unique<View>();
  // 57.29577951308232 is the number of degrees in a radian. With x at -1 this height puts a centre
  // at 180 - 76 = 104 degrees, 59 away from a push at 45, just inside the limit that the row at
  // 105 degrees misses.
  const double tan76 = std::tan(76.0 / 57.29577951308232);
  // A centre 100 units away at 35 degrees, which lies in the top-left range of 22.5 to 67.5.
  const double off35[2] = {100 * std::cos(35.0 / 57.29577951308232),
                           100 * std::sin(35.0 / 57.29577951308232)};
  // The pushed y has the opposite sign to the wall's: y = -300 goes with direction 90, down the
  // wall. The push may differ from the navigation direction by 45 degrees at most; the two gate
  // rows differ only in 45 against 45.5.
  const struct {
    const char* what;
    std::vector<Monitor> wall;
    short x, y;
    double navDir;
    bool found;
    // When nothing is found, the index expected is the current one, even 256, which is no entry of
    // the wall.
    int index, entry;
    int current = 0;
    int last = -1;
  } kCases[] = {
      // C is 3 degrees off, B 17, but the ray to C crosses B's left edge 60 units away.
      {"occluded", {{2, 100, 30}, {3, 200, 10}}, 300, 0, 0, true, 2, View::LEFT_SIDE},
      // B alone would be entered on its top-left; the side follows the direction to C.
      {"side from target", {{2, 100, 50, 80, 100}, {3, 200, 10}}, 300, 0, 0, true, 2, View::LEFT_SIDE},
      // B's corner and C's left edge are met at the same point: the target keeps it.
      {"tie with target", {{2, 200, 80}, {3, 200, 50}}, 300, 0, 0, true, 3, View::LEFT_SIDE},
      {"tie with other", {{2, 200, 50}, {3, 200, 80}}, 300, 0, 0, true, 2, View::LEFT_SIDE},
      {"behind", {{2, -100, 0}, {3, 200, 0}}, 300, 0, 0, true, 3, View::LEFT_SIDE},
      {"vertical", {{2, 0, 200}, {3, 10, 100}}, 0, -300, 90, true, 3, View::TOP_SIDE},
      // Pushed up: the monitor above on the screen.
      {"up", {{2, 0, -150}, {3, 0, 150}}, 0, 300, 270, true, 2, View::BOTTOM_SIDE},
      {"left from a wall monitor", {{2, 100, 0}}, -300, 0, 180, true, 0, View::RIGHT_SIDE, 2},
      {"equal angles", {{2, 100, 10, 10, 10}, {3, 100, -10, 10, 10}}, 300, 0, 0, true, 2, View::LEFT_SIDE},
      // A centre on the current one points right, at 0 degrees.
      {"same centre", {{2, 0, 0}}, 300, 0, 0, true, 2, View::LEFT_SIDE},
      {"gate edge", {{2, 200, 0}}, 300, 0, 45, true, 2, View::LEFT_SIDE},
      {"gate", {{2, 200, 0}}, 300, 0, 45.5, false, 0, 0},
      {"second pass", {{2, off35[0], off35[1], 1, 1}}, 300, 0, 0, true, 2, View::TOP_LEFT},
      {"third pass", {{2, 1, 0.83909963117727993, 0.1, 0.1}}, 300, 0, 0, true, 2, View::TOP_LEFT},
      {"last pass", {{2, -1, tan76, 0.1, 0.1}}, 200, -200, 45, true, 2, View::TOP_SIDE},
      {"sixty off", {{2, -1, 3.7320508075688776, 0.1, 0.1}}, 200, -200, 45, false, 0, 0},
      {"not navigable",
       {{2, 100, 0, 80, 80, true, false}, {3, 300, 0}, {4, 150, 0, 80, 80, false, true}},
       300,
       0,
       0,
       true,
       3,
       View::LEFT_SIDE},
      {"last entry", {{3, 200, 0}}, 300, 0, 0, true, 3, View::LEFT_SIDE, 0, 3},
      {"past the last entry", {{3, 200, 0}}, 300, 0, 0, false, 0, 0, 0, 2},
      {"off the wall", {{2, 200, 0}}, 300, 0, 0, false, 256, 0, 256}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SetWall(view.get(), c.wall, c.last);
    // The current entry and the direction are state of the view, not arguments, so each row has to
    // set them before the call.
    view->m_nNavCurrIndex = c.current;
    view->m_dNavDir = c.navDir;
    // No row expects -7, so an output that the call leaves unwritten shows up.
    int index = -7;
    int entry = -7;
    EXPECT_EQ(view->NavigateMonitorWall(c.x, c.y, &index, &entry), c.found);
    EXPECT_EQ(index, c.index);
    // The entry side is only compared for a monitor that was found; the zeros in the other rows
    // are fillers.
    if (c.found) {
      EXPECT_EQ(entry, c.entry);
    }
  }
}

TEST(MainViewNavigationTest, TheTileEnteredLinesUpWithTheTileLeft) {
  auto view = std::make_unique<View>();
  // Tiles count from 0 here, unlike in GetNextChannel. Tile 5 of layout 4 is in the second row, so
  // entering another such grid from the left gives 4, the first tile of that row, and from the
  // right 7. Entering at a corner takes the corner tile whatever tile was left: 0, 3, 9 or 12 in
  // layout 6.
  const struct {
    int prev, prevLayout, prevPos;
    int next, nextLayout, entry;
    int tile;
  } kCases[] = {{0, 1, 0, 1, 2, View::LEFT_SIDE, 0},
                {0, 2, 2, 1, 2, View::LEFT_SIDE, 2},
                {0, 4, 5, 1, 4, View::LEFT_SIDE, 4},
                {0, 4, 9, 1, 4, View::RIGHT_SIDE, 11},
                {0, 4, 3, 1, 4, View::TOP_SIDE, 3},
                {0, 7, 1, 1, 4, View::TOP_SIDE, 3},
                {0, 5, 4, 1, 4, View::BOTTOM_SIDE, 13},
                {0, 4, 16, 1, 4, View::LEFT_SIDE, 4},
                {0, 4, 16, 1, 3, View::TOP_SIDE, 1},
                {0, 4, 17, 1, 4, View::LEFT_SIDE, 0},
                {0, 4, -1, 1, 4, View::RIGHT_SIDE, 0},
                {0, 9, 4, 1, 4, View::LEFT_SIDE, 12},
                {0, 10, 0, 1, 4, View::RIGHT_SIDE, 0},
                {0, 0, 0, 1, 4, View::RIGHT_SIDE, 0},
                {0, 4, 5, 1, 6, View::TOP_LEFT, 0},
                {0, 4, 5, 1, 6, View::TOP_RIGHT, 3},
                {0, 4, 5, 1, 6, View::BOTTOM_LEFT, 9},
                {0, 4, 5, 1, 6, View::BOTTOM_RIGHT, 12},
                {0, 4, 5, 1, 4, 8, 0},
                {0, 4, 5, 1, 4, -1, 0},
                {0, 4, 5, 1, 1, View::RIGHT_SIDE, 0},
                {0, 4, 5, 1, 2, View::RIGHT_SIDE, 1},
                {0, 4, 5, 1, 9, View::RIGHT_SIDE, 2},
                {0, 4, 5, 1, 10, View::RIGHT_SIDE, 0},
                {-1, 4, 5, 1, 4, View::RIGHT_SIDE, 3},
                {256, 4, 5, 1, 4, View::RIGHT_SIDE, 3},
                {255, 4, 5, 1, 4, View::RIGHT_SIDE, 7},
                {0, 4, 5, 255, 4, View::RIGHT_SIDE, 7},
                {0, 4, 5, 256, 4, View::RIGHT_SIDE, 0},
                {0, 4, 5, -1, 4, View::RIGHT_SIDE, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "from " << c.prev << " layout " << c.prevLayout << " tile index "
                                    << c.prevPos << " into " << c.next << " layout " << c.nextLayout
                                    << " side " << c.entry);
    // The rows with -1 and 256 test the range check of the call itself, so the test must not index
    // the wall with them. Without a valid previous monitor the first row is used, giving 3 from
    // the right instead of 7; without a valid next one the answer is 0.
    if (c.prev >= 0 && c.prev <= 255) {
      view->m_MonitorWall[c.prev].nLayout = c.prevLayout;
      view->m_MonitorWall[c.prev].nPos = c.prevPos;
    }
    if (c.next >= 0 && c.next <= 255) view->m_MonitorWall[c.next].nLayout = c.nextLayout;
    EXPECT_EQ(view->GetNavChannel(c.prev, c.next, c.entry), c.tile);
  }
}

TEST(MainViewNavigationTest, AMonitorIsLookedUpByItsUdnUpToTheLastEntry) {
  auto view = std::make_unique<View>();
  // Entry 3 is navigable but not in use, and must not be found although it carries a matching UDN.
  SetWall(view.get(), {{1, 0, 0}, {2, 0, 0}, {3, 0, 0, 80, 80, false, true}});
  for (int i = 0; i < 4; ++i) view->m_MonitorWall[i].strUID = QStringLiteral("uuid:m%1").arg(i);
  const struct {
    const char* uid;
    int last, index;
  } kCases[] = {
      {"uuid:m2", 2, 2}, {"uuid:m2", 1, -1}, {"uuid:m0", 0, 0}, {"uuid:m3", 3, -1}, {"uuid:none", 255, -1}};
  for (const auto& c : kCases) {
    // This replaces the last entry that SetWall derived. The bound is inclusive: entry 2 is found
    // with last 2 and missed with last 1.
    view->m_nMonitorLast = c.last;
    EXPECT_EQ(view->GetNavIndex(QLatin1String(c.uid)), c.index) << c.uid << " " << c.last;
  }
}
