// SearchCommon.h: what the search views share of the engine: the timeline's scales and caption sizes, a
// date-time with calendar steps per scale, the ruler's captions and the record types' colours.
#ifndef ZT_GUIENGINE_SEARCHCOMMON_H
#define ZT_GUIENGINE_SEARCHCOMMON_H

#include "GuiEngineExport.h"

#include <QColor>
#include <QDateTime>
#include <QString>

/// The tick scales of the timeline, coarsest first.
enum TIMESCALE {
  TIMESCALE_YEARS = 0,
  TIMESCALE_MONTHS = 1,
  TIMESCALE_DAYS = 2,
  TIMESCALE_HOURS = 3,
  TIMESCALE_MINUTES = 4,
  TIMESCALE_SECONDS = 5,
  TIMESCALE_FRAMES = 6
};

/// How long a ruler caption is.
enum TIMEDISPLAYSIZE {
  TIMEDISPLAYSIZE_TICKS = 0,
  TIMEDISPLAYSIZE_SHORT = 1,
  TIMEDISPLAYSIZE_MEDIUM = 2,
  TIMEDISPLAYSIZE_LONG = 3
};

/// A QDateTime (of whatever time spec it carries) with calendar arithmetic
/// by TIMESCALE. A boundary of a scale is an instant whose smaller fields
/// are all zero (a frame is 40 ms); a boundary of n units is one whose
/// unit number is a multiple of n: the year, the month from 0, the day of
/// the month from 0, the hour, minute or second of its day, the frame of its
/// second. A step count of 0 counts as 1.
class GUIENGINE_EXPORT QDateTimePlus : public QDateTime {
 public:
  QDateTimePlus() = default;
  QDateTimePlus(const QDateTime& other) : QDateTime(other) {}  // NOLINT(google-explicit-constructor)

  /// `n` whole units of `scale` later (earlier for a negative `n`).
  QDateTimePlus addUnits(TIMESCALE scale, qint64 n) const;
  /// The first instant of the `scale` unit that holds this one.
  QDateTimePlus setToFirst(TIMESCALE scale) const;
  /// The first boundary of `n` units of `scale` after this instant.
  QDateTimePlus moveForward(TIMESCALE scale, int n) const;
  /// The last boundary of `n` units of `scale` before this instant.
  QDateTimePlus moveBackward(TIMESCALE scale, int n) const;
  /// Whether this instant is a boundary of `n` units of `scale`.
  bool rank(TIMESCALE scale, int n) const;
  /// Milliseconds to `other`, in 64 bits.
  qint64 msecsTo(const QDateTime& other) const { return QDateTime::msecsTo(other); }
  QDateTimePlus addMSecs(qint64 msecs) const { return QDateTimePlus(QDateTime::addMSecs(msecs)); }
};

/// The ruler's captions and the record types' colours.
class GUIENGINE_EXPORT CSearchCommon {
 public:
  /// The caption of `time` at `scale` in `size`, in English whatever the
  /// console's language: a year "2026"; a month "Dec", "Dec 2026" or
  /// "December 2026"; a day "28", "Mon 28" or the whole date in the session's
  /// date format ("12/28/2026"); an hour or minute, a second and a frame in
  /// the session's time format, with no seconds, whole seconds or their
  /// milliseconds ("02:05 PM", "02:05:30 PM", "02:05:30.040 PM"). A TICKS
  /// caption is empty.
  static QString makeCaption(const QDateTimePlus& time, TIMESCALE scale, TIMEDISPLAYSIZE size);
  /// The colour of a record type's row (0 continuous, 1 motion, 2 alarm, 3
  /// manual, 4 marked); grey for any other.
  static QColor getRecordTypeColor(int type);
};

#endif
