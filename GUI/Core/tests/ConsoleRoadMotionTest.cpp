// ConsoleRoadMotionTest.cpp: the console road to a camera's motion editor: the administration's
// devices page, a camera chosen in its tree, and the camera's Motion tab; the recorder's camera
// page, a camera chosen in its list, and the Motion tab among its settings.
#include "ConsoleRoad.h"

#include <sstream>
#include <string>

namespace road {
namespace {

// Where the Motion tab of the devices page's camera panel sits in the dialog: the last of the
// panel's four tabs (General, Configuration, Video, Motion).
constexpr int kMotionTabX = 690;
constexpr int kMotionTabY = 202;

class MotionRoadTest : public ConsoleRoadTest {};

// The motion editor on the installed console: on the devices page (the recorder toolbar's Setup,
// then Ctrl+Tab), Camera 1 chosen in the Lobby of the Main building, its panel's Motion tab shows
// the editor: the picture frame, the region grid and its three region buttons. The installation's
// cameras carry no motion detection service, so the editor gets no grid from the camera: it stays
// as it opened, with no message box over it for the operator to clear.
TEST_F(MotionRoadTest, TheDevicesPageOpensACamerasMotionEditor) {
  const simtest::Device* camera = InstalledDevice("Camera 1");
  ASSERT_NE(camera, nullptr) << "no Camera 1 in the installation";
  ASSERT_EQ(camera->plan.location, "Main building/Lobby");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-motion-editor-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  ASSERT_TRUE(ShowAdminPage("deviceListView")) << "Ctrl+Tab reached no devices page";
  ASSERT_NO_FATAL_FAILURE(ChooseCamera(camera->plan.location, camera->plan.name));
  PollUntil([] { return false; }, 1);
  Snapshot("motion-editor-01-camera-chosen");

  NewMessageBox box(m_x, true);
  m_x.Click(setup.x + kMotionTabX, setup.y + kMotionTabY);
  ASSERT_TRUE(PollUntil([&] { return Control().Ask("where videoPreviewFrame") != "none"; }, 10))
      << "the Motion tab shows no editor";
  for (const char* button : {"regionPushButton1", "regionPushButton2", "regionPushButton3"}) {
    Area area;
    EXPECT_TRUE(WidgetArea(Control(), button, &area)) << button << " is not on the screen";
  }
  EXPECT_EQ(Control().Ask("text regionPushButton1"), "Region 1");
  Snapshot("motion-editor-02-motion-tab");
  // Longer than the look-up of the camera's agents takes on a loaded machine.
  EXPECT_FALSE(PollUntil([&] { return box() != 0; }, 8)) << "a message box came over the motion editor";
  Snapshot("motion-editor-03-bound");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// The recorder's camera page (the recorder toolbar's Setup, then the Cameras tab), Camera 1 chosen
// in its list: the settings end with the Motion tab, which shows the same motion editor as the
// devices page's, whole (its region buttons, preview and alarm settings), and no message box over it.
TEST_F(MotionRoadTest, TheRecordersCameraPageShowsACamerasMotionTab) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-recorder-motion-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenCameraSettings(&setup, "Camera 1"));
  Snapshot("recorder-motion-01-camera-chosen");
  EXPECT_EQ(Control().Ask("text deviceNameEdit"), "Camera 1");

  Area settings;
  ASSERT_TRUE(WidgetArea(Control(), "cameraSettings", &settings));
  // The tab the motion plug-in adds, found by its caption wherever the settings' other tabs put it.
  std::string where;
  ASSERT_TRUE(PollUntil(
      [&] {
        where = Control().Ask("tab cameraSettings Motion");
        return where != "none";
      },
      10))
      << "the camera's settings show no Motion tab";
  Area tab;
  std::istringstream in(where);
  ASSERT_TRUE(in >> tab.x >> tab.y >> tab.width >> tab.height) << where;
  EXPECT_EQ(Control().Ask("where videoPreviewFrame"), "none") << "the motion editor shown before its tab";
  NewMessageBox box(m_x, true);
  m_x.Click(tab.x + tab.width / 2, tab.y + tab.height / 2);
  ASSERT_TRUE(PollUntil([&] { return Control().Ask("where videoPreviewFrame") != "none"; }, 10))
      << "the Motion tab shows no editor";
  ASSERT_TRUE(WidgetArea(Control(), "cameraSettings", &settings));
  // Every control of the editor whole inside the settings: none left behind on another page, none
  // cut off by a tab widget laid out for the smaller pages.
  for (const char* control : {"regionPushButton1", "regionPushButton2", "regionPushButton3",
                              "previewMotionButton", "alarmSeverityComboBox", "postAlarmEdit"}) {
    Area area;
    EXPECT_TRUE(WidgetArea(Control(), control, &area)) << control << " is not on the screen";
    EXPECT_GE(area.x, settings.x) << control;
    EXPECT_GE(area.y, settings.y) << control;
    EXPECT_LE(area.x + area.width, settings.x + settings.width) << control;
    EXPECT_LE(area.y + area.height, settings.y + settings.height) << control;
  }
  EXPECT_EQ(Control().Ask("text regionPushButton1"), "Region 1");
  Snapshot("recorder-motion-02-motion-tab");
  EXPECT_FALSE(PollUntil([&] { return box() != 0; }, 8)) << "a message box came over the motion editor";
  Snapshot("recorder-motion-03-bound");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

}  // namespace
}  // namespace road
