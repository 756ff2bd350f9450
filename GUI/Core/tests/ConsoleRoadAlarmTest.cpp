// ConsoleRoadAlarmTest.cpp: the console road through alarms: the alarm dialog, the dock's list, the
// information box, holding the dialog back, and a storm of a large site's alarms.
#include "ConsoleRoad.h"

namespace road {
namespace {

// The alarm views.

// An alarm raised on an input of the installation's alarm array reaches the console's alarm
// dialog through the console's own subscription, made once the console has heard the array. F2
// chooses every row, F3 acknowledges them, and the dialog goes with no row left. The alarm tab's
// list sits in the main window's quick-search dock all along.
TEST_F(ConsoleRoadTest, AnAlarmOfTheArrayComesUpInTheAlarmDialogAndF3AcknowledgesIt) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  std::string tab;
  EXPECT_TRUE(PollUntil(
      [&] {
        tab = control.Ask("where alarmTab");
        return tab != "none";
      },
      10))
      << "no alarm tab in the dock";
  EXPECT_TRUE(m_xvfb.Snapshot(Png("alarm_tab.png")));
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  Snapshot("alarm-01-subscribed");
  EXPECT_FALSE(Shown("Alarms"));
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the array's input";
  const XWin dialog = m_x.FindTitled("Alarms");
  EXPECT_TRUE(HasKeyboard(dialog, 20)) << "the alarm dialog has no keyboard";
  EXPECT_TRUE(m_xvfb.Snapshot(Png("alarm_dialog.png")));
  ASSERT_TRUE(m_x.Press("F2"));
  PollUntil([] { return false; }, 1);
  Snapshot("alarm-02-all-chosen");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Alarms"); }, 10)) << "the acknowledged alarms stay";
  Snapshot("alarm-03-acknowledged");
  // The logging thread writes the acknowledgement (0x31013886) to the installation's system log.
  const std::string logged =
      "SELECT COUNT(*) FROM syslog WHERE entry LIKE '%<identifier>822163590</identifier>%' AND entry LIKE "
      "'%" +
      m_installation.Devices()[array].udn + "%';";
  EXPECT_TRUE(PollUntil([&] { return StoreCount(logged) == 1; }, 10))
      << "acknowledgements in the system log: " << StoreCount(logged);
  CloseConsole();
}

// In a first session on a fresh installation, an alarm raised on the array's input comes up in the
// alarm dialog and as a row of the alarm tab's list in the main window's dock, both within 2 s: the
// row is what changes in the list's area of the screen, outside the dialog.
TEST_F(ConsoleRoadTest, InAFirstSessionAnAlarmOfTheArrayComesUpInTheDialogAndTheDocksList) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-dock-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  Area list;
  ASSERT_TRUE(PollUntil(
      [&] {
        std::istringstream in(control.Ask("where alarmTab"));
        return static_cast<bool>(in >> list.x >> list.y >> list.width >> list.height);
      },
      10))
      << "no alarm tab in the dock";
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  const std::string before = Png("road-alarm-dock-01-empty.png");
  ASSERT_TRUE(m_xvfb.Snapshot(before));
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 2)) << "no alarm dialog within 2 s";
  const XWin dialog = m_x.FindTitled("Alarms");
  const std::string after = Png("road-alarm-dock-02-raised.png");
  int changed = 0;
  EXPECT_TRUE(PollUntil(
      [&] {
        QImage was;
        QImage is;
        if (!m_xvfb.Snapshot(after) || !was.load(QString::fromStdString(before)) ||
            !is.load(QString::fromStdString(after)))
          return false;
        const QRect covered(dialog.x, dialog.y, dialog.width, dialog.height);
        changed = 0;
        for (int y = list.y; y < list.y + list.height && y < is.height(); ++y)
          for (int x = list.x; x < list.x + list.width && x < is.width(); ++x)
            if (!covered.contains(x, y) && was.pixel(x, y) != is.pixel(x, y)) ++changed;
        return changed > 100;
      },
      2))
      << "no row in the dock's alarm list within 2 s: " << changed << " pixels changed";
  CloseConsole();
}

