// SearchCommon.cpp: calendar steps by timeline scale, ruler captions and record-type colours.
#include "System/SearchCommon.h"

#include "System/DataStore.h"

#include <QLocale>

namespace {

// Walks a time ruler's calendar and labels it. Times are rounded down with setToFirst, stepped
// with addUnits and tested against UnitNumber, which is how rank, moveForward and moveBackward
// agree on where the boundaries of n units lie. makeCaption turns a time into text, taking the
// operator's formats through DateFormat and TimeFormat. A frame is a fixed 40 ms, so a second
// holds 25 of them, numbered 0 to 24.
constexpr qint64 kFrameMs = 40;

// Keeps the divisor of the % tests at 1 or more, so a count of 0 or below acts as 1 instead of
// dividing by zero.
int Steps(int n) { return n <= 0 ? 1 : n; }

// A whole date and a time of day read as everywhere else on the console: in the operator's date
// and time formats.
QString DateFormat() {
  const QString format = CDataStore::Instance()->GetDateDisplayFormat();
  return format.isEmpty() ? CDataStore::DateDisplayFormat(0) : format;
}

enum class Seconds { kNone, kWhole, kMilliseconds };

QString TimeFormat(Seconds seconds) {
  QString format = CDataStore::Instance()->GetTimeDisplayFormat();
  if (format.isEmpty()) format = CDataStore::TimeDisplayFormat(0);
  if (seconds == Seconds::kNone) format.remove(QLatin1String(":ss"));
  if (seconds == Seconds::kMilliseconds) format.replace(QLatin1String("ss"), QLatin1String("ss.zzz"));
  return format;
}

/// The unit number whose multiples are the boundaries of n units.
qint64 UnitNumber(const QDateTime& t, TIMESCALE scale) {
  switch (scale) {
    case TIMESCALE_YEARS:
      return t.date().year();
    // Months and days count from 0 so that multiples start at January and at the 1st: with n = 3
    // the months are January, April, July and October.
    case TIMESCALE_MONTHS:
      return t.date().month() - 1;
    case TIMESCALE_DAYS:
      return t.date().day() - 1;
    case TIMESCALE_HOURS:
      return t.time().hour();
    case TIMESCALE_MINUTES:
      return t.time().minute();
    case TIMESCALE_SECONDS:
      return t.time().second();
    case TIMESCALE_FRAMES:
      return t.time().msec() / kFrameMs;
  }
  // A scale outside the enumeration gives 0, a multiple of any n, so the loops in moveForward and
  // moveBackward end.
  return 0;
}

}  // namespace

QDateTimePlus QDateTimePlus::addUnits(TIMESCALE scale, qint64 n) const {
  switch (scale) {
    case TIMESCALE_YEARS:
      return QDateTimePlus(addYears(static_cast<int>(n)));
    case TIMESCALE_MONTHS:
      // Qt shortens a day the target month lacks: 31 January plus one month is the last day of
      // February.
      return QDateTimePlus(addMonths(static_cast<int>(n)));
    case TIMESCALE_DAYS:
      return QDateTimePlus(addDays(n));
    case TIMESCALE_HOURS:
      return QDateTimePlus(addSecs(n * 3600));
    case TIMESCALE_MINUTES:
      return QDateTimePlus(addSecs(n * 60));
    case TIMESCALE_SECONDS:
      return QDateTimePlus(addSecs(n));
    case TIMESCALE_FRAMES:
      return addMSecs(n * kFrameMs);
  }
  return *this;
}

QDateTimePlus QDateTimePlus::setToFirst(TIMESCALE scale) const {
  QDateTimePlus t(*this);
  const QDate d = date();
  const QTime c = time();
  switch (scale) {
    case TIMESCALE_YEARS:
      t.setDate(QDate(d.year(), 1, 1));
      t.setTime(QTime(0, 0));
      break;
    case TIMESCALE_MONTHS:
      t.setDate(QDate(d.year(), d.month(), 1));
      t.setTime(QTime(0, 0));
      break;
    case TIMESCALE_DAYS:
      t.setTime(QTime(0, 0));
      break;
    case TIMESCALE_HOURS:
      t.setTime(QTime(c.hour(), 0));
      break;
    case TIMESCALE_MINUTES:
      t.setTime(QTime(c.hour(), c.minute()));
      break;
    case TIMESCALE_SECONDS:
      t.setTime(QTime(c.hour(), c.minute(), c.second()));
      break;
    case TIMESCALE_FRAMES:
      // Integer division drops the part frame: 119 ms gives 2 and so 80 ms.
      t.setTime(QTime(c.hour(), c.minute(), c.second(), static_cast<int>(c.msec() / kFrameMs * kFrameMs)));
      break;
  }
  return t;
}

