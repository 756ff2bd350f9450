// ConsoleRoadExportTest.cpp: the console's export of a camera's recording onto the simulated
// installation's removable drive, from the keys an operator presses; the time search it starts from.
#include "ConsoleRoad.h"

namespace road {
namespace {

// The installation's drive, announced where the console's hot-plug watcher looks for a USB disk,
// and the console started on it as console.env tells it, the administrator logged in.
class ExportRoadTest : public ConsoleRoadTest {
 protected:
  // The exporter asks the system manager's registry at its fixed port (60001), as on a real
  // installation: the case's own network leaves that port free.
  int SystemManagerBasePort() const override { return 60000; }
  void StartOnTheDrive(const std::string& log) {
    m_drive = siminstall::ExportDriveOf(m_installation.Root("export"));
    std::string error;
    ASSERT_TRUE(siminstall::PlugExportDrive(m_drive, &error)) << error;
    ASSERT_NO_FATAL_FAILURE(
        StartLoggedIn(log, {"VARNO_HOTPLUG_ROOT=" + m_drive.hotplugRoot, "VARNO_EXPORT_DIR=" + m_drive.folder,
                            "LMX_EXPORT_TEMP_DIR=" + m_drive.staging}));
    AwaitPictures("export-road-01-workspace", 2, 2, 4);
  }
  // The files below `dir` (not its hidden ones) larger than nothing, one a line; `format` is find's
  // -printf format of each, its path by default.
  static std::string FilesIn(const std::string& dir, const std::string& names,
                             const std::string& format = "%p\\n") {
    bool ran = false;
    std::string found =
        zttest::RunCommand("find '" + dir + "' -type f " + names + " -size +0 -not -name '.*' -printf '" +
                               format + "' 2>/dev/null | sort",
                           &ran);
    while (!found.empty() && found.back() == '\n') found.pop_back();
    return ran ? found : std::string();
  }
  // Camera 1 from the camera list into the active tile (F9; the list opens by location, and Camera 1
  // is the camera of the Lobby, the Main building's second folder after its Car park; keypad Enter),
  // then X for the quick export dialog, F1 for the export video dialog of
  // the tile's last ten minutes and F1 for its Begin export, pressed again until the export
  // starts: the dialog takes it only once its estimate of the clips is shown.
  void BeginExportOfCameraOne() {
    ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
    ASSERT_NO_FATAL_FAILURE(OpenCameraList());
    for (const char* key : {"Up", "Home", "Right", "Down", "Down", "Right", "Down"})
      ASSERT_TRUE(m_x.Press(key));
    ASSERT_TRUE(m_x.Press("KP_Enter"));
    ASSERT_TRUE(PollUntil([&] { return CameraList() == 0; }, 10)) << "the list stays open";
    AwaitPictures("export-road-02-camera-one", 2, 2, 1);
    ASSERT_NO_FATAL_FAILURE(OpenQuickExport());
    Snapshot("export-road-03-quick-export");
    ASSERT_TRUE(m_x.Press("F1"));
    ASSERT_TRUE(PollUntil([&] { return Shown("Export Video"); }, 20)) << "F1 opened no export video dialog";
    const XWin dialog = m_x.FindTitled("Export Video");
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
        << "the export video dialog has no keyboard";
    // The size the dialog estimates for the range, once its estimate of the clips is in.
    PollUntil(
        [&] {
          m_estimate = Control().Ask("text SizeLabel");
          return m_estimate.size() > 3 && m_estimate.compare(m_estimate.size() - 3, 3, " MB") == 0;
        },
        20);
    Snapshot("export-road-04-export-dialog");
    ASSERT_TRUE(PressUntilAnswered(
        "F1", false, [&] { return !FilesIn(m_drive.staging, "").empty(); }, 10))
        << "Begin export staged nothing in " << m_drive.staging << "; the bar: " << Control().Ask("infobar");
    Snapshot("export-road-05-export-begun");
  }

  // The estimate's text in mebibytes ("179.6 MB") as bytes; 0 for another text.
  static double EstimatedBytes(const std::string& text) {
    char* end = nullptr;
    const double mebibytes = std::strtod(text.c_str(), &end);
    return end != nullptr && std::string(end) == " MB" ? mebibytes * 1048576.0 : 0.0;
  }

