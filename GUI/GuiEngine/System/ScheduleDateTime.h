// ScheduleDateTime.h: the GUI schedule model's local dates and times written into a schedule entry
// of the installation (a recorder's or the script manager's) as UTC, with the days of the week,
// the days of the month and the months shifted to match. Shared by the schedule agents.
#ifndef ZT_GUIENGINE_SCHEDULEDATETIME_H
#define ZT_GUIENGINE_SCHEDULEDATETIME_H

#include "System/ScheduleItem.h"
#include "System/Utility.h"
#include "System/ZtFormatDateTime.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

namespace ZtScheduleDateTime {

// The console's schedules are converted with the bias alone, never with daylight saving; the
// engine's own conversions ask for the daylight-saving table even when they do not apply it, which
// costs a round trip to the device registry when the installation has no transitions.
inline constexpr int kFirstConvertedYear = 1971;
inline constexpr int kLastConvertedYear = 2037;

// A local wall time as UTC (UTC = local + bias minutes). `windowed`: as the engine's date-time
// conversion, which keeps a time outside the years it converts as it is.
inline QDateTime ToUtc(const QDate& date, const QTime& time, int bias, bool windowed) {
  QDateTime local(date, time, Qt::UTC);
  if (!local.isValid()) return local;
  if (windowed && (date.year() < kFirstConvertedYear || date.year() > kLastConvertedYear)) return local;
  return local.addSecs(static_cast<qint64>(bias) * 60);
}

// The day of an ISO date or date-time text; invalid when it is neither.
inline QDate DateOf(const QString& text) { return QDate::fromString(text.left(10), Qt::ISODate); }

/// Writes the dates, times, days and months of `dt` into `entry`, whose setters take 8-bit texts
/// (SetDailyStartTime, SetDailyEndTime, SetStartDate, SetEndDate, AddDayOfWeek, AddDayOfMonth,
/// AddMonth). UTC = local time + `bias` minutes. The engine's conversions may throw CRkException;
/// the entry then keeps what was written before.
template <class Entry>
void Write(Entry* entry, const CScheduleEntry& dt, int bias) {
  const auto Latin1 = [](const QString& text) { return text.toLatin1(); };
  // The model may hold a date as a date-time text; its day is what counts. A stop date that is no
  // date is none.
  const QDate startDate = DateOf(dt.GetStartDate());
  const QDate stopDate = DateOf(dt.GetStopDate());
  const QString startTime = dt.GetStartTime();
  const QString stopTime = dt.GetStopTime();
  QTime dayStart;
  QTime dayEnd;
  CUtility::SetTimeAllDay(dayStart, dayEnd);

  int offset = 0;
  if (!startTime.isEmpty() && !stopTime.isEmpty()) {
    const QTime localStart = QTime::fromString(startTime, Qt::ISODate);
    const QTime localStop = QTime::fromString(stopTime, Qt::ISODate);
    // A range that starts and stops at the same minute stays a single moment.
    const int stopSeconds = stopTime == startTime ? 0 : 59;
    const QDateTime utcStart =
        ToUtc(startDate, QTime(localStart.hour(), localStart.minute(), 0), bias, false);
    const QDateTime utcStop = ToUtc(stopDate.isValid() ? stopDate : startDate,
                                    QTime(localStop.hour(), localStop.minute(), stopSeconds), bias, false);
    const QString utcStartDate = utcStart.isValid() ? utcStart.date().toString(Qt::ISODate) : QString();
    const QString utcStopDate = utcStop.isValid() ? utcStop.date().toString(Qt::ISODate) : QString();
    entry->SetDailyStartTime(
        Latin1(utcStart.isValid() ? utcStart.time().toString(Qt::ISODate) : QString()).constData());
    entry->SetDailyEndTime(
        Latin1(utcStop.isValid() ? utcStop.time().toString(Qt::ISODate) : QString()).constData());
    offset = ZtFormatDateTime::GetUtcDayOffset(localStart.hour(), localStart.minute(), bias);
    entry->SetStartDate(Latin1(utcStartDate + QStringLiteral("T00:00:00")).constData());
    if (!stopDate.isValid())
      entry->SetEndDate("");
    else
      entry->SetEndDate(Latin1(utcStopDate + QStringLiteral("T23:59:59")).constData());
  } else {
    entry->SetDailyStartTime(
        Latin1(ToUtc(startDate, dayStart, bias, true).time().toString(Qt::ISODate)).constData());
    entry->SetDailyEndTime(
        Latin1(ToUtc(startDate, dayEnd, bias, true).time().toString(Qt::ISODate)).constData());
    offset = ZtFormatDateTime::GetUtcDayOffset(0, 0, bias);
    entry->SetStartDate(Latin1(startDate.addDays(offset).toString(Qt::ISODate)).constData());
    if (!stopDate.isValid()) {
      entry->SetEndDate("");
    } else {
      // The last day ends at 23:59 local time, which may fall on the next UTC day by itself.
      const int endOffset = ZtFormatDateTime::GetUtcDayOffset(dayEnd.hour(), dayEnd.minute(), bias);
      entry->SetEndDate(Latin1(stopDate.addDays(endOffset).toString(Qt::ISODate)).constData());
    }
  }

  const auto o = static_cast<short>(offset);
  for (const QString& day : dt.GetDaysOfWeek())
    entry->AddDayOfWeek(Latin1(CUtility::ApplyWeeklyScheduleOffset(day, o)).constData());

  const QStringList months = dt.GetMonths();
  // One month shift for the whole entry: a day that crosses into a neighbouring month moves every
  // selected month with it.
  short monthShift = 0;
  for (const QString& text : dt.GetDaysOfMonth()) {
    short day = CUtility::ApplyDailySchedluleOffset(static_cast<short>(text.toInt()), o, monthShift);
    if (months.size() == 1) day = CUtility::CheckYearlySchedluleOffset(1, months.first(), day, o, monthShift);
    entry->AddDayOfMonth(QByteArray::number(day).constData());
  }
  for (const QString& month : months) {
    const QString shifted = monthShift != 0 ? CUtility::ApplyMonthlyScheduleOffset(month, monthShift) : month;
    entry->AddMonth(Latin1(shifted).constData());
  }
}

}  // namespace ZtScheduleDateTime

#endif