// The dialog worked from the console keyboard through the control socket: three inputs of the array
// give three rows; Up takes the keyboard from the buttons to the list, the jog moves down a row and
// chooses it, F4 snoozes the chosen row, and F2 with F3 acknowledge the two rows left active: the
// snoozed one is passed over and the dialog goes.
TEST_F(ConsoleRoadTest, TheAlarmDialogIsWorkedFromTheConsoleKeyboard) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string udn = m_installation.Devices()[array].udn;
  // The key lights are read off the recording stand-in of the input-device manager, put in the
  // installed one's place; the control socket hands over what it recorded.
  const std::string catalogue = m_prefix.Path("Private/GuiCatalogue.xml");
  std::string rows = ReadAll(catalogue);
  const std::string hub = "<Plugin name=\"HIDManager\" type=\"hid_interface\" library=\"libHidHub.so\"/>";
  const std::size_t at = rows.find(hub);
  ASSERT_NE(at, std::string::npos) << "the installed catalogue has no input-device manager";
  rows.replace(at, hub.size(),
               "<Plugin name=\"HIDManager\" type=\"Utility\" library=\"libGuiFakeHidManager.so\"/>");
  {
    std::ofstream out(catalogue, std::ios::trunc);
    out << rows;
    ASSERT_TRUE(out.good());
  }
  ASSERT_TRUE(CopyFile(std::string(ZT_BUILD_DIR) + "/lib/libGuiFakeHidManager.so",
                       m_prefix.Path("lib/libGuiFakeHidManager.so")));
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-keys-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  for (const char* input : {"alarm 1 on", "alarm 2 on", "alarm 3 on"})
    ASSERT_EQ(m_installation.Control(array, input), "ok") << input;
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the array's inputs";
  const XWin dialog = m_x.FindTitled("Alarms");
  EXPECT_TRUE(HasKeyboard(dialog, 20)) << "the alarm dialog has no keyboard";
  PollUntil([] { return false; }, 2);
  Snapshot("alarm-keys-01-three-inputs");
  // The console's input-device manager is the recording stand-in: the dialog with rows put the pads'
  // lights off, lit F1 to F4 and set the brightness, then applied it.
  const std::string hid = control.Ask("hooks");
  RecordProperty("alarm-keys-hid", hid);
  const std::string lit =
      "hid:ApplyLightTemplate 7|hid:ApplyLightTemplate 5|hid:ApplyLightTemplate 9|hid:SetLightOn 1000030 ";
  const std::size_t lights = hid.find(lit);
  ASSERT_NE(lights, std::string::npos) << hid;
  const std::string after = hid.substr(lights + lit.size());
  EXPECT_EQ(after.find("|hid:SetLightOn 1000031 3|hid:SetLightOn 1000032 2|hid:SetLightOn 1000033 "), 1u)
      << after;
  EXPECT_NE(after.find("|hid:SetDeviceBrightness 175 -1|hid:Apply"), std::string::npos) << after;
  // Qt's key codes, as the console keyboard's client posts them.
  const auto key = [&](const char* code) { return control.Ask(std::string("key ") + code + " 0"); };
  const char* const kUp = "0x01000013";
  const char* const kF2 = "0x01000031";
  const char* const kF3 = "0x01000032";
  const char* const kF4 = "0x01000033";
  ASSERT_EQ(key(kUp), "ok");
  PollUntil([] { return false; }, 1);
  ASSERT_EQ(control.Ask("axis jog 1 0"), "ok");
  PollUntil([] { return false; }, 1);
  Snapshot("alarm-keys-02-jog-chose-a-row");
  const auto logged = [&](long long id) {
    return StoreCount("SELECT COUNT(*) FROM syslog WHERE entry LIKE '%<identifier>" + std::to_string(id) +
                      "</identifier>%' AND entry LIKE '%" + udn + "%';");
  };
  ASSERT_EQ(key(kF4), "ok");
  // One snoozed row, in the console's own log.
  const auto snoozes = [&] {
    const std::string ring = control.Ask("ring");
    const std::string entry = "snoozed the alarm of Alarm array (" + udn + ")";
    int n = 0;
    for (std::size_t at = ring.find(entry); at != std::string::npos; at = ring.find(entry, at + 1)) ++n;
    return n;
  };
  EXPECT_TRUE(PollUntil([&] { return snoozes() == 1; }, 10)) << "snoozes logged: " << snoozes();
  EXPECT_TRUE(Shown("Alarms")) << "two rows are still active";
  Snapshot("alarm-keys-04-one-snoozed");
  ASSERT_EQ(key(kF2), "ok");
  PollUntil([] { return false; }, 1);
  ASSERT_EQ(key(kF3), "ok");
  // 0x31013886: the two active rows, the snoozed one passed over; with no active row the dialog goes.
  EXPECT_TRUE(PollUntil([&] { return logged(822163590) == 2; }, 10))
      << "acknowledgements logged: " << logged(822163590);
  EXPECT_TRUE(PollUntil([&] { return !Shown("Alarms"); }, 10)) << "the dialog stays with only a snoozed row";
  PollUntil([] { return false; }, 1);
  EXPECT_EQ(logged(822163590), 2) << "the snoozed row was acknowledged too";
  Snapshot("alarm-keys-05-acknowledged");
  CloseConsole();
}

