// ConsoleRoadTileKeysTest.cpp: the console road through the current tile as the operator picks it
// with clicks and keys: its frame, the tile menus' entries and the keys that close a menu.
#include "ConsoleRoad.h"

namespace road {
namespace {

// Whether the pixel is the frame's green (the active border colour), not a picture's.
bool FrameGreen(QRgb pixel) { return qGreen(pixel) >= 200 && qRed(pixel) <= 60 && qBlue(pixel) <= 60; }

// The tiles of the 2x2 grid in the picture `png` whose frame is green: each frame is read along
// the cell's left edge, a few pixels in, half-way down, where no overlay text and no picture lies.
std::vector<int> GreenFrames(const std::string& png, const Area& grid) {
  std::vector<int> green;
  QImage image;
  if (!image.load(QString::fromStdString(png))) return green;
  for (int k = 0; k < 4; ++k) {
    const int left = grid.x + (k % 2) * grid.width / 2;
    const int top = grid.y + (k / 2) * grid.height / 2;
    int hits = 0;
    for (int dy = -20; dy <= 20; dy += 4)
      for (int dx = 0; dx < 6; ++dx)
        if (image.valid(left + dx, top + grid.height / 4 + dy) &&
            FrameGreen(image.pixel(left + dx, top + grid.height / 4 + dy)))
          ++hits;
    if (hits >= 11) green.push_back(k);
  }
  return green;
}

std::string Text(const std::vector<int>& tiles) {
  std::string text;
  for (const int k : tiles) text += (text.empty() ? "" : ",") + std::to_string(k);
  return "[" + text + "]";
}

// Clicks on the tiles of the 2x2 grid, one after the other: only the tile clicked last has the
// green frame.
TEST_F(ConsoleRoadTest, AfterClicksOnTilesOnlyTheCurrentTileHasTheGreenFrame) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-tilekeys-frame-console.log", "tilekeys-frame-01-workspace"));
  Area grid;
  std::string why;
  ASSERT_TRUE(PollUntil([&] { return WorkspaceGrid(&grid, &why); }, 10)) << why;
  std::vector<int> green;
  const auto greenOnly = [&](const std::string& step, int k) {
    const std::string png = Png("road-" + step + ".png");
    return PollUntil(
        [&] { return m_xvfb.Snapshot(png) && (green = GreenFrames(png, grid)) == std::vector<int>{k}; }, 20);
  };
  EXPECT_TRUE(greenOnly("tilekeys-frame-02-first", 0)) << "green frames at start: " << Text(green);
  const struct {
    int tile;
    const char* step;
  } kClicks[] = {{1, "tilekeys-frame-03-second-clicked"},
                 {3, "tilekeys-frame-04-fourth-clicked"},
                 {2, "tilekeys-frame-05-third-clicked"}};
  for (const auto& c : kClicks) {
    int x = 0;
    int y = 0;
    TileCentre(grid, 2, 2, c.tile, &x, &y);
    // The click makes the tile the current one, whose camera the session reports.
    std::string current;
    bool picked = false;
    for (int attempt = 0; attempt < 5 && !picked; ++attempt) {
      m_x.Click(x, y);
      picked = PollUntil(
          [&] {
            current = Control().Ask("tile");
            return current.compare(0, m_cameras[c.tile].size(), m_cameras[c.tile]) == 0;
          },
          5);
    }
    ASSERT_TRUE(picked) << "tile " << c.tile << " is not current: " << current;
    EXPECT_TRUE(greenOnly(c.step, c.tile))
        << "after the click on tile " << c.tile << ", green frames: " << Text(green);
  }
  CloseConsole();
}

}  // namespace
}  // namespace road
