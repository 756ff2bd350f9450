// ScheduleNamesTest.cpp: schedule fields moved across midnight, and short day and month names
// looked up once per table entry.
#include "System/Utility.h"
#include "TextsFixture.h"

#include <gtest/gtest.h>

namespace {

// No month is passed in, so the wrap is at 31 throughout: 31 moved by 1 gives 1 with a month
// offset of 1, and 1 moved by -1 gives 31 with -1. An offset of 0 hands back even a day outside 1
// to 31, such as 40, as it came.
TEST(ScheduleOffsetTest, DayOfTheMonthWrapsAt31AndReportsTheWrap) {
  struct Case {
    short day;
    short offset;
    short result;
    short monthOffset;  // 99: untouched
  } cases[] = {{31, 1, 1, 1},  {1, -1, 31, -1}, {15, 1, 16, 99}, {30, 1, 31, 99},
               {2, -1, 1, 99}, {40, 0, 40, 99}, {0, 0, 0, 99}};
  for (const Case& c : cases) {
    // Set to 99 afresh for each case, so that an output the call never wrote can be told from a
    // written 1, -1 or 0.
    short monthOffset = 99;
    EXPECT_EQ(CUtility::ApplyDailySchedluleOffset(c.day, c.offset, monthOffset), c.result)
        << c.day << c.offset;
    EXPECT_EQ(monthOffset, c.monthOffset) << c.day << " " << c.offset;
  }
}

// An offset of 0 returns the text exactly as given, odd capitals included; only a moved name is
// capitalised. A name that is not in the list lands on the first entry when moved forward and on
// the last when moved back, so "Funday" gives Sunday or Saturday.
TEST(ScheduleOffsetTest, WeekdaysAndMonthsMoveInAnyCaseAndComeBackCapitalised) {
  struct Case {
    const char* in;
    short offset;
    const char* out;
  } days[] = {{"Saturday", 1, "Sunday"},     {"sunday", -1, "Saturday"}, {"MONDAY", 1, "Tuesday"},
              {"wEdnesday", 0, "wEdnesday"}, {"Funday", 1, "Sunday"},    {"Funday", -1, "Saturday"},
              {"friday", 1, "Saturday"}},
    months[] = {{"December", 1, "January"}, {"january", -1, "December"}, {"NOVEMBER", 1, "December"},
                {"mArch", 0, "mArch"},      {"Smarch", 1, "January"},    {"Smarch", -1, "December"}};
  for (const Case& c : days)
    EXPECT_EQ(CUtility::ApplyWeeklyScheduleOffset(QString::fromLatin1(c.in), c.offset),
              QString::fromLatin1(c.out))
        << c.in << " " << c.offset;
  for (const Case& c : months)
    EXPECT_EQ(CUtility::ApplyMonthlyScheduleOffset(QString::fromLatin1(c.in), c.offset),
              QString::fromLatin1(c.out))
        << c.in << " " << c.offset;
}

// Only a count of 1 with an offset of 1 or -1 changes anything. Forward, a day the named month
// lacks becomes the 1st of the next: February 29 gives 1, as February counts 28 days. Backward,
// day 31 is cut to the length of the month before the named one: March 31 gives 28, while August
// 31 stays because July has 31 days. An unknown month moved forward is treated as lacking day 31.
TEST(ScheduleOffsetTest, YearlyDaysThatTheirMonthLacksMoveToTheNextMonth) {
  struct Case {
    short count;
    const char* month;
    short day;
    short offset;
    short result;
    short monthOffset;  // 99: untouched
  } cases[] = {
      {1, "February", 29, 1, 1, 1},   {1, "April", 31, 1, 1, 1},      {1, "May", 31, 1, 31, 99},
      {1, "February", 28, 1, 28, 99}, {1, "March", 31, -1, 28, -1},   {1, "August", 31, -1, 31, 99},
      {1, "May", 31, -1, 30, -1},     {1, "October", 31, -1, 30, -1}, {1, "December", 31, -1, 30, -1},
      {1, "July", 31, -1, 30, -1},    {2, "April", 31, 1, 31, 99},    {1, "April", 31, 0, 31, 99},
      {1, "April", 31, 2, 31, 99},    {1, "Smarch", 31, 1, 1, 1}};
  for (const Case& c : cases) {
    short monthOffset = 99;
    EXPECT_EQ(CUtility::CheckYearlySchedluleOffset(c.count, QString::fromLatin1(c.month), c.day, c.offset,
                                                   monthOffset),
              c.result)
        << c.month << " " << c.day << " " << c.offset;
    EXPECT_EQ(monthOffset, c.monthOffset) << c.month << " " << c.day << " " << c.offset;
  }
}

using ShortNamesTest = TextsFixture;

TEST_F(ShortNamesTest, EachEntryIsLookedUpOnceAndOnlyWhenNeeded) {
  Labels("<SUNDAY_SH text='Su'/><WEDNESDAY_SH text='We'/><MONDAY_SH text='Mo'/><DECEMBER_SH text='Dec'/>");
  CUtilityDayTable days;
  // Filled by hand before any lookup, with a text that differs from the Monday label, so a lookup
  // that overwrote it would show.
  days.m_strMondayAbTr = QStringLiteral("Own");
  EXPECT_EQ(CUtility::GetShortWeekTr(QDate(2010, 8, 1), days), QStringLiteral("Su"));
  EXPECT_EQ(days.m_strSundayAbTr, QStringLiteral("Su"));
  EXPECT_TRUE(days.m_strWednesdayAbTr.isNull()) << "only the entry asked for";
  EXPECT_EQ(CUtility::GetShortWeekTr(QDate(2010, 8, 4), days), QStringLiteral("We"));
  EXPECT_EQ(CUtility::GetShortWeekTr(QDate(2010, 8, 2), days), QStringLiteral("Own"))
      << "a filled entry stays";
  EXPECT_EQ(CUtility::GetShortWeekTr(QDate(2010, 8, 3), days), QStringLiteral("TUESDAY_SH"))
      << "no translation";
  // The label changes after Sunday was stored, so the next Sunday, August 8, must still read "Su"
  // from the table.
  Labels("<SUNDAY_SH text='Dim'/>");
  EXPECT_EQ(CUtility::GetShortWeekTr(QDate(2010, 8, 8), days), QStringLiteral("Su"));

  CUtilityMonthTable months;
  // An invalid date gives an empty text and must not touch the table; QDate reports month 0 for
  // it, which must not end up as December.
  EXPECT_EQ(CUtility::GetShortMonthTr(QDate(), months), QString());
  EXPECT_EQ(CUtility::GetShortWeekTr(QDate(), days), QString());
  EXPECT_TRUE(months.m_strDecemberAbTr.isNull());
  EXPECT_EQ(CUtility::GetShortMonthTr(QDate(2010, 3, 9), months), QStringLiteral("MARCH_SH"));
  EXPECT_EQ(CUtility::GetShortMonthTr(QDate(2010, 11, 9), months), QStringLiteral("NOVEMBER_SH"));
  EXPECT_TRUE(months.m_strDecemberAbTr.isNull());
}

// Fetching a table is enough to fill it: December holds its key, for want of a label, without any
// lookup by date. The clean-up neither replaces the tables nor empties them, so pointers taken
// earlier stay usable.
TEST_F(ShortNamesTest, TheProcessTablesAreFilledOnceAndOutliveTheCleanUp) {
  Labels("<JANUARY_SH text='Jan'/><SATURDAY_SH text='Sa'/>");
  CUtilityMonthTable* months = CUtility::GetShortMonthTable();
  CUtilityDayTable* days = CUtility::GetShortDayTable();
  EXPECT_EQ(months->m_strJanuaryAbTr, QStringLiteral("Jan"));
  EXPECT_EQ(months->m_strDecemberAbTr, QStringLiteral("DECEMBER_SH"));
  EXPECT_EQ(days->m_strSaturdayAbTr, QStringLiteral("Sa"));
  // A different January text makes a second filling visible: the entry would then read "Janv".
  Labels("<JANUARY_SH text='Janv'/>");
  CUtility::CleanUpStrings();
  EXPECT_EQ(CUtility::GetShortMonthTable(), months);
  EXPECT_EQ(months->m_strJanuaryAbTr, QStringLiteral("Jan"));
  EXPECT_EQ(CUtility::GetShortDayTable(), days);
}

}  // namespace
