// ConsoleRoadMountsTest.cpp: the console road through what the installation holds before the console
// starts: the system configuration's PTZ lock default, as the operator meets it right after the login,
// and the recorder's recordings, played from the search timeline.
#include "ConsoleRoad.h"

#include <QDateTime>

namespace road {
namespace {

// The PTZ lock default the installation stores in the system manager before the console starts (45
// minutes, with its mail server, from the installation's file) is what the PTZ lock dialog offers the first
// time the operator opens it after the login, before any page that shows the system configuration was opened;
// F4 leaves it without locking. The dialog asks the system manager's PTZ lock service, on the port the
// console calls it at.
class StoredPtzLockRoadTest : public ConsoleRoadTest {
 protected:
  void PlanSystemManager(std::vector<std::string>* extra) override {
    extra->insert(extra->end(), {"--ptz-port", "59876"});
  }
};

TEST_F(StoredPtzLockRoadTest, ThePtzLockDialogOffersTheInstallationsLockTimeRightAfterTheLogin) {
  for (const char* sql :
       {"SELECT COUNT(*) FROM sys_config WHERE name = 'SYS_CFG_PTZLockCB' AND value = '1';",
        "SELECT COUNT(*) FROM sys_config WHERE name = 'SYS_CFG_PTZLockTime' AND value = '45';",
        "SELECT COUNT(*) FROM sys_config WHERE name = 'SYS_CFG_SmtpAddr' AND value = '127.0.0.1';"})
    ASSERT_EQ(StoreCount(sql), 1) << "the installation did not store " << sql;
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  // Mapped before the console starts, so that the console reads a keymap with Aux in it once,
  // rather than the map changing under it while it first reads the server's keyboard.
  ASSERT_TRUE(m_x.Bind("F26")) << "no keycode for F26";
  ASSERT_TRUE(StartConsole("road-stored-ptz-lock-console.log", {"GUIENGINE_CONTROL=" + socket}));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("stored-ptz-lock-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(EnterPtzControl(control));
  ASSERT_TRUE(m_x.PressBound("F26"));
  ASSERT_TRUE(PollUntil([&] { return Shown("PTZ Lock"); }, 10)) << "Aux opened no PTZ lock dialog";
  std::string time;
  std::string unit;
  EXPECT_TRUE(PollUntil(
      [&] {
        time = control.Ask("text ptzLockSpinBox");
        unit = control.Ask("text ptzLockCb");
        return time != "none" && unit != "none";
      },
      20))
      << "the dialog shows no lock time";
  Snapshot("stored-ptz-lock-02-dialog");
  EXPECT_EQ(time, "45");
  EXPECT_EQ(unit, "Minutes");
  ASSERT_TRUE(
      PollUntil([&] { return Field(control.Ask("focus"), "active") == "QDialog:PTZLockCtrlDlg"; }, 10))
      << "the dialog has no keyboard: " << control.Ask("focus");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("PTZ Lock"); }, 10)) << "F4 left the dialog open";
  CloseConsole();
}

// The quick search's timeline over the recorder's recordings of Camera 1: its number typed into the
// box asks the recorder, "<<" puts the slider on the last recording before now, and Play puts that
// recording into the current tile from its start, an hour or more ago; the tile then shows the
// recording's pictures in place of the live ones, and they move on as it plays.
TEST_F(ConsoleRoadTest, TheSearchTimelinePlaysTheRecordersLastRecordingOfTheCameraInTheTile) {
  const std::size_t recorder = LastDeviceIndex(siminstall::PlannedDevice::Kind::Recorder);
  ASSERT_LT(recorder, m_installation.Devices().size()) << "the installation has no recorder";
  const std::string recorderUdn = m_installation.Devices()[recorder].udn;
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-timeline-play-console.log", {"GUIENGINE_CONTROL=" + socket}));
  AwaitPictures("timeline-play-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(ClickWidget(control, "cameraNumQS"));
  ASSERT_TRUE(m_x.Press("End"));
  ASSERT_TRUE(m_x.Press("BackSpace"));
  ASSERT_TRUE(m_x.Type("1"));
  ASSERT_TRUE(PollUntil([&] { return control.Ask("text CameraLabel") == "Camera 1"; }, 20))
      << "the timeline shows no Camera 1: " << control.Ask("text CameraLabel");
  // The live picture the recording is to replace.
  Area grid;
  std::string why;
  ASSERT_TRUE(PollUntil([&] { return WorkspaceGrid(&grid, &why); }, 10)) << why;
  const Area middle = TileArea(grid, 2, 2, 0, 0.2);
  const std::string live = Png("road-timeline-play-02-live.png");
  ASSERT_TRUE(m_xvfb.Snapshot(live));
  // Each press once the recordings are in: before that the slider has nothing to go to.
  std::string tile;
  const auto inTile = [&] {
    tile = control.Ask("tile");
    return tile.size() > recorderUdn.size() + 1 &&
           tile.compare(0, recorderUdn.size() + 1, recorderUdn + " ") == 0;
  };
  bool onRecording = false;
  for (int attempt = 0; attempt < 20 && !onRecording; ++attempt) {
    ASSERT_NO_FATAL_FAILURE(ClickWidget(control, "prevSearchResult"));
    ASSERT_NO_FATAL_FAILURE(ClickWidget(control, "BtnPlay"));
    onRecording = PollUntil(inTile, 2) && !Shown("Ostrel");
    if (Shown("Ostrel")) {
      ASSERT_TRUE(m_x.Press("F3"));
    }
  }
  ASSERT_TRUE(onRecording) << "Play put no recording into the tile: " << tile;
  const QDateTime start =
      QDateTime::fromString(QString::fromStdString(tile.substr(recorderUdn.size() + 1)), Qt::ISODate);
  ASSERT_TRUE(start.isValid()) << tile;
  EXPECT_LT(start.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch() - 3600) << tile;
  // The recorder's pictures are framed as its own and carry no live label: most of the tile's middle
  // changes, where live pictures change only in their noise.
  const std::string played = Png("road-timeline-play-03-played.png");
  // The tile goes dark between the live stream and the recording: a dark tile differs from the live
  // picture too, so the picture is waited for as well.
  int changed = 0;
  bool picture = false;
  EXPECT_TRUE(PollUntil(
      [&] {
        if (!m_xvfb.Snapshot(played)) return false;
        changed = ChangedPixels(live, played, middle);
        picture = TilesShowPictures(played, grid, 2, 2, 1, &why);
        return changed > middle.width * middle.height / 8 && picture;
      },
      20))
      << "the tile shows no recording: " << changed << " of " << middle.width * middle.height
      << " pixels changed from the live picture; " << (picture ? "a picture" : why);
  const std::string moved = Png("road-timeline-play-04-moved.png");
  EXPECT_TRUE(AreaChanges(played, moved, middle, 200, 10, &changed))
      << "the played picture stands still: " << changed << " pixels changed";
  CloseConsole();
}

}  // namespace
}  // namespace road
