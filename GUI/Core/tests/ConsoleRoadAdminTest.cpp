// ConsoleRoadAdminTest.cpp: the console road through the administration dialog: the system, recorder, camera,
// users and log pages.
#include "ConsoleRoad.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

namespace road {
namespace {

// Each group box's title stands on a line of its own above the box's first row: a field of that row
// begins at least a line of text, its own height, below the top of its box, and ends inside the box.
// The places are the control socket's, asked for until it has them (10 s).
void ExpectFirstRowsBelowTheirTitles(GuiTestHost::ControlClient& control,
                                     std::initializer_list<std::pair<const char*, const char*>> rows) {
  const auto areaOf = [&](const char* name, Area* area) {
    std::string answer;
    PollUntil([&] { return (answer = control.Ask(std::string("where ") + name)) != "none"; }, 10);
    std::istringstream in(answer);
    return static_cast<bool>(in >> area->x >> area->y >> area->width >> area->height);
  };
  for (const auto& [boxName, fieldName] : rows) {
    SCOPED_TRACE(std::string(boxName) + " " + fieldName);
    Area box;
    Area field;
    ASSERT_TRUE(areaOf(boxName, &box));
    ASSERT_TRUE(areaOf(fieldName, &field));
    EXPECT_GE(field.y - box.y, field.height) << "the field runs into its box's title";
    EXPECT_LE(field.y + field.height, box.y + box.height) << "the field leaves its box";
  }
}

// The recorder camera panel's settings tabs, from the top left of their tab widget "cameraSettings"
// to the middle of each tab, which the console's font sizes: Picture, Attributes and, for an IP
// camera only, IP camera (the first, Configuration, is shown at first).
constexpr int kPictureTabX = 173;
constexpr int kAttributesTabX = 265;
constexpr int kIpCameraTabX = 368;
constexpr int kSettingsTabY = 15;

// On the recorder model the toolbar's form is the recorder's, and its setup key opens the
// administration dialog.
TEST_F(ConsoleRoadTest, TheRecorderToolbarOpensTheAdministration) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-toolbar-rdx-console.log", {"VARNO_PRODUCT=RDX2200"}));
  ASSERT_TRUE(CallToolbarUp("Recorder toolbar")) << "the menu key did not call the recorder's toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Recorder toolbar"));
  Snapshot("toolbar-rdx-01-main-page");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return Shown("Setup"); }, 20)) << "no administration dialog from the toolbar";
  EXPECT_TRUE(PollUntil([&] { return !Shown("Recorder toolbar"); }, 10));
  Snapshot("toolbar-rdx-02-administration");
  CloseConsole();
}

