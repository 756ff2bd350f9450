// ConsoleRoadToolbarTest.cpp: the console road through the toolbar's pages and keys: the pad, the lens, the
// setup and actions pages, the relays, the PTZ lock.
#include "ConsoleRoad.h"

#include <QSet>

namespace road {
namespace {

// The options that the operator reaches from the main view with the console's keys: a digit opens
// the number pad and Escape cancels it, Aux (a front-panel key, F26) shows the status bar at the
// foot of the screen and hides it again, and Help shows the front-panel help, which its F4 closes.
TEST_F(ConsoleRoadTest, TheOperatorReachesThePadTheStatusBarAndTheHelp) {
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  // Mapped before the console starts, so that the console reads a keymap with Aux in it once,
  // rather than the map changing under it while it first reads the server's keyboard.
  ASSERT_TRUE(m_x.Bind("F26")) << "no keycode for F26";
  ASSERT_TRUE(StartConsole("road-options-console.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("20-options-workspace", 2, 2, 4);
  // An operator waits for the screen to answer before each key; the case for the focus.

  // A digit with the first tile current: the pad opens with it; Escape cancels and closes it.
  ASSERT_TRUE(MainWindowFocused()) << "the main window never held the keyboard";
  ASSERT_TRUE(m_x.Press("3"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Number"); }, 10)) << "no number pad after a digit";
  Snapshot("21-number-pad");
  ASSERT_TRUE(m_x.Press("Escape"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Number"); }, 10)) << "Escape left the pad open";

  // Aux with no number entered: the status bar, 100 pixels above screen 0's bottom row and centred
  // on it by the width its texts give it; its rounded outline lets the whole panel show, so every
  // text in it can be read. A second Aux hides it.
  ASSERT_TRUE(MainWindowFocused()) << "the keyboard did not come back to the main window";
  ASSERT_TRUE(m_x.PressBound("F26"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Status"); }, 10)) << "no status bar after Aux";
  const XWin bar = m_x.FindTitled("Status");
  EXPECT_EQ(bar.y, 1023 - 100);
  EXPECT_TRUE(bar.x >= 0 && bar.x < 1279 / 2 && bar.x + bar.width > 1279 / 2 && bar.x + bar.width <= 1280)
      << bar.width << "x" << bar.height << "+" << bar.x << "+" << bar.y;
  EXPECT_LE(std::abs(bar.x + bar.width / 2 - 1279 / 2), 2)
      << "off centre: " << bar.width << "x" << bar.height << "+" << bar.x << "+" << bar.y;
  const roadshape::Extents outline = roadshape::BoundingExtents(m_xvfb.Display(), bar.id);
  ASSERT_TRUE(outline.ok) << "the server did not tell the bar's shape";
  EXPECT_TRUE(outline.x <= 1 && outline.y <= 1 && outline.x + outline.width >= bar.width - 1 &&
              outline.y + outline.height >= bar.height - 1)
      << "the outline " << outline.width << "x" << outline.height << "+" << outline.x << "+" << outline.y
      << " hides part of the bar " << bar.width << "x" << bar.height;
  Snapshot("22-status-bar");
  ASSERT_TRUE(m_x.PressBound("F26"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Status"); }, 10)) << "a second Aux left the status bar";

  // Help: the front-panel help, its first page's picture of the keys over the dialog above its
  // buttons (the installation's, so no flat dialog); its F4 closes it.
  ASSERT_TRUE(MainWindowFocused()) << "the keyboard did not come back to the main window";
  ASSERT_TRUE(m_x.Press("Help"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Keyboard help"); }, 10)) << "no help after the Help key";
  const XWin help = m_x.FindTitled("Keyboard help");
  int colours = 0;
  PollUntil(
      [&] {
        Snapshot("23-front-panel-help");
        QImage screen;
        if (!screen.load(QString::fromStdString(Png("road-23-front-panel-help.png")))) return false;
        const QRect picture = QRect(help.x, help.y, help.width, help.height * 3 / 4) & screen.rect();
        QSet<QRgb> seen;
        for (int y = picture.top(); y <= picture.bottom(); y += 2) {
          for (int x = picture.left(); x <= picture.right(); x += 2) seen.insert(screen.pixel(x, y));
        }
        colours = static_cast<int>(seen.size());
        return colours > 8;
      },
      10);
  EXPECT_GT(colours, 8) << "the help's page is flat: " << help.width << "x" << help.height << "+" << help.x
                        << "+" << help.y;
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Keyboard help"); }, 10)) << "F4 left the help open";
  CloseConsole();
}

// The operator's Focus key over the active tile's camera opens the lens feedback panel of the camera
// control, which takes the keyboard; the plus key, pressed and released there, is to move the
// camera's focus near and stop it.
TEST_F(ConsoleRoadTest, TheFocusKeyOpensTheLensFeedbackOverTheActiveCamera) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-lens-console.log", "lens-01-workspace"));
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  ASSERT_EQ(m_installation.Control(camera, "lens?"), "lens");
  // The panel: the small window the console shows over the workspace, besides those it had.
  const auto small = [&] {
    std::vector<unsigned long> ids;
    for (const XWin& w : m_x.Descendants(m_x.Root()))
      if (w.width > 0 && w.width < 400 && w.height > 0 && w.height < 200) ids.push_back(w.id);
    return ids;
  };
  const std::vector<unsigned long> before = small();
  const auto panel = [&] {
    for (unsigned long id : small())
      if (std::find(before.begin(), before.end(), id) == before.end()) return id;
    return 0UL;
  };
  // The console keyboard's Focus key (the X server's own map has no F25).
  ASSERT_TRUE(PressUntilAnswered(
      "F25", true, [&] { return panel() != 0; }, 2))
      << "no lens feedback panel";
  // Its keys once the window system has handed it the keyboard.
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == panel(); }, 20)) << "the panel has no keyboard";
  Snapshot("lens-02-feedback");
  // The plus key, pressed and released on the panel, moves the camera's focus near and stops it.
  ASSERT_TRUE(m_x.Type("+"));
  std::string lens;
  EXPECT_TRUE(AwaitControl(
      camera, "lens?", [](const std::string& r) { return r.find("Focus:2 Focus:0") != std::string::npos; },
      &lens))
      << "the camera's lens did not move near and stop: " << lens;
  Snapshot("lens-03-focus-moved");
  CloseConsole();
}

// The toolbar: hidden until the right menu key calls it up across the top of screen 0, its pages
// reached with the soft keys (F4 setup, F1 system), and the date and time dialog of the console
// options opened from its system page.
TEST_F(ConsoleRoadTest, TheToolbarReachesItsPagesAndTheOptionsDialogs) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-toolbar-console.log", "toolbar-01-workspace"));
  EXPECT_FALSE(Shown("Toolbar")) << "the toolbar is hidden at first";
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  // At the top of screen 0 once it has slid in, as wide as the screen.
  ASSERT_TRUE(ToolbarAtTop("Toolbar")) << "the toolbar is at y " << m_x.FindTitled("Toolbar").y;
  EXPECT_EQ(m_x.FindTitled("Toolbar").width, 1280);
  Snapshot("toolbar-02-main-page");
  ASSERT_TRUE(m_x.Press("F4"));
  ASSERT_TRUE(m_x.Press("F1"));
  PollUntil([] { return false; }, 1);
  Snapshot("toolbar-03-system-page");
  ASSERT_TRUE(m_x.Press("F1"));
  EXPECT_TRUE(PollUntil([&] { return Shown("Date and time"); }, 10))
      << "F1 on the system page opened nothing";
  // It slides out.
  EXPECT_TRUE(PollUntil([&] { return !Shown("Toolbar"); }, 10)) << "the toolbar hides when it opens a dialog";
  Snapshot("toolbar-04-date-time");
  CloseConsole();
}

// From the toolbar's camera settings page (F1 cameras, F2 camera settings) its F3 opens the camera
// control's focus dialog over the active tile's camera, whose plus key moves the camera's lens.
TEST_F(ConsoleRoadTest, TheToolbarsFocusButtonOpensTheCameraControl) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-toolbar-focus-console.log", "toolbar-focus-01-workspace"));
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(m_x.Press("F2"));
  PollUntil([] { return false; }, 1);
  Snapshot("toolbar-focus-02-camera-settings");
  ASSERT_TRUE(m_x.Press("F3"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Focus"); }, 10))
      << "F3 on the camera settings page opened no focus dialog";
  Snapshot("toolbar-focus-03-focus-dialog");
  // The plus key, pressed and released on the dialog once it holds the keyboard, moves the
  // camera's focus near and stops it.
  const XWin focus = m_x.FindTitled("Focus");
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == focus.id; }, 10)) << "the dialog has no keyboard";
  ASSERT_TRUE(m_x.Type("+"));
  std::string lens;
  EXPECT_TRUE(AwaitControl(
      camera, "lens?", [](const std::string& r) { return r.find("Focus:2 Focus:0") != std::string::npos; },
      &lens))
      << "the camera's lens did not move near and stop: " << lens;
  CloseConsole();
}

// The recorder's toolbar: each page the operator reaches names on its buttons the keys that press
// them there, which are not all the console's. The search page names no F4, and F4 there does
// nothing; the actions page exports with F4 and has no PTZ programs; the cameras page names F3
// focus and F4 iris, beside properties and the PTZ lock without a key, and F3 opens the focus
// dialog over the active tile's camera.
TEST_F(ConsoleRoadTest, TheRecordersToolbarPagesNameTheKeysThatPressTheirButtons) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-toolbar-rdx-keys-console.log", {"VARNO_PRODUCT=RDX2200"}));
  AwaitPictures("toolbar-rdx-keys-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  // The captions of the buttons named, as the page shown has them, '|'-joined; "none" for a
  // button it does not show.
  const auto captions = [&](std::initializer_list<const char*> names) {
    std::string all;
    for (const char* name : names) {
      const std::string where = control.Ask(std::string("where ") + name);
      if (!all.empty()) all += " | ";
      all += where == "none" ? where : control.Ask(std::string("text ") + name);
    }
    return all;
  };
  // The page of those buttons shows those captions, pictured as `step`.
  const auto page = [&](std::initializer_list<const char*> names, const std::string& expected,
                        const std::string& step) {
    std::string seen;
    EXPECT_TRUE(PollUntil([&] { return (seen = captions(names)) == expected; }, 10)) << step << ": " << seen;
    Snapshot(step);
  };
  const auto home = [&] {
    ASSERT_TRUE(m_x.Press("BackSpace"));
    ASSERT_TRUE(PollUntil([&] { return control.Ask("where CtrlCamBtn") != "none"; }, 10))
        << "Backspace did not go back to the main page";
  };
  ASSERT_TRUE(CallToolbarUp("Recorder toolbar")) << "the menu key did not call the recorder's toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Recorder toolbar"));
  page({"CtrlCamBtn", "ActionsBtn", "CtrlSearchBtn", "SetupBtn"},
       "Cameras (F1) | Actions (F2) | Search (F3) | Setup (F4)", "toolbar-rdx-keys-02-main-page");

  ASSERT_TRUE(m_x.Press("F3"));
  page({"QuickSearchBtn", "EnhancedSearchBtn", "captureStillBtn", "sysLogBtn"},
       "Quick search (F1) | Search (F2) | Still (F3) | System log", "toolbar-rdx-keys-03-search-page");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_FALSE(PollUntil([&] { return !Shown("Recorder toolbar") || Shown("Setup"); }, 3))
      << "F4 on the search page, which no button names, did something";
  EXPECT_NE(control.Ask("where QuickSearchBtn"), "none") << "F4 left the search page";
  ASSERT_NO_FATAL_FAILURE(home());

  ASSERT_TRUE(m_x.Press("F2"));
  page({"runMacrosBtn", "relayBtn", "presetsBtn", "ExportBtn", "ptzProgramsBtn"},
       "Scripts (F1) | Relays (F2) | Presets (F3) | Export (F4) | none", "toolbar-rdx-keys-04-actions-page");
  ASSERT_NO_FATAL_FAILURE(home());

  ASSERT_TRUE(m_x.Press("F1"));
  page({"SelectCamBtn", "CamSettingsBtn", "camPropertiesBtn", "ptzLockCtrlBtn", "focusBtnDVR", "irisBtnDVR"},
       "Select (F1) | Settings (F2) | Properties | PTZ lock | Focus (F3) | Iris (F4)",
       "toolbar-rdx-keys-05-cameras-page");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return Shown("Focus"); }, 10))
      << "F3 on the cameras page opened no focus dialog";
  Snapshot("toolbar-rdx-keys-06-focus-dialog");
  CloseConsole();
}

// From the toolbar's camera settings page its F1 enters the on-screen menu of the active tile's
// camera: the menu opens on the camera, Enter selects in it, and F4 closes it.
TEST_F(ConsoleRoadTest, TheToolbarEntersTheCamerasOwnMenu) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-toolbar-menu-console.log", "toolbar-menu-01-workspace"));
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(m_x.Press("F1"));
  std::string menu;
  const bool entered = AwaitControl(
      camera, "menu?", [](const std::string& r) { return r.find("EnterMenu") != std::string::npos; }, &menu);
  ASSERT_TRUE(entered) << "the camera's menu was not entered: " << menu;
  EXPECT_TRUE(PollUntil([&] { return !Shown("Toolbar"); }, 10)) << "the toolbar hides for the camera menu";
  Snapshot("toolbar-menu-02-camera-menu");
  // The tile takes the keyboard for the menu once the X server has moved the focus from the toolbar,
  // which a loaded machine may do after the camera already heard EnterMenu: a key before it is lost.
  ASSERT_TRUE(MainWindowFocused()) << "the keyboard did not come to the main window for the camera's menu";
  ASSERT_TRUE(m_x.Press("Return"));
  // The operator sees the camera's menu answer before the next key. The console sends each menu
  // command on its own, so a Select and an F4 sent a moment apart may reach the camera in either order.
  EXPECT_TRUE(AwaitControl(
      camera, "menu?", [](const std::string& r) { return r.find("Select") != std::string::npos; }, &menu))
      << "Enter did not select in the camera's menu: " << menu;
  ASSERT_TRUE(m_x.Press("F4"));
  const bool closed = AwaitControl(
      camera, "menu?", [](const std::string& r) { return r.find("ExitMenu") != std::string::npos; }, &menu);
  EXPECT_TRUE(closed) << "F4 did not close the camera's menu: " << menu;
  EXPECT_NE(menu.find("Select"), std::string::npos) << menu;
  // The keyboard is back with the main window.
  EXPECT_TRUE(MainWindowFocused()) << "the focus did not come back to the main window";
  Snapshot("toolbar-menu-03-menu-closed");
  CloseConsole();
}

// Motion confirmation from the toolbar.

// From the toolbar's camera settings page its F2 opens the overlays confirmation over the active
// tile: keypad Enter ticks "Show motion", F3 confirms it to the tile, and the dialog, opened again,
// shows the tile's motion overlay on; ticked off and left with F4 the tile keeps it on; ticked off
// and confirmed with F3 it is off again. The dialog reads the tile's setting each time it opens, so
// the tick box seen on the screen is the tile's overlay.
TEST_F(ConsoleRoadTest, TheToolbarsMotionButtonConfirmsTheOverlayWithF3AndF4) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-motion-console.log", "motion-01-workspace"));
  // The dialog on the screen, holding the keyboard, and its picture; the toolbar brought up again
  // stays on its camera settings page.
  const auto open = [&](const std::string& step, QImage* picture, bool first) {
    ASSERT_TRUE(CallToolbarUp("Toolbar")) << step << ": the menu key did not call the toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Toolbar")) << step;
    if (first) {
      ASSERT_TRUE(m_x.Press("F1"));
      ASSERT_TRUE(m_x.Press("F2"));
    }
    ASSERT_TRUE(m_x.Press("F2"));
    ASSERT_TRUE(PollUntil([&] { return Shown("Overlays"); }, 10)) << step << ": F2 opened no overlays dialog";
    const XWin dialog = m_x.FindTitled("Overlays");
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
        << step << ": the dialog has no keyboard";
    // The toolbar slides out behind it.
    EXPECT_TRUE(PollUntil([&] { return !Shown("Toolbar"); }, 10)) << step;
    Snapshot(step);
    QImage screen;
    ASSERT_TRUE(screen.load(QString::fromStdString(Png("road-" + step + ".png")))) << step;
    // Inside its rounded corners, where the live pictures behind it show through.
    constexpr int kCorner = 12;
    *picture = screen.copy(dialog.x + kCorner, dialog.y + kCorner, dialog.width - 2 * kCorner,
                           dialog.height - 2 * kCorner);
  };
  // The dialog leaves the screen and the keyboard goes back to the main window.
  const auto answered = [&](const char* key) {
    ASSERT_TRUE(m_x.Press(key));
    EXPECT_TRUE(PollUntil([&] { return !Shown("Overlays"); }, 10)) << key << " left the dialog open";
    EXPECT_TRUE(MainWindowFocused()) << "the keyboard did not come back to the main window after " << key;
  };
  // Where two pictures of the dialog differ: the tick box is the only thing that changes.
  const auto changed = [](const QImage& a, const QImage& b) {
    QRect area;
    if (a.size() != b.size()) return QRect(QPoint(0, 0), a.size().expandedTo(b.size()));
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) area |= QRect(x, y, 1, 1);
    return area;
  };
  QImage off;
  ASSERT_NO_FATAL_FAILURE(open("motion-02-overlays", &off, true));
  ASSERT_FALSE(off.isNull());
  // Keypad Enter on the focused tick box, then OK: both clicks are animated, in the order of their
  // keys.
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  ASSERT_NO_FATAL_FAILURE(answered("F3"));
  QImage on;
  ASSERT_NO_FATAL_FAILURE(open("motion-03-confirmed-on", &on, false));
  const QRect tick = changed(off, on);
  ASSERT_FALSE(tick.isEmpty()) << "the dialog shows the same after the motion overlay was confirmed on";
  EXPECT_LT(tick.width(), 40) << "more than the tick box changed";
  EXPECT_LT(tick.height(), 40) << "more than the tick box changed";
  // Ticked off and cancelled: the tile keeps its overlay.
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  ASSERT_NO_FATAL_FAILURE(answered("F4"));
  QImage kept;
  ASSERT_NO_FATAL_FAILURE(open("motion-04-cancelled", &kept, false));
  EXPECT_TRUE(changed(on, kept).intersected(tick).isEmpty()) << "F4 changed the tile's motion overlay";
  // Ticked off and confirmed: off again.
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  ASSERT_NO_FATAL_FAILURE(answered("F3"));
  QImage offAgain;
  ASSERT_NO_FATAL_FAILURE(open("motion-05-confirmed-off", &offAgain, false));
  EXPECT_TRUE(changed(off, offAgain).intersected(tick).isEmpty())
      << "F3 did not switch the motion overlay off";
  ASSERT_NO_FATAL_FAILURE(answered("F4"));
  CloseConsole();
}

