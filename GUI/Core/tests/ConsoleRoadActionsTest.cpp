// ConsoleRoadActionsTest.cpp: the console road to the PTZ programs of the toolbar's actions page and
// to the monitor resolution of its monitor setup page.
#include "ConsoleRoad.h"

namespace road {
namespace {

// From the actions page (M, F2), F4 opens the PTZ programming of the first tile's camera, Camera 1
// (presets 1 to 4, patterns 1 and 2): each row runs the script it shows, as the camera's own script
// record tells. The operator picks the pattern row "2" and presses Run, then the preset row "3";
// F4 closes the dialog, and the keys pressed at once after it reach the console.
TEST_F(ConsoleRoadTest, TheActionsPageRunsThePatternAndThePresetTheOperatorChose) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-ptzprog-console.log", "ptzprog-01-workspace"));
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F2"));
  GuiTestHost::ControlClient& control = Control();
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(control, "ptzProgramsBtn", &x, &y)) << "no PTZ programs button";
  EXPECT_EQ(control.Ask("text ptzProgramsBtn"), "PTZ programs (F4)");
  EXPECT_EQ(control.Ask("where ExportBtn"), "none") << "a second button shows F4";
  Snapshot("ptzprog-02-actions-page");
  ASSERT_TRUE(m_x.Press("F4"));
  ASSERT_TRUE(PollUntil([&] { return Shown("PTZ programming"); }, 20))
      << "F4 on the actions page opened no PTZ programming";
  const XWin dialog = m_x.FindTitled("PTZ programming");
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
      << "the dialog has no keyboard";
  // A list takes the keyboard with a click; Home and then Down make its row `row` (from 0) current,
  // and Run must run the script `script` on the camera.
  const auto run = [&](const char* list, int row, const std::string& script, const char* step) {
    int lx = 0;
    int ly = 0;
    ASSERT_TRUE(PollUntil([&] { return control.Ask(std::string("where ") + list) != "none"; }, 10))
        << list << " is not shown";
    ASSERT_TRUE(WidgetCentre(control, list, &lx, &ly));
    m_x.Click(lx, ly);
    ASSERT_TRUE(PollUntil([&] { return control.Ask("focus").find(list) != std::string::npos; }, 10))
        << control.Ask("focus");
    ASSERT_TRUE(m_x.Press("Home"));
    for (int down = 0; down < row; ++down) ASSERT_TRUE(m_x.Press("Down"));
    ASSERT_TRUE(WidgetCentre(control, "buttonOne", &x, &y));
    Snapshot(step);
    const std::string before = m_installation.Control(camera, "scripts?");
    m_x.Click(x, y);
    std::string reply;
    const std::string tail = " Execute:" + script;
    EXPECT_TRUE(AwaitControl(
        camera, "scripts?",
        [&](const std::string& r) {
          return r != before && r.size() >= tail.size() &&
                 r.compare(r.size() - tail.size(), tail.size(), tail) == 0;
        },
        &reply))
        << step << ": " << reply;
  };
  ASSERT_NO_FATAL_FAILURE(run("listPattern", 1, "PATTERN2", "ptzprog-03-pattern-2"));
  ASSERT_TRUE(ClickTreeRow("listChoices", "Presets")) << control.Ask("tree listChoices");
  ASSERT_NO_FATAL_FAILURE(run("listPresets", 2, "PRESET3", "ptzprog-04-preset-3"));
  ASSERT_TRUE(m_x.Press("F4"));
  ASSERT_TRUE(PollUntil([&] { return !Shown("PTZ programming"); }, 20)) << "F4 left the dialog open";
  // The menu key right after the close, without waiting, calls the toolbar up on the actions page,
  // and its F4 opens the PTZ programs again. Each is pressed once.
  ASSERT_TRUE(m_x.Press("m"));
  ASSERT_TRUE(ToolbarAtTop("Toolbar")) << "the menu key right after the close was lost";
  const XWin toolbar = m_x.FindTitled("Toolbar");
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == toolbar.id; }, 10))
      << "the toolbar has no keyboard";
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return Shown("PTZ programming"); }, 10))
      << "F4 right after the toolbar was lost";
  Snapshot("ptzprog-05-opened-again");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("PTZ programming"); }, 20)) << "F4 left the dialog open";
  Snapshot("ptzprog-06-closed");
  CloseConsole();
}

// From the monitor setup page (M, F4, F3), F2 opens the monitor resolution dialog. Nothing is
// configured yet: F3 (OK) makes the screen's first offered resolution, the one it runs at, its
// configured one, in the device directory's Configuration/screen0.
TEST_F(ConsoleRoadTest, TheMonitorSetupPageStoresTheScreensResolution) {
  const std::string stored = m_prefix.Path("Configuration/screen0");
  ::unlink(stored.c_str());
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-resolution-console.log", "resolution-01-workspace"));
  ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F4"));
  ASSERT_TRUE(m_x.Press("F3"));
  GuiTestHost::ControlClient& control = Control();
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(control, "monitorResolutionBtn", &x, &y)) << "no resolution button";
  Snapshot("resolution-02-monitor-setup-page");
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Monitor resolution"); }, 20))
      << "F2 on the monitor setup page opened no resolution dialog";
  const XWin dialog = m_x.FindTitled("Monitor resolution");
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
      << "the dialog has no keyboard";
  Snapshot("resolution-03-dialog");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return ReadAll(stored) == "1280x1024\n"; }, 20))
      << "Configuration/screen0 holds \"" << ReadAll(stored) << "\"";
  // Stored, and done: F3 closes the dialog as Cancel does.
  EXPECT_TRUE(PollUntil([&] { return !Shown("Monitor resolution"); }, 10)) << "F3 left the dialog open";
  Snapshot("resolution-04-stored");
  // Again, now with its resolution configured: a click on OK changes nothing and closes it too.
  ASSERT_TRUE(MainWindowFocused()) << "the keyboard did not come back to the main window";
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up again";
  if (!PollUntil([&] { return control.Ask("where monitorResolutionBtn") != "none"; }, 3)) {
    ASSERT_TRUE(m_x.Press("F4"));
    ASSERT_TRUE(m_x.Press("F3"));
  }
  ASSERT_TRUE(WidgetCentre(control, "monitorResolutionBtn", &x, &y)) << "no resolution button";
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Monitor resolution"); }, 20)) << "the dialog did not open again";
  ASSERT_TRUE(WidgetCentre(control, "okButton", &x, &y)) << "no OK button";
  m_x.Click(x, y);
  EXPECT_TRUE(PollUntil([&] { return !Shown("Monitor resolution"); }, 10)) << "OK left the dialog open";
  EXPECT_EQ(ReadAll(stored), "1280x1024\n");
  Snapshot("resolution-05-ok-closed");
  CloseConsole();
}

}  // namespace
}  // namespace road
