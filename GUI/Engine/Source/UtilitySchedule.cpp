// UtilitySchedule.cpp: schedule recurrence fields moved across midnight, and short day and month
// names.
#include "System/Utility.h"

#include "System/ZtUIBase.h"

#include <array>
#include <mutex>

namespace {

// ApplyDailySchedluleOffset wraps at 31 whatever the month, because it is not told the month.
// CheckYearlySchedluleOffset corrects the result for shorter months.
constexpr short kLastDay = 31;
constexpr short kFebruary = 2;

// Position of `name` in `lower` whatever its case; -1 when it is not there.
qsizetype Position(const QStringList& lower, const QString& name) { return lower.indexOf(name.toLower()); }

// Looks `name` up in one list and answers from the other at the shifted place, so both lists must
// have the same order. A zero offset returns `name` untouched, even when it is unknown.
QString Shifted(const QStringList& lower, const QStringList& shown, const QString& name, short offset) {
  if (offset == 0) return name;
  const qsizetype n = Position(lower, name) + offset;
  // An overshoot gives the first entry and an undershoot the last, however large the step, so this
  // is a true wrap for steps of one day or month. The last of seven days, index 6, plus 1 gives 7
  // and so entry 0.
  if (n >= lower.size()) return shown.value(0);
  if (n < 0) return shown.value(shown.size() - 1);
  return shown.value(n);
}

// 1 to 12; 0 for an unknown name.
int MonthNumber(const QString& name) { return static_cast<int>(Position(CUtility::MonthList(), name) + 1); }

// February, April, June, September, November, and an unknown month.
bool IsShortMonth(int m) { return (m % 2 == 0 && m <= 7) || (m % 2 == 1 && m > 7); }

// One lock over every table's first fill: callers on other threads may share a table.
std::mutex g_shortNamesMutex;
CUtilityDayTable g_dayTable;
CUtilityMonthTable g_monthTable;

// Sunday comes first, in the same order as DayEntries, because one index picks both the key and
// the entry it fills.
constexpr std::array<const char*, 7> kDayKeys = {"SUNDAY_SH",   "MONDAY_SH", "TUESDAY_SH", "WEDNESDAY_SH",
                                                 "THURSDAY_SH", "FRIDAY_SH", "SATURDAY_SH"};
constexpr std::array<const char*, 12> kMonthKeys = {
    "JANUARY_SH", "FEBRUARY_SH", "MARCH_SH",     "APRIL_SH",   "MAY_SH",      "JUNE_SH",
    "JULY_SH",    "AUGUST_SH",   "SEPTEMBER_SH", "OCTOBER_SH", "NOVEMBER_SH", "DECEMBER_SH"};

std::array<QString*, 7> DayEntries(CUtilityDayTable& t) {
  return {&t.m_strSundayAbTr,   &t.m_strMondayAbTr, &t.m_strTuesdayAbTr, &t.m_strWednesdayAbTr,
          &t.m_strThursdayAbTr, &t.m_strFridayAbTr, &t.m_strSaturdayAbTr};
}
std::array<QString*, 12> MonthEntries(CUtilityMonthTable& t) {
  return {&t.m_strJanuaryAbTr,   &t.m_strFebruaryAbTr, &t.m_strMarchAbTr,    &t.m_strAprilAbTr,
          &t.m_strMayAbTr,       &t.m_strJuneAbTr,     &t.m_strJulyAbTr,     &t.m_strAugustAbTr,
          &t.m_strSeptemberAbTr, &t.m_strOctoberAbTr,  &t.m_strNovemberAbTr, &t.m_strDecemberAbTr};
}

// The caller holds g_shortNamesMutex. An empty entry means not fetched yet, so a resource that
// comes back empty is asked for again at the next call.
void Fill(IZtUIBase& base, QString* entry, const char* key) {
  if (entry->length() > 0) return;
  *entry = base.SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
}

}  // namespace