// While the administration dialog is open the alarm dialog is held back; it comes within one poll of
// five seconds once the administration has gone.
TEST_F(ConsoleRoadTest, AnOpenAdministrationHoldsTheAlarmDialogBack) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-admin-console.log", {"VARNO_PRODUCT=RDX2200"}));
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  ASSERT_NO_FATAL_FAILURE(RaiseHeldBackAlarm(array, "the administration", "alarm-admin-01-held-back"));
  ASSERT_TRUE(m_x.Press("F4"));
  ASSERT_TRUE(PollUntil([&] { return !Shown("Setup"); }, 10)) << "F4 did not close the administration";
  ExpectHeldBackAlarmShown("alarm-admin-02-shown");
  CloseConsole();
}

// F1 on the chosen alarm opens its information box over the alarm dialog with the keyboard; F4, which
// the box's button takes for Enter, closes it and the dialog has the keyboard again. F4 there snoozes the
// alarm: the dialog goes with its only row and comes back with it once the snooze time is over, one minute
// from the test script.
TEST_F(ConsoleRoadTest, TheAlarmInformationBoxComesOverTheDialogAndASnoozedAlarmComesBack) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string script = m_runtime.Path("alarm-script");
  {
    std::ofstream out(script, std::ios::trunc);
    out << "preference SnoozeMinutes 1\n";
    ASSERT_TRUE(out.good());
  }
  // The console reads only a script of its own user's that nobody else may read or write.
  ASSERT_EQ(::chmod(script.c_str(), 0600), 0);
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-info-console.log", {"GUIENGINE_SCRIPT=" + script}));
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the array's input";
  const XWin dialog = m_x.FindTitled("Alarms");
  // The root lists its windows from the bottom of the stack up.
  const auto above = [&](const XWin& upper, const XWin& lower) {
    int up = -1;
    int low = -1;
    int at = 0;
    for (const XWin& w : m_x.Descendants(m_x.Root())) {
      if (w.id == upper.id) up = at;
      if (w.id == lower.id) low = at;
      ++at;
    }
    return low >= 0 && up > low;
  };
  ASSERT_TRUE(HasKeyboard(dialog, 20)) << "the alarm dialog has no keyboard";
  ASSERT_TRUE(ChooseAlarmAndAskItsInformation()) << "F1 opened no information box";
  const XWin box = m_x.FindTitled("Alarm Information");
  EXPECT_TRUE(PollUntil([&] { return above(box, dialog); }, 10)) << "the box is under the alarm dialog";
  EXPECT_TRUE(HasKeyboard(box, 10)) << "the box has no keyboard";
  PollUntil([] { return false; }, 1);
  Snapshot("alarm-info-01-box");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Alarm Information"); }, 10)) << "F4 left the box open";
  EXPECT_TRUE(Shown("Alarms"));
  EXPECT_TRUE(HasKeyboard(dialog, 20)) << "the dialog did not take the keyboard back";
  PollUntil([] { return false; }, 1);
  Snapshot("alarm-info-02-box-closed");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Alarms"); }, 10)) << "the dialog stayed with its row snoozed";
  const auto snoozed = Clock::now();
  Snapshot("alarm-info-03-snoozed");
  EXPECT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 90)) << "the snoozed alarm did not come back";
  const double away = std::chrono::duration<double>(Clock::now() - snoozed).count();
  RecordProperty("alarm-snoozed-seconds", std::to_string(away));
  EXPECT_GE(away, 50.0) << "back before the snooze minute was over";
  PollUntil([] { return false; }, 1);
  Snapshot("alarm-info-04-back");
  CloseConsole();
}

