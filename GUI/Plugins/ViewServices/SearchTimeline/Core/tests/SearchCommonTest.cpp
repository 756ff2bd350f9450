// SearchCommonTest.cpp: the engine's calendar steps by timeline scale, the ruler's captions and the record
// types' colours (under a zone with daylight saving).
#include "System/SearchCommon.h"

#include "System/DataStore.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Wall-clock time in the zone of the process, so the March rows below hold only in a zone whose
// clocks go from 2:00 straight to 3:00 on 29 March 2026.
QDateTimePlus Local(int y, int mo, int d, int h, int mi = 0, int s = 0, int ms = 0) {
  return QDateTimePlus(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime));
}

// Moves snap to ticks, while addUnits at the end shifts by whole units and keeps the smaller
// fields as they are.
TEST(QDateTimePlusTest, FirstInstantsBoundariesAndSteps) {
  // No field sits on a boundary of its own, so a smaller field that was not cleared shows up in
  // the comparison. It is const: the calls below return new values and leave it unchanged.
  const QDateTimePlus t = Local(2026, 12, 28, 14, 37, 52, 123);
  // A first instant clears whatever is smaller than its scale. Frames are the exception to whole
  // units: they are cut to 10 ms, so 123 ms becomes 120.
  const struct {
    TIMESCALE scale;
    QDateTimePlus first;
  } firsts[] = {{TIMESCALE_YEARS, Local(2026, 1, 1, 0)},
                {TIMESCALE_MONTHS, Local(2026, 12, 1, 0)},
                {TIMESCALE_DAYS, Local(2026, 12, 28, 0)},
                {TIMESCALE_HOURS, Local(2026, 12, 28, 14)},
                {TIMESCALE_MINUTES, Local(2026, 12, 28, 14, 37)},
                {TIMESCALE_SECONDS, Local(2026, 12, 28, 14, 37, 52)},
                {TIMESCALE_FRAMES, Local(2026, 12, 28, 14, 37, 52, 120)}};
  for (const auto& f : firsts) EXPECT_EQ(t.setToFirst(f.scale), f.first) << f.scale;

  // A move goes to the nearest tick strictly beyond the start. From 14:37 with 6-hour ticks that
  // is 18:00 forward and 12:00 backward; from 18:00, itself a tick, it is a whole step either way,
  // 0:00 of the next day or 12:00.
  const struct {
    QDateTimePlus from;
    TIMESCALE scale;
    // Tick spacing in units of the scale, counted from the start of the next larger unit. The row
    // with 0 expects the same results as a spacing of 1 would give.
    int n;
    QDateTimePlus forward, backward;
  } steps[] = {
      {t, TIMESCALE_HOURS, 6, Local(2026, 12, 28, 18), Local(2026, 12, 28, 12)},
      {Local(2026, 12, 28, 18), TIMESCALE_HOURS, 6, Local(2026, 12, 29, 0), Local(2026, 12, 28, 12)},
      {t, TIMESCALE_MINUTES, 15, Local(2026, 12, 28, 14, 45), Local(2026, 12, 28, 14, 30)},
      {t, TIMESCALE_SECONDS, 0, Local(2026, 12, 28, 14, 37, 53), Local(2026, 12, 28, 14, 37, 52)},
      // Weekly ticks count the days of the month: the 29th, then the first of the next month.
      {t, TIMESCALE_DAYS, 7, Local(2026, 12, 29, 0), Local(2026, 12, 22, 0)},
      {Local(2026, 12, 29, 0), TIMESCALE_DAYS, 7, Local(2027, 1, 1, 0), Local(2026, 12, 22, 0)},
      {t, TIMESCALE_DAYS, 1, Local(2026, 12, 29, 0), Local(2026, 12, 28, 0)},
      {Local(2026, 12, 28, 0), TIMESCALE_DAYS, 1, Local(2026, 12, 29, 0), Local(2026, 12, 27, 0)},
      {t, TIMESCALE_MONTHS, 1, Local(2027, 1, 1, 0), Local(2026, 12, 1, 0)},
      {t, TIMESCALE_YEARS, 1, Local(2027, 1, 1, 0), Local(2026, 1, 1, 0)},
      // Over the spring change an hour's step is an hour of real time.
      {Local(2026, 3, 29, 1, 30), TIMESCALE_HOURS, 1, Local(2026, 3, 29, 3), Local(2026, 3, 29, 1)},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.from.toString(Qt::ISODateWithMs).toStdString() + " " + std::to_string(s.scale) + " " +
                 std::to_string(s.n));
    EXPECT_EQ(s.from.moveForward(s.scale, s.n), s.forward);
    EXPECT_EQ(s.from.moveBackward(s.scale, s.n), s.backward);
    // Where a forward move lands must itself count as a tick of the same scale and spacing,
    // otherwise moving and ranking would disagree about the ruler.
    EXPECT_TRUE(s.forward.rank(s.scale, s.n));
  }
  // The clock goes from 1:00 to 3:00 here, yet only 3600 s pass, because 2:00 does not exist on
  // that day.
  EXPECT_EQ(Local(2026, 3, 29, 1, 30).moveForward(TIMESCALE_HOURS, 1).toSecsSinceEpoch() -
                Local(2026, 3, 29, 1).toSecsSinceEpoch(),
            3600);
  // 18 is a multiple of 6 but not of 4, and a single millisecond past the hour is already off the
  // tick.
  EXPECT_TRUE(Local(2026, 12, 28, 18).rank(TIMESCALE_HOURS, 6));
  EXPECT_FALSE(Local(2026, 12, 28, 18).rank(TIMESCALE_HOURS, 4));
  EXPECT_FALSE(Local(2026, 12, 28, 18, 0, 0, 1).rank(TIMESCALE_HOURS, 6));
  EXPECT_EQ(t.addUnits(TIMESCALE_MONTHS, -12), Local(2025, 12, 28, 14, 37, 52, 123));
  // 400 days lead to 1 February 2028, past a spring and an autumn change that cancel out, so the
  // span is exact. The product, 34,560,000,000, does not fit 32 bits, hence the cast.
  EXPECT_EQ(t.msecsTo(t.addUnits(TIMESCALE_DAYS, 400)), qint64(400) * 86400000);
}

