// ConsoleRoadScreenTest.cpp: the console road through what the workspace's tiles show: the menu of a
// tile other than the current one, and a paused tile through another tile's full screen.
#include "ConsoleRoad.h"

namespace road {
namespace {

// The second tile's menu is Camera 2's, though the first tile is the current one when the
// operator right-clicks: its Camera settings name Camera 2 (the dialog's name row).
TEST_F(ConsoleRoadTest, TheSecondTilesMenuOpensCameraTwosSettings) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-screen-menu-console.log", "screen-menu-01-workspace"));
  int tileX = 0;
  int tileY = 0;
  ASSERT_TRUE(TileOfFour(1, &tileX, &tileY));
  ASSERT_TRUE(OpenTileMenu(tileX, tileY)) << "no context menu on the second tile";
  Snapshot("screen-menu-02-menu");
  // Disconnect and Record come first, then Camera settings.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Camera settings"); }, 10))
      << "the menu opened no camera settings";
  std::string name;
  EXPECT_TRUE(PollUntil(
      [&] {
        name = Control().Ask("text nameEdit");
        return name == "Camera 2";
      },
      10))
      << "the settings' name row: " << name;
  RecordProperty("settings name row", name);
  Snapshot("screen-menu-03-camera-settings");
  const XWin dialog = m_x.FindTitled("Camera settings");
  XWin ok;
  for (const XWin& w : m_x.Descendants(dialog.id))
    if (!ok || w.y > ok.y || (w.y == ok.y && w.x > ok.x)) ok = w;
  ASSERT_TRUE(ok) << "the settings have no button";
  m_x.Click(ok);
  EXPECT_TRUE(PollUntil([&] { return !Shown("Camera settings"); }, 10)) << "OK left the settings open";
  CloseConsole();
}

// P on the second tile pauses Camera 2 on its still; F5 shows the first tile alone and F6 the four
// again. The paused tile shows the same still as before, and the other three play: the two that
// the full screen stopped start again.
TEST_F(ConsoleRoadTest, APausedTileKeepsItsStillAndEveryTileComesBackAfterAFullScreen) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-screen-pause-console.log", "screen-pause-01-workspace"));
  Area grid;
  std::string why;
  ASSERT_TRUE(PollUntil([&] { return WorkspaceGrid(&grid, &why); }, 10)) << why;
  int tileX = 0;
  int tileY = 0;
  TileCentre(grid, 2, 2, 1, &tileX, &tileY);
  // The click makes the second tile the current one, whose camera the session reports.
  std::string current;
  bool picked = false;
  for (int attempt = 0; attempt < 5 && !picked; ++attempt) {
    m_x.Click(tileX, tileY);
    picked = PollUntil(
        [&] {
          current = Control().Ask("tile");
          return current.compare(0, m_cameras[1].size(), m_cameras[1]) == 0;
        },
        5);
  }
  ASSERT_TRUE(picked) << "the second tile is not current: " << current;
  ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
  // Paused: the tile's picture stands still (two looks a second apart agree), and it is a
  // picture, not a dark tile. The main view may drop a key while it is busy: the operator presses
  // again only once the first press has had time to show.
  const Area paused = TileArea(grid, 2, 2, 1, 0.1);
  const std::string still = Png("road-screen-pause-02-paused.png");
  const std::string look = Png("road-screen-pause-02-look.png");
  int moved = -1;
  const auto standsStill = [&] {
    if (!m_xvfb.Snapshot(still)) return false;
    PollUntil([] { return false; }, 1);
    if (!m_xvfb.Snapshot(look)) return false;
    moved = ChangedPixels(still, look, paused);
    return moved >= 0 && moved <= paused.width * paused.height / 200;
  };
  ASSERT_TRUE(PressUntilAnswered("p", false, standsStill, 10))
      << "the second tile does not pause: " << moved << " pixels moved";
  ASSERT_TRUE(TilesShowPictures(still, grid, 2, 2, 2, &why)) << "the paused tile shows no picture: " << why;

  // The Left key makes the first tile the current one again, as the click made the second: F5
  // then shows the first tile alone, the others' cells hidden; F6: the four again.
  EXPECT_TRUE(PressUntilAnswered(
      "Left", false,
      [&] {
        current = Control().Ask("tile");
        return current.compare(0, m_cameras[0].size(), m_cameras[0]) == 0;
      },
      5))
      << "the first tile is not current: " << current;
  EXPECT_TRUE(PressUntilAnswered(
      "F5", false, [&] { return Control().Ask("where Cell1") == "none"; }, 10))
      << "F5 left the grid";
  AwaitPictures("screen-pause-03-one-tile", 1, 1, 1);
  EXPECT_TRUE(PressUntilAnswered(
      "F6", false, [&] { return Control().Ask("where Cell3") != "none"; }, 10))
      << "F6 brought no grid";
  AwaitPictures("screen-pause-04-four-again", 2, 2, 4);

  // The paused tile shows the still it showed before the full screen.
  const std::string after = Png("road-screen-pause-04-four-again.png");
  const int differs = ChangedPixels(still, after, paused);
  EXPECT_TRUE(differs >= 0 && differs <= paused.width * paused.height / 50)
      << "the paused tile's picture changed through the full screen: " << differs << " pixels";
  RecordProperty("paused tile pixels changed", std::to_string(differs));
  // The two tiles the full screen stopped play live again.
  for (int k : {2, 3}) {
    int changed = 0;
    EXPECT_TRUE(AreaChanges(after, Png("road-screen-pause-05-tile-" + std::to_string(k) + "-live.png"),
                            TileArea(grid, 2, 2, k, 0.01), 20, 10, &changed))
        << "tile " << k << " stands still after the full screen: " << changed << " pixels changed";
  }
  CloseConsole();
}

}  // namespace
}  // namespace road