// Console options: the camera and monitor dialogs.
// From the toolbar's setup page the operator opens the monitor wall dialog (F2), the PTZ defaults
// (F4) and, through the monitor setup page (F3), the monitor overlays (F1); each closes with its own
// F4. Each dialog has a console of its own: the toolbar keeps the page it was left on, so a second
// dialog from the same console would start its keys on whichever page the first left behind.
class SetupPageRoadTest : public ConsoleRoadTest {
 protected:
  void OpensAndCloses(std::initializer_list<const char*> keys, const char* title, const char* step) {
    ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-camopts-console.log", "camopts-01-workspace"));
    ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Toolbar"));
    ASSERT_TRUE(m_x.Press("F4"));
    for (const char* key : keys) {
      ASSERT_TRUE(m_x.Press(key));
    }
    ASSERT_TRUE(PollUntil([&] { return Shown(title); }, 10)) << "no dialog from the setup page";
    const XWin dialog = m_x.FindTitled(title);
    // F4 goes to the window holding the keyboard: only to the dialog once it has it.
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
        << "the dialog has no keyboard";
    Snapshot(step);
    ASSERT_TRUE(m_x.Press("F4"));
    EXPECT_TRUE(PollUntil([&] { return !Shown(title); }, 20)) << "F4 did not close it";
    CloseConsole();
  }
};