bool QDateTimePlus::rank(TIMESCALE scale, int n) const {
  // Both tests are needed: with hours and n = 6, 12:30 has number 12 but is not an hour's start,
  // and 13:00 is a start but not a multiple.
  return setToFirst(scale) == *this && UnitNumber(*this, scale) % Steps(n) == 0;
}

QDateTimePlus QDateTimePlus::moveForward(TIMESCALE scale, int n) const {
  // At most n steps (a month's end resets the day's number first).
  QDateTimePlus t = setToFirst(scale);
  // Stepping before testing makes a time already on a boundary move on. Hours with n = 6: 13:20 is
  // cut to 13:00 and reaches 18:00, and 18:00 goes to 00:00 the next day.
  do {
    t = t.addUnits(scale, 1).setToFirst(scale);
  } while (t.isValid() && UnitNumber(t, scale) % Steps(n) != 0);
  return t;
}

QDateTimePlus QDateTimePlus::moveBackward(TIMESCALE scale, int n) const {
  QDateTimePlus t = setToFirst(scale);
  // Cutting to the unit's start has already gone back unless the time was a start itself. With
  // hours and n = 6, 13:20 ends at 12:00, but 12:00 must step to 11:00 first and ends at 06:00.
  if (t == *this) t = t.addUnits(scale, -1);
  while (t.isValid() && UnitNumber(t, scale) % Steps(n) != 0) t = t.addUnits(scale, -1).setToFirst(scale);
  return t;
}

QString CSearchCommon::makeCaption(const QDateTimePlus& time, TIMESCALE scale, TIMEDISPLAYSIZE size) {
  if (size == TIMEDISPLAYSIZE_TICKS) return QString();
  // The C locale keeps month and day names English whatever the system's language.
  const QLocale c = QLocale::c();
  switch (scale) {
    case TIMESCALE_YEARS:
      return QString::number(time.date().year());
    case TIMESCALE_MONTHS:
      if (size == TIMEDISPLAYSIZE_SHORT) return c.toString(time.date(), QStringLiteral("MMM"));
      return c.toString(time.date(), size == TIMEDISPLAYSIZE_MEDIUM ? QStringLiteral("MMM yyyy")
                                                                    : QStringLiteral("MMMM yyyy"));
    case TIMESCALE_DAYS:
      if (size == TIMEDISPLAYSIZE_SHORT) return QString::number(time.date().day());
      if (size == TIMEDISPLAYSIZE_MEDIUM) return c.toString(time.date(), QStringLiteral("ddd d"));
      return c.toString(time.date(), DateFormat());
    case TIMESCALE_HOURS:
    case TIMESCALE_MINUTES:
      return c.toString(time.time(), TimeFormat(Seconds::kNone));
    case TIMESCALE_SECONDS:
      return c.toString(time.time(), TimeFormat(Seconds::kWhole));
    case TIMESCALE_FRAMES:
      return c.toString(time.time(), TimeFormat(Seconds::kMilliseconds));
  }
  return QString();
}

QColor CSearchCommon::getRecordTypeColor(int type) {
  switch (type) {
    case 0:
      return QColor(46, 139, 87);  // continuous: green
    case 1:
      return QColor(255, 165, 0);  // motion: orange
    case 2:
      return QColor(220, 20, 60);  // alarm: red
    case 3:
      return QColor(30, 144, 255);  // manual: blue
    case 4:
      return QColor(148, 0, 211);  // marked: violet
    default:
      // Any other number, negative ones included, gives grey.
      return QColor(128, 128, 128);
  }
}
