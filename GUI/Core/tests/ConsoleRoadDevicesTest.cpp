// ConsoleRoadDevicesTest.cpp: the console road through the administration's devices and weekly
// schedule pages, each change read back from the installation and again after a restart.
#include "ConsoleRoad.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace road {
namespace {

class DevicesRoadTest : public ConsoleRoadTest {
 protected:
  // The rows of the devices tree, '|'-joined paths.
  std::string DeviceRows() { return Control().Ask("tree deviceListView"); }
  // Clicks the middle of the devices tree's row `path` once it is in view, within 10 s.
  bool ClickRow(const std::string& path) { return ClickTreeRow("deviceListView", path); }
  bool WidgetPlace(const std::string& name, Area* area) {
    std::string where;
    if (!PollUntil([&] { return (where = Control().Ask("where " + name)) != "none"; }, 10)) return false;
    std::istringstream in(where);
    return static_cast<bool>(in >> area->x >> area->y >> area->width >> area->height);
  }
  std::size_t DeviceNamed(const std::string& name) {
    for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
      if (m_installation.Devices()[i].plan.name == name) return i;
    return m_installation.Devices().size();
  }
  // The page's name field clicked, its text chosen whole (Ctrl+A) and `name` typed over it.
  void TypeDeviceName(const std::string& name) {
    Area field;
    ASSERT_TRUE(WidgetPlace("deviceNameEdit", &field));
    m_x.Click(field.x + field.width / 2, field.y + field.height / 2);
    ASSERT_TRUE(
        PollUntil([&] { return Control().Ask("focus").find(":deviceNameEdit") != std::string::npos; }, 10));
    ASSERT_TRUE(m_x.Press("a", true));
    ASSERT_TRUE(m_x.Type(name));
    ASSERT_TRUE(PollUntil([&] { return Control().Ask("text deviceNameEdit") == name; }, 10));
  }
  // The mark of the check box `box` on the screen: the square at the start of its row.
  static QImage Mark(const QImage& screen, const Area& box) {
    return screen.copy(box.x, box.y + box.height / 2 - 8, 18, 16);
  }
  static constexpr const char* kRdx = "VARNO_PRODUCT=RDX2200";
};

// The devices page: from the recorder toolbar's Setup, Ctrl+Tab to the devices page, whose tree
// shows the two buildings; "Main building" opened, its first device (the alarm array) renamed
// "Alarm array A" and Apply: the registry holds the name, and after a restart of the console the
// tree shows both buildings and the new name.
TEST_F(DevicesRoadTest, ARenameOnTheDevicesPageReachesTheRegistryAndOutlivesARestart) {
  const std::size_t array = DeviceNamed("Alarm array");
  ASSERT_LT(array, m_installation.Devices().size());
  const std::string udn = m_installation.Devices()[array].udn;
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-devices-console.log", {kRdx}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  ASSERT_TRUE(ShowAdminPage("deviceListView")) << "Ctrl+Tab reached no devices page";
  std::string rows;
  ASSERT_TRUE(PollUntil(
      [&] {
        rows = DeviceRows();
        return !TreeRowPath(rows, "", "Main building").empty() && !TreeRowPath(rows, "", "Warehouse").empty();
      },
      30))
      << rows;
  Snapshot("devices-01-page");
  const std::string building = TreeRowPath(rows, "", "Main building");
  ASSERT_TRUE(ClickRow(building));
  ASSERT_TRUE(m_x.Press("Right")) << "no key to open the folder";
  std::string first;
  ASSERT_TRUE(PollUntil(
      [&] {
        rows = DeviceRows();
        first = TreeRowPath(rows, building, "Alarm array");
        return !first.empty() && Control().Ask("row deviceListView " + first) != "none";
      },
      10))
      << "the building did not open: " << rows;
  ASSERT_TRUE(ClickRow(first));
  // The page fills a quarter second after the choice: the name field then holds the device's name.
  ASSERT_TRUE(PollUntil([&] { return Control().Ask("text deviceNameEdit") == "Alarm array"; }, 10))
      << Control().Ask("text deviceNameEdit");
  Snapshot("devices-02-alarm-array");
  ASSERT_NO_FATAL_FAILURE(TypeDeviceName("Alarm array A"));
  // F2 is the dialog's Apply.
  ASSERT_TRUE(m_x.Press("F2"));
  const std::string written = "SELECT COUNT(*) FROM attributes WHERE udn = '" + udn +
                              "' AND name = 'friendlyName' AND value = 'Alarm array A';";
  EXPECT_TRUE(PollUntil([&] { return StoreCount(written) == 1; }, 30)) << "the registry has not the new name";
  EXPECT_TRUE(PollUntil([&] { return !TreeRowPath(DeviceRows(), building, "Alarm array A").empty(); }, 10))
      << DeviceRows();
  Snapshot("devices-03-renamed");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  ASSERT_NO_FATAL_FAILURE(CloseConsole());

  ASSERT_TRUE(StartConsole("road-devices-again-console.log", {kRdx}));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  ASSERT_TRUE(ShowAdminPage("deviceListView"));
  EXPECT_TRUE(PollUntil(
      [&] {
        rows = DeviceRows();
        const std::string again = TreeRowPath(rows, "", "Main building");
        return !again.empty() && !TreeRowPath(rows, "", "Warehouse").empty() &&
               !TreeRowPath(rows, again, "Alarm array A").empty();
      },
      30))
      << "after the restart: " << rows;
  // Opened, the building shows the new name in the picture.
  const std::string again = TreeRowPath(rows, "", "Main building");
  ASSERT_TRUE(ClickRow(again));
  ASSERT_TRUE(m_x.Press("Right"));
  EXPECT_TRUE(PollUntil(
      [&] {
        return Control().Ask("row deviceListView " + TreeRowPath(DeviceRows(), again, "Alarm array A")) !=
               "none";
      },
      10));
  Snapshot("devices-04-after-restart");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// A camera renamed: "Camera 2" (Main building, Car park), listed in the camera list (the Camera
// key), has its Multicast and then its Unicast box clicked, becomes "Gate camera" in the page's
// name field and OK closes the administration. The
// registry holds the name and hands it back to the console as a change of the camera, after which
// the camera list names it so, and the devices page opened again shows the new name in its tree
// and its field, and the camera's picture in its preview.
TEST_F(DevicesRoadTest, ARenamedCameraKeepsItsNewNameOnThePageAndInTheCameraList) {
  const std::size_t camera = DeviceNamed("Camera 2");
  ASSERT_LT(camera, m_installation.Devices().size());
  const std::string udn = m_installation.Devices()[camera].udn;
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-camera-rename-console.log", {kRdx}));
  // The camera list opens by location: the Main building opened, then its car park, whose camera
  // it names as `name` within 30 s.
  const auto listNames = [&](const std::string& name, std::string* listed) {
    if (!MainWindowFocused()) return false;
    OpenCameraList();
    if (HasFatalFailure()) return false;
    for (const char* key : {"Up", "Home", "Right", "Down", "Right"})
      if (!m_x.Press(key)) return false;
    return PollUntil(
        [&] {
          *listed = Control().Ask("tree camListTree");
          const std::string top = TreeRowPath(*listed, "", "Main building");
          const std::string car = top.empty() ? top : TreeRowPath(*listed, top, "Car park");
          return !car.empty() && !TreeRowPath(*listed, car, name).empty();
        },
        30);
  };
  const auto closeList = [&] {
    return m_x.Press("F4") && PollUntil([&] { return CameraList() == 0; }, 10) && MainWindowFocused();
  };
  // The list is filled before the rename: the rename has to reach its row.
  std::string listed;
  ASSERT_TRUE(listNames("Camera 2", &listed)) << "the camera list shows " << listed;
  ASSERT_TRUE(closeList()) << "F4 left the list open";
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  ASSERT_TRUE(ShowAdminPage("deviceListView")) << "Ctrl+Tab reached no devices page";
  // Opens `folder` under `under` (clicked, then Right), once the tree lists it; its row path.
  const auto open = [&](const std::string& under, const std::string& folder) {
    std::string path;
    if (!PollUntil([&] { return !(path = TreeRowPath(DeviceRows(), under, folder)).empty(); }, 30))
      return path;
    if (!ClickRow(path) || !m_x.Press("Right")) return std::string();
    return path;
  };
  // The Main building and its car park opened; whether the car park's row of `name` is in view
  // within `seconds` (`shown`), its row path in `row`.
  const auto carParkRow = [&](const std::string& name, double seconds, std::string* row, bool* shown) {
    const std::string building = open("", "Main building");
    ASSERT_FALSE(building.empty()) << DeviceRows();
    const std::string park = open(building, "Car park");
    ASSERT_FALSE(park.empty()) << DeviceRows();
    *shown = PollUntil(
        [&] {
          *row = TreeRowPath(DeviceRows(), park, name);
          return !row->empty() && Control().Ask("row deviceListView " + *row) != "none";
        },
        seconds);
  };
  std::string row;
  bool shown = false;
  ASSERT_NO_FATAL_FAILURE(carParkRow("Camera 2", 10, &row, &shown));
  ASSERT_TRUE(shown) << "the car park did not open: " << DeviceRows();
  ASSERT_TRUE(ClickRow(row));
  ASSERT_TRUE(PollUntil([&] { return Control().Ask("text deviceNameEdit") == "Camera 2"; }, 10))
      << Control().Ask("text deviceNameEdit");
  // Multicast and Unicast are one choice. The camera streams unicast: Multicast clicked, its mark
  // changes and Unicast's mark then looks as Multicast's did unticked; Unicast clicked again, so
  // that the registry keeps the camera unicast.
  Area multicast;
  Area unicast;
  ASSERT_TRUE(WidgetPlace("enableMultiCastRB", &multicast));
  ASSERT_TRUE(WidgetPlace("enableUniCastRB", &unicast));
  const std::string marks = Png("road-camera-rename-00-marks.png");
  QImage screen;
  ASSERT_TRUE(m_xvfb.Snapshot(marks) && screen.load(QString::fromStdString(marks)));
  const QImage unticked = Mark(screen, multicast);
  m_x.Click(multicast.x + 8, multicast.y + multicast.height / 2);
  ASSERT_TRUE(PollUntil(
      [&] {
        return m_xvfb.Snapshot(marks) && screen.load(QString::fromStdString(marks)) &&
               Mark(screen, multicast) != unticked;
      },
      10))
      << "Multicast's mark does not change when it is clicked";
  EXPECT_TRUE(PollUntil(
      [&] {
        return m_xvfb.Snapshot(marks) && screen.load(QString::fromStdString(marks)) &&
               Mark(screen, unicast) == unticked;
      },
      5))
      << "Unicast stays ticked beside Multicast";
  Snapshot("camera-rename-00-multicast-clicked");
  m_x.Click(unicast.x + 8, unicast.y + unicast.height / 2);
  ASSERT_TRUE(PollUntil(
      [&] {
        return m_xvfb.Snapshot(marks) && screen.load(QString::fromStdString(marks)) &&
               Mark(screen, multicast) == unticked;
      },
      10))
      << "Multicast stays ticked once Unicast is clicked";
  ASSERT_NO_FATAL_FAILURE(TypeDeviceName("Gate camera"));
  Snapshot("camera-rename-01-typed");
  // F3 is the dialog's OK: the page is saved and the dialog closes.
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Setup"); }, 20)) << "OK did not close the administration";
  const std::string written = "SELECT COUNT(*) FROM attributes WHERE udn = '" + udn +
                              "' AND name = 'friendlyName' AND value = 'Gate camera';";
  ASSERT_TRUE(PollUntil([&] { return StoreCount(written) == 1; }, 30)) << "the registry has not the new name";
  EXPECT_EQ(StoreCount("SELECT COUNT(*) FROM attributes WHERE udn = '" + udn +
                       "' AND name = 'enable' AND value = '0';"),
            1)
      << "the camera is not kept unicast";

  // The camera list names the camera anew.
  EXPECT_TRUE(listNames("Gate camera", &listed)) << "the camera list shows " << listed;
  PollUntil([] { return false; }, 1);
  Snapshot("camera-rename-02-camera-list");
  ASSERT_TRUE(closeList()) << "F4 left the list open";

  // The devices page again: its tree, the car park opened, and, the camera chosen, its name field.
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  ASSERT_TRUE(ShowAdminPage("deviceListView"));
  std::string again;
  ASSERT_NO_FATAL_FAILURE(carParkRow("Gate camera", 30, &again, &shown));
  EXPECT_TRUE(shown) << "the tree shows " << DeviceRows();
  if (!again.empty()) {
    ASSERT_TRUE(ClickRow(again));
    EXPECT_TRUE(PollUntil([&] { return Control().Ask("text deviceNameEdit") == "Gate camera"; }, 10))
        << "the name field shows " << Control().Ask("text deviceNameEdit");
    // The general tab's preview plays the camera: its colour bars on the screen, in the preview.
    Area preview;
    ASSERT_TRUE(WidgetPlace("cameraVW", &preview));
    const std::string png = Png("road-camera-rename-04-preview.png");
    QImage screen;
    ColourBars bars;
    EXPECT_TRUE(PollUntil(
        [&] {
          return m_xvfb.Snapshot(png) && screen.load(QString::fromStdString(png)) &&
                 FindColourBars(screen, QRect(preview.x, preview.y, preview.width, preview.height), &bars);
        },
        30))
        << "the preview shows no picture of the camera";
  }
  Snapshot("camera-rename-03-page-again");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// The weekly schedule page: 02:00 to 04:00 dragged on Monday for Camera 1 and Apply: the recorder
// holds one "Continuous <Camera 1>" entry, and after a restart of the console exactly that one.
TEST_F(DevicesRoadTest, AContinuousHourDraggedOnTheWeeklyPageReachesTheRecorderOnce) {
  const std::size_t recorder = LastDeviceIndex(siminstall::PlannedDevice::Kind::Recorder);
  const std::size_t camera = DeviceNamed("Camera 1");
  ASSERT_LT(recorder, m_installation.Devices().size());
  ASSERT_LT(camera, m_installation.Devices().size());
  ASSERT_EQ(m_installation.Control(recorder, "schedule?"), "none");
  const std::string entry = "Continuous " + m_installation.Devices()[camera].udn;
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-weekly-console.log", {kRdx}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  ASSERT_TRUE(ShowAdminPage("monFrame")) << "Ctrl+Tab reached no weekly schedule page";
  ASSERT_TRUE(PollUntil(
      [&] { return Control().Ask("text cameraCombBox").find("Camera 1") != std::string::npos; }, 30))
      << "the camera list shows " << Control().Ask("text cameraCombBox");
  Snapshot("weekly-01-page");
  // The hour scale spans the day: each caption stands over its hour's line, 1 to 24.
  for (int h : {1, 12, 13, 24}) {
    SCOPED_TRACE(h);
    char name[16];
    std::snprintf(name, sizeof name, h <= 12 ? "timeLabel%02d" : "hourLabel%02d", h);
    char line[8];
    std::snprintf(line, sizeof line, "line%02d", h);
    Area caption;
    Area mark;
    ASSERT_TRUE(WidgetPlace(name, &caption));
    ASSERT_TRUE(WidgetPlace(line, &mark));
    EXPECT_EQ(Control().Ask(std::string("text ") + name), std::to_string(h));
    EXPECT_LE(std::abs((2 * caption.x + caption.width) - (2 * mark.x + mark.width)), 2);
  }
  Area monday;
  ASSERT_TRUE(WidgetPlace("monFrame", &monday));
  // An hour line's centre lies half a pixel into its 3-pixel line: hour h at 0.5 + h * (w - 3) / 24.
  const double hour = (monday.width - 3) / 24.0;
  const auto at = [&](int h) { return monday.x + static_cast<int>(std::lround(h * hour)) + 1; };
  const int y = monday.y + monday.height / 2;
  const auto times = [&](const char* start, const char* end) {
    return PollUntil(
        [&] {
          return Control().Ask("text startTime").find(start) != std::string::npos &&
                 Control().Ask("text endTime").find(end) != std::string::npos;
        },
        10);
  };
  // Pressed at 02:00, the pointer taken past the drag distance: a new minute from 02:00, which the
  // drag to 04:00 then stretches. Each move is answered before the next.
  m_x.ButtonDown(at(2), y);
  m_x.MoveTo(at(2) + 2 * static_cast<int>(hour / 2), y);
  EXPECT_TRUE(times("02:00", "02:01"))
      << Control().Ask("text startTime") << " - " << Control().Ask("text endTime");
  m_x.MoveTo(at(4), y);
  EXPECT_TRUE(times("02:00", "04:00"))
      << Control().Ask("text startTime") << " - " << Control().Ask("text endTime");
  m_x.ButtonUp();
  Snapshot("weekly-02-dragged");
  ASSERT_TRUE(m_x.Press("F2"));
  std::string held;
  EXPECT_TRUE(AwaitControl(
      recorder, "schedule?", [&](const std::string& r) { return r == entry; }, &held, 30))
      << "the recorder holds " << held;
  Snapshot("weekly-03-applied");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  ASSERT_NO_FATAL_FAILURE(CloseConsole());

  ASSERT_TRUE(StartConsole("road-weekly-again-console.log", {kRdx}));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  ASSERT_TRUE(ShowAdminPage("monFrame"));
  ASSERT_TRUE(PollUntil(
      [&] { return Control().Ask("text cameraCombBox").find("Camera 1") != std::string::npos; }, 30));
  // The page loads the recorder's schedule at its first showing: the stored hour is selected.
  EXPECT_TRUE(PollUntil(
      [&] {
        return Control().Ask("text startTime").find("02:00") != std::string::npos &&
               Control().Ask("text endTime").find("04:00") != std::string::npos;
      },
      20))
      << Control().Ask("text startTime") << " - " << Control().Ask("text endTime");
  Snapshot("weekly-04-after-restart");
  EXPECT_EQ(m_installation.Control(recorder, "schedule?"), entry);
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
  EXPECT_EQ(m_installation.Control(recorder, "schedule?"), entry) << "the console's end changed the schedule";
}

}  // namespace
}  // namespace road