// A camera's analytics alarm and a diagnostic of its base device reach the alarm dialog as their
// services send them, each as a row of its own; F2 and F3 acknowledge both: the system log has an
// acknowledgement for each device, and the diagnostic is cleared on the device that raised it.
TEST_F(ConsoleRoadTest, ACamerasAnalyticsAlarmAndADiagnosticComeUpAndAcknowledgingClearsTheDiagnostic) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-analytics-console.log"));
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  const std::string udn = m_installation.Devices()[camera].udn;
  std::string base;
  for (const simtest::Described& d : simtest::DevicesOf(m_installation.Devices()[camera]))
    if (d.type.find(":device:Varno:") != std::string::npos) base = d.udn;
  ASSERT_FALSE(base.empty()) << "the camera has no base device";
  ASSERT_TRUE(m_console.AwaitPrinted("VideoAnalytics:1 of " + udn, 60))
      << "the console did not subscribe to the camera's analytics";
  ASSERT_TRUE(m_console.AwaitPrinted("DiagnosticReporting:1 of " + base, 60))
      << "the console did not subscribe to the camera's diagnostics";
  EXPECT_FALSE(Shown("Alarms"));
  ASSERT_EQ(m_installation.Control(camera, "analytics Doors on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the analytics alarm";
  ASSERT_EQ(m_installation.Control(camera, "diag 10040 on"), "ok");
  const XWin dialog = m_x.FindTitled("Alarms");
  EXPECT_TRUE(HasKeyboard(dialog, 20)) << "the alarm dialog has no keyboard";
  // The diagnostic's row comes through its own subscription.
  PollUntil([] { return false; }, 3);
  Snapshot("alarm-analytics-01-two-rows");
  ASSERT_TRUE(m_x.Press("F2"));
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Alarms"); }, 10)) << "the acknowledged alarms stay";
  Snapshot("alarm-analytics-02-acknowledged");
  EXPECT_TRUE(PollUntil([&] { return m_installation.Control(camera, "diag 10040?") == "cleared"; }, 15))
      << "the diagnostic is " << m_installation.Control(camera, "diag 10040?");
  const auto acknowledged = [&](const std::string& device) {
    return StoreCount(
        "SELECT COUNT(*) FROM syslog WHERE entry LIKE '%<identifier>822163590</identifier>%' AND "
        "entry LIKE '%" +
        device + "%';");
  };
  EXPECT_TRUE(PollUntil([&] { return acknowledged(udn) == 1 && acknowledged(base) == 1; }, 10))
      << "acknowledgements of the camera: " << acknowledged(udn) << ", of its base: " << acknowledged(base);
  CloseConsole();
}

// Enter on the main window puts the current tile, a PTZ camera, into PTZ control: the tile takes
// the keyboard and its frame turns blue. An alarm then waits: its dialog comes only once Enter on
// the tile has ended PTZ control, at the next of the dialog's 5 s polls.
TEST_F(ConsoleRoadTest, PtzControlOfTheCurrentTileHoldsTheAlarmDialogBackUntilItEnds) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-ptz-alarm-console.log", {"GUIENGINE_CONTROL=" + socket}));
  AwaitPictures("ptz-alarm-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  ASSERT_FALSE(TileHoldsKeys(control)) << control.Ask("focus");

  ASSERT_NO_FATAL_FAILURE(EnterPtzControl(control));
  const std::string ptz = Png("road-ptz-alarm-02-ptz-control.png");
  std::string frame;
  EXPECT_TRUE(PollUntil([&] { return m_xvfb.Snapshot(ptz) && (frame = FrameColour(ptz, 0)) == "0000ff"; }, 5))
      << "the tile's frame is " << frame;
  ASSERT_NO_FATAL_FAILURE(RaiseHeldBackAlarm(array, "PTZ control", "ptz-alarm-03-held-back"));
  EXPECT_TRUE(TileHoldsKeys(control)) << "PTZ control ended by itself: " << control.Ask("focus");

  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(PollUntil([&] { return !TileHoldsKeys(control); }, 5))
      << "Enter on the tile left PTZ control on";
  ExpectHeldBackAlarmShown("ptz-alarm-04-shown");
  CloseConsole();
}

// The scale installation's sixteen alarm arrays (1,000 inputs in all) and its camera, each a
// process; its record-only devices and users are left out, which the devices and users pages meet.
class ScaleAlarmRoadTest : public ConsoleRoadTest {
 protected:
  void PlanInstallation(simtest::SimInstallation::Options* options) override {
    siminstall::Installation plan;
    ASSERT_NO_FATAL_FAILURE(PlanScaleInstallation(options, &plan));
  }
};

// Once the console has subscribed to all sixteen arrays, their 1,000 inputs raised at once all come
// up in the alarm dialog, whose list holds that many rows. Each step's time is printed.
TEST_F(ScaleAlarmRoadTest, TheThousandInputsOfTheScaleInstallationsArraysFillTheAlarmDialog) {
  ASSERT_TRUE(StartConsole("road-scale-alarms-console.log"));
  auto since = Clock::now();
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator(&since));
  std::vector<std::size_t> arrays;
  for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
    if (m_installation.Devices()[i].plan.kind == siminstall::PlannedDevice::Kind::AlarmArray)
      arrays.push_back(i);
  ASSERT_EQ(arrays.size(), 16U);
  // From the console's event loop. Every array listed then is subscribed before any array's inputs
  // load (a request each), within about a second here and a few on a loaded machine; an array whose
  // registration or subscription failed at first is tried again within seconds.
  std::size_t subscribed = 0;
  EXPECT_TRUE(PollUntil(
      [&] {
        subscribed = static_cast<std::size_t>(std::count_if(arrays.begin(), arrays.end(), [&](std::size_t a) {
          return m_console.Printed("AlarmControl:1 of " + m_installation.Devices()[a].udn);
        }));
        return subscribed == arrays.size();
      },
      15))
      << subscribed << " of the 16 arrays subscribed within 15 s of the console's event loop";
  Took("the subscriptions to the sixteen arrays after the log-in", since);
  since = Clock::now();
  int raised = 0;
  for (const std::size_t array : arrays) {
    for (int input = 1; input <= m_installation.Devices()[array].plan.alarmInputs; ++input)
      raised += m_installation.Control(array, "alarm " + std::to_string(input) + " on") == "ok" ? 1 : 0;
  }
  ASSERT_EQ(raised, 1000);
  Took("raising the 1,000 inputs", since);
  EXPECT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 60)) << "no alarm dialog";
  Took("the alarm dialog", since);
  int rows = 0;
  EXPECT_TRUE(PollUntil(
      [&] {
        const std::string listed = Control().Ask("tree alarmList");
        rows = listed.empty() || listed == "none"
                   ? 0
                   : static_cast<int>(std::count(listed.begin(), listed.end(), '|')) + 1;
        return rows == 1000;
      },
      120))
      << rows << " rows in the alarm dialog";
  Took("the alarm dialog's 1,000 rows", since);
  Snapshot("scale-alarms");
  CloseConsole();
}

