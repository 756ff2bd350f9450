// ConsoleRoadTileTest.cpp: the console road through the workspace's tiles: the camera list, tearing off and
// docking, the tiles' context menu.
#include "ConsoleRoad.h"

namespace road {
namespace {

// The Camera key opens the camera list over the workspace: its cameras by location, F2 by camera
// group, F1 with the offline ones too; keypad Enter on a camera sends it to the active tile and
// closes the list.
TEST_F(ConsoleRoadTest, TheCameraKeyOpensTheCameraListAndEnterStartsACamera) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-camlist-console.log", "cam-01-workspace"));
  const auto list = [&] { return CameraList(); };
  ASSERT_NO_FATAL_FAILURE(OpenCameraList());
  Snapshot("cam-02-camera-list");
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(PollUntil([&] { return list() != 0; }, 2));
  Snapshot("cam-03-camera-groups");
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(PollUntil([&] { return list() != 0; }, 2));
  Snapshot("cam-04-offline-shown");
  // Back by location (the simulated cameras have no groups). The buttons hold the focus after a
  // click, the tree lies above them: onto the first camera of the first folder.
  ASSERT_TRUE(m_x.Press("F2"));
  Snapshot("cam-05-by-location");
  ASSERT_TRUE(m_x.Press("Up"));
  ASSERT_TRUE(m_x.Press("Home"));
  ASSERT_TRUE(m_x.Press("Right"));
  ASSERT_TRUE(m_x.Press("Down"));
  Snapshot("cam-06-camera-picked");
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  EXPECT_TRUE(PollUntil([&] { return list() == 0; }, 10)) << "the list stays open";
  AwaitPictures("cam-07-camera-started", 2, 2, 4);
  CloseConsole();
}

// Whether each of the first `tiles` cells of the grid in `png` shows its own camera's picture: the
// camera's bars, read along a row at two fifths of the cell's height (below the name, across the
// bars) from the cell's middle out to the black either side, are centred in the cell, as the tile
// fits its picture. A picture drawn in another tile's place, or left at the place and size the
// tile had before, lies off the middle or not there at all.
bool TilesShowTheirPictures(const std::string& png, const Area& grid, int rows, int columns, int tiles,
                            std::string* why) {
  if (!TilesShowPictures(png, grid, rows, columns, tiles, why)) return false;
  QImage image;
  if (!image.load(QString::fromStdString(png))) {
    *why = "no picture " + png;
    return false;
  }
  const auto bright = [&](int x, int y) {
    const QRgb p = image.pixel(x, y);
    return std::max({qRed(p), qGreen(p), qBlue(p)}) > 60;
  };
  const int width = grid.width / columns;
  const int height = grid.height / rows;
  std::ostringstream off;
  for (int k = 0; k < tiles; ++k) {
    const int left = grid.x + (k % columns) * width;
    const int middle = left + width / 2;
    const int y = grid.y + (k / columns) * height + height * 2 / 5;
    int first = middle;
    int last = middle;
    if (bright(middle, y)) {
      while (first > left && (bright(first - 1, y) || (first - 2 >= left && bright(first - 2, y)))) --first;
      while (last < left + width - 1 &&
             (bright(last + 1, y) || (last + 2 < left + width && bright(last + 2, y))))
        ++last;
    }
    if (last - first < width * 2 / 5 || std::abs((first + last) / 2 - middle) > std::max(8, width / 25))
      off << " tile " << k << " (bars " << first - left << " to " << last - left << " of " << width << ")";
  }
  *why = off.str().empty() ? std::string() : "off its tile:" + off.str();
  return why->empty();
}

// The workspace tabs: tearing one off, its window's extended view, and back. In the window, in its
// extended view, in its layouts and back in its tab, every tile shows its own camera in its place.
TEST_F(ConsoleRoadTest, ADoubleClickTearsTheWorkspaceOffAndClosingItsWindowDocksItAgain) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-tearoff-console.log", "tab-01-workspace"));
  // Pictures of the screen until the tiles show their cameras, at most 15 s; the last one is the
  // step's picture.
  const auto placed = [&](const std::string& step, int rows, int columns, int tiles) {
    AwaitTiles(step, rows, columns, tiles, TilesShowTheirPictures, "each tile shows its camera");
  };
  // The tab "1" sits at the top left of the board, above the grid; a double click tears it off.
  XWin torn = TearOffWorkspace();
  ASSERT_TRUE(torn) << "no window of the torn-off workspace";
  // Seven tenths of the screen, in its middle.
  EXPECT_TRUE(PollUntil(
      [&] {
        torn = m_x.FindTitled("1");
        return torn && torn.width < 1280 && torn.x > 0;
      },
      10))
      << torn.x << "," << torn.y << " " << torn.width << "x" << torn.height;
  RecordProperty("torn-off window", std::to_string(torn.width) + "x" + std::to_string(torn.height));
  placed("tab-02-torn-off", 2, 2, 4);

