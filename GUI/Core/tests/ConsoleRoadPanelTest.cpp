// ConsoleRoadPanelTest.cpp: the console road with the simulated console panel and the recorder's front
// panel: their keys reach the installed console through the panel's units, as a real panel's do.
#include "ConsoleRoad.h"

#include "Panel.h"

namespace road {
namespace {

// `SimInstall key <key>` of the installation's state root: its exit code, its output in `log`.
bool PanelKey(const std::string& root, const std::string& key, const std::string& log) {
  return RunToEnd({std::string(ZT_BUILD_DIR) + "/bin/SimInstall", "key", key, "--root", root}, log, 30);
}

// The layout of the administrator's workspace as the console saved it at its orderly stop.
std::string SavedLayout(const std::string& file) {
  const std::string saved = ReadAll(file);
  const std::size_t open = saved.find("<layout>");
  const std::size_t close = saved.find("</layout>", open);
  return open == std::string::npos || close == std::string::npos ? saved
                                                                 : saved.substr(open + 8, close - open - 8);
}

// The panel's Nine key turns the workspace into a 3x3 grid, and after the next start its Quad key
// back into a 2x2 one: each read back from the workspace the console saved when it stopped.
TEST_F(ConsoleRoadTest, ThePanelsNineAndQuadKeysChangeTheWorkspacesLayout) {
  const std::string root = m_installation.Root();
  const std::string panel = siminstall::PanelDir(root);
  std::string error;
  ASSERT_TRUE(siminstall::MakePanel(panel, &error)) << error;
  const std::vector<std::string> settings = {"VARNO_HID_NODES=" + panel};
  // No console reads the panel yet: the key is refused at once.
  EXPECT_FALSE(PanelKey(root, "Nine", Png("road-panel-00-no-console.log")));
  EXPECT_NE(ReadAll(Png("road-panel-00-no-console.log")).find("no console has the unit kbd-keyboard open"),
            std::string::npos)
      << ReadAll(Png("road-panel-00-no-console.log"));

  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  ASSERT_TRUE(StartConsole("road-panel-console.log", settings));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("panel-01-workspace", 2, 2, 4);
  // The console opens the units once it has found them: until then the key is refused.
  ASSERT_TRUE(PollUntil([&] { return PanelKey(root, "Nine", Png("road-panel-02-nine.log")); }, 30))
      << ReadAll(Png("road-panel-02-nine.log"));
  AwaitPictures("panel-02-nine", 3, 3, 4);
  m_console.Signal(SIGTERM);
  ASSERT_EQ(m_console.AwaitExit(60), 0);
  EXPECT_EQ(SavedLayout(m_workspaceFile), "3x3");

  ASSERT_TRUE(StartConsole("road-panel-console-next.log", settings));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("panel-03-next-start", 3, 3, 4);
  ASSERT_TRUE(PollUntil([&] { return PanelKey(root, "Quad", Png("road-panel-04-quad.log")); }, 30))
      << ReadAll(Png("road-panel-04-quad.log"));
  AwaitPictures("panel-04-quad", 2, 2, 4);
  m_console.Signal(SIGTERM);
  ASSERT_EQ(m_console.AwaitExit(60), 0);
  EXPECT_EQ(SavedLayout(m_workspaceFile), "2x2");
  siminstall::RemovePanel(panel);
}

// The recorder's front panel is a unit of the same panel, which the console opens at its start: its
// F4, pressed and let go at once, moves the workspace on to the next layout (2x2 to 3x3), read
// back from the workspace the console saved when it stopped.
TEST_F(ConsoleRoadTest, TheFrontPanelsF4MovesTheWorkspaceToTheNextLayout) {
  const std::string root = m_installation.Root();
  const std::string panel = siminstall::PanelDir(root);
  std::string error;
  ASSERT_TRUE(siminstall::MakePanel(panel, &error)) << error;
  EXPECT_FALSE(PanelKey(root, "Front-F4", Png("road-front-panel-00-no-console.log")));
  EXPECT_NE(ReadAll(Png("road-front-panel-00-no-console.log")).find("no console has the unit dvr-ctrl open"),
            std::string::npos)
      << ReadAll(Png("road-front-panel-00-no-console.log"));

  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  ASSERT_TRUE(StartConsole("road-front-panel-console.log", {"VARNO_HID_NODES=" + panel}));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("front-panel-01-workspace", 2, 2, 4);
  // Refused until the console holds the unit open; a refused key sends nothing.
  ASSERT_TRUE(PollUntil([&] { return PanelKey(root, "Front-F4", Png("road-front-panel-02-f4.log")); }, 30))
      << ReadAll(Png("road-front-panel-02-f4.log"));
  AwaitPictures("front-panel-02-next-layout", 3, 3, 4);
  m_console.Signal(SIGTERM);
  ASSERT_EQ(m_console.AwaitExit(60), 0);
  EXPECT_EQ(SavedLayout(m_workspaceFile), "3x3");
  siminstall::RemovePanel(panel);
}

}  // namespace
}  // namespace road