// Console administration tabs: the system and monitor pages.
// The recorder toolbar's setup key opens the administration on its system page; Ctrl+Tab walks the
// pages to the spot monitor's, which lists the installation's cameras and the sequence of the file
// that "SEQUENCE_PATH" names.
TEST_F(ConsoleRoadTest, TheAdministrationShowsTheSystemAndTheSpotMonitorPages) {
  const std::string sequence = m_prefix.Write(
      "sequence.xml",
      "<SpotMonitor>\n\t<Channels>\n\t\t<Channel ChannelNumber=\"-1\" Seconds=\"5\"></Channel>\n"
      "\t</Channels>\n</SpotMonitor>\n");
  // The console's system settings reach the hardware through its manager; here the simulated
  // devices' stand-in, named in the installed map as the simulated installation names it.
  ASSERT_TRUE(CopyFile(std::string(ZT_BUILD_DIR) + "/lib/SimHal.so", m_prefix.Path("lib/SimHal.so")));
  ASSERT_TRUE(RunToEnd({std::string(ZT_BUILD_DIR) + "/bin/SimHalLibmap", m_prefix.Path("Private/Libmap.xml")},
                       Png("road-admin-tabs-libmap.log"), 20));
  ASSERT_NO_FATAL_FAILURE(
      StartLoggedIn("road-admin-tabs-console.log",
                    {"VARNO_PRODUCT=RDX2200", "SEQUENCE_PATH=" + sequence, "SEQUENCE_CLIENT=/bin/true",
                     "BASE_VERSION=4.2.1", "IMAGE_VERSION=4.2.7"}));
  ASSERT_TRUE(CallToolbarUp("Recorder toolbar"));
  ASSERT_TRUE(ToolbarAtTop("Recorder toolbar"));
  ASSERT_TRUE(m_x.Press("F4"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Setup"); }, 20)) << "no administration dialog from the toolbar";
  // A picture once the dialog holds still (the cameras behind it never do): it has drawn its page.
  // The dialog's part of the picture, to tell the pages apart.
  auto settled = [&](const std::string& step) {
    const std::string png = Png("road-" + step + ".png");
    QImage last;
    const bool still = PollUntil(
        [&] {
          const XWin dialog = m_x.FindTitled("Setup");
          if (!dialog || !m_xvfb.Snapshot(png)) return false;
          const QImage now =
              QImage(QString::fromStdString(png)).copy(dialog.x, dialog.y, dialog.width, dialog.height);
          const bool same = !now.isNull() && now == last;
          last = now;
          return same;
        },
        10);
    EXPECT_TRUE(still) << step << ": the dialog did not settle";
    return last;
  };
  QImage previous = settled("admin-tabs-01-system");
  // The pages this operator holds, in the dialog's order: system, recording schedules, monitor.
  for (const char* step : {"admin-tabs-02-schedules", "admin-tabs-03-monitor"}) {
    ASSERT_TRUE(m_x.Press("Tab", true));
    const QImage now = settled(step);
    EXPECT_NE(now, previous) << step << ": Ctrl+Tab showed no other page";
    previous = now;
  }
  CloseConsole();
}

// Recorder camera administration: the recorder's administration opens on its camera page, which
// lists the local recorder's cameras ("05 - Gate" rows, each with the number the installation gave
// the camera), and a camera chosen shows its settings.
TEST_F(ConsoleRoadTest, TheRecorderAdministrationListsTheRecordersCameras) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-cameras-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  // The dialog opens on the System page; the Cameras tab beside it shows the camera page, whose
  // list fills at its first showing.
  m_x.Click(setup.x + kCamerasTabX, setup.y + kCamerasTabY);
  PollUntil([] { return false; }, 2);
  Snapshot("admin-cam-01-camera-page");
  // Each row leads with its camera's number as the installation numbered it, 1 to 9 with a leading
  // zero; the fixture's fourth camera has none (0).
  const auto numbered = [](const simtest::Device& d) {
    const std::string number = std::to_string(d.plan.number);
    return (d.plan.number >= 1 && d.plan.number <= 9 ? "0" + number : number) + " - " + d.plan.name;
  };
  const std::vector<std::string> rows = CameraPageRows();
  int checked = 0;
  for (const std::string& row : rows) {
    const std::size_t dash = row.find(" - ");
    const std::string name = dash == std::string::npos ? std::string() : row.substr(dash + 3);
    const simtest::Device* camera = nullptr;
    for (const simtest::Device& d : m_installation.Devices()) {
      if (d.plan.kind == siminstall::PlannedDevice::Kind::Camera && d.plan.name == name) camera = &d;
    }
    if (camera == nullptr) {
      ADD_FAILURE() << "a row of no camera of the installation: " << row;
      continue;
    }
    EXPECT_EQ(row, numbered(*camera)) << "the row's number is not the camera's";
    if (camera->plan.number > 0) ++checked;
  }
  EXPECT_GE(checked, 2) << "numbered cameras on the camera page: " << rows.size();
  // Camera 2, clicked in the list, is shown in the panel a quarter second later; the number box of
  // its Attributes page holds the number its row shows.
  const std::string second = CameraPageRow("Camera 2");
  ASSERT_FALSE(second.empty()) << "no row of Camera 2";
  ASSERT_TRUE(ClickTreeRow("cameraListView", second));
  PollUntil([] { return false; }, 2);
  Snapshot("admin-cam-02-camera-chosen");
  EXPECT_EQ(Control().Ask("text deviceNameEdit"), "Camera 2");
  // The page lays its boxes out in the console's font: each title clear of the fields below it.
  ExpectFirstRowsBelowTheirTitles(Control(), {{"deviceAttributeBox", "nameLbl"},
                                              {"deviceAttributeBox", "deviceNameEdit"},
                                              {"cameraCfgBox2", "filterLbl"},
                                              {"cameraCfgBox2", "filterLevel"}});
  Area settings;
  ASSERT_TRUE(WidgetArea(Control(), "cameraSettings", &settings));
  m_x.Click(settings.x + kAttributesTabX, settings.y + kSettingsTabY);
  PollUntil([] { return false; }, 1);
  Snapshot("admin-cam-03-attributes");
  EXPECT_EQ(Control().Ask("text cameraNumber"), "2");
  ExpectFirstRowsBelowTheirTitles(
      Control(), {{"cameraAttributeBox", "numberLbl"}, {"cameraAttributeBox", "cameraNumber"}});
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// Recorder camera administration, the panel's saving: on Camera 1's picture page the
// operator sets the brightness manual, moves it from 50 to 60 with the arrow keys and presses Apply; the
// camera holds the new value and the console's log has the change, old and new value.
TEST_F(ConsoleRoadTest, TheRecorderCameraPanelAppliesABrightnessChange) {
  std::size_t camera = m_installation.Devices().size();
  for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
    if (m_installation.Devices()[i].plan.name == "Camera 1") camera = i;
  ASSERT_LT(camera, m_installation.Devices().size()) << "no Camera 1 in the installation";
  ASSERT_EQ(m_installation.Control(camera, "brightness?"), "none") << "the camera was written before";
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-brightness-console.log",
                                        {"VARNO_PRODUCT=RDX2200", "GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenCameraSettings(&setup, "Camera 1"));
  Area settings;
  ASSERT_TRUE(WidgetArea(control, "cameraSettings", &settings));
  m_x.Click(settings.x + kPictureTabX, settings.y + kSettingsTabY);
  PollUntil([] { return false; }, 1);
  Snapshot("admin-bright-01-picture-page");
  ExpectFirstRowsBelowTheirTitles(control,
                                  {{"pictureBox", "brightnessLbl"}, {"pictureBox", "brightnessMode"}});
  // The boxes' columns sit where the console's font puts them: each control is clicked at its middle.
  const auto clickMiddle = [&](const char* name) {
    std::istringstream where(control.Ask(std::string("where ") + name));
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    if (!(where >> x >> y >> w >> h)) return false;
    m_x.Click(x + w / 2, y + h / 2);
    return true;
  };
  // The camera reports its brightness automatic, which leaves the slider off: Manual first, from
  // the mode's list.
  ASSERT_TRUE(clickMiddle("brightnessMode")) << "no brightness mode shown";
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("Up"));
  ASSERT_TRUE(m_x.Press("Return"));
  PollUntil([] { return false; }, 1);
  // A click on the slider's handle, in its middle at 50, gives it the keyboard without moving it;
  // each Right is one step.
  ASSERT_TRUE(clickMiddle("brightnessValue")) << "no brightness slider shown";
  for (int step = 0; step < 10; ++step) {
    ASSERT_TRUE(m_x.Press("Right"));
  }
  PollUntil([] { return false; }, 1);
  Snapshot("admin-bright-02-brightness-60");
  // Apply. The installation's cameras carry numbers of their own: no duplicate number to confirm.
  m_x.Click(setup.x + setup.width - kApplyFromRight, setup.y + setup.height - kApplyFromBottom);
  std::string reply;
  EXPECT_TRUE(AwaitControl(
      camera, "brightness?", [](const std::string& r) { return r == "0 60"; }, &reply))
      << "the camera's brightness after Apply: " << reply;
  // The log's ring keeps the brightness change (0x510138E9) in the catalogue's text.
  const std::string audit = "User " + m_installation.AdminUser() +
                            " changed the brightness of camera Camera 1 (" +
                            m_installation.Devices()[camera].udn + ") from 50 to 60.";
  std::string ring;
  EXPECT_TRUE(PollUntil(
      [&] {
        ring = control.Ask("ring");
        return ring.find(audit) != std::string::npos;
      },
      10))
      << ring;
  Snapshot("admin-bright-04-applied");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// Recorder camera administration, the IP camera: one more camera of the recorder runs on an
// address of its own beside the recorder's; the camera page is shown with it.
class RecorderIpCameraRoadTest : public ConsoleRoadTest {
 protected:
  void PlanMoreDevices(std::vector<siminstall::PlannedDevice>* devices) override {
    siminstall::PlannedDevice ip;
    ip.name = "IP Camera";
    ip.codec = "h264";
    ip.address = "127.0.0.20";
    devices->push_back(ip);
  }
};

TEST_F(RecorderIpCameraRoadTest, TheCameraPageIsShownWithACameraOnAnAddressOfItsOwn) {
  std::string udn;
  std::size_t ipCamera = m_installation.Devices().size();
  for (std::size_t i = 0; i < m_installation.Devices().size(); ++i) {
    if (m_installation.Devices()[i].plan.name != "IP Camera") continue;
    udn = m_installation.Devices()[i].udn;
    ipCamera = i;
  }
  ASSERT_FALSE(udn.empty());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-ipcam-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  PollUntil([] { return false; }, 2);
  Snapshot("admin-ipcam-01-camera-page");
  // The camera runs on its address and the registry holds it online with its recorder. Its control
  // socket answers from before its ready line, which the installation's start waited for.
  std::string lens;
  EXPECT_TRUE(AwaitControl(
      ipCamera, "lens?", [](const std::string& r) { return r.rfind("lens", 0) == 0; }, &lens))
      << "the camera on its own address gave " << lens << ": " << m_installation.Error();
  EXPECT_TRUE(PollUntil(
      [&] {
        return StoreCount("SELECT COUNT(*) FROM devices WHERE udn = '" + udn + "' AND state = 2;") == 1;
      },
      10))
      << "the registry does not hold the camera online";
  EXPECT_EQ(
      StoreCount("SELECT COUNT(*) FROM attributes WHERE udn = '" + udn + "' AND name = 'SYS_NvrAssoc';"), 1);
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// Recorder camera administration, the IP camera's address: the camera on its own address is listed
// on the camera page; the address dialog adds an address to the recorder's pool, and Initialize
// gives it to the camera through the configuration script (a stub here, which logs its arguments).
TEST_F(RecorderIpCameraRoadTest, TheIpCameraIsListedAndTheAddressDialogGivesItAnAddress) {
  std::string udn;
  for (const simtest::Device& d : m_installation.Devices())
    if (d.plan.name == "IP Camera") udn = d.udn;
  ASSERT_FALSE(udn.empty());
  const std::string log = m_prefix.Path("ipcam-script.log");
  const std::string script =
      m_prefix.Write("ipcam-script.sh", "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > '" + log + "'\nexit 0\n");
  ASSERT_EQ(::chmod(script.c_str(), 0700), 0);
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-ipaddr-console.log",
                                        {"VARNO_PRODUCT=RDX2200", "IP_CAMERA_CONFIG_SCRIPT=" + script}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  m_x.Click(setup.x + kCamerasTabX, setup.y + kCamerasTabY);
  PollUntil([] { return false; }, 3);
  Snapshot("admin-ipaddr-01-listed");
  ASSERT_TRUE(ClickTreeRow("cameraListView", CameraPageRow("IP Camera"))) << "no row of the IP camera";
  PollUntil([] { return false; }, 2);
  Snapshot("admin-ipaddr-02-chosen");
  // An IP camera's panel has a page more, the last.
  Area settings;
  ASSERT_TRUE(WidgetArea(Control(), "cameraSettings", &settings));
  m_x.Click(settings.x + kIpCameraTabX, settings.y + kSettingsTabY);
  PollUntil([] { return false; }, 1);
  Snapshot("admin-ipaddr-03-ip-page");
  ExpectFirstRowsBelowTheirTitles(Control(),
                                  {{"IPCameraGB", "IPAddressComboBox"}, {"IPCameraGB", "IPAddressButton"}});
  // The address dialog: Add puts the address in the pool, and Close stores the pool with the
  // recorder. The page's buttons sit where its layout puts them: each is clicked at its middle.
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(Control(), "IPAddressButton", &x, &y));
  m_x.Click(x, y);
  ASSERT_TRUE(PollUntil([&] { return Shown("IP camera addresses"); }, 10)) << "no address dialog";
  const XWin addresses = m_x.FindTitled("IP camera addresses");
  PollUntil([&] { return m_x.KeyboardFocus() == addresses.id; }, 10);
  // The field holds the camera's address: replaced whole.
  m_x.Click(addresses.x + 110, addresses.y + 22);
  ASSERT_TRUE(m_x.Press("a", true));
  ASSERT_TRUE(m_x.Type("127.0.0.40"));
  m_x.Click(addresses.x + 260, addresses.y + 23);
  PollUntil([] { return false; }, 1);
  Snapshot("admin-ipaddr-04-pool");
  m_x.Click(addresses.x + 360, addresses.y + 267);
  EXPECT_TRUE(PollUntil([&] { return !Shown("IP camera addresses"); }, 10)) << "Close left the dialog open";
  EXPECT_TRUE(PollUntil(
      [&] {
        return StoreCount(
                   "SELECT COUNT(*) FROM attributes WHERE name = 'DVR_AVAILABLE_IP' AND value = "
                   "'127.0.0.40';") == 1;
      },
      10))
      << "the pool was not stored with the recorder";
  PollUntil([] { return false; }, 1);
  Snapshot("admin-ipaddr-05-pool-stored");
  // The pool's address, listed above the camera's own, and Initialize: the script runs with the new
  // address, the camera, its name and the old address.
  ASSERT_TRUE(WidgetCentre(Control(), "IPAddressComboBox", &x, &y));
  m_x.Click(x, y);
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("Up"));
  ASSERT_TRUE(m_x.Press("Return"));
  PollUntil([] { return false; }, 1);
  Snapshot("admin-ipaddr-06-address-chosen");
  ASSERT_TRUE(WidgetCentre(Control(), "InitializeButton", &x, &y));
  m_x.Click(x, y);
  std::string arguments;
  EXPECT_TRUE(PollUntil(
      [&] {
        arguments = ReadAll(log);
        return !arguments.empty();
      },
      20))
      << "the script did not run";
  Snapshot("admin-ipaddr-07-initializing");
  EXPECT_EQ(arguments, "[127.0.0.40]\n[" + udn + "]\n[IP Camera]\n[127.0.0.20]\n");
  // Its success moves the new address out of the pool and the old one in.
  EXPECT_TRUE(PollUntil(
      [&] {
        return StoreCount(
                   "SELECT COUNT(*) FROM attributes WHERE name = 'DVR_AVAILABLE_IP' AND value = "
                   "'127.0.0.20';") == 1;
      },
      20))
      << "the pool did not follow the run";
  Snapshot("admin-ipaddr-08-initialized");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// Recorder alarm and relay administration: the alarm page lists the inputs of the installation's
// alarm array, the relay page the outputs of its relay bank; a changed input and a changed output
// reach the array through its configuration services when the operator presses Apply.
TEST_F(ConsoleRoadTest, TheRecorderAdministrationConfiguresTheAlarmArraysInputsAndOutputs) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string input = m_installation.Control(array, "arrayconfig alarm 2?");
  const std::string output = m_installation.Control(array, "arrayconfig relay 1?");
  ASSERT_NE(input, "error");
  ASSERT_NE(output, "error");
  // The element number is read as nine digits at most.
  EXPECT_EQ(m_installation.Control(array, "arrayconfig alarm 123456789?"), "none");
  EXPECT_EQ(m_installation.Control(array, "arrayconfig alarm 1234567890?"), "error");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-arrays-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  // The alarm page; its list fills at its first showing. The third input, clicked, is shown in the
  // panel a quarter second later.
  m_x.Click(setup.x + 421, setup.y + 26);
  PollUntil([] { return false; }, 2);
  m_x.Click(setup.x + 73, setup.y + 99);
  PollUntil([] { return false; }, 2);
  Snapshot("admin-arrays-01-alarm-input");
  // The array's inputs are wired in order and counted from 1: the third reads as input 3, and
  // without a name of its own it is named by the array and that number.
  EXPECT_EQ(Control().Ask("text aaInputLabel"), "3");
  EXPECT_EQ(Control().Ask("text deviceNameEdit"), m_installation.Devices()[array].plan.name + "-3");
  ExpectFirstRowsBelowTheirTitles(Control(), {{"deviceAttributeBox", "nameLbl"},
                                              {"deviceAttributeBox", "deviceNameEdit"},
                                              {"alarmArrayCfgBox", "aaInputTitle"},
                                              {"alarmArrayCfgBox", "aaEnableAlarmChkBox"}});
  // "Disable alarm", then Apply: the input's configuration goes to the array. The page lays its
  // boxes out to their texts, so the box is found where the page put it.
  int boxX = 0;
  int boxY = 0;
  ASSERT_TRUE(WidgetCentre(Control(), "aaEnableAlarmChkBox", &boxX, &boxY));
  m_x.Click(boxX, boxY);
  PollUntil([] { return false; }, 1);
  m_x.Click(setup.x + setup.width - kApplyFromRight, setup.y + setup.height - kApplyFromBottom);
  std::string reply;
  EXPECT_TRUE(AwaitControl(
      array, "arrayconfig alarm 2?", [&](const std::string& r) { return r != input && r != "error"; },
      &reply))
      << "the array's third input after Apply: " << reply;
  Snapshot("admin-arrays-02-alarm-applied");
  // The relay page: the second output's period one up, then Apply.
  m_x.Click(setup.x + 500, setup.y + 26);
  PollUntil([] { return false; }, 2);
  m_x.Click(setup.x + 73, setup.y + 80);
  PollUntil([] { return false; }, 2);
  Snapshot("admin-arrays-03-relay-output");
  EXPECT_EQ(Control().Ask("text raOutputLabel"), "2") << "the second output";
  ExpectFirstRowsBelowTheirTitles(Control(), {{"deviceAttributeBox", "nameLbl"},
                                              {"relayArrayGB", "raOutputTitle"},
                                              {"relayArrayGB", "raOutputLabel"}});
  int periodX = 0;
  int periodY = 0;
  ASSERT_TRUE(WidgetCentre(Control(), "raRelayPeriod", &periodX, &periodY));
  m_x.Click(periodX, periodY);
  ASSERT_TRUE(m_x.Press("Up"));
  PollUntil([] { return false; }, 1);
  m_x.Click(setup.x + setup.width - kApplyFromRight, setup.y + setup.height - kApplyFromBottom);
  EXPECT_TRUE(AwaitControl(
      array, "arrayconfig relay 1?", [&](const std::string& r) { return r != output && r != "error"; },
      &reply))
      << "the bank's second output after Apply: " << reply;
  Snapshot("admin-arrays-04-relay-applied");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// The toolbar's system page (F4 setup, F1 system): its F2 opens the preferences, which offer the
// system manager's users and which F4 closes without writing the automatic login; its Help button
// opens the help index, whose F2 shows the information page of the console and its operator, which
// F3 closes.
TEST_F(ConsoleRoadTest, TheSystemPageOpensThePreferencesAndTheInformationPage) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-sysopts-console.log", "sysopts-01-workspace"));
  const std::string autologin = m_prefix.Path("autologin.xml");
  const std::string storedBefore = ReadAll(autologin);
  const auto holdsKeys = [&](const char* title) {
    return PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled(title).id; }, 20);
  };
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F4"));
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Preferences"); }, 10)) << "F2 on the system page opened nothing";
  ASSERT_TRUE(holdsKeys("Preferences")) << "the preferences have no keyboard";
  PollUntil([] { return false; }, 1);
  Snapshot("sysopts-02-preferences");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Preferences"); }, 10)) << "F4 left the preferences open";
  EXPECT_EQ(ReadAll(autologin), storedBefore) << "Cancel wrote the automatic login";

  // The toolbar comes back on the page it was left on; its Help button is the fourth of the row,
  // where the picture of the system page shows it.
  ASSERT_TRUE(MainWindowFocused()) << "the keyboard did not come back to the main window";
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up again";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  PollUntil([] { return false; }, 1);
  Snapshot("sysopts-03-system-page");
  m_x.Click(888, 105);
  ASSERT_TRUE(PollUntil([&] { return Shown("Help"); }, 10)) << "the Help button opened no help index";
  ASSERT_TRUE(holdsKeys("Help")) << "the help index has no keyboard";
  Snapshot("sysopts-04-help-index");
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(PollUntil([&] { return Shown("System information"); }, 10)) << "F2 opened no information page";
  EXPECT_FALSE(Shown("Help")) << "the index stays under the page";
  ASSERT_TRUE(holdsKeys("System information")) << "the information page has no keyboard";
  PollUntil([] { return false; }, 1);
  Snapshot("sysopts-05-information-page");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("System information"); }, 10)) << "F3 left the page open";
  CloseConsole();
}