  // The window's toolbar, left to right: "Dock", the nine layouts, "Extended view"; its buttons
  // lie where the screen's font puts them (a person reads them off the picture above).
  const XWin normal = torn;
  const auto button = [&](int x) { m_x.Click(normal.x + x, normal.y + 15); };

  // The extended view: the window fills the screen without its toolbar; Escape leaves it.
  const auto full = [&] {
    const XWin w = m_x.FindTitled("1");
    return w && w.width >= 1280 && w.height >= 1024;
  };
  button(595);
  ASSERT_TRUE(PollUntil(full, 10)) << "no extended view";
  placed("tab-03-extended-view", 2, 2, 4);
  const XWin extended = m_x.FindTitled("1");
  EXPECT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == extended.id; }, 10))
      << "the extended view has no keyboard";
  EXPECT_TRUE(PressUntilAnswered(
      "Escape", false, [&] { return !full(); }, 3))
      << "Escape does not leave the extended view";
  EXPECT_TRUE(PollUntil(
      [&] {
        torn = m_x.FindTitled("1");
        return torn && torn.x == normal.x && torn.width == normal.width;
      },
      10))
      << "the window is not back at its place";
  placed("tab-04-extended-view-left", 2, 2, 4);

  // The current camera alone, and the four again.
  button(88);
  placed("tab-05-one-camera", 1, 1, 1);
  button(137);
  placed("tab-06-four-again", 2, 2, 4);

  // Closing the window puts the page back into its tab, with the four cameras in their tiles.
  ASSERT_TRUE(m_x.Close(torn.id));
  EXPECT_TRUE(PollUntil([&] { return !m_x.FindTitled("1"); }, 10)) << "the window stays";
  placed("tab-07-docked-again", 2, 2, 4);
  CloseConsole();
}

// The workspace tabs: the tab's menu disconnects the workspace and tears it off.
TEST_F(ConsoleRoadTest, TheTabsMenuDisconnectsTheWorkspaceAndTearsItOff) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-tabmenu-console.log", "tabmenu-01-workspace"));
  // The menu opens where the tab was clicked, a window of its own that was not there before.
  std::vector<unsigned long> before;
  for (const XWin& w : m_x.Descendants(m_x.Root())) before.push_back(w.id);
  const auto menu = [&] {
    for (const XWin& w : m_x.Descendants(m_x.Root()))
      if (std::find(before.begin(), before.end(), w.id) == before.end() && w.height < 300) return w;
    return XWin();
  };
  const auto openMenu = [&] {
    XWin shown;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
      m_x.RightClick(20, 14);
      PollUntil([&] { return static_cast<bool>(shown = menu()); }, 3);
    }
    return shown;
  };
  XWin items = openMenu();
  ASSERT_TRUE(items) << "no menu on the tab";
  RecordProperty("tab menu", std::to_string(items.x) + "," + std::to_string(items.y) + " " +
                                 std::to_string(items.width) + "x" + std::to_string(items.height));
  Snapshot("tabmenu-02-menu");
  // Its entries, top down, one row each: "Disconnect workspace", then "Tear off" last.
  const int row = items.height / 2;
  m_x.Click(items.x + items.width / 2, items.y + row / 2);
  EXPECT_TRUE(PollUntil([&] { return !menu(); }, 5)) << "the menu stays";
  std::string why;
  const std::string dark = Png("road-tabmenu-03-disconnected.png");
  EXPECT_TRUE(PollUntil(
      [&] {
        Area grid;
        return WorkspaceGrid(&grid, &why) && m_xvfb.Snapshot(dark) &&
               !TilesShowPictures(dark, grid, 2, 2, 1, &why);
      },
      15))
      << "the first camera plays on " << why;
  RecordProperty("disconnected", why);

  items = openMenu();
  ASSERT_TRUE(items) << "no menu on the tab the second time";
  m_x.Click(items.x + items.width / 2, items.y + row + row / 2);
  const XWin torn = m_x.WaitForTitled("1", 10);
  EXPECT_TRUE(torn) << "the menu's last entry tears nothing off";
  Snapshot("tabmenu-04-torn-off");
  if (torn) {
    ASSERT_TRUE(m_x.Close(torn.id));
    EXPECT_TRUE(PollUntil([&] { return !m_x.FindTitled("1"); }, 10));
  }
  CloseConsole();
}