TEST_F(SetupPageRoadTest, TheSetupPageOpensTheMonitorWall) {
  OpensAndCloses({"F2"}, "Monitor wall", "camopts-02-monitor-wall");
}

TEST_F(SetupPageRoadTest, TheSetupPageOpensThePtzDefaults) {
  OpensAndCloses({"F4"}, "PTZ defaults", "camopts-03-ptz-defaults");
}

TEST_F(SetupPageRoadTest, TheMonitorSetupPageOpensTheMonitorOverlays) {
  OpensAndCloses({"F3", "F1"}, "Monitor overlays", "camopts-04-monitor-overlays");
}

// Selection dialogs
// The toolbar's actions page (F2 from its main page) runs scripts with its F1: the script selection
// dialog lists the scripts of the system manager's script manager sorted; Tab takes the keyboard to
// the list, Down checks its first script and F3 runs it. Opened again (the toolbar is back on its
// actions page), the running script's row is chosen again; a script removed on the system manager
// leaves the list at its next refresh, and F2 halts the running script's instance.
TEST_F(ConsoleRoadTest, TheToolbarsActionsPageOpensTheScriptSelection) {
  ASSERT_GT(AddScript("patrol.sh", "Walks the cameras"), 0);
  ASSERT_GT(AddScript("Alarm-sweep.sh", "Sounds every siren"), 0);
  const std::string runs =
      "SELECT COUNT(*) FROM script_runs JOIN scripts ON scripts.id = script_runs.script_id WHERE "
      "scripts.name = 'Alarm-sweep.sh';";
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-scripts-console.log"));
  // The toolbar comes back on the page it was left on.
  auto open = [&](const char* step, bool fromMainPage) {
    ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Toolbar"));
    if (fromMainPage) {
      ASSERT_TRUE(m_x.Press("F2"));
    }
    PollUntil([] { return false; }, 1);
    Snapshot(std::string(step) + "-actions-page");
    ASSERT_TRUE(m_x.Press("F1"));
    ASSERT_TRUE(PollUntil([&] { return Shown("Execute Script"); }, 20))
        << "F1 on the actions page opened no script selection";
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled("Execute Script").id; }, 20))
        << "the script selection has no keyboard";
  };
  ASSERT_NO_FATAL_FAILURE(open("scripts-01", true));
  Snapshot("scripts-02-script-selection");
  ASSERT_TRUE(m_x.Press("Tab"));
  ASSERT_TRUE(m_x.Press("Down"));
  PollUntil([] { return false; }, 1);
  Snapshot("scripts-03-first-checked");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Execute Script"); }, 10)) << "F3 left the dialog open";
  EXPECT_TRUE(PollUntil([&] { return StoreCount(runs) == 1; }, 20)) << "the checked script did not run";

  ASSERT_TRUE(MainWindowFocused());
  ASSERT_NO_FATAL_FAILURE(open("scripts-04", false));
  // Down and Up again choose the running script, which offers its halt key.
  ASSERT_TRUE(m_x.Press("Tab"));
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Up"));
  PollUntil([] { return false; }, 1);
  Snapshot("scripts-05-running-script");
  // A script removed on the system manager leaves the list at its next refresh, while the list
  // holds the keyboard: the dialog's picture changes.
  ASSERT_EQ(StoreCount("DELETE FROM scripts WHERE name = 'patrol.sh';"), 1);
  const XWin dialog = m_x.FindTitled("Execute Script");
  const QRect area(dialog.x, dialog.y, dialog.width, dialog.height);
  const QImage before = QImage(QString::fromStdString(Png("road-scripts-05-running-script.png"))).copy(area);
  const std::string after = Png("road-scripts-06-patrol-dropped.png");
  EXPECT_TRUE(PollUntil(
      [&] { return m_xvfb.Snapshot(after) && QImage(QString::fromStdString(after)).copy(area) != before; },
      30))
      << "the list did not change after the script was removed";
  ASSERT_TRUE(m_x.Press("F2"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Execute Script"); }, 10)) << "F2 left the dialog open";
  EXPECT_TRUE(PollUntil([&] { return StoreCount(runs) == 0; }, 20)) << "the running script was not halted";
  Snapshot("scripts-07-closed");
  CloseConsole();
}

// The actions page's F2 opens the relay selection over the console, modeless: the simulated alarm
// array's relays under their location folder; Down goes to the folder, plus opens it, Down goes to
// the first relay, Space checks it and F3 triggers it and closes the dialog.
TEST_F(ConsoleRoadTest, TheToolbarsActionsPageOpensTheRelaySelection) {
  ASSERT_NO_FATAL_FAILURE(ExpectPairsHelper());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-relays-console.log"));
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F2"));
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Trigger Relay"); }, 20))
      << "F2 on the actions page opened no relay selection";
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled("Trigger Relay").id; }, 20))
      << "the relay selection has no keyboard";
  Snapshot("relays-01-relay-selection");
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("KP_Add"));
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("space"));
  PollUntil([] { return false; }, 1);
  Snapshot("relays-02-relay-checked");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Trigger Relay"); }, 10)) << "F3 left the dialog open";
  Snapshot("relays-03-triggered");
  CloseConsole();
}

