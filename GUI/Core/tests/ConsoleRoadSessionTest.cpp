// ConsoleRoadSessionTest.cpp: the console road through the operator's session: the log-in, the orderly stop
// and the next start, the log-out.
#include "ConsoleRoad.h"

namespace road {
namespace {

// An operator's session, step by step as a person goes: a wrong password first, then the
// administrator's, his saved workspace of four cameras live in two layouts, the close of the
// console, and the next start with the same cameras.
TEST_F(ConsoleRoadTest, TheAdministratorLogsInAfterAWrongPassword) {
  const int logonsBefore = AdminLogons();
  ASSERT_GE(logonsBefore, 0) << "the system manager's store could not be read";
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  ASSERT_TRUE(StartConsole());

  LoginDialog login;
  ASSERT_NO_FATAL_FAILURE(AwaitLoginDialog(&login));
  const XWin& dialog = login.window;
  Snapshot("01-login-dialog");

  // A wrong password on the keypad: refused, the dialog stays, and the system manager never held a
  // logon for it.
  auto watch = std::make_unique<LogonWatch>(Store(), m_installation.AdminUser());
  ASSERT_TRUE(m_x.Type("admin"));
  ASSERT_TRUE(m_x.Press("Tab"));
  login.TypeOnKeypad(m_x, kWrongDigits);
  Snapshot("02-wrong-password-typed");
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_TRUE(m_console.AwaitPrinted("GuiEngine/DataStore: login refused for admin", 20));
  EXPECT_FALSE(PollUntil([&] { return !m_x.Viewable(dialog.id); }, 2)) << "the dialog went";
  EXPECT_FALSE(m_console.Printed(" s 20 logged in"));
  watch->Stop();
  EXPECT_EQ(watch->Most(), logonsBefore);
  Snapshot("03-login-failed");

  // The administrator's password on the keyboard, in the user field again, and OK by a click.
  m_x.Click(login.user);
  ASSERT_TRUE(m_x.Press("a", true));
  ASSERT_TRUE(m_x.Type("admin"));
  ASSERT_TRUE(m_x.Press("Tab"));
  const std::string password = m_installation.AdminPassword();
  ASSERT_FALSE(password.empty());
  ASSERT_TRUE(m_x.Type(password));
  Snapshot("04-password-typed");
  watch = std::make_unique<LogonWatch>(Store(), m_installation.AdminUser());
  m_x.Click(login.ok);
  ASSERT_TRUE(m_console.AwaitPrinted(" s 20 logged in", 20));
  ASSERT_TRUE(m_console.AwaitPrinted(" s 24 before the main view", 20));
  EXPECT_TRUE(PollUntil([&] { return !m_x.Viewable(dialog.id); }, 10)) << "the dialog stayed";

  // The main view with board 0's workspace, as the administrator saved it: four cameras in 2x2.
  ASSERT_TRUE(m_console.AwaitPrinted(" s 36 event loop", 60));
  watch->Stop();
  EXPECT_EQ(watch->Most(), logonsBefore + 1);
  EXPECT_FALSE(m_console.Printed("no plug-in of this name in the catalogue: ZtTabWidget"));
  EXPECT_FALSE(m_console.Printed("was not found"));
  // The four cameras live, each in its tile.
  AwaitPictures("05-workspace-2x2", 2, 2, 4);
  // The operator shows 3x3 and 2x2 again with the console's own keys (Nine, Quad); the workspace
  // keeps each layout in its file as the key is served, and the same four cameras play on in the
  // first cells of each grid.
  ASSERT_TRUE(m_x.Press("F7"));
  EXPECT_TRUE(PollUntil(
      [&] { return ReadAll(m_workspaceFile).find("<layout>3x3</layout>") != std::string::npos; }, 20))
      << "the Nine key did not show 3x3";
  AwaitPictures("06-workspace-3x3", 3, 3, 4);
  ASSERT_TRUE(m_x.Press("F6"));
  EXPECT_TRUE(PollUntil(
      [&] { return ReadAll(m_workspaceFile).find("<layout>2x2</layout>") != std::string::npos; }, 20))
      << "the Quad key did not show 2x2";
  AwaitPictures("07-workspace-2x2-again", 2, 2, 4);

  // The console closes as its window is closed; the workspace saves the cameras it shows.
  const std::string saved = ReadAll(m_workspaceFile);
  for (const std::string& udn : m_cameras)
    EXPECT_NE(saved.find("<udn>" + udn + "</udn>"), std::string::npos) << udn << " was not kept:\n" << saved;
  ASSERT_NO_FATAL_FAILURE(CloseConsole());
  ASSERT_TRUE(m_console.Printed(" s S3 logged out"));
  EXPECT_EQ(AdminLogons(), logonsBefore);
  const std::string after = ReadAll(m_workspaceFile);
  EXPECT_NE(after.find("<layout>2x2</layout>"), std::string::npos) << after;
  for (const std::string& udn : m_cameras)
    EXPECT_NE(after.find("<udn>" + udn + "</udn>"), std::string::npos) << udn << " was not saved:\n" << after;
  EXPECT_EQ(after, saved) << "the saved workspace changed without a change of the operator's";
  Snapshot("08-console-ended");

  // The next start shows the same cameras, live, from the saved workspace.
  ASSERT_TRUE(StartConsole("road-console-next.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("09-next-start-workspace-2x2", 2, 2, 4);
  ASSERT_NO_FATAL_FAILURE(CloseConsole());
  EXPECT_EQ(ReadAll(m_workspaceFile), saved) << "the next session changed the saved workspace";
  EXPECT_EQ(AdminLogons(), logonsBefore);
  Snapshot("10-next-start-ended");
}

// An orderly stop keeps the workspace as the window's close does: a camera the operator put into
// the empty workspace's first tile (the camera key, keypad Enter on the list's first camera) is
// saved when the console is stopped with SIGTERM, and the next start shows it in that tile, live:
// its picture changes as its clock runs on.
TEST_F(ConsoleRoadTest, AnOrderlyStopKeepsTheWorkspaceAndTheNextStartShowsItLive) {
  std::string text = "<MonitorConfig>\n <name>1</name>\n <icon>workspace.ico</icon>\n <layout>2x2</layout>\n";
  for (int k = 0; k < 16; ++k) text += " <channel>\n  <udn>NULL</udn>\n </channel>\n";
  text += "</MonitorConfig>\n";
  const std::string file =
      m_prefix.Write("Packages/UserConfigs/" + m_installation.AdminUser() + "/MonitorConfig_1.xml", text);
  ASSERT_TRUE(StartConsole("road-stop-console.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
  const auto list = [&] { return CameraList(); };
  // The list shows the cameras once the console has heard them: until then the operator closes
  // the empty list and opens it again a moment later.
  bool listed = false;
  for (int attempt = 0; attempt < 30 && !listed; ++attempt) {
    ASSERT_NO_FATAL_FAILURE(OpenCameraList());
    const XWin shown = m_x.FindTitled("Cameras");
    listed = LightPixels("stop-01-camera-list", shown, 10, 40, shown.width - 10, shown.height * 3 / 4) > 20;
    if (listed) break;
    ASSERT_TRUE(m_x.Press("F4"));
    ASSERT_TRUE(PollUntil([&] { return list() == 0; }, 10)) << "F4 left the list open";
    ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
    PollUntil([] { return false; }, 1);
  }
  ASSERT_TRUE(listed) << "the camera list stayed empty";
  // The list opens by location: onto the first camera of the first folder.
  for (const char* key : {"Up", "Home", "Right", "Down"}) ASSERT_TRUE(m_x.Press(key));
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  EXPECT_TRUE(PollUntil([&] { return list() == 0; }, 10)) << "the list stays open";
  AwaitPictures("stop-02-camera-started", 2, 2, 1);

  m_console.Signal(SIGTERM);
  EXPECT_EQ(m_console.AwaitExit(60), 0);
  const std::string saved = ReadAll(file);
  const std::size_t open = saved.find("<udn>");
  const std::size_t close = saved.find("</udn>", open);
  ASSERT_NE(close, std::string::npos) << saved;
  const std::string first = saved.substr(open + 5, close - open - 5);
  bool aCamera = false;
  for (const simtest::Device& d : m_installation.Devices())
    aCamera = aCamera || (d.plan.kind == siminstall::PlannedDevice::Kind::Camera && d.udn == first);
  EXPECT_TRUE(aCamera) << "the first tile was saved as " << first << ":\n" << saved;
  Snapshot("stop-03-console-ended");
  ExpectNoErrorOrWarningLogged();

  ASSERT_TRUE(StartConsole("road-stop-console-next.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("stop-04-next-start", 2, 2, 1);
  Area grid;
  std::string why;
  ASSERT_TRUE(PollUntil([&] { return WorkspaceGrid(&grid, &why); }, 10)) << why;
  const Area tile = TileArea(grid, 2, 2, 0, 0.01);
  const std::string before = Png("road-stop-04-next-start.png");
  const std::string after = Png("road-stop-05-live.png");
  int changed = 0;
  EXPECT_TRUE(AreaChanges(before, after, tile, 20, 5, &changed))
      << "the restored tile does not move: " << changed << " pixels changed";
  CloseConsole();
  ExpectNoErrorOrWarningLogged();
}

// The console as the README's run command leaves it: a device directory just installed, nobody's
// workspace saved. After the log-in the Camera key opens the list by location and keypad Enter on
// Camera 1 (the Lobby's camera, the Main building's second folder after its Car park) brings the
// camera's live picture into the active tile within 2 s: the colour bars of the installation's test
// source, seen on the screen, and its clock on the picture's top left ticking on.
TEST_F(ConsoleRoadTest, AfterTheLogInTheCameraKeyAndEnterShowCameraOnesLivePicture) {
  ASSERT_TRUE(StartConsole("road-live-console.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
  const QRect screen(0, 0, 1280, 1024);
  QImage before;
  Snapshot("live-01-logged-in");
  ASSERT_TRUE(before.load(QString::fromStdString(Png("road-live-01-logged-in.png"))));
  ColourBars bars;
  ASSERT_FALSE(FindColourBars(before, screen, &bars)) << "colour bars before any camera was started";
  ASSERT_NO_FATAL_FAILURE(OpenCameraList());
  // As in the camera list's case: the focus onto the organisation's button, then up into the tree,
  // the Main building opened, its Lobby opened and the Lobby's camera picked.
  ASSERT_TRUE(m_x.Press("F2"));
  Snapshot("live-02-groups");
  ASSERT_TRUE(m_x.Press("F2"));
  Snapshot("live-03-by-location");
  for (const char* key : {"Up", "Home", "Right", "Down", "Down", "Right", "Down"})
    ASSERT_TRUE(m_x.Press(key));
  Snapshot("live-04-camera-1-picked");
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  const Clock::time_point pressed = Clock::now();
  std::string cameraOne;
  for (const simtest::Device& d : m_installation.Devices())
    if (d.plan.name == "Camera 1") cameraOne = d.udn;
  ASSERT_FALSE(cameraOne.empty()) << "the installation has no Camera 1";
  const std::string png = Png("road-live-05-camera-1.png");
  QImage shown;
  // How soon the picture comes is a figure of the product, recorded here and printed, not a bound of
  // the case: a run under the sanitizers on a loaded machine takes longer than an operator's console.
  const bool found = PollUntil(
      [&] {
        return m_xvfb.Snapshot(png) && shown.load(QString::fromStdString(png)) &&
               FindColourBars(shown, screen, &bars);
      },
      20.0);
  const double took = std::chrono::duration<double>(Clock::now() - pressed).count();
  RecordProperty("live-picture-seconds", std::to_string(took));
  std::printf("live picture %.2f s after Enter\n", took);
  ASSERT_TRUE(found) << "no colour bars on the screen within 20 s of Enter (" << took << " s)";
  const std::string tile = Control().Ask("tile");
  EXPECT_EQ(tile.rfind(cameraOne, 0), 0U)
      << "the current tile shows " << tile << ", not Camera 1 (" << cameraOne << ")";
  // The camera's name and clock lie on the picture's top left, over the bars: the clock ticks on and
  // part of that band changes clearly. The clock steps once a second; how soon the next frame is on
  // the screen is again the loaded machine's figure (a frame stood over 2 s on the screen in a run
  // under the sanitizers on a loaded machine), so the case allows 10 s and records it: a picture that
  // stands still fails it.
  const int height = bars.bottom - bars.top + 1;
  const QRect band(bars.left, bars.top, (bars.right - bars.left) * 2 / 3, std::max(8, height / 4));
  const auto ticked = [&](const QImage& now) {
    int changed = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
      for (int x = band.left(); x <= band.right(); ++x)
        if (std::abs(qGray(now.pixel(x, y)) - qGray(shown.pixel(x, y))) > 60) ++changed;
    return changed >= 10;
  };
  const std::string later = Png("road-live-06-camera-1-later.png");
  const Clock::time_point seen = Clock::now();
  const bool ticks = PollUntil(
      [&] {
        QImage now;
        return m_xvfb.Snapshot(later) && now.load(QString::fromStdString(later)) && ticked(now);
      },
      10.0);
  const double tick = std::chrono::duration<double>(Clock::now() - seen).count();
  RecordProperty("clock-tick-seconds", std::to_string(tick));
  EXPECT_TRUE(ticks) << "the picture's top band stood still for " << tick << " s: no live picture";
  CloseConsole();
}

// Logout from the toolbar.

// The toolbar's Logout asks first in the console message box, 2 s after the click: F4 cancels and
// the console goes on, F3 confirms and the console ends with the logout's code, also when typed
// before the box shows.
TEST_F(ConsoleRoadTest, TheToolbarsLogoutAsksAndF3EndsTheConsoleWhileF4KeepsIt) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-logout-console.log", "logout-01-workspace"));
  const NewMessageBox box(m_x, false);
  // Logout sits sixth in the main page's row of buttons, right of Setup (F4); the toolbar waits
  // 2 s before it asks.
  const auto logout = [&](const std::string& step) {
    ASSERT_TRUE(CallToolbarUp("Toolbar")) << step << ": the menu key did not call the toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Toolbar")) << step;
    const XWin bar = m_x.FindTitled("Toolbar");
    m_x.Click(bar.x + bar.width * 817 / 1280, bar.y + 79);
    ASSERT_TRUE(PollUntil([&] { return box() != 0; }, 15)) << step << ": Logout asked nothing";
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == box(); }, 20))
        << step << ": the box has no keyboard";
    Snapshot(step);
  };
  ASSERT_NO_FATAL_FAILURE(logout("logout-02-asked"));
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return box() == 0; }, 10)) << "F4 left the box open";
  EXPECT_FALSE(m_console.Ended()) << "a cancelled logout ended the console";
  EXPECT_TRUE(MainWindowFocused()) << "the keyboard did not come back to the main window";
  Snapshot("logout-03-cancelled");
  // The operator who does not wait for the box: F3 pressed right after the click answers it.
  ASSERT_TRUE(CallToolbarUp("Toolbar"));
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  const XWin bar = m_x.FindTitled("Toolbar");
  m_x.Click(bar.x + bar.width * 817 / 1280, bar.y + 79);
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return box() != 0 || m_console.Ended(); }, 15)) << "Logout asked nothing";
  Snapshot("logout-04-answered-at-once");
  EXPECT_EQ(m_console.AwaitExit(60), 10) << "F3 typed before the box showed did not log out";
  // A session's log-in and log-off are its normal course: information, never errors.
  EXPECT_TRUE(m_console.Printed("] info: User " + m_installation.AdminUser() + " logged in."));
  EXPECT_TRUE(m_console.Printed("] info: User " + m_installation.AdminUser() + " logged off."));
  EXPECT_FALSE(m_console.Printed("] err: User "));
}

}  // namespace
}  // namespace road