// The camera list following the installation.

// A camera that stops is taken for offline through the device notices alone: with offline cameras
// hidden, the list rebuilt by its Offline key twice (shown, then hidden again) leaves it out; once
// the camera runs again the same keys bring it back.
TEST_F(ConsoleRoadTest, AStoppedCameraLeavesTheRebuiltCameraListAndComesBackWhenRestarted) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-camstop-console.log", "camstop-01-workspace"));
  std::size_t last = m_installation.Devices().size();
  for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
    if (m_installation.Devices()[i].udn == m_cameras.back()) last = i;
  ASSERT_LT(last, m_installation.Devices().size());
  const auto list = [&]() -> XWin {
    const XWin w = m_x.FindTitled("Cameras");
    return w && m_x.Viewable(w.id) ? w : XWin();
  };
  ASSERT_TRUE(PressUntilAnswered(
      "F9", false, [&] { return static_cast<bool>(list()); }, 2))
      << "no camera list";
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == list().id; }, 20)) << "the list has no keyboard";
  // The list's picture inside its rounded corners (the live pictures behind them change), taken
  // until two in a row agree.
  const auto picture = [&](const std::string& step) {
    QImage shown;
    PollUntil(
        [&] {
          QImage screen;
          if (!m_xvfb.Snapshot(Png("road-" + step + ".png")) ||
              !screen.load(QString::fromStdString(Png("road-" + step + ".png"))))
            return false;
          constexpr int kCorner = 12;
          const XWin w = list();
          const QImage now =
              screen.copy(w.x + kCorner, w.y + kCorner, w.width - 2 * kCorner, w.height - 2 * kCorner);
          const bool settled = !now.isNull() && now == shown;
          shown = now;
          return settled;
        },
        5);
    return shown;
  };
  // Rebuilt by location with the offline cameras hidden, the folder of the cameras opened. A key
  // that comes while the button's click is still animated is the same click: each waits for the
  // list to settle. The buttons keep the focus; the tree lies above the second one.
  const auto rebuilt = [&](const std::string& step) {
    EXPECT_TRUE(m_x.Press("F1"));
    picture(step);
    EXPECT_TRUE(m_x.Press("F1"));
    picture(step);
    EXPECT_TRUE(m_x.Press("Right"));
    EXPECT_TRUE(m_x.Press("Up"));
    EXPECT_TRUE(m_x.Press("Home"));
    EXPECT_TRUE(m_x.Press("Right"));
    return picture(step);
  };
  const QImage before = rebuilt("camstop-02-list");
  ASSERT_FALSE(before.isNull());
  EXPECT_EQ(m_installation.StopDevice(last), 0);
  EXPECT_TRUE(PollUntil([&] { return rebuilt("camstop-03-stopped") != before; }, 150))
      << "the stopped camera stays in the rebuilt list";
  ASSERT_TRUE(m_installation.RestartDevice(last)) << m_installation.Error();
  EXPECT_TRUE(PollUntil([&] { return rebuilt("camstop-04-restarted") == before; }, 150))
      << "the restarted camera did not come back to the list";
  // The list is modal: the console closes once it is gone.
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !list(); }, 10)) << "F4 left the list open";
  CloseConsole();
}

