// ConsoleRoadThermalTest.cpp: the console road to a thermal camera's palette: the camera chosen by its
// number, the thermal settings dialog from the toolbar, and the palette the camera then holds.
#include "ConsoleRoad.h"

namespace road {
namespace {

// The operator types the thermal camera's number and the Camera key, which puts it into the first
// tile; the toolbar's camera settings page then offers Polarity where a lens camera has Focus, and
// its F3 opens the thermal settings. Black hot chosen in the list and OK: the camera holds BlackHot.
TEST_F(ConsoleRoadTest, TheThermalSettingsSetTheChosenCamerasPalette) {
  std::size_t thermal = m_installation.Devices().size();
  for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
    if (m_installation.Devices()[i].plan.thermal) thermal = i;
  ASSERT_LT(thermal, m_installation.Devices().size()) << "the installation has no thermal camera";
  const int number = m_installation.Devices()[thermal].plan.number;
  ASSERT_GE(number, 1);
  ASSERT_LE(number, 9) << "one digit on the keyboard";
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-thermal-console.log", "thermal-01-workspace"));
  std::string palette;
  ASSERT_TRUE(AwaitControl(
      thermal, "palette?", [](const std::string& r) { return r == "WhiteHot"; }, &palette))
      << "the thermal camera starts white hot: " << palette;

  // Its number, then the Camera key on the pad: into the current tile, the first.
  ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
  ASSERT_TRUE(m_x.Press(std::to_string(number).c_str()));
  ASSERT_TRUE(PollUntil([&] { return Shown("Number"); }, 10)) << "no number pad after a digit";
  const XWin pad = m_x.FindTitled("Number");
  ASSERT_TRUE(HasKeyboard(pad, 10)) << "the pad has no keyboard";
  Snapshot("thermal-02-number-typed");
  ASSERT_TRUE(m_x.Press("F9"));
  ASSERT_TRUE(PollUntil([&] { return !Shown("Number"); }, 10)) << "the Camera key left the pad open";
  AwaitPictures("thermal-03-camera-chosen", 2, 2, 4);

  // The toolbar's cameras page (F1), its camera settings (F2), and there F3.
  ASSERT_TRUE(MainWindowFocused()) << "the keyboard did not come back to the main window";
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(m_x.Press("F2"));
  PollUntil([] { return false; }, 1);
  Snapshot("thermal-04-camera-settings");
  ASSERT_TRUE(m_x.Press("F3"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Thermal settings"); }, 10))
      << "F3 on the camera settings page opened no thermal settings (Focus shown: " << Shown("Focus") << ")";
  const XWin dialog = m_x.FindTitled("Thermal settings");
  ASSERT_TRUE(HasKeyboard(dialog, 10)) << "the dialog has no keyboard";
  Snapshot("thermal-05-dialog");

  // The palette list: a click opens it, Down and Return take its second entry, black hot.
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(Control(), "thermalSettingsBox", &x, &y));
  m_x.Click(x, y);
  PollUntil([] { return false; }, 1);
  Snapshot("thermal-06-list-open");
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Return"));
  PollUntil([] { return false; }, 1);
  Snapshot("thermal-07-black-hot-chosen");
  EXPECT_EQ(m_installation.Control(thermal, "palette?"), "WhiteHot") << "the choice alone sent the palette";

  // OK sends it and closes the dialog.
  ASSERT_TRUE(HasKeyboard(dialog, 10)) << "the dialog lost the keyboard";
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Thermal settings"); }, 10)) << "OK left the dialog open";
  EXPECT_TRUE(AwaitControl(
      thermal, "palette?", [](const std::string& r) { return r == "BlackHot"; }, &palette))
      << "the camera's palette: " << palette;
  Snapshot("thermal-08-ok");
  CloseConsole();
}

}  // namespace
}  // namespace road