// Monitor identify: the Monitor key without a number shows the active monitor's identification
// window in the middle of its screen, and the main window's countdown hides it again.
TEST_F(ConsoleRoadTest, TheMonitorKeyIdentifiesTheActiveMonitor) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-identify-console.log", "ident-01-workspace"));
  const auto identify = [&]() -> unsigned long {
    const XWin w = m_x.FindTitled("Identify monitor");
    return w && m_x.Viewable(w.id) ? w.id : 0UL;
  };
  ASSERT_TRUE(PressUntilAnswered(
      "F10", false, [&] { return identify() != 0; }, 2))
      << "no identification window";
  Snapshot("ident-02-identification-shown");
  EXPECT_TRUE(PollUntil([&] { return identify() == 0; }, 30)) << "the identification window stays";
  Snapshot("ident-03-identification-hidden");
  CloseConsole();
}

// The relay runner's trigger.

// The relay checked in the relay selection (toolbar F2 actions, F2 relays) is triggered on its
// device by F3: no relay of the installation's relay banks is triggered before, one is after.
TEST_F(ConsoleRoadTest, TheRelaySelectionsF3TriggersTheCheckedRelayOnItsDevice) {
  ASSERT_NO_FATAL_FAILURE(ExpectPairsHelper());
  std::vector<std::size_t> arrays;
  for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
    if (m_installation.Devices()[i].plan.kind == siminstall::PlannedDevice::Kind::AlarmArray)
      arrays.push_back(i);
  ASSERT_FALSE(arrays.empty()) << "the installation has no relay bank";
  // The banks' triggered relays, "<device>:<relay id>=<mode>" each.
  const auto triggered = [&] {
    std::vector<std::string> out;
    for (std::size_t i : arrays) {
      const std::string states = m_installation.Control(i, "relaybank?");
      if (states != "none") out.push_back(std::to_string(i) + ":" + states);
    }
    return out;
  };
  EXPECT_TRUE(triggered().empty());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-relaytrigger-console.log"));
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F2"));
  // The actions page takes its F2 once it is shown: pressed again while no selection came.
  ASSERT_TRUE(PressUntilAnswered(
      "F2", false, [&] { return Shown("Trigger Relay"); }, 5))
      << "F2 on the actions page opened no relay selection";
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled("Trigger Relay").id; }, 20))
      << "the relay selection has no keyboard";
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("KP_Add"));
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("space"));
  Snapshot("relaytrigger-01-checked");
  EXPECT_TRUE(triggered().empty()) << "checking a relay triggers nothing yet";
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Trigger Relay"); }, 10)) << "F3 left the dialog open";
  EXPECT_TRUE(PollUntil([&] { return triggered().size() == 1; }, 20))
      << "no relay of the installation was triggered";
  const std::vector<std::string> after = triggered();
  RecordProperty("triggered", after.empty() ? std::string("none") : after.front());
  Snapshot("relaytrigger-02-triggered");
  CloseConsole();
}