// Day 31 plus 1 gives 32, which returns 1 and sets nMonthlyOffset to 1; day 1 minus 1 gives 0,
// which returns 31 and sets it to -1. Without a wrap nMonthlyOffset is not written, so the caller
// must initialise it.
short CUtility::ApplyDailySchedluleOffset(short nDaily, short nOffset, short& nMonthlyOffset) {
  if (nOffset == 0) return nDaily;
  const auto d = static_cast<short>(nDaily + nOffset);
  if (d >= 1 && d <= kLastDay) return d;
  nMonthlyOffset = nOffset;
  return d <= 0 ? kLastDay : short{1};
}

QString CUtility::ApplyWeeklyScheduleOffset(QString strDayOfWeek, short nOffset) {
  return Shifted(DayOfWeekList(), NVRDayOfWeekList(), strDayOfWeek, nOffset);
}

QString CUtility::ApplyMonthlyScheduleOffset(QString strMonth, short nOffset) {
  return Shifted(MonthList(), NVRMonthList(), strMonth, nOffset);
}

short CUtility::CheckYearlySchedluleOffset(short nNumMonthly, QString strMonth, short nDaily, short nOffset,
                                           short& nMonthlyOffset) {
  if (nOffset == 0 || nNumMonthly != 1 || nDaily <= 28) return nDaily;
  if (nOffset == 1) {
    const int m = MonthNumber(strMonth);
    // nDaily is the day after the shift: 30 April plus 1 arrives as 31 in April and leaves as 1
    // with the month moved on. No year is passed in, so February counts as 28 days.
    if ((nDaily == kLastDay && IsShortMonth(m)) || m == kFebruary) {
      nMonthlyOffset = 1;
      return 1;
    }
    return nDaily;
  }
  if (nOffset == -1) {
    const int m = MonthNumber(ApplyMonthlyScheduleOffset(strMonth, -1));
    short day = nDaily;
    // A shift back from 1 May arrives as 31; the month before is April, so the day becomes 30.
    // February also passes this test, which is why its own check follows and has the last word.
    if (day == kLastDay && IsShortMonth(m)) {
      nMonthlyOffset = -1;
      day = 30;
    }
    if (m == kFebruary) {
      nMonthlyOffset = -1;
      day = 28;
    }
    return day;
  }
  return nDaily;
}

QString CUtility::GetShortWeekTr(const QDate& date, CUtilityDayTable& dayTable) {
  if (!date.isValid()) return QString();
  const int day = date.dayOfWeek();  // 1 Monday .. 7 Sunday
  // Qt numbers Sunday 7 while the tables start with it, so 7 goes to index 0 and Monday to
  // Saturday keep their numbers.
  const size_t index = (day >= 1 && day <= 6) ? static_cast<size_t>(day) : 0;
  IZtUIBase base;
  std::lock_guard<std::mutex> lock(g_shortNamesMutex);
  QString* entry = DayEntries(dayTable)[index];
  Fill(base, entry, kDayKeys[index]);
  // The copy is made while the lock is still held, so another thread's fill cannot overlap it.
  return *entry;
}

QString CUtility::GetShortMonthTr(const QDate& date, CUtilityMonthTable& monthTable) {
  if (!date.isValid()) return QString();
  const int month = date.month();
  const size_t index = (month >= 1 && month <= 11) ? static_cast<size_t>(month - 1) : 11;
  IZtUIBase base;
  std::lock_guard<std::mutex> lock(g_shortNamesMutex);
  QString* entry = MonthEntries(monthTable)[index];
  Fill(base, entry, kMonthKeys[index]);
  return *entry;
}

// Fills what is still empty and hands out the shared table itself, which lives as long as the
// process; the caller must not delete it.
CUtilityDayTable* CUtility::GetShortDayTable() {
  IZtUIBase base;
  std::lock_guard<std::mutex> lock(g_shortNamesMutex);
  const auto entries = DayEntries(g_dayTable);
  for (size_t i = 0; i < entries.size(); ++i) Fill(base, entries[i], kDayKeys[i]);
  return &g_dayTable;
}

CUtilityMonthTable* CUtility::GetShortMonthTable() {
  IZtUIBase base;
  std::lock_guard<std::mutex> lock(g_shortNamesMutex);
  const auto entries = MonthEntries(g_monthTable);
  for (size_t i = 0; i < entries.size(); ++i) Fill(base, entries[i], kMonthKeys[i]);
  return &g_monthTable;
}