// The size chooses how much of the date is written out; the tick size leaves the caption empty.
// The names expected are English ones.
TEST(SearchCommonTest, CaptionsOfYearsMonthsAndDaysBySize) {
  const QDateTimePlus t = Local(2026, 12, 28, 14, 5, 30, 40);
  const struct {
    TIMESCALE scale;
    TIMEDISPLAYSIZE size;
    const char* text;
  } captions[] = {{TIMESCALE_YEARS, TIMEDISPLAYSIZE_SHORT, "2026"},
                  {TIMESCALE_MONTHS, TIMEDISPLAYSIZE_SHORT, "Dec"},
                  {TIMESCALE_MONTHS, TIMEDISPLAYSIZE_MEDIUM, "Dec 2026"},
                  {TIMESCALE_MONTHS, TIMEDISPLAYSIZE_LONG, "December 2026"},
                  {TIMESCALE_DAYS, TIMEDISPLAYSIZE_SHORT, "28"},
                  {TIMESCALE_DAYS, TIMEDISPLAYSIZE_MEDIUM, "Mon 28"},
                  {TIMESCALE_DAYS, TIMEDISPLAYSIZE_TICKS, ""}};
  for (const auto& c : captions)
    EXPECT_EQ(CSearchCommon::makeCaption(t, c.scale, c.size).toStdString(), c.text) << c.text;
}

// A whole date and a time of day read in the operator's formats, as the rest of the console reads them.
TEST(SearchCommonTest, DatesAndTimesOfTheCaptionsFollowTheOperatorsFormats) {
  // Each part tells two formats apart: 28 cannot be a month, 14 reads differently on a 12-hour
  // clock, and 40 ms must be padded to 040.
  const QDateTimePlus t = Local(2026, 12, 28, 14, 5, 30, 40);
  const struct {
    int date, time;
    const char *day, *minute, *second, *frame;
  } formats[] = {{0, 0, "12/28/2026", "02:05 PM", "02:05:30 PM", "02:05:30.040 PM"},
                 {1, 1, "28/12/2026", "14:05", "14:05:30", "14:05:30.040"},
                 {2, 1, "2026/12/28", "14:05", "14:05:30", "14:05:30.040"}};
  // The store is shared by the whole process, so formats set here also reach code that runs after
  // this test.
  CDataStore* store = CDataStore::Instance();
  for (const auto& f : formats) {
    SCOPED_TRACE(testing::Message() << "date format " << f.date << ", time format " << f.time);
    store->SetDateFormat(f.date);
    store->SetTimeFormat(f.time);
    EXPECT_EQ(CSearchCommon::makeCaption(t, TIMESCALE_DAYS, TIMEDISPLAYSIZE_LONG).toStdString(), f.day);
    // Hours and minutes share one caption: an hour tick also shows its minutes.
    EXPECT_EQ(CSearchCommon::makeCaption(t, TIMESCALE_HOURS, TIMEDISPLAYSIZE_LONG).toStdString(), f.minute);
    EXPECT_EQ(CSearchCommon::makeCaption(t, TIMESCALE_MINUTES, TIMEDISPLAYSIZE_LONG).toStdString(), f.minute);
    EXPECT_EQ(CSearchCommon::makeCaption(t, TIMESCALE_SECONDS, TIMEDISPLAYSIZE_LONG).toStdString(), f.second);
    EXPECT_EQ(CSearchCommon::makeCaption(t, TIMESCALE_FRAMES, TIMEDISPLAYSIZE_LONG).toStdString(), f.frame);
  }
  // Without this the formats of the last row would stay in the shared store. The checks above are
  // EXPECT, not ASSERT, so a row that fails still gets here.
  store->SetDateFormat(-1);
  store->SetTimeFormat(-1);
}

// A colour used twice would be stored once and leave fewer than five in the set. Since rgb() drops
// the alpha value, two colours that differ only in transparency count as equal.
TEST(SearchCommonTest, RowColoursAreDistinct) {
  std::set<QRgb> colours;
  for (int type = 0; type <= 4; ++type) colours.insert(CSearchCommon::getRecordTypeColor(type).rgb());
  EXPECT_EQ(colours.size(), 5u);
  // Types below and above the range share one fallback colour.
  EXPECT_EQ(CSearchCommon::getRecordTypeColor(-1), CSearchCommon::getRecordTypeColor(9));
}

}  // namespace