// A private loopback without a route for multicast, as a network interface without multicast: the
// console cannot hear the installation's system commands nor the event arbiter's deliveries. The
// operator is told so once, in a box of the console; the log says why once, with no socket error
// per subscription; and an alarm of the array still comes up, from the array itself.
class NoMulticastRoadTest : public ConsoleRoadTest {
 protected:
  bool MulticastRoute() const override { return false; }
};

TEST_F(NoMulticastRoadTest, TheOperatorIsToldOnceAndTheArraysAlarmsComeFromTheArray) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-no-multicast-console.log"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Ostrel"); }, 15)) << "no word of the missing multicast";
  Snapshot("alarm-no-multicast-01-told");
  ASSERT_TRUE(m_x.Close(m_x.FindTitled("Ostrel").id));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Ostrel"); }, 10)) << "the box stays";
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  EXPECT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the array's input";
  Snapshot("alarm-no-multicast-02-alarm");
  const auto count = [&](const std::string& text) {
    const std::string log = m_console.Output();
    int n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_FALSE(Shown("Ostrel")) << "told again";
  EXPECT_EQ(count("This console cannot receive multicast"), 1);
  EXPECT_EQ(count("The event arbiter's deliveries to 239.255.255.250:2902 cannot be received"), 1);
  // Once for the system commands' listener and once for the deliveries.
  EXPECT_EQ(count("Could not set up the socket"), 2) << Tail(m_console.Output(), 60);
  CloseConsole();
}

