// SearchDisplayTest.cpp: the timeline drawn offscreen from a fixture model, probed at positions computed from
// its own coordinate model; the ruler's scale choice with a fixed caption width.
#include "GuiTesting/GuiTestHost.h"
#include "System/SearchData.h"
#include "System/DataStore.h"
#include "System/SearchDisplay.h"
#include "System/Utility.h"

#include <QDir>
#include <QImage>
#include <QPixmapCache>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor kGrey(Qt::lightGray);

/// A display of `w` × `h` under a parent of its own, showing [start, start + span].
class SearchDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    CUtility::SetRunningFlag();
  }
  void TearDown() override {
    if (display != nullptr) {
      CZtSearchData* data = display->GetData();
      parent.reset();
      delete data;
    }
  }
  void Make(int w, int h, qint64 spanSeconds, int top = 0) {
    parent = std::make_unique<QWidget>();
    parent->resize(w, h + top);
    display = new CZtSearchDisplay(parent.get());
    display->setGeometry(0, top, w, h);
    const QDateTimePlus now(QDateTime::currentDateTimeUtc());
    start = now.addUnits(TIMESCALE_SECONDS, -spanSeconds + 600);
    display->SetBounds(start, start.addUnits(TIMESCALE_SECONDS, spanSeconds), false);
    // The slider at now: the slider's and the start's views of the pixels agree.
    display->SetPosFromTime(now);
    start = display->getDisplayStartTime();
  }
  CInterval* Add(qint64 from, qint64 to, RECORDTYPE type, MEDIA::DELETION_PRIORITY priority = MEDIA::MEDIUM) {
    QDateTime s = start.addSecs(from);
    QDateTime e = start.addSecs(to);
    auto* interval = new CInterval(s, e);
    interval->SetType(type);
    interval->SetDeletionPriority(priority);
    display->GetData()->AddRecordInterval(interval);
    return interval;
  }
  QImage Render() {
    display->RenderBackBuffer();
    return display->BackBuffer().toImage();
  }
  int X(qint64 seconds) {
    return static_cast<int>(display->GetPosFromTime(start.addUnits(TIMESCALE_SECONDS, seconds)));
  }
  int RowMiddle(int type) { return 34 + type * display->RowHeight() + display->RowHeight() / 2; }

  std::unique_ptr<QWidget> parent;
  CZtSearchDisplay* display = nullptr;
  QDateTimePlus start;
};

// Left of -250 positions stop there; on the right at 1000, or 250 beyond a display wider than 750.
TEST_F(SearchDisplayTest, PositionsAreClampedAndTruncatedAtTheLimits) {
  Make(600, 120, 6000);  // 10 000 ms per pixel
  ASSERT_EQ(display->MSecPerPx(), 10000);
  EXPECT_EQ(display->GetPosFromTime(start.addMSecs(9990000)), 999);
  EXPECT_EQ(display->GetPosFromTime(start.addMSecs(10010001)), 1000) << "1000 beyond a narrow display";
  Make(800, 120, 8000);
  ASSERT_EQ(display->MSecPerPx(), 10000);
  EXPECT_EQ(display->GetPosFromTime(start), 0);
  EXPECT_EQ(display->GetPosFromTime(start.addMSecs(19999)), 1);
  EXPECT_EQ(display->GetPosFromTime(start.addMSecs(-19999)), -1) << "toward zero";
  EXPECT_EQ(display->GetPosFromTime(start.addMSecs(-2500000)), -250);
  EXPECT_EQ(display->GetPosFromTime(start.addMSecs(-2510001)), -250);
  EXPECT_EQ(display->GetPosFromTime(start.addMSecs(10490000)), 1049);
  EXPECT_EQ(display->GetPosFromTime(start.addMSecs(10510001)), 1050) << "250 beyond the width";
  Make(1200, 120, 12000);
  EXPECT_EQ(display->GetPosFromTime(start.addMSecs(14490000)), 1449);
  EXPECT_EQ(display->GetPosFromTime(start.addMSecs(14510001)), 1450);
  EXPECT_EQ(CZtSearchDisplay::forceRange(39, 40, 760), 40);
  EXPECT_EQ(CZtSearchDisplay::forceRange(760, 40, 760), 760);
  EXPECT_EQ(CZtSearchDisplay::forceRange(761, 40, 760), 760);
  // Above 400 000 ms per pixel positions count whole seconds.
  Make(1000, 120, 400999);
  ASSERT_EQ(display->MSecPerPx(), 400999);
  EXPECT_EQ(display->GetPosFromTime(start.addMSecs(400500)), 1) << "400 s / 400";
}

