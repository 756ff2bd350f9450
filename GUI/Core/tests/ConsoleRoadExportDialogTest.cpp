// ConsoleRoadExportDialogTest.cpp: the console road through the export keys, the export dialog and the
// snapshot on the installation's drive.
#include "ConsoleRoad.h"

namespace road {
namespace {

// Export manager
// The export manager is a view service of the main window: for the administrator, who holds the
// export right, it adds its action "exportManager" to the main window (no control of the view shows
// it: the export dialogs connect to it), and the console's start-up has made the video export
// service too.
TEST_F(ConsoleRoadTest, TheExportManagerAddsItsActionToTheMainWindow) {
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-export-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  std::string action;
  EXPECT_TRUE(PollUntil(
      [&] {
        action = control.Ask("action exportManager");
        return action == "1 Export Manager";
      },
      20))
      << action;
  const std::string factory = control.Ask("factory");
  EXPECT_NE(factory.find("ExportManager"), std::string::npos) << factory;
  EXPECT_NE(factory.find("SrvVideoExport"), std::string::npos) << factory;
  Snapshot("export-01-main-window");
  CloseConsole();
}

// Exports
// The export manager hands the exporter the plug-ins directory "MPF" of the console's working
// directory: the installation makes it the installed media plug-ins with the export templates.
TEST_F(ConsoleRoadTest, TheInstallationGivesTheExporterItsPlugInsDirectory) {
  for (const char* needed : {"MPF/varnoapiexport.xml", "MPF/rtpReceiver.so", "MPF/kvfExporter.so"})
    EXPECT_EQ(::access(m_prefix.Path(needed).c_str(), R_OK), 0) << "not installed: " << needed;
  struct stat exporters {};
  struct stat console {};
  ASSERT_EQ(::stat(m_prefix.Path("MPF").c_str(), &exporters), 0);
  ASSERT_EQ(::stat(m_prefix.Path("Plugins").c_str(), &console), 0);
  EXPECT_TRUE(exporters.st_dev == console.st_dev && exporters.st_ino == console.st_ino)
      << "the exporter would read other plug-ins than the console's";
}

// Quick export
// The export key (X) over the workspace opens the quick export dialog of the active tile, which
// shows a camera's live video: F2 cannot mark live video and says so, F3's snapshot finds no drive
// and asks for one in a box (its OK is F3), and F1, with the administrator's export right, opens
// the export video dialog in place of the quick one.
TEST_F(ConsoleRoadTest, TheExportKeysDialogMarksTakesASnapshotAndOpensTheExportDialog) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-quick-export-console.log", "quick-export-01-workspace"));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  const auto quickHoldsKeys = [&] { return m_x.KeyboardFocus() == m_x.FindTitled("Quick Export").id; };
  const auto openQuickExport = [&] {
    ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
    ASSERT_TRUE(PressUntilAnswered(
        "x", false, [&] { return Shown("Quick Export"); }, 3))
        << "the export key opened no quick export dialog: " << control.Ask("focus");
    ASSERT_TRUE(PollUntil(quickHoldsKeys, 20)) << "the quick export dialog has no keyboard";
  };
  ASSERT_NO_FATAL_FAILURE(openQuickExport());

  std::string bar;
  ASSERT_TRUE(m_x.Press("F2"));
  EXPECT_TRUE(PollUntil(
      [&] {
        bar = control.Ask("infobar");
        return bar.find("Live video cannot be marked.") != std::string::npos;
      },
      10))
      << bar;
  EXPECT_EQ(bar.find("The event is marked."), std::string::npos) << bar;
  EXPECT_TRUE(Shown("Quick Export")) << "F2 closed the dialog";
  EXPECT_TRUE(m_xvfb.Snapshot(Png("quick_export.png")));

  const NewMessageBox box(m_x, true);
  ASSERT_TRUE(m_x.Press("F3"));
  const bool asked = PollUntil([&] { return box() != 0; }, 20);
  Snapshot("quick-export-02-snapshot");
  bar = control.Ask("infobar");
  ASSERT_TRUE(asked) << "no box asking for the drive; the bar: " << bar;
  EXPECT_NE(bar.find("Checking for a USB drive..."), std::string::npos)
      << "checking while the box is up: " << bar;
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == box(); }, 20)) << "the box has no keyboard";
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return box() == 0; }, 10)) << "F3 left the box open";
  EXPECT_TRUE(PollUntil(
      [&] {
        bar = control.Ask("infobar");
        return bar.find("Checking for a USB drive...") == std::string::npos;
      },
      10))
      << bar;

  // The keyboard comes back to the dialog, or, without a window manager, to the main window, whose
  // export key shows the dialog again; the dialog takes F1.
  if (!PollUntil(quickHoldsKeys, 5)) {
    ASSERT_NO_FATAL_FAILURE(openQuickExport());
  }
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Export Video"); }, 20)) << "F1 opened no export video dialog";
  EXPECT_TRUE(PollUntil([&] { return !Shown("Quick Export"); }, 10)) << "the quick export dialog stayed";
  PollUntil([] { return false; }, 2);
  EXPECT_TRUE(m_xvfb.Snapshot(Png("export_dialog.png")));
  // Its Cancel, clicked: the quick export dialog's button of that name is hidden by now.
  ASSERT_NO_FATAL_FAILURE(CancelExportVideo(control));
  CloseConsole();
}

