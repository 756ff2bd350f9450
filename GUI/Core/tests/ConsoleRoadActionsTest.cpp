// ConsoleRoadActionsTest.cpp: the console road to the option dialogs of the toolbar's pages: the
// monitor resolution of its monitor setup page.
#include "ConsoleRoad.h"

namespace road {
namespace {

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
  Snapshot("resolution-04-stored");
  CloseConsole();
}

}  // namespace
}  // namespace road