// In PTZ control, Aux on the tile opens the PTZ lock dialog for its camera: the operator locks the
// camera for 2 hours (Hours from the unit list, then 2), and the system manager's PTZ lock service
// holds the lock for the operator's login; a second opening's F2 releases it.
// The system manager's PTZ lock service on the port the console calls it at, which the
// installation leaves off unless asked (its port is fixed).
class PtzLockRoadTest : public ConsoleRoadTest {
 protected:
  static constexpr int kPtzPort = 59876;
  void PlanSystemManager(std::vector<std::string>* extra) override {
    // Longer locks than its default cap of 5 minutes.
    extra->insert(extra->end(), {"--ptz-port", std::to_string(kPtzPort), "--ptz-max-lock-seconds", "86400"});
  }
};

TEST_F(PtzLockRoadTest, AuxInPtzControlLocksTheCameraForTwoHoursAndF2UnlocksIt) {
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  // Mapped before the console starts, so that the console reads a keymap with Aux in it once,
  // rather than the map changing under it while it first reads the server's keyboard.
  ASSERT_TRUE(m_x.Bind("F26")) << "no keycode for F26";
  ASSERT_TRUE(StartConsole("road-ptz-lock-console.log", {"GUIENGINE_CONTROL=" + socket}));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("ptz-lock-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  const std::string login = Field(control.Ask("store"), "id");
  ASSERT_FALSE(login.empty()) << control.Ask("store");
  const std::string camera = m_cameras.front();
  ASSERT_NO_FATAL_FAILURE(EnterPtzControl(control));
  std::string left;
  ASSERT_EQ(LockInformation(kPtzPort, login, camera, &left), "") << "locked before the operator locked it";

  const auto openDialog = [&] {
    ASSERT_TRUE(m_x.PressBound("F26"));
    ASSERT_TRUE(PollUntil([&] { return Shown("PTZ Lock"); }, 10)) << "Aux opened no PTZ lock dialog";
    ASSERT_TRUE(
        PollUntil([&] { return Field(control.Ask("focus"), "active") == "QDialog:PTZLockCtrlDlg"; }, 10))
        << "the dialog has no keyboard: " << control.Ask("focus");
  };
  ASSERT_NO_FATAL_FAILURE(openDialog());
  // The time first (the spin box holds the keyboard, over the installation's two digits), then the
  // unit: the joystick moves to the unit list, whose list opens with the space bar.
  ASSERT_TRUE(m_x.Press("End"));
  ASSERT_TRUE(m_x.Press("BackSpace"));
  ASSERT_TRUE(m_x.Press("BackSpace"));
  ASSERT_TRUE(m_x.Type("2"));
  ASSERT_TRUE(m_x.Press("Right", true));
  ASSERT_TRUE(PollUntil([&] { return Field(control.Ask("focus"), "focus") == "QComboBox:ptzLockCb"; }, 5))
      << control.Ask("focus");
  ASSERT_TRUE(m_x.Press("space"));
  ASSERT_TRUE(PollUntil([&] { return Field(control.Ask("focus"), "focus") == "QComboBoxListView:"; }, 5))
      << "the unit list did not open: " << control.Ask("focus");
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_TRUE(PollUntil([&] { return Field(control.Ask("focus"), "focus") == "QComboBox:ptzLockCb"; }, 5))
      << control.Ask("focus");
  // The dialog repaints where the closed list lay over it.
  PollUntil([] { return false; }, 1);
  Snapshot("ptz-lock-02-two-hours");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("PTZ Lock"); }, 10)) << "F3 left the dialog open";
  // The dialog hides before it asks for the lock.
  EXPECT_TRUE(PollUntil([&] { return LockInformation(kPtzPort, login, camera, &left) == login; }, 5))
      << "the camera is not locked for the operator: " << LockInformation(kPtzPort, login, camera, &left);
  EXPECT_TRUE(!left.empty() && std::stoi(left) > 7100 && std::stoi(left) <= 7200) << left << " s left";
  // Lock hands PTZ control back to the tile.
  EXPECT_TRUE(PollUntil([&] { return TileHoldsKeys(control); }, 5)) << control.Ask("focus");

  // The dialog comes back as it was left; F2 releases the lock and closes it.
  ASSERT_NO_FATAL_FAILURE(openDialog());
  Snapshot("ptz-lock-03-reopened");
  ASSERT_TRUE(m_x.Press("F2"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("PTZ Lock"); }, 10)) << "F2 left the dialog open";
  EXPECT_TRUE(PollUntil([&] { return LockInformation(kPtzPort, login, camera, &left).empty(); }, 5))
      << "the lock stayed: " << LockInformation(kPtzPort, login, camera, &left);
  EXPECT_TRUE(PollUntil([&] { return TileHoldsKeys(control); }, 5)) << control.Ask("focus");
  Snapshot("ptz-lock-04-unlocked");
  CloseConsole();
}