TEST_F(SearchDisplayTest, BarsRowsBracketsMarksAndTheSlider) {
  Make(800, 120, 8000);
  const int w = 800;
  Add(-500, 300, CONTINUOUS);  // from before the left edge
  Add(7800, 9000, MOTION);     // beyond the right edge
  Add(4000, 4005, ALARM);      // shorter than a pixel
  CInterval* locked = Add(2000, 3000, MANUAL, MEDIA::LOCK);
  const QImage image = Render();
  const QColor continuous = CSearchCommon::getRecordTypeColor(CONTINUOUS);
  EXPECT_EQ(image.pixelColor(4, RowMiddle(CONTINUOUS)), kGrey);
  EXPECT_EQ(image.pixelColor(5, RowMiddle(CONTINUOUS)), continuous) << "clipped at x 5";
  EXPECT_EQ(image.pixelColor(X(300) - 1, RowMiddle(CONTINUOUS)), continuous);
  EXPECT_EQ(image.pixelColor(X(300) + 1, RowMiddle(CONTINUOUS)), kGrey);
  EXPECT_EQ(image.pixelColor(w - 1, RowMiddle(MOTION)), CSearchCommon::getRecordTypeColor(MOTION))
      << "to the edge";
  const int x = X(4000);
  for (int dx = 0; dx < 3; ++dx)
    EXPECT_EQ(image.pixelColor(x + dx, RowMiddle(ALARM)), CSearchCommon::getRecordTypeColor(ALARM)) << dx;
  EXPECT_EQ(image.pixelColor(x + 3, RowMiddle(ALARM)), kGrey) << "three pixels wide";
  // A locked recording away from the slider: a white bracket over its bar.
  const int top = 34 + MANUAL * display->RowHeight();
  const int middle = (top + top + display->RowHeight() - 1) / 2;
  EXPECT_EQ(image.pixelColor((X(2000) + X(3000)) / 2, middle), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(X(2000), top + 2), QColor(Qt::white));
  // Under the slider it turns orange.
  display->SetPosFromTime(start.addUnits(TIMESCALE_SECONDS, 2500));
  EXPECT_EQ(display->SliderX(), X(2500));
  const QImage under = Render();
  EXPECT_EQ(under.pixelColor((X(2000) + X(2400)) / 2, middle), QColor(255, 165, 0));
  EXPECT_EQ(locked->GetDeletionPriority(), MEDIA::LOCK);
  // The slider line over the rows, and its handle on the track.
  EXPECT_EQ(under.pixelColor(X(2500), 100), QColor(188, 190, 192));
  EXPECT_EQ(under.pixelColor(X(2500) - 10, 31), QColor(21, 106, 191)) << "the handle's outline";

  // A mark from 1000 s: its line, and the hatching up to the slider from y 24.
  display->SetMarkStart(start.addUnits(TIMESCALE_SECONDS, 1000));
  const QImage marked = Render();
  int blue = 0;
  for (int px = X(1000) + 2; px < X(2500) - 3; ++px)
    for (int py = 90; py < 100; ++py) blue += marked.pixelColor(px, py) == QColor(0, 0, 255) ? 1 : 0;
  EXPECT_GT(blue, 0);
  int outside = 0;
  for (int px = X(2500) + 6; px < w; ++px)
    for (int py = 90; py < 100; ++py) outside += marked.pixelColor(px, py) == QColor(0, 0, 255) ? 1 : 0;
  EXPECT_EQ(outside, 0);
  // A mark starting at the left edge draws no start line: the hatching begins at x 1.
  display->SetMarkStart(start.addUnits(TIMESCALE_SECONDS, -100));
  const QImage edge = Render();
  bool atOne = false;
  for (int py = 24; py < 120; ++py) atOne = atOne || edge.pixelColor(1, py) == QColor(0, 0, 255);
  EXPECT_TRUE(atOne);
  bool atZero = false;
  for (int py = 24; py < 120; ++py) atZero = atZero || edge.pixelColor(0, py) == QColor(0, 0, 255);
  EXPECT_FALSE(atZero);
}

TEST_F(SearchDisplayTest, TodaysShadingAndALowerPlacedDisplayHasTallerRows) {
  Make(800, 120, 8000);
  EXPECT_EQ(display->RowHeight(), (120 - 45) / 4);
  const QImage image = Render();
  // The slider stands at now, in today's band (unless midnight is within the last 10 minutes).
  int today = 0;
  for (int px = 5; px < 795; ++px) today += image.pixelColor(px, 3) == QColor(255, 255, 153) ? 1 : 0;
  int yesterday = 0;
  for (int px = 5; px < 795; ++px) yesterday += image.pixelColor(px, 3) == QColor(180, 220, 195) ? 1 : 0;
  EXPECT_GT(today + yesterday, 600);
  Make(800, 120, 8000, 40);
  EXPECT_EQ(display->RowHeight(), (40 + 119 - 44) / 4);
}