// The camera list's folders.

// Keypad Enter on a folder of the camera list sends the folder's online cameras, in the tree's
// order, to the tiles from the active one on: the workspace saved with its four cameras the other
// way round (4, 3, 2, 1) shows them in the folder's order (1, 2, 3, 4) once the folder is chosen,
// and keeps them so in its file. The cameras stand in no building here, all four in the one folder.
class UnplacedCamerasRoadTest : public ConsoleRoadTest {
 protected:
  void PlanMoreDevices(std::vector<siminstall::PlannedDevice>* devices) override {
    for (siminstall::PlannedDevice& device : *devices) device.location.clear();
  }
};

TEST_F(UnplacedCamerasRoadTest, EnterOnACameraListFolderSendsItsCamerasInTreeOrder) {
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  std::string reversed =
      "<MonitorConfig>\n <name>1</name>\n <icon>workspace.ico</icon>\n <layout>2x2</layout>\n";
  for (std::size_t k = 0; k < 16; ++k)
    reversed += " <channel>\n  <udn>" +
                (k < m_cameras.size() ? m_cameras[m_cameras.size() - 1 - k] : "NULL") +
                "</udn>\n </channel>\n";
  reversed += "</MonitorConfig>\n";
  m_workspaceFile =
      m_prefix.Write("Packages/UserConfigs/" + m_installation.AdminUser() + "/MonitorConfig_1.xml", reversed);
  // The tiles' cameras as the workspace file lists them, first tile first.
  const auto tiles = [&] {
    std::vector<std::string> udns;
    const std::string text = ReadAll(m_workspaceFile);
    for (std::size_t at = text.find("<udn>"); at != std::string::npos && udns.size() < 4;
         at = text.find("<udn>", at + 5))
      udns.push_back(text.substr(at + 5, text.find("</udn>", at) - at - 5));
    return udns;
  };
  ASSERT_TRUE(StartConsole("road-camfolder-console.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("camfolder-01-reversed", 2, 2, 4);
  const auto list = [&] { return CameraList(); };
  ASSERT_NO_FATAL_FAILURE(OpenCameraList());
  // By groups and back by location, so that the focus is on the organisation's button below the
  // tree; each picture lets the button's click end before the next key. Then onto the folder.
  ASSERT_TRUE(m_x.Press("F2"));
  Snapshot("camfolder-02-groups");
  ASSERT_TRUE(m_x.Press("F2"));
  Snapshot("camfolder-03-by-location");
  ASSERT_TRUE(m_x.Press("Up"));
  ASSERT_TRUE(m_x.Press("Home"));
  Snapshot("camfolder-04-folder-picked");
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  EXPECT_TRUE(PollUntil([&] { return list() == 0; }, 10)) << "the list stays open";
  // The last character of the first tile's camera name turns from 4 to 1: the picture of the step
  // is taken once it has and every tile shows a picture again. The name lies on the picture in a
  // translucent box whose place and font follow the tile's size, left of the date and the clock
  // that ticks on: the strip of the tile's top left up to before the clock is watched for a
  // character's worth of pixels that changed clearly, the video's own noise showing through the
  // box only faintly.
  Area grid;
  std::string why;
  ASSERT_TRUE(PollUntil([&] { return WorkspaceGrid(&grid, &why); }, 10)) << why;
  const QRect name(grid.x + 6, grid.y + 6, grid.width / 2 * 45 / 100, grid.height / 2 / 5);
  QImage before;
  ASSERT_TRUE(before.load(QString::fromStdString(Png("road-camfolder-01-reversed.png"))));
  const auto changed = [&](const QImage& now) {
    int clear = 0;
    for (int y = name.top(); y <= name.bottom(); ++y)
      for (int x = name.left(); x <= name.right(); ++x)
        if (std::abs(qGray(now.pixel(x, y)) - qGray(before.pixel(x, y))) > 60) ++clear;
    return clear >= 25;
  };
  const std::string png = Png("road-camfolder-05-folder-started.png");
  EXPECT_TRUE(PollUntil(
      [&] {
        QImage now;
        return WorkspaceGrid(&grid, &why) && m_xvfb.Snapshot(png) && now.load(QString::fromStdString(png)) &&
               changed(now) && TilesShowPictures(png, grid, 2, 2, 4, &why);
      },
      15))
      << "the first tile kept its camera " << why;
  CloseConsole();
  // The workspace keeps the tiles' cameras when the console ends.
  EXPECT_EQ(tiles(), m_cameras) << ReadAll(m_workspaceFile);
}

// Camera scripts
// Camera 1 is the installation's pan-tilt-zoom camera. The context menu of its tile (the workspace's
// first) offers the Pattern, Preset, Scan and Special Operation sub-menus of its scripts, worked
// with the arrow keys: run preset 3, program preset 7 in the number dialog, which the next menu
// then lists as the camera was asked again, refuse the reserved preset 33, delete preset 7, run
// pattern 2 and the auto scan. The camera's control socket tells every script call in order.
TEST_F(ConsoleRoadTest, TheTilesContextMenuRunsProgramsAndDeletesTheCamerasScripts) {
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  ASSERT_TRUE(m_installation.Devices()[camera].plan.ptz) << "the workspace's first camera is no PTZ camera";
  ASSERT_NO_FATAL_FAILURE(MakeFirstCameraPanTiltZoom());
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-script-console.log", "script-01-workspace"));
  int tileX = 0;
  int tileY = 0;
  ASSERT_TRUE(TileOfFour(0, &tileX, &tileY));
  // At most asked for its scripts so far.
  ASSERT_EQ(m_installation.Control(camera, "scripts?").find(':'), std::string::npos);
  // The row of the Pattern sub-menu in the tile's menu, behind the items of the services listed
  // before the camera's script control (to be read off the menu's picture).
  constexpr int kPatternRow = 0;
  enum SubMenu { kPattern, kPreset, kScan, kSpecial };
  // The windows shown before a menu is opened: the menu and its sub-menus are the new ones.
  std::vector<unsigned long> before;
  const auto popups = [&] {
    int n = 0;
    for (const XWin& w : m_x.Descendants(m_x.Root()))
      if (std::find(before.begin(), before.end(), w.id) == before.end() && w.height < 600) ++n;
    return n;
  };
  const auto calls = [&] { return m_installation.Control(camera, "scripts?"); };
  // The sub-menu `menu` opened from the tile's menu, its first item chosen, and `down` items down.
  const auto choose = [&](SubMenu menu, int down) {
    bool shown = false;
    before.clear();
    for (const XWin& w : m_x.Descendants(m_x.Root())) before.push_back(w.id);
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
      m_x.RightClick(tileX, tileY);
      shown = PollUntil([&] { return popups() > 0; }, 5);
    }
    ASSERT_TRUE(shown) << "no context menu on the tile";
    for (int i = 0; i <= kPatternRow + menu; ++i) ASSERT_TRUE(m_x.Press("Down"));
    ASSERT_TRUE(m_x.Press("Right"));
    ASSERT_TRUE(PollUntil([&] { return popups() > 1; }, 5)) << "no sub-menu " << menu;
    for (int i = 0; i < down; ++i) ASSERT_TRUE(m_x.Press("Down"));
  };
  const auto called = [&](const std::string& tail, std::string* reply) {
    return AwaitControl(
        camera, "scripts?",
        [&](const std::string& r) {
          return r.size() >= tail.size() && r.compare(r.size() - tail.size(), tail.size(), tail) == 0;
        },
        reply);
  };
  // The number dialog of `caption`, holding the keyboard, given `number`.
  const auto number = [&](const char* caption, const char* typed) {
    const XWin dialog = m_x.WaitForTitled(caption, 10);
    ASSERT_TRUE(dialog) << "no dialog " << caption;
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
        << caption << " has no keyboard";
    ASSERT_TRUE(m_x.Press("BackSpace"));
    ASSERT_TRUE(m_x.Type(typed));
  };
  std::string reply;

  // The first menu asks the camera for its scripts; Preset 3 is the third of the preset list.
  ASSERT_NO_FATAL_FAILURE(choose(kPreset, 2));
  EXPECT_TRUE(m_xvfb.Snapshot(Png("script_menu.png")));
  EXPECT_EQ(calls(), "scripts Query") << "one query for the camera's scripts";
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(called(" Query Execute:PRESET3", &reply)) << reply;

  // Program preset 7 (presets 1 to 4, a separator, then Program): recorded begin to end, and as 7
  // was not listed the next menu asks the camera again.
  ASSERT_NO_FATAL_FAILURE(choose(kPreset, 4));
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_NO_FATAL_FAILURE(number("Program Preset", "7"));
  Snapshot("script-02-program-preset-7");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Program Preset"); }, 10)) << "F3 left the dialog open";
  EXPECT_TRUE(called(" Begin:PRESET7 End:PRESET7", &reply)) << reply;

  // A reserved preset: the dialog shows its warning and F3 does nothing; F4 cancels.
  ASSERT_NO_FATAL_FAILURE(choose(kPreset, 5));
  EXPECT_TRUE(called(" End:PRESET7 Query", &reply)) << "the camera was not asked again: " << reply;
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_NO_FATAL_FAILURE(number("Program Preset", "33"));
  ASSERT_TRUE(m_x.Press("F3"));
  PollUntil([] { return false; }, 1);
  Snapshot("script-03-reserved-preset");
  EXPECT_TRUE(Shown("Program Preset")) << "a reserved preset was confirmed";
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Program Preset"); }, 10)) << "F4 left the dialog open";
  EXPECT_EQ(calls().find("PRESET33"), std::string::npos) << calls();

  // Delete preset 7, now the fifth of the list.
  ASSERT_NO_FATAL_FAILURE(choose(kPreset, 6));
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_NO_FATAL_FAILURE(number("Delete Preset", "7"));
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(called(" Delete:PRESET7", &reply)) << reply;

  // Pattern 2 (after Stop Pattern, a separator and pattern 1), then the auto scan (preset 99).
  ASSERT_NO_FATAL_FAILURE(choose(kPattern, 2));
  Snapshot("script-04-pattern-menu");
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(called(" Execute:PATTERN2", &reply)) << reply;
  ASSERT_NO_FATAL_FAILURE(choose(kScan, 3));
  Snapshot("script-05-scan-menu");
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(called(" Execute:PATTERN2 Execute:PRESET99", &reply)) << reply;
  RecordProperty("script calls", calls());
  CloseConsole();
}

// A tile's context menu from the mouse: the Camera settings and the Properties of the workspace's
// second camera, a fixed one, whose menu rows are Disconnect, Camera settings and Properties. Each
// opens its dialog over the workspace: the settings' OK button closes them, and Enter the
// properties, which take the keyboard.
TEST_F(ConsoleRoadTest, TheTilesContextMenuOpensTheCamerasSettingsAndProperties) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-tile-menu-console.log", "tile-menu-01-workspace"));
  // The middle of the second tile, the top right one of the grid.
  int tileX = 0;
  int tileY = 0;
  ASSERT_TRUE(TileOfFour(1, &tileX, &tileY));
  // The tile's menu, its row `row` (0 the first) chosen, and the dialog of that title it opens.
  const auto openFromMenu = [&](int row, const char* title, XWin* dialog) {
    ASSERT_TRUE(OpenTileMenu(tileX, tileY)) << "no context menu on the tile";
    for (int i = 0; i <= row; ++i) ASSERT_TRUE(m_x.Press("Down"));
    ASSERT_TRUE(m_x.Press("Return"));
    ASSERT_TRUE(PollUntil([&] { return Shown(title); }, 10)) << "the menu opened no dialog " << title;
    *dialog = m_x.FindTitled(title);
    PollUntil([] { return false; }, 1);
  };

  XWin dialog;
  // Disconnect and Record come first.
  ASSERT_NO_FATAL_FAILURE(openFromMenu(2, "Camera settings", &dialog));
  EXPECT_TRUE(m_xvfb.Snapshot(Png("camera_settings.png")));
  // The OK button is the dialog's bottom right window.
  XWin ok;
  for (const XWin& w : m_x.Descendants(dialog.id))
    if (!ok || w.y > ok.y || (w.y == ok.y && w.x > ok.x)) ok = w;
  ASSERT_TRUE(ok) << "the settings have no button";
  m_x.Click(ok);
  EXPECT_TRUE(PollUntil([&] { return !Shown("Camera settings"); }, 10)) << "OK left the settings open";

  ASSERT_NO_FATAL_FAILURE(openFromMenu(3, "Properties", &dialog));
  EXPECT_TRUE(HasKeyboard(dialog, 20)) << "the properties have no keyboard";
  EXPECT_TRUE(m_xvfb.Snapshot(Png("properties.png")));
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Properties"); }, 10)) << "Enter left the properties open";
  CloseConsole();
  // The menu asked the catalogue only for plug-ins it lists: the cameras' other services have none.
  EXPECT_FALSE(m_console.Printed("no plug-in of this name in the catalogue"));
}