// The recorder administration's system-log page: its query of the last hour, which the page starts
// with, lists the entries the installation's devices and the console's login left in the system
// manager's log, and nothing is reported as not found. The alarm array's second input is switched on
// and off before the console starts, so that its entries are among them.
TEST_F(ConsoleRoadTest, TheSystemLogPageListsTheLastHoursEntries) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  ASSERT_EQ(m_installation.Control(array, "alarm 1 off"), "ok");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-syslog-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  // Light (text) pixels in the result list below its header, in the picture of `step`: none while
  // the list is empty.
  const auto rowPixels = [&](const std::string& step) { return LightPixels(step, setup, 30, 185, 510, 305); };
  // The page finds its widgets as it is first shown and gives the query button the keyboard.
  m_x.Click(setup.x + kSystemLogTabX, setup.y + kCamerasTabY);
  PollUntil([] { return false; }, 2);
  EXPECT_LT(rowPixels("admin-syslog-01-page"), 50) << "rows before the query";
  ASSERT_TRUE(m_x.Press("space"));
  int light = 0;
  EXPECT_TRUE(PollUntil([&] { return (light = rowPixels("admin-syslog-02-results")) > 1000; }, 20))
      << "no rows after the query: " << light << " light pixels";
  EXPECT_FALSE(m_console.Printed("The system log holds no entry for this search."));
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// The administration's users page of the recorder: its tab sits before the system log's, half
// hidden behind the tab bar's arrows until the bar scrolls; the page lists the system manager's
// users (the administrator alone here) once it is first shown. The administration dialog does not
// grow for its pages: every row of the form keeps the height of a line of the console's text.
TEST_F(ConsoleRoadTest, TheUsersPageListsTheSystemManagersUsers) {
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-users-console.log",
                                        {"VARNO_PRODUCT=RDX2200", "GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient control(socket);
  ASSERT_TRUE(control.Connected()) << "no control socket";
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  m_x.Click(setup.x + 646, setup.y + 26);
  int rows = 0;
  EXPECT_TRUE(PollUntil(
      [&] { return (rows = LightPixels("admin-users-01-page", setup, 30, 80, 330, 350)) > 20; }, 20))
      << "no user listed: " << rows << " light pixels";
  // The console's text is 12 points, 16 pixels; a squeezed row cuts it.
  for (const char* name :
       {"userNameEdit", "languageComboBox", "changePasswordBtn", "roleComboBox", "userSoundAlarmsWarning",
        "userAlarmSnoozeSpin", "userAlarmMajorCB", "exportFormatCB", "imageFormatCB"}) {
    std::istringstream where(control.Ask(std::string("where ") + name));
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    EXPECT_TRUE(where >> x >> y >> w >> h) << name << " is not shown";
    EXPECT_GE(h, 18) << name;
  }
  std::istringstream field(control.Ask("where userNameEdit"));
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(field >> x >> y >> w >> h) << "no name field";
  const auto nameText = [&](const std::string& step) {
    return LightPixels(step, setup, x - setup.x + 2, y - setup.y + 2, x - setup.x + w - 2,
                       y - setup.y + h - 2);
  };
  // The administrator's row fills the form: his name in the name field.
  const int before = nameText("admin-users-01-page");
  m_x.Click(setup.x + 53, setup.y + 85);
  int name = 0;
  EXPECT_TRUE(PollUntil([&] { return (name = nameText("admin-users-02-chosen")) > before + 20; }, 10))
      << "the name field stayed as it was: " << before << " then " << name << " light pixels";
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// Add user
// The users page's Add opens the add-user dialog; a name and the same password twice, taken with
// the dialog's F3, list the new user, and Apply creates it in the system manager. The console,
// started again, logs the new user in with that password.
TEST_F(ConsoleRoadTest, AddUserCreatesAUserInTheSystemManagerWhoThenLogsIn) {
  const std::string user = "roadop";
  // Typed at the login dialog as at the add-user dialog: letters and digits.
  const std::string password = "Road7op3Pass9";
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-add-user-console.log", {"VARNO_PRODUCT=RDX2200"}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  m_x.Click(setup.x + 646, setup.y + 26);
  const auto listed = [&](const std::string& step) { return LightPixels(step, setup, 30, 80, 330, 350); };
  int before = 0;
  ASSERT_TRUE(PollUntil([&] { return (before = listed("add-user-01-page")) > 20; }, 20))
      << "no user listed: " << before << " light pixels";
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(control, "addUserButton", &x, &y));
  m_x.Click(x, y);
  ASSERT_TRUE(PollUntil([&] { return Shown("Add User"); }, 20)) << "Add opened no add-user dialog";
  const XWin dialog = m_x.FindTitled("Add User");
  EXPECT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
      << "the add-user dialog has no keyboard";
  PollUntil([] { return false; }, 1);
  Snapshot("add-user-02-dialog");
  for (const char* field : {"nameEdit", "passwordEdit", "passwordConfirmEdit"}) {
    ASSERT_TRUE(WidgetCentre(control, field, &x, &y));
    m_x.Click(x, y);
    PollUntil([] { return false; }, 0.3);
    ASSERT_TRUE(m_x.Type(std::string(field) == "nameEdit" ? user : password)) << field;
  }
  PollUntil([] { return false; }, 0.5);
  Snapshot("add-user-03-typed");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Add User"); }, 10)) << "F3 left the add-user dialog open";
  int after = 0;
  EXPECT_TRUE(PollUntil([&] { return (after = listed("add-user-04-listed")) > before + 20; }, 10))
      << "no second user listed: " << before << " then " << after << " light pixels";
  const std::string count = "SELECT COUNT(*) FROM users WHERE name = '" + user + "';";
  EXPECT_EQ(StoreCount(count), 0) << "the user was stored before Apply";
  ASSERT_TRUE(WidgetCentre(control, "adminApplyBtn", &x, &y));
  m_x.Click(x, y);
  EXPECT_TRUE(PollUntil([&] { return StoreCount(count) == 1; }, 20)) << "Apply stored no user " << user;
  EXPECT_EQ(StoreCount("SELECT COUNT(*) FROM role_users JOIN users ON users.id = role_users.user_id"
                       " WHERE users.name = '" +
                       user + "';"),
            1)
      << "the new user has no role";
  PollUntil([] { return false; }, 1);
  Snapshot("add-user-05-applied");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();

  ASSERT_TRUE(StartConsole("road-add-user-again-console.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAs(user, password));
  PollUntil([] { return false; }, 1);
  Snapshot("add-user-06-logged-in");
  EXPECT_EQ(Field(Control().Ask("store"), "user"), user);
  EXPECT_GE(Logons(Store(), user), 1);
  CloseConsole();
}

}  // namespace
}  // namespace road