// The on-screen keyboard: in the recorder's administration, F1 opens it for the field last touched,
// the camera's name on the camera page. F2 moves its cursor to the end of the copy, the neighbour
// below the current character, clicked, types that character, and F3 writes the copy back into the
// name field and closes the keyboard; F4 then leaves the administration without saving.
TEST_F(ConsoleRoadTest, F1OpensTheOnScreenKeyboardForTheCamerasName) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-keyboard-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  m_x.Click(setup.x + kCamerasTabX, setup.y + kCamerasTabY);
  PollUntil([] { return false; }, 2);
  m_x.Click(setup.x + 80, setup.y + 84);
  PollUntil([] { return false; }, 2);
  // The camera's name field, right of its label in the panel.
  m_x.Click(setup.x + 455, setup.y + 87);
  PollUntil([] { return false; }, 1);
  Snapshot("keyboard-01-name-touched");
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Keyboard"); }, 20)) << "F1 opened no keyboard";
  const XWin keyboard = m_x.FindTitled("Keyboard");
  EXPECT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == keyboard.id; }, 10))
      << "the keyboard has no keys";
  Snapshot("keyboard-02-open");
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(m_x.Press("F2"));
  // The label below the current character, right of the field.
  m_x.Click(keyboard.x + 334, keyboard.y + 166);
  PollUntil([] { return false; }, 1);
  Snapshot("keyboard-03-pending");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Keyboard"); }, 10)) << "F3 left the keyboard open";
  PollUntil([] { return false; }, 1);
  Snapshot("keyboard-04-applied");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

}  // namespace
}  // namespace road
namespace road {
namespace {

// Each key goes to one place. With nothing open, F2 and F3 call the toolbar up and press the first
// page's button (the actions and the search page); M puts it away. A number typed into the dock's
// quick-search box and Return end the entry there: the keyboard is the main window's again, the
// current tile is not put under PTZ control, and M at once calls the toolbar up.
TEST_F(ConsoleRoadTest, EachKeyGoesToOnePlaceFromTheMainViewAndTheQuickSearchBox) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-keys-console.log", "keys-01-workspace"));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  const struct {
    const char* key;
    const char* button;
  } softKeys[] = {{"F2", "runMacrosBtn"}, {"F3", "QuickSearchBtn"}};
  for (const auto& soft : softKeys) {
    SCOPED_TRACE(soft.key);
    ASSERT_TRUE(MainWindowFocused()) << "before " << soft.key;
    ASSERT_TRUE(m_x.Press(soft.key));
    EXPECT_TRUE(PollUntil(
        [&] { return Shown("Toolbar") && control.Ask(std::string("where ") + soft.button) != "none"; }, 10))
        << soft.key << " did not open its page: " << control.Ask("focus");
    EXPECT_FALSE(Shown("Number")) << soft.key << " opened the number pad";
    Snapshot(std::string("keys-02-") + soft.key);
    ASSERT_TRUE(PressUntilAnswered(
        "m", false, [&] { return !Shown("Toolbar"); }, 8))
        << "M left the toolbar up";
  }

