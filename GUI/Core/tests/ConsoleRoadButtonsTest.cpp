// ConsoleRoadButtonsTest.cpp: the console road past buttons that show a picture instead of a text, or
// hold a place: each shows its picture, or nothing at all, where an empty button stood.
#include "ConsoleRoad.h"

namespace road {
namespace {

// The pixels of `area` in `image` of the padlocks' light grey, a colour no text, frame or row of
// the console has.
int PadlockPixels(const QImage& image, const Area& area) {
  int n = 0;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      if (!image.valid(x, y)) continue;
      const QRgb p = image.pixel(x, y);
      if (qRed(p) >= 195 && qRed(p) <= 225 && std::abs(qRed(p) - qGreen(p)) < 8 &&
          std::abs(qGreen(p) - qBlue(p)) < 8)
        ++n;
    }
  }
  return n;
}

// The search dialog's lock button shows its padlock, and after a search each row shows in its last
// column whether its clip is locked.
TEST_F(ConsoleRoadTest, TheSearchDialogsLockButtonAndRowsShowTheirPadlocks) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-padlocks-console.log"));
  ASSERT_NO_FATAL_FAILURE(CallSearchDialogUp());
  Area button;
  ASSERT_TRUE(WidgetArea(Control(), "lockButton", &button));
  const std::string png = Png("road-padlocks-01-search-dialog.png");
  QImage image;
  ASSERT_TRUE(m_xvfb.Snapshot(png) && image.load(QString::fromStdString(png)));
  EXPECT_GT(PadlockPixels(image, button), 40) << "the lock button is empty";

  ASSERT_TRUE(m_x.Press("m"));
  std::string bar;
  ASSERT_TRUE(PollUntil(
      [&] {
        bar = Control().Ask("infobar");
        return bar.find("were found") != std::string::npos || bar.find("was found") != std::string::npos;
      },
      60))
      << bar;
  // The last column, between the type's texts and the list's scroll bar.
  Area list;
  ASSERT_TRUE(WidgetArea(Control(), "customSearchList", &list));
  const Area column{list.x + list.width - 55, list.y, 35, list.height};
  const std::string results = Png("road-padlocks-02-results.png");
  EXPECT_TRUE(PollUntil(
      [&] {
        return m_xvfb.Snapshot(results) && image.load(QString::fromStdString(results)) &&
               PadlockPixels(image, column) > 40;
      },
      10))
      << "the rows show no padlock";
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// The toolbar's cameras page holds a place for a button this console has not: nothing is drawn there,
// no button face or border among the page's buttons.
TEST_F(ConsoleRoadTest, TheToolbarsCamerasPageShowsNoEmptyButton) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-placeholder-console.log", "placeholder-01-workspace"));
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F1"));
  Area place;
  ASSERT_TRUE(WidgetArea(Control(), "camPlaceHolder3Btn", &place)) << "the cameras page is not shown";
  const std::string png = Png("road-placeholder-02-cameras-page.png");
  QImage image;
  // The page has slid in once the place stands still.
  Area before;
  ASSERT_TRUE(PollUntil(
      [&] {
        before = place;
        return WidgetArea(Control(), "camPlaceHolder3Btn", &place) && place.x == before.x &&
               place.y == before.y && m_xvfb.Snapshot(png) && image.load(QString::fromStdString(png));
      },
      10));
  const QRgb background = image.pixel(place.x + place.width / 2, place.y + place.height / 2);
  int drawn = 0;
  for (int y = place.y; y < place.y + place.height; ++y)
    for (int x = place.x; x < place.x + place.width; ++x)
      if (image.valid(x, y) && image.pixel(x, y) != background) ++drawn;
  EXPECT_EQ(drawn, 0) << "an empty button is drawn in the place";
  CloseConsole();
}

}  // namespace
}  // namespace road