// With six pixels per character, the scale row of a view follows from its span, its width and the
// operator's time format alone: a day's hours labelled one by one in 24 hours ("14:00") are labelled
// every three hours in 12 ("02:00 PM"), whose captions do not fit an hour's 42 pixels.
TEST_F(SearchDisplayTest, TheScaleRowFitsTicksAndCaptions) {
  const struct {
    int width;
    qint64 span;
    int timeFormat;
    int row;
  } cases[] = {{1000, 86400, 1, 11},
               {1000, 86400, 0, 9},
               {1000, 3600, 1, 16},
               {1000, 43200000, 1, 2},
               {100, 43200000, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " px, " + std::to_string(c.span) + " s, time format " +
                 std::to_string(c.timeFormat));
    CDataStore::Instance()->SetTimeFormat(c.timeFormat);
    Make(c.width, 120, c.span);
    display->SetCaptionWidth([](const QString& text) { return 6 * static_cast<int>(text.size()); });
    EXPECT_EQ(display->ChooseScaleRow(), c.row);
  }
  CDataStore::Instance()->SetTimeFormat(-1);
}

TEST_F(SearchDisplayTest, CalendarSteppingOnAWideDisplayPaintsAndReturns) {
  Make(1200, 120, 10 * 86400);
  ASSERT_GT(display->MSecPerPx(), 999);
  const QImage image = Render();
  // Ticks in the ruler's pen beyond the clamp at 1000.
  int ticks = 0;
  for (int px = 0; px < 1200; ++px) ticks += image.pixelColor(px, 23) == QColor(21, 106, 191) ? 1 : 0;
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(display->TickTimePrev().isValid());
}

TEST_F(SearchDisplayTest, ALegendBoxFillsItsParentWithItsTypesColour) {
  QWidget holder;
  holder.resize(20, 14);
  auto* box = new CZtSearchDisplayLegendBox(&holder, ALARM, "alarmKey");
  EXPECT_EQ(box->geometry(), QRect(0, 0, 20, 14));
  const QImage image = box->grab().toImage();
  EXPECT_EQ(image.pixelColor(10, 7), CSearchCommon::getRecordTypeColor(ALARM));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << "outlined in white";
}

// The marked and locked keys are the console's mark and lock icons, read from the shipped device
// directory: light on the dark frame the time search gives them. Without the icon files both drew
// nothing, black on black.
TEST_F(SearchDisplayTest, TheMarkedAndLockedKeysShowTheShippedIconsOnADarkFrame) {
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QStringLiteral(ZT_SHIPPED_DEVICE_DIR)));
  QPixmapCache::clear();
  const struct {
    int type;
    const char* icon;
  } cases[] = {{-1, "Packages/Resources/16x16VideoWidgetIcons/quickSearchLock_16x16.png"},
               {MARKED, "Packages/Resources/16x16VideoWidgetIcons/mark_event_16x16.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icon);
    const QImage icon(QLatin1String(c.icon));
    ASSERT_EQ(icon.size(), QSize(16, 16));
    QWidget holder;
    holder.setStyleSheet(QStringLiteral("background: black"));
    holder.resize(20, 16);
    auto* box = new CZtSearchDisplayLegendBox(&holder, c.type, "key");
    box->setStyleSheet(QStringLiteral("background: black"));
    const QImage shown = box->grab().toImage();
    int light = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (qAlpha(icon.pixel(x, y)) != 255) continue;
        EXPECT_EQ(shown.pixelColor(x, y), icon.pixelColor(x, y)) << x << "," << y;
        if (icon.pixelColor(x, y).value() > 128) ++light;
      }
    }
    EXPECT_GT(light, 16) << "the icon is to be seen on black";
  }
  QPixmapCache::clear();
  QDir::setCurrent(before);
}

// The console's zone (here five hours east of UTC, or seven west, while Qt's local time is Berlin's)
// places the day shading; the ruler's captions stay in Qt's local time. Of the two zones, twelve hours
// apart, the case takes the one whose day is between 06:00 and 18:00 now: just after the console's
// midnight today's shading is narrower than the pixels the case reads right of it (it failed at
// 00:05 in the zone five hours east).
TEST_F(SearchDisplayTest, TheDayShadingFollowsTheConsolesZone) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const int hourEastOfUtc = (now.time().hour() + 5) % 24;
  const int east = hourEastOfUtc >= 6 && hourEastOfUtc < 18 ? 5 : -7;
  CDataStore::Instance()->SetBias(-60 * east);
  Make(1000, 120, 3 * 86400);
  const QDateTime console = now.addSecs(east * 3600);
  const QDateTimePlus midnight(QDateTime(console.date(), QTime(0, 0), Qt::UTC).addSecs(-east * 3600));
  const int x = static_cast<int>(display->GetPosFromTime(midnight));
  ASSERT_GT(x, 2);
  ASSERT_LT(x, 997);
  const QImage image = Render();
  EXPECT_EQ(image.pixelColor(x - 2, 3), QColor(180, 220, 195)) << "yesterday left of the console's midnight";
  EXPECT_EQ(image.pixelColor(x + 2, 3), QColor(255, 255, 153)) << "today right of it";
  CDataStore::Instance()->SetBias(0);
}

}  // namespace