  siminstall::ExportDrive m_drive;
  std::string m_estimate;
};

// Quick export of Camera 1 onto the drive: the clip is staged, then lands on the drive whole, where
// ffprobe reads it as video. The recorder's ten minutes are encoded, sent and written as fast as
// the machine lets the installation's processes run: a minute and more alone, several on a loaded
// machine. So the wait goes on while the export does, its files growing, and ends once they have
// not changed for a minute: the console itself fails an export that long without progress.
// Meanwhile the main window's information bar shows the export's progress, and once the clip is on
// the drive it tells the operator that the export is complete; nothing of it stays in staging.
TEST_F(ExportRoadTest, QuickExportOfCameraOnePutsAClipOnTheInstallationsDrive) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheDrive("road-export-clip-console.log"));
  ASSERT_NO_FATAL_FAILURE(BeginExportOfCameraOne());
  std::string bar;
  EXPECT_TRUE(PollUntil(
      [&] {
        bar = Control().Ask("text InfoBarText");
        return bar == "Exporting file 1 of 1";
      },
      20))
      << "no progress on the main window: " << bar;
  Snapshot("export-road-05-progress-shown");
  const std::string clips = "\\( -iname '*.kvf' -o -iname '*.mp4' -o -iname '*.avi' -o -iname '*.3gp' \\)";
  constexpr auto kStill = std::chrono::seconds(60);
  constexpr double kAtMostSeconds = 720;
  std::string clip;
  std::string probe;
  std::string sizes;
  auto changed = Clock::now();
  auto next = changed;
  bool still = false;
  const bool landed = PollUntil(
      [&] {
        // Once a second: each look runs find and ffprobe, beside the export they wait for.
        if (Clock::now() < next) return false;
        next = Clock::now() + std::chrono::seconds(1);
        const std::string now = FilesIn(m_drive.staging, "", "%p %s\\n") + "\n" +
                                FilesIn(m_drive.folder, "-not -path '*/Images/*'", "%p %s\\n");
        if (now != sizes) {
          sizes = now;
          changed = Clock::now();
        }
        still = Clock::now() - changed >= kStill;
        if (still) return true;
        clip = FilesIn(m_drive.folder, "-not -path '*/Images/*' " + clips);
        if (clip.empty() || clip.find('\n') != std::string::npos) return false;
        bool ran = false;
        probe = zttest::RunCommand(
            "ffprobe -v fatal -select_streams v:0 -show_entries stream=codec_type -of csv=p=0 '" + clip +
                "' 2>/dev/null",
            &ran);
        return ran && probe.rfind("video", 0) == 0;
      },
      kAtMostSeconds);
  // The end is told for a few seconds: looked for at once, before anything else. A plain PC has no
  // player program, so the format that carries one is written without it, and the end says so in
  // the same message; no box of its own tells the missing player beside it.
  const bool told = landed && PollUntil(
                                  [&] {
                                    bar = Control().Ask("text InfoBarText");
                                    return bar == "The export is complete, written without the player.";
                                  },
                                  30);
  Snapshot("export-road-06-clip-on-the-drive");
  EXPECT_TRUE(told) << "the operator was not told how the export ended: " << bar;
  EXPECT_FALSE(PollUntil([&] { return Shown("Player Copy Failed"); }, 3))
      << "the missing player is told a second time, in a box of its own";
  EXPECT_EQ(FilesIn(m_drive.folder, "-iname 'VarnoExportPlayer.exe'"), "");
  EXPECT_EQ(FilesIn(m_drive.staging, ""), "") << "left in staging " << m_drive.staging;
  RecordProperty("clip", clip);
  // The estimate beside what was written: the clip at the recorder's nominal bit rate with a tenth
  // more, and the player's 22 MiB, which a plain PC does not write.
  const std::string written = FilesIn(m_drive.folder, "-not -path '*/Images/*' " + clips, "%s");
  const double estimate = EstimatedBytes(m_estimate);
  const double clipBytes = std::strtod(written.c_str(), nullptr);
  RecordProperty("estimate", m_estimate);
  RecordProperty("written-bytes", written);
  std::fprintf(stderr, "export estimate %s (%.0f bytes, %.0f without the player), written %.0f bytes\n",
               m_estimate.c_str(), estimate, estimate - 23068672.0, clipBytes);
  EXPECT_GE(estimate, clipBytes) << "the dialog promised less than the export wrote: " << m_estimate;
  ASSERT_TRUE(landed && !still) << "no clip that ffprobe reads on the drive " << m_drive.folder << ": "
                                << clip << " " << probe << "; the export's files, "
                                << (still ? "unchanged for a minute" : "still changing") << ":\n"
                                << sizes;
  // The console logs whose recording the operator took: Camera 1's.
  EXPECT_TRUE(
      PollUntil([&] { return m_console.Printed("exported the recorded video of camera Camera 1 ("); }, 10))
      << "the console logs no export of Camera 1";
  ExpectNoErrorOrWarningLogged();
}

// The time search, from which an export starts, keys its timeline's colours: the marked and locked
// keys are the mark and lock icons, light on the dialog's dark frames (they were black on black).
TEST_F(ConsoleRoadTest, TheTimeSearchsLegendShowsTheMarkAndLockIcons) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-legend-console.log", "legend-01-workspace"));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  // F3 is the toolbar's search page, whose F1 is the time search.
  ASSERT_TRUE(m_x.Press("F3"));
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Time search"); }, 20)) << "no time-search dialog";
  PollUntil([] { return false; }, 1);
  const std::string step = "legend-02-time-search";
  Snapshot(step);
  QImage screen;
  ASSERT_TRUE(screen.load(QString::fromStdString(Png("road-" + step + ".png"))));
  for (const char* key : {"legendMarkedFrame", "legendLockedFrame"}) {
    Area area;
    ASSERT_TRUE(WidgetArea(control, key, &area)) << key;
    int light = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        if (screen.valid(x, y) && qGray(screen.pixel(x, y)) > 160) ++light;
      }
    }
    RecordProperty(key, light);
    EXPECT_GT(light, 12) << key << " shows nothing on its dark frame";
  }
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Time search"); }, 10)) << "F4 left the dialog open";
  CloseConsole();
}

}  // namespace
}  // namespace road
