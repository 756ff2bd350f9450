// ConsoleRoadSizesTest.cpp: the console road through the sizes of its windows, which follow what
// they show (the alarm dialog and its information box, the properties, the administration's tabs),
// and through the logout and a stop from outside, which leave no frozen picture on the screen.
#include "ConsoleRoad.h"

#include <csignal>

namespace road {
namespace {

// The light (text and outline) pixels of `area` in the picture `png`; -1 without the picture or with
// the area off it.
int LightPixelsIn(const std::string& png, const Area& area) {
  QImage image;
  if (!image.load(QString::fromStdString(png)) || area.x < 0 || area.y < 0 || area.width <= 0 ||
      area.height <= 0 || area.x + area.width > image.width() || area.y + area.height > image.height())
    return -1;
  int light = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      if (qGray(image.pixel(x, y)) > 100) ++light;
  return light;
}

// The alarm dialog reads whole at a glance: its list needs no sideways scrolling for the time and
// the state, and F1's information box shows its message to the last line.
TEST_F(ConsoleRoadTest, TheAlarmDialogAndItsInformationBoxFitWhatTheyShow) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-sizes-alarm-console.log"));
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the array's input";
  const XWin dialog = m_x.FindTitled("Alarms");
  ASSERT_TRUE(HasKeyboard(dialog, 20)) << "the alarm dialog has no keyboard";
  Area list;
  ASSERT_TRUE(WidgetArea(Control(), "alarmList", &list));
  // A sideways scroll bar is a light slider and arrows along the list's bottom; the one row of the
  // list is at its top, and below it the list is dark.
  const Area bottom{list.x + 2, list.y + list.height - 20, list.width - 4, 18};
  const std::string listPng = Png("road-sizes-alarm-01-dialog.png");
  int light = -1;
  const bool clear = PollUntil(
      [&] { return m_xvfb.Snapshot(listPng) && (light = LightPixelsIn(listPng, bottom)) < 20; }, 10);
  EXPECT_TRUE(clear) << "the list scrolls sideways: " << light << " light pixels along its bottom ("
                     << list.width << " wide)";
  ASSERT_TRUE(ChooseAlarmAndAskItsInformation()) << "F1 opened no information box";
  const XWin box = m_x.FindTitled("Alarm Information");
  Area text;
  ASSERT_TRUE(WidgetArea(Control(), "infoTextEdit", &text));
  EXPECT_NE(Control().Ask("text infoTextEdit"), "");
  EXPECT_GE(text.x, box.x);
  EXPECT_GE(text.y, box.y);
  EXPECT_LE(text.x + text.width, box.x + box.width) << "the message runs past the box";
  EXPECT_LE(text.y + text.height, box.y + box.height) << "the message runs past the box";
  // A cut line leaves the tops of its letters along the label's bottom edge; whole lines end above it.
  const std::string boxPng = Png("road-sizes-alarm-02-information.png");
  const Area lastRows{text.x, text.y + text.height - 2, text.width, 2};
  int cut = -1;
  int inked = -1;
  const bool whole = PollUntil(
      [&] {
        return m_xvfb.Snapshot(boxPng) && (inked = LightPixelsIn(boxPng, text)) > 50 &&
               (cut = LightPixelsIn(boxPng, lastRows)) == 0;
      },
      10);
  EXPECT_TRUE(whole) << "the message is cut in a box of " << box.width << "x" << box.height << ": " << cut
                     << " light pixels on the label's last rows, " << inked << " in all";
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Alarm Information"); }, 10)) << "F4 left the box open";
  CloseConsole();
}

// Camera 2's properties show every value inside the dialog's rounded outline: its right margin is
// the dialog's own colour, as its left one is, not the camera picture behind it.
TEST_F(ConsoleRoadTest, ThePropertiesShowEveryValueInsideTheDialog) {
  ASSERT_NO_FATAL_FAILURE(
      StartInWorkspace("road-sizes-properties-console.log", "sizes-properties-01-workspace"));
  int tileX = 0;
  int tileY = 0;
  ASSERT_TRUE(TileOfFour(1, &tileX, &tileY));
  ASSERT_TRUE(OpenTileMenu(tileX, tileY)) << "no context menu on the second tile";
  // Disconnect, Record and Camera settings come first.
  for (int i = 0; i <= 3; ++i) ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Properties"); }, 10)) << "the menu opened no properties";
  const XWin dialog = m_x.FindTitled("Properties");
  EXPECT_TRUE(PollUntil([&] { return Control().Ask("text modelEdit") == "Simulated camera"; }, 10))
      << Control().Ask("text modelEdit");
  Area model;
  ASSERT_TRUE(WidgetArea(Control(), "modelEdit", &model));
  // Down the middle of the rows, the outline's corners aside: the margins left and right of them.
  const std::string png = Png("road-sizes-properties-02-dialog.png");
  int differing = -1;
  int rows = 0;
  const bool inside = PollUntil(
      [&] {
        QImage image;
        if (!m_xvfb.Snapshot(png) || !image.load(QString::fromStdString(png))) return false;
        differing = 0;
        rows = 0;
        for (int y = dialog.y + 12; y < dialog.y + dialog.height - 12; ++y) {
          if (y < 0 || y >= image.height() || dialog.x + 3 < 0 ||
              dialog.x + dialog.width - 4 >= image.width())
            return false;
          ++rows;
          if (image.pixel(dialog.x + 3, y) != image.pixel(dialog.x + dialog.width - 4, y)) ++differing;
        }
        return rows > 0 && differing == 0;
      },
      10);
  EXPECT_TRUE(inside) << "the dialog's right margin is not its own on " << differing << " of " << rows
                      << " rows: the outline cuts its values";
  EXPECT_LT(model.x + model.width, dialog.x + dialog.width) << "the model runs to the dialog's edge";
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Properties"); }, 10)) << "Enter left the properties open";
  CloseConsole();
}

// The recorder's administration shows the tab of every page it holds, to the last: the bar has
// room for them all and no scroll arrows.
TEST_F(ConsoleRoadTest, TheAdministrationShowsEveryTab) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-sizes-admin-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  PollUntil([] { return false; }, 1);
  Snapshot("sizes-admin-01-tabs");
  EXPECT_EQ(Control().Ask("where ScrollRightButton"), "none") << "the tab bar hides tabs behind its arrows";
  EXPECT_EQ(Control().Ask("where ScrollLeftButton"), "none");
  EXPECT_LE(setup.x + setup.width, 1280) << "the dialog runs off the screen";
  EXPECT_GE(setup.x, 0);
  CloseAdministration(setup);
  CloseConsole();
}