  ASSERT_NO_FATAL_FAILURE(ClickWidget(control, "cameraNumQS"));
  ASSERT_TRUE(m_x.Press("a", true) && m_x.Type("2"));
  ASSERT_TRUE(PollUntil([&] { return control.Ask("text CameraLabel") == "Camera 2"; }, 10))
      << "the dock shows " << control.Ask("text CameraLabel");
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(MainWindowFocused()) << "the box kept the keyboard: " << control.Ask("focus");
  // The X focus is the window's all along: the box gives the keyboard back once the console has
  // taken the key, which a loaded machine may take a moment for.
  EXPECT_TRUE(PollUntil([&] { return control.Ask("focus").find("cameraNumQS") == std::string::npos; }, 10))
      << control.Ask("focus");
  PollUntil([] { return false; }, 1);
  Snapshot("keys-03-number-entered");
  // Under PTZ control a tile's frame turns blue: none is.
  QImage screen;
  ASSERT_TRUE(screen.load(QString::fromStdString(Png("road-keys-03-number-entered.png"))));
  int blue = 0;
  for (int y = 0; y < screen.height() * 2 / 3; ++y)
    for (int x = 0; x < 8 && x < screen.width(); ++x) {
      const QRgb p = screen.pixel(x, y);
      if (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60) ++blue;
    }
  EXPECT_LT(blue, 20) << "a tile's frame is blue after Return in the box";
  ASSERT_TRUE(PressUntilAnswered(
      "m", false, [&] { return Shown("Toolbar"); }, 8))
      << "M after the entry did not call the toolbar up";
  Snapshot("keys-04-menu-after-entry");
  ASSERT_TRUE(m_x.Press("Escape"));
  CloseConsole();
}