// The properties of the second camera. A camera of the simulated installation is a device of its
// own, without the parent device whose software and diagnostics the two buttons would show, and the
// console has no diagnostics dialog: "Advanced..." and "Diagnostics..." are disabled, and look it,
// their texts grey where OK's is white.
TEST_F(ConsoleRoadTest, ThePropertiesShowTheButtonsThatCannotOpenAnythingDisabled) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-props-console.log", "props-01-workspace"));
  int tileX = 0;
  int tileY = 0;
  ASSERT_TRUE(TileOfFour(1, &tileX, &tileY));
  ASSERT_TRUE(OpenTileMenu(tileX, tileY)) << "no context menu on the tile";
  // Disconnect, Record and Camera settings come first.
  for (int i = 0; i <= 3; ++i) ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Properties"); }, 10)) << "the menu opened no properties";
  EXPECT_TRUE(PollUntil([&] { return Control().Ask("text modelEdit") == "Simulated camera"; }, 10));
  // The white and the grey pixels of a button's text, inside its grey border.
  const auto text = [&](const QImage& image, const char* button, int* white, int* grey) {
    Area area;
    ASSERT_TRUE(WidgetArea(Control(), button, &area)) << button;
    *white = 0;
    *grey = 0;
    for (int y = area.y + 3; y < area.y + area.height - 3; ++y) {
      for (int x = area.x + 3; x < area.x + area.width - 3; ++x) {
        const int g = qGray(image.pixel(x, y));
        if (g > 200) ++*white;
        if (g > 100 && g < 160) ++*grey;
      }
    }
  };
  const std::string png = Png("road-props-02-properties.png");
  QImage image;
  ASSERT_TRUE(m_xvfb.Snapshot(png) && image.load(QString::fromStdString(png)));
  for (const char* button : {"advancedBtn", "diagnosticBtn"}) {
    SCOPED_TRACE(button);
    int white = 0;
    int grey = 0;
    ASSERT_NO_FATAL_FAILURE(text(image, button, &white, &grey));
    EXPECT_EQ(white, 0) << "a button that opens nothing looks enabled";
    EXPECT_GT(grey, 20) << "no text";
  }
  int white = 0;
  int grey = 0;
  ASSERT_NO_FATAL_FAILURE(text(image, "okButton", &white, &grey));
  EXPECT_GT(white, 20) << "OK does not look enabled";
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Properties"); }, 10)) << "Enter left the properties open";
  CloseConsole();
}