// No window of the console stays viewable once it ends its event loop, before the shut-down's pause
// for the control point has passed; the process then ends with the session's `code` (a logout's 10,
// a stop's 0).
class ConsoleRoadEndTest : public ConsoleRoadTest {
 protected:
  void ExpectWindowsGoneBeforeThePauses(const std::string& step, int code) {
    bool pausedFirst = false;
    const bool gone = PollUntil(
        [&] {
          pausedFirst = m_console.Printed(" s S5 ");
          for (const XWin& w : m_x.Descendants(m_x.Root()))
            if (m_x.Viewable(w.id)) return false;
          return true;
        },
        30);
    Snapshot(step);
    EXPECT_TRUE(gone) << "a window of the console stayed on the screen";
    EXPECT_FALSE(pausedFirst) << "the windows stayed up through the pause for the control point";
    EXPECT_TRUE(m_console.AwaitPrinted(" s S5 control point stopped, paused", 60));
    EXPECT_EQ(m_console.AwaitExit(60), code);
  }
};

// A confirmed logout takes the console's windows off the screen at once; the seconds its services
// get to end come after, with no frozen picture left meanwhile.
TEST_F(ConsoleRoadEndTest, LogoutTakesTheWindowsOffTheScreenBeforeTheServicesEnd) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-sizes-logout-console.log", "sizes-logout-01-workspace"));
  const NewMessageBox box(m_x, false);
  // Logout sits sixth in the main page's row of buttons, right of Setup.
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  const XWin bar = m_x.FindTitled("Toolbar");
  m_x.Click(bar.x + bar.width * 817 / 1280, bar.y + 79);
  ASSERT_TRUE(PollUntil([&] { return box() != 0; }, 15)) << "Logout asked nothing";
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == box(); }, 20)) << "the box has no keyboard";
  ASSERT_TRUE(m_x.Press("F3"));
  ExpectWindowsGoneBeforeThePauses("sizes-logout-02-windows-gone", 10);
}

// Stopped from outside (Ctrl-C where it was started, or the machine's own stop), the console takes
// every window off the screen before its seconds of pauses: the main window, and the windows beside
// it, a torn-off workspace with its video among them.
TEST_F(ConsoleRoadEndTest, AStopTakesTheWindowsOffTheScreenBeforeTheServicesEnd) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-sizes-stop-console.log", "sizes-stop-01-workspace"));
  // A double click on the tab "1", at the board's top left, tears the workspace off.
  const XWin torn = TearOffWorkspace();
  ASSERT_TRUE(torn) << "no window of the torn-off workspace";
  Snapshot("sizes-stop-02-torn-off");
  m_console.Signal(SIGTERM);
  ExpectWindowsGoneBeforeThePauses("sizes-stop-03-windows-gone", 0);
}

}  // namespace
}  // namespace road