// The recorder's actions page, as its design asks: Presets (F3) opens the number pad, whose keys
// run a camera's scripts, and Escape closes it; Export (F4) opens nothing: it runs the AUXON1 script
// (an auxiliary output such as a wiper) of the pan-tilt-zoom camera in the current tile.
TEST_F(ConsoleRoadTest, TheRecordersPresetsOpenTheNumberPadAndItsExportRunsTheCamerasAuxiliaryScript) {
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  ASSERT_NO_FATAL_FAILURE(MakeFirstCameraPanTiltZoom());
  ASSERT_TRUE(StartConsole("road-recorder-actions-console.log", {"VARNO_PRODUCT=RDX2200"}));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("recorder-actions-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  const auto toActions = [&] {
    ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
    ASSERT_TRUE(CallToolbarUp("Recorder toolbar")) << "the menu key did not call the recorder's toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Recorder toolbar"));
    if (control.Ask("where ExportBtn") == "none") ASSERT_TRUE(m_x.Press("F2"));
    ASSERT_TRUE(PollUntil([&] { return control.Ask("where ExportBtn") != "none"; }, 10)) << "no actions page";
  };
  ASSERT_NO_FATAL_FAILURE(toActions());
  Snapshot("recorder-actions-02-page");
  ASSERT_TRUE(m_x.Press("F3"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Number"); }, 10)) << "Presets opened no number pad";
  Snapshot("recorder-actions-03-presets-pad");
  ASSERT_TRUE(m_x.Press("Escape"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Number"); }, 10)) << "Escape left the pad open";

  ASSERT_NO_FATAL_FAILURE(toActions());
  ASSERT_TRUE(m_x.Press("F4"));
  std::string reply;
  EXPECT_TRUE(AwaitControl(
      camera, "scripts?", [](const std::string& r) { return r.find("Execute:AUXON1") != std::string::npos; },
      &reply))
      << "Export ran no AUXON1 on the current tile's camera: " << reply;
  EXPECT_TRUE(PollUntil([&] { return !Shown("Recorder toolbar"); }, 10)) << "the toolbar stays";
  EXPECT_FALSE(Shown("Number"));
  Snapshot("recorder-actions-04-export");
  CloseConsole();
}

}  // namespace
}  // namespace road