// Manual recording and the audio source
// Camera 2's tile (the workspace's second; the first is the current one at the start) records on
// the operator's Record: the recorder that records the camera is told to take its stream in, and
// the next menu offers Stop recording in its place, which ends it. The camera's audio comes from
// the devices associated with it in the registry (here the microphones of Cameras 1 and 3, as the
// camera page would set them): the Audio sub-menu lists both, none marked while the tile plays no
// sound (no simulated camera serves audio), and the one chosen is marked the next time (read off
// audio_menu_switched.png).
TEST_F(ConsoleRoadTest, TheTilesContextMenuRecordsTheCameraAndSwitchesItsAudioSource) {
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  const std::string camera = m_cameras[1];
  ASSERT_EQ(StoreCount("INSERT INTO attributes(udn, name, value) VALUES('" + camera + "', 'audioAssoc', '" +
                       m_cameras[0] + "/" + m_cameras[2] +
                       "') ON CONFLICT(udn, name) DO UPDATE SET value = excluded.value;"),
            1);
  const std::size_t recorder = LastDeviceIndex(siminstall::PlannedDevice::Kind::Recorder);
  ASSERT_LT(recorder, m_installation.Devices().size());
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-record-console.log", "record-01-workspace"));
  ASSERT_EQ(m_installation.Control(recorder, "inputs?"), "inputs 0");

  int tileX = 0;
  int tileY = 0;
  ASSERT_TRUE(TileOfFour(1, &tileX, &tileY));
  // The rows of the tile's menu, behind Disconnect (row 0).
  constexpr int kRecordRow = 1;
  constexpr int kAudioRow = 2;
  std::vector<unsigned long> before;
  const auto popups = [&] {
    int n = 0;
    for (const XWin& w : m_x.Descendants(m_x.Root()))
      if (std::find(before.begin(), before.end(), w.id) == before.end() && w.height < 600 &&
          m_x.Viewable(w.id))
        ++n;
    return n;
  };
  // The tile's menu with its row `row` current.
  const auto menuAt = [&](int row) {
    before.clear();
    for (const XWin& w : m_x.Descendants(m_x.Root())) before.push_back(w.id);
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
      m_x.RightClick(tileX, tileY);
      shown = PollUntil([&] { return popups() > 0; }, 5);
    }
    ASSERT_TRUE(shown) << "no context menu on the tile";
    for (int i = 0; i <= row; ++i) ASSERT_TRUE(m_x.Press("Down"));
  };
  std::string reply;

  ASSERT_NO_FATAL_FAILURE(menuAt(kRecordRow));
  EXPECT_TRUE(m_xvfb.Snapshot(Png("record_menu.png")));
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(AwaitControl(
      recorder, "inputs?", [&](const std::string& r) { return r == "inputs 1 " + camera; }, &reply))
      << reply;
  Snapshot("record-02-recording");

  ASSERT_NO_FATAL_FAILURE(menuAt(kRecordRow));
  EXPECT_TRUE(m_xvfb.Snapshot(Png("stop_recording_menu.png")));
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(AwaitControl(
      recorder, "inputs?", [&](const std::string& r) { return r == "inputs 0"; }, &reply))
      << reply;

  // The Audio sub-menu: Camera 1, Camera 3; the second is chosen.
  ASSERT_NO_FATAL_FAILURE(menuAt(kAudioRow));
  ASSERT_TRUE(m_x.Press("Right"));
  ASSERT_TRUE(PollUntil([&] { return popups() > 1; }, 5)) << "no Audio sub-menu";
  ASSERT_TRUE(m_x.Press("Down"));
  EXPECT_TRUE(m_xvfb.Snapshot(Png("audio_menu.png")));
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(PollUntil([&] { return popups() == 0; }, 5)) << "the menu stayed open";
  ASSERT_NO_FATAL_FAILURE(menuAt(kAudioRow));
  ASSERT_TRUE(m_x.Press("Right"));
  ASSERT_TRUE(PollUntil([&] { return popups() > 1; }, 5)) << "no Audio sub-menu";
  EXPECT_TRUE(m_xvfb.Snapshot(Png("audio_menu_switched.png")));
  ASSERT_TRUE(m_x.Press("Escape"));
  ASSERT_TRUE(m_x.Press("Escape"));
  CloseConsole();
}

}  // namespace
}  // namespace road