// X and then F1 over a tile of live video: the export video dialog offers its last ten minutes. Set
// time (F2) marks the range afresh at the slider, an empty range that the dialog's duration shows,
// and Begin Export (F1) then says on the main window's information bar why it exports nothing; the
// dialog stays for another range.
TEST_F(ConsoleRoadTest, BeginExportOverAnEmptyRangeSaysWhyItExportsNothing) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-export-empty-console.log", "export-empty-01-workspace"));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenExportVideo());
  const XWin dialog = m_x.FindTitled("Export Video");
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
      << "the export video dialog has no keyboard";
  std::string duration;
  EXPECT_TRUE(DurationReads(control, "00:10:00", 20, &duration)) << "the dialog offers " << duration;
  Snapshot("export-empty-02-last-ten-minutes");

  ASSERT_TRUE(m_x.Press("F2"));
  EXPECT_TRUE(DurationReads(control, "00:00:00", 10, &duration))
      << "Set time left the duration at " << duration;
  ASSERT_TRUE(m_x.Press("F1"));
  std::string bar;
  EXPECT_TRUE(PollUntil(
      [&] {
        bar = control.Ask("text InfoBarText");
        return bar == "The range starts where it ends: there is nothing to export.";
      },
      10))
      << "Begin Export said nothing: " << bar;
  Snapshot("export-empty-03-told-why");
  EXPECT_TRUE(Shown("Export Video")) << "the dialog closed without an export";
  ASSERT_NO_FATAL_FAILURE(CancelExportVideo(control));
  CloseConsole();
}

// The operator's snapshot from the quick export dialog onto the removable drive of a console
// without the product's device nodes: the simulated installation's drive folder, announced where
// the console's hot-plug watcher looks for a USB disk and named as its export directory, as the
// installation's console.env names them.
TEST_F(ConsoleRoadTest, XThenF3PutsTheCurrentTilesSnapshotOnTheInstallationsDrive) {
  const siminstall::ExportDrive drive = siminstall::ExportDriveOf(m_installation.Root("export"));
  std::string error;
  ASSERT_TRUE(siminstall::PlugExportDrive(drive, &error)) << error;
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-export-console.log", {"VARNO_HOTPLUG_ROOT=" + drive.hotplugRoot,
                                                                    "VARNO_EXPORT_DIR=" + drive.folder,
                                                                    "LMX_EXPORT_TEMP_DIR=" + drive.staging}));
  AwaitPictures("export-workspace", 2, 2, 4);
  ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
  ASSERT_TRUE(PressUntilAnswered(
      "x", false, [&] { return Shown("Quick Export"); }, 8))
      << "X did not open the quick export dialog";
  const XWin dialog = m_x.FindTitled("Quick Export");
  EXPECT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 10))
      << "the dialog has no keyboard";
  Snapshot("export-quick-dialog");
  ASSERT_TRUE(m_x.Press("F3"));
  const std::string images = drive.folder + "/Images";
  std::string still;
  bool ran = false;
  const bool written = PollUntil(
      [&] {
        still =
            zttest::RunCommand("find '" + images + "' -maxdepth 1 -name '*.PNG' -size +0 2>/dev/null", &ran);
        while (!still.empty() && still.back() == '\n') still.pop_back();
        return ran && !still.empty() && still.find('\n') == std::string::npos;
      },
      30);
  Snapshot("export-snapshot-saved");
  ASSERT_TRUE(written) << "no snapshot on the drive in " << images << ": " << still;
  // A picture an operator opens elsewhere: whole, of the tile's size.
  const std::string probe = zttest::RunCommand(
      "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 '" +
          still + "' 2>&1",
      &ran);
  RecordProperty("snapshot", probe);
  EXPECT_TRUE(ran);
  EXPECT_EQ(probe.rfind("png,", 0), 0U) << probe;
  ExpectNoErrorOrWarningLogged();
}

}  // namespace
}  // namespace road
