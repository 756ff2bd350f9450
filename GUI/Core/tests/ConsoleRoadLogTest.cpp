// ConsoleRoadLogTest.cpp: what the console's log holds after the road an operator takes on a
// working installation.
#include "ConsoleRoad.h"

namespace road {
namespace {

// A normal start on the installation just laid out, the administrator's log-in, Camera 1 from the
// camera list (F9, keypad Enter) with its picture, an alarm of the alarm array shown and
// acknowledged (F2, F3), and an orderly stop: nothing on that road is an error or a warning, so
// the console's log holds no line that says either.
TEST_F(ConsoleRoadTest, TheOperatorsRoadLeavesNoErrorOrWarningInTheConsolesLog) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string log = "road-log-console.log";
  ASSERT_TRUE(StartConsole(log));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
  Snapshot("log-01-logged-in");

  // The list shows the cameras once the console has heard them: until then the operator closes
  // the empty list and opens it again a moment later.
  bool listed = false;
  for (int attempt = 0; attempt < 30 && !listed; ++attempt) {
    ASSERT_NO_FATAL_FAILURE(OpenCameraList());
    const XWin shown = m_x.FindTitled("Cameras");
    listed = LightPixels("log-02-camera-list", shown, 10, 40, shown.width - 10, shown.height * 3 / 4) > 20;
    if (listed) break;
    ASSERT_TRUE(m_x.Press("F4"));
    ASSERT_TRUE(PollUntil([&] { return CameraList() == 0; }, 10)) << "F4 left the list open";
    ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
    PollUntil([] { return false; }, 1);
  }
  ASSERT_TRUE(listed) << "the camera list stayed empty";
  // The list opens by location: Camera 1 is the camera of the Lobby, the second folder of the Main
  // building after its Car park.
  for (const char* key : {"Up", "Home", "Right", "Down", "Down", "Right", "Down"})
    ASSERT_TRUE(m_x.Press(key));
  Snapshot("log-02-camera-1-picked");
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  EXPECT_TRUE(PollUntil([&] { return CameraList() == 0; }, 10)) << "the list stays open";
  std::string cameraOne;
  for (const simtest::Device& d : m_installation.Devices())
    if (d.plan.name == "Camera 1") cameraOne = d.udn;
  ASSERT_FALSE(cameraOne.empty()) << "the installation has no Camera 1";
  std::string tile;
  EXPECT_TRUE(PollUntil([&] { return (tile = Control().Ask("tile")).rfind(cameraOne, 0) == 0; }, 20))
      << "the current tile shows " << tile << ", not Camera 1 (" << cameraOne << ")";
  const std::string png = Png("road-log-03-camera-1.png");
  const QRect screen(0, 0, 1280, 1024);
  ColourBars bars;
  EXPECT_TRUE(PollUntil(
      [&] {
        QImage shown;
        return m_xvfb.Snapshot(png) && shown.load(QString::fromStdString(png)) &&
               FindColourBars(shown, screen, &bars);
      },
      20))
      << "no picture of Camera 1 on the screen";

  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 20)) << "no alarm dialog for the array's input";
  const XWin dialog = m_x.FindTitled("Alarms");
  EXPECT_TRUE(HasKeyboard(dialog, 20)) << "the alarm dialog has no keyboard";
  Snapshot("log-04-alarm");
  // The dialog takes its keys in order: F2 chooses every row, F3 acknowledges the chosen.
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Alarms"); }, 20)) << "the acknowledged alarm stays";
  Snapshot("log-05-acknowledged");

  m_console.Signal(SIGTERM);
  ASSERT_EQ(m_console.AwaitExit(60), 0) << "no orderly stop";
  ExpectNoErrorOrWarningLogged();
}

}  // namespace
}  // namespace road