// An alarm of the array acknowledged in a first session, its input still on: in the next session the
// console hears the array's state as it subscribes again and shows the alarm in the dock's list (and
// in the dialog) once more, as the state the array is in.
TEST_F(ConsoleRoadTest, AnAcknowledgedAlarmWhoseInputIsStillOnIsInTheDocksListAfterARestart) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string source = m_installation.Devices()[array].plan.name + "-1";
  const auto listed = [&](GuiTestHost::ControlClient& control) {
    const std::string rows = control.Ask("cells alarmTab");
    return rows.find(source) != std::string::npos;
  };
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-restart-1-console.log"));
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the array's input";
  bool acknowledged = false;
  for (int attempt = 0; attempt < 5 && !acknowledged; ++attempt) {
    ASSERT_TRUE(m_x.Press("F2"));
    ASSERT_TRUE(m_x.Press("F3"));
    acknowledged = PollUntil([&] { return !Shown("Alarms"); }, 10);
  }
  ASSERT_TRUE(acknowledged) << "the acknowledged alarm stays";
  EXPECT_TRUE(listed(Control())) << Control().Ask("cells alarmTab");
  Snapshot("alarm-restart-01-acknowledged");
  CloseConsole();

  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-restart-2-console.log"));
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms again";
  GuiTestHost::ControlClient& again = Control();
  EXPECT_TRUE(PollUntil([&] { return listed(again); }, 15))
      << "the dock's list after the restart: " << again.Ask("cells alarmTab");
  EXPECT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 5)) << "the array's alarm is not announced again";
  Snapshot("alarm-restart-02-after-restart");
  CloseConsole();
}

}  // namespace
}  // namespace road
