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

// Return on an item of a tile's menu acts on the item, and the layout stays: the settings of
// Camera 2 from its menu; preset 3 of Camera 1, the pan-tilt-zoom camera, with its menu opened
// again at once as an operator goes on to the next item; Program there, whose Program Preset dialog
// F4 cancels. The workspace keeps its 2x2 layout through all of them. Once the dialog has gone the
// main window has the keyboard again; the time it took is recorded.
TEST_F(ConsoleRoadTest, ATilesMenuWorkedWithTheKeysLeavesTheLayoutAlone) {
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  ASSERT_NO_FATAL_FAILURE(MakeFirstCameraPanTiltZoom());
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-tilekeys-menu-console.log", "tilekeys-menu-01-workspace"));
  const auto fourTiles = [&] { return Control().Ask("where Cell3") != "none"; };
  ASSERT_TRUE(fourTiles()) << "the workspace does not show four tiles";
  // A layout change would come with the key or click just made: a loaded machine gets 3 s to show it.
  const auto keepsFourTiles = [&](const std::string& step) {
    PollUntil([&] { return !fourTiles(); }, 3);
    Snapshot(step);
    return fourTiles();
  };
  int x = 0;
  int y = 0;

  // Camera 2's menu: Disconnect, Record, Camera settings. Return opens the settings.
  ASSERT_TRUE(TileOfFour(1, &x, &y));
  ASSERT_TRUE(OpenTileMenu(x, y)) << "no context menu on the second tile";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Camera settings"); }, 10)) << "Return opened no camera settings";
  EXPECT_TRUE(keepsFourTiles("tilekeys-menu-02-settings")) << "Return on Camera settings changed the layout";
  const XWin settings = m_x.FindTitled("Camera settings");
  XWin ok;
  for (const XWin& w : m_x.Descendants(settings.id))
    if (!ok || w.y > ok.y || (w.y == ok.y && w.x > ok.x)) ok = w;
  ASSERT_TRUE(ok) << "the settings have no button";
  m_x.Click(ok);
  ASSERT_TRUE(PollUntil([&] { return !Shown("Camera settings"); }, 10)) << "OK left the settings open";
  ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard after the settings";

  // Camera 1's menu: Pattern, Preset; the sub-menu opens on its first item: presets 1 to 4, a
  // separator, then Program.
  ASSERT_TRUE(TileOfFour(0, &x, &y));
  const auto toPresetMenu = [&] {
    std::vector<unsigned long> before;
    for (const XWin& w : m_x.Descendants(m_x.Root())) before.push_back(w.id);
    ASSERT_TRUE(OpenTileMenu(x, y)) << "no context menu on the first tile";
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(m_x.Press("Down"));
    ASSERT_TRUE(m_x.Press("Right"));
    ASSERT_TRUE(PollUntil(
        [&] {
          int shown = 0;
          for (const XWin& w : m_x.Descendants(m_x.Root()))
            if (std::find(before.begin(), before.end(), w.id) == before.end() && w.height < 600 &&
                m_x.Viewable(w.id))
              ++shown;
          return shown > 1;
        },
        5))
        << "no Preset sub-menu";
  };
  ASSERT_NO_FATAL_FAILURE(toPresetMenu());
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Return"));
  // The menu again at once: its right click comes soon after the one that opened the last menu.
  ASSERT_NO_FATAL_FAILURE(toPresetMenu());
  EXPECT_TRUE(keepsFourTiles("tilekeys-menu-03-menu-again")) << "opening the menu again changed the layout";
  std::string reply;
  EXPECT_TRUE(AwaitControl(
      camera, "scripts?", [](const std::string& r) { return r.find("Execute:PRESET3") != std::string::npos; },
      &reply))
      << "Return on preset 3 did not run it: " << reply;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Return"));
  const XWin preset = m_x.WaitForTitled("Program Preset", 10);
  ASSERT_TRUE(preset) << "Return on Program opened no Program Preset dialog";
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == preset.id; }, 20))
      << "the dialog has no keyboard";
  EXPECT_TRUE(keepsFourTiles("tilekeys-menu-04-program-preset")) << "Return on Program changed the layout";
  ASSERT_TRUE(m_x.Press("F4"));
  ASSERT_TRUE(PollUntil([&] { return !Shown("Program Preset"); }, 10)) << "F4 left the dialog open";
  const auto gone = Clock::now();
  // Without a window manager nobody hands the keyboard on: the main view's focus check takes it
  // back on its third tick in a row without an active window.
  EXPECT_TRUE(MainWindowFocused()) << "the main window has no keyboard after the dialog";
  const double seconds = std::chrono::duration<double>(Clock::now() - gone).count();
  std::printf("the main window has the keyboard %.2f s after the dialog went\n", seconds);
  RecordProperty("keyboard back after the dialog went (s)", std::to_string(seconds));
  EXPECT_TRUE(keepsFourTiles("tilekeys-menu-05-preset-cancelled")) << "F4 on the dialog changed the layout";
  EXPECT_EQ(m_installation.Control(camera, "scripts?").find("Begin:"), std::string::npos)
      << "the cancelled dialog programmed a preset";
  CloseConsole();
}

}  // namespace
}  // namespace road
