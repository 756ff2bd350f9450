// UtilityTime.cpp: the utility's conversions between UTC and the installation's local time, its
// DST periods, time-zone labels and speed texts.
#include "System/Utility.h"

#include "Source/UtilityInternal.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/RkTimeZone.h"
#include "System/ZtAutoRef.h"
#include "System/ZtFormatDateTime.h"
#include "System/ZtIsoText.h"
#include "System/ZtMessageBox.h"
#include "System/ZtUIBase.h"

#include <QList>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// The span asked of the device manager for DST changes, handed over as text.
constexpr const char* kFirstFetched = "1975-01-01T00:00:00";
constexpr const char* kLastFetched = "2037-12-31T23:59:59";
// ConvertToUTC and ConvertFromUTC pass a date outside these years through unchanged, see InWindow.
constexpr int kFirstYear = 1971;
constexpr int kLastYear = 2037;

// The transitions with one reference each. A process that ends without the shut-down's clean-up
// still gives them back: the list alone would drop the pointers and keep the objects.
class TransitionList : public QList<CRkDstTransition*> {
 public:
  TransitionList() = default;
  // A copy would hold the same pointers without references of its own, and both destructors would
  // then release them.
  TransitionList(const TransitionList&) = delete;
  TransitionList& operator=(const TransitionList&) = delete;
  ~TransitionList() { ReleaseAll(); }
  // Gives back each reference once and empties the list, so a second call, such as the
  // destructor's after ReleaseTimeData, finds nothing to release.
  void ReleaseAll() {
    for (CRkDstTransition* t : *this) {
      if (t != nullptr) t->Release(-1);
    }
    clear();
  }
};

// Guarded by CUtility::GetDSTMutex(). The change times and offsets are also kept in a plain
// table for a binary search, while the list is in ascending order without gaps.
TransitionList g_dstList;
std::vector<std::pair<std::int64_t, int>> g_dstTable;
// False when the list has a null entry or steps back in time; GetDSTFlag then walks the list
// itself. An empty list counts as valid.
bool g_dstTableValid = false;

// The caller holds the DST mutex. Must run after each change of g_dstList, or the table would
// answer from old transitions.
void SnapshotLocked() {
  g_dstTable.clear();
  g_dstTableValid = true;
  for (const CRkDstTransition* t : g_dstList) {
    // Equal times are accepted, and the search in GetDSTFlag then uses the last of them. One bad
    // entry drops the whole table, since a partial one would give wrong periods.
    if (t == nullptr || (!g_dstTable.empty() && t->GetDstChangeTime() < g_dstTable.back().first)) {
      g_dstTableValid = false;
      g_dstTable.clear();
      return;
    }
    g_dstTable.emplace_back(t->GetDstChangeTime(), t->GetDstOffset());
  }
}

std::mutex g_invalidDateMutex;
// Fetched by CheckForValidDate at its first invalid date and emptied by ReleaseTimeData.
QString g_invalidDateTr;

// Minutes to add to local standard time to reach UTC: 300 for five hours behind GMT, negative for
// zones ahead of it.
short Bias() { return static_cast<short>(CDataStore::Instance()->GetBias()); }
// Minutes the clock is put forward during DST; the conversions take them off the bias.
short DstOffset() { return static_cast<short>(CDataStore::Instance()->GetDstOffset()); }

constexpr qint64 kSecondsPerDay = 86400;
constexpr int kFirstReadableYear = 1970;
constexpr int kLastReadableYear = 2099;
const qint64 kEpochDay = QDate(1970, 1, 1).toJulianDay();

// The wall time read as if it were UTC, in seconds since 1970; 0 when it cannot be read (the
// years of the ISO texts the framework reads: 1970 to 2099). Plain arithmetic on the fields: no
// zone, and no text between.
long Moment(const QDateTime& wall) {
  if (!wall.isValid()) return 0;
  const QDate date = wall.date();
  if (date.year() < kFirstReadableYear || date.year() > kLastReadableYear) return 0;
  // Milliseconds are cut off. 1970-01-02 00:00:10 gives 1 * 86400 + 10 = 86410.
  return static_cast<long>((date.toJulianDay() - kEpochDay) * kSecondsPerDay +
                           wall.time().msecsSinceStartOfDay() / 1000);
}

// The moment t shifted by (bias - dstBias) minutes, as wall-clock fields in Qt::UTC.
QDateTime Shifted(long t, short bias, short dstBias) {
  const qint64 local = static_cast<qint64>(t) - (static_cast<qint64>(bias) - dstBias) * 60;
  qint64 days = local / kSecondsPerDay;
  qint64 seconds = local % kSecondsPerDay;
  // Division in C++ cuts toward zero, so moments before 1970 need a step back. With t 3600 and
  // bias 300, local is -14400: day 0 and -14400 seconds become day -1 and 72000 seconds, which is
  // 20:00 on 31 December 1969.
  if (seconds < 0) {
    seconds += kSecondsPerDay;
    --days;
  }
  return QDateTime(QDate::fromJulianDay(kEpochDay + days),
                   QTime::fromMSecsSinceStartOfDay(static_cast<int>(seconds) * 1000), Qt::UTC);
}

bool InWindow(const QDateTime& dt) {
  return dt.isValid() && dt.date().year() >= kFirstYear && dt.date().year() <= kLastYear;
}

// Fetches the transitions into the list in place of those it held; the caller holds the DST mutex.
void FetchLocked() {
  // The old transitions go first, so a failed fetch does not bring them back. If the list ends up
  // empty, the next GetDSTFlag fetches again.
  g_dstList.ReleaseAll();
  try {
    GenericPluginParams params("DMAbstract", nullptr);
    CZtAutoRef<IZtDeviceManagerSeam> dm(
        static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->CreatePlugin(&params)), 0);
    if (dm.IsEmpty() == 0) dm->GetDstTransitionSync(kFirstFetched, kLastFetched, &g_dstList);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Runs after a logged exception too, so that the table matches whatever the list now holds.
  SnapshotLocked();
}

// Lets a CRkException through and turns any other into the conversion's own error.
template <RK_UINT32 Msg, typename Body>
void ConversionGuard(unsigned line, Body&& body) {
  try {
    body();
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    // `line` is the caller's line, passed in because __LINE__ here would name this helper for
    // every conversion.
    RkThrow<Msg>(static_cast<E_RESULT>(-1), kMsgGUIGen, line, "Source/Utility");
  }
}

// One piece of a display format: a field, or text shown as it stands.
struct FormatPiece {
  enum class Kind { Text, Day, Month, Year, Hour, DayHour, Minute, Second, AmPm, LowerAmPm } kind;
  // Filled for Text pieces alone; the other kinds take their digits from the date being shown.
  QString text;
};

// The pieces of `format`; false for a format with any letters but the fields below, or with a quote:
// Qt's own parser reads those. An "AP" or "ap" anywhere makes "hh" a 12-hour field, as in Qt.
bool CompileFormat(const QString& format, std::vector<FormatPiece>* pieces, bool* twelveHours) {
  // On a false return the pieces may be half built and twelveHours may already be set, so the
  // caller must look at the result before using either.
  pieces->clear();
  *twelveHours = false;
  qsizetype i = 0;
  while (i < format.size()) {
    const QChar c = format.at(i);
    if (c == QLatin1Char('\'')) return false;
    if (!c.isLetter()) {
      // Neighbouring characters that are not letters join one Text piece, so a separator of
      // several characters is added in one step.
      if (pieces->empty() || pieces->back().kind != FormatPiece::Kind::Text)
        pieces->push_back({FormatPiece::Kind::Text, QString()});
      pieces->back().text += c;
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < format.size() && format.at(end).isLetter()) ++end;
    // The whole run of letters must be one field: dd.MM gives three pieces, while ddMM is a single
    // unknown run and sends the format to Qt.
    const QStringView run = QStringView(format).mid(i, end - i);
    FormatPiece::Kind kind;
    if (run == u"dd") {
      kind = FormatPiece::Kind::Day;
    } else if (run == u"MM") {
      kind = FormatPiece::Kind::Month;
    } else if (run == u"yyyy") {
      kind = FormatPiece::Kind::Year;
    } else if (run == u"hh") {
      kind = FormatPiece::Kind::Hour;
    } else if (run == u"HH") {
      kind = FormatPiece::Kind::DayHour;
    } else if (run == u"mm") {
      kind = FormatPiece::Kind::Minute;
    } else if (run == u"ss") {
      kind = FormatPiece::Kind::Second;
    } else if (run == u"AP") {
      kind = FormatPiece::Kind::AmPm;
      *twelveHours = true;
    } else if (run == u"ap") {
      kind = FormatPiece::Kind::LowerAmPm;
      *twelveHours = true;
    } else {
      return false;
    }
    pieces->push_back({kind, QString()});
    i = end;
  }
  return true;
}

// Writes exactly `digits` digits with leading zeros, so 5 in two digits gives 05. The buffer holds
// four, `value` must not be negative, and higher digits than fit are lost.
void AppendDigits(QString* out, int value, int digits) {
  QChar buffer[4];
  for (int d = digits - 1; d >= 0; --d) {
    buffer[d] = QLatin1Char(static_cast<char>('0' + value % 10));
    value /= 10;
  }
  out->append(buffer, digits);
}

}  // namespace

QString CUtility::DateTimeText(const QDateTime& dt, const QString& format) {
  if (!dt.isValid()) return QString();
  // A list formats every row with the same format: it is read once per thread until it changes.
  thread_local QString compiledFor;
  thread_local std::vector<FormatPiece> pieces;
  thread_local bool usable = false;
  thread_local bool twelveHours = false;
  // An empty format equals the initial compiledFor, so it is not compiled and `usable` stays
  // false; Qt handles it below.
  if (format != compiledFor) {
    compiledFor = format;
    usable = CompileFormat(format, &pieces, &twelveHours);
  }
  const QDate date = dt.date();
  // Years outside 1000 to 9999 are left to Qt, because the year field here is written with exactly
  // four digits.
  if (!usable || date.year() < 1000 || date.year() > 9999) return dt.toString(format);
  const QTime time = dt.time();
  QString out;
  out.reserve(format.size() + 2);
  for (const FormatPiece& piece : pieces) {
    switch (piece.kind) {
      case FormatPiece::Kind::Text:
        out += piece.text;
        break;
      case FormatPiece::Kind::Day:
        AppendDigits(&out, date.day(), 2);
        break;
      case FormatPiece::Kind::Month:
        AppendDigits(&out, date.month(), 2);
        break;
      case FormatPiece::Kind::Year:
        AppendDigits(&out, date.year(), 4);
        break;
      case FormatPiece::Kind::Hour: {
        const int hour = time.hour();
        // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 01.
        AppendDigits(&out, twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour, 2);
        break;
      }
      case FormatPiece::Kind::DayHour:
        AppendDigits(&out, time.hour(), 2);
        break;
      case FormatPiece::Kind::Minute:
        AppendDigits(&out, time.minute(), 2);
        break;
      case FormatPiece::Kind::Second:
        AppendDigits(&out, time.second(), 2);
        break;
      case FormatPiece::Kind::AmPm:
        out += time.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM");
        break;
      case FormatPiece::Kind::LowerAmPm:
        out += time.hour() < 12 ? QLatin1String("am") : QLatin1String("pm");
        break;
    }
  }
  return out;
}

// Reads the fields as they stand: a closing Z is dropped without any conversion, so the text gives
// the same result with or without it. Any unreadable part gives an invalid QDateTime, which
// callers must expect.
QDateTime UtilityInternal::WallFromIso(const QString& text) {
  const qsizetype t = text.indexOf(QLatin1Char('T'));
  if (t < 0) return QDateTime();
  QString timePart = text.mid(t + 1);
  if (timePart.endsWith(QLatin1Char('Z'))) timePart.chop(1);
  const QDate date = QDate::fromString(text.left(t), Qt::ISODate);
  const QTime time = QTime::fromString(timePart, Qt::ISODate);
  if (!date.isValid() || !time.isValid()) return QDateTime();
  // Qt::UTC is just a neutral label here, so that the system's own zone and DST rules cannot move
  // the fields.
  return QDateTime(date, time, Qt::UTC);
}

QMutex* CUtility::GetDSTMutex() {
  // A local static exists from its first use on, whatever the start-up order. The mutex is not
  // recursive: code that holds it must not call GetDSTFlag or InitGetDSTOffset.
  static QMutex mutex;
  return &mutex;
}

// Fetches even when transitions are already held, unlike GetDSTFlag, which fetches only into an
// empty list.
void CUtility::GetDSTTransitionTimes() {
  QMutexLocker lock(GetDSTMutex());
  FetchLocked();
}

bool CUtility::GetDSTFlag(time_t t) {
  QMutexLocker lock(GetDSTMutex());
  // The first question may therefore wait for the device manager, and other threads asking for the
  // flag wait on the mutex meanwhile.
  if (g_dstList.isEmpty()) FetchLocked();
  if (g_dstTableValid) {
    // The period that begins at or before t; none before the first or from the last change on.
    const auto after =
        std::upper_bound(g_dstTable.begin(), g_dstTable.end(), static_cast<std::int64_t>(t),
                         [](std::int64_t v, const std::pair<std::int64_t, int>& e) { return v < e.first; });
    if (after == g_dstTable.begin() || after == g_dstTable.end()) return false;
    // With changes at 100 (offset 60) and 200 (offset 0), t = 150 finds 200 as the next change and
    // looks at the one before it: 60, so DST is on. For t = 200 there is no later change and the
    // answer above is false.
    return (after - 1)->second > 0;
  }
  for (int i = 0; i + 1 < g_dstList.size(); ++i) {
    const CRkDstTransition* from = g_dstList.at(i);
    const CRkDstTransition* to = g_dstList.at(i + 1);
    // A null entry spoils both pairs it belongs to, so times next to it count as outside DST.
    if (from == nullptr || to == nullptr) continue;
    if (from->GetDstChangeTime() <= t && t < to->GetDstChangeTime()) return from->GetDstOffset() > 0;
  }
  return false;
}

// Takes a local wall time and reads it as standard time by adding the bias without DST. In the
// stretch that repeats when DST ends the answer is therefore false, a fact DateTimeToStr and
// FirstHourDST_UTC build on.
bool CUtility::GetDSTFlag(const QDateTime& qtDateTime) {
  return GetDSTFlag(static_cast<time_t>(Moment(qtDateTime) + static_cast<long>(Bias()) * 60));
}

bool CUtility::GetDSTFlag(const QString& strDate) {
  return GetDSTFlag(UtilityInternal::WallFromIso(strDate));
}

// The first positive offset in the list stands for the installation; 0 means that the list knows
// no DST period.
short CUtility::InitGetDSTOffset() {
  QMutexLocker lock(GetDSTMutex());
  if (g_dstList.isEmpty()) FetchLocked();
  for (const CRkDstTransition* t : g_dstList) {
    if (t != nullptr && t->GetDstOffset() > 0) return static_cast<short>(t->GetDstOffset());
  }
  return 0;
}

// Returns whether DST holds at the local input time, even if bApplyDST is false and the offset was
// not used. A date outside the window is copied and reported as not in DST.
bool CUtility::ConvertToUTC(const QDateTime& InDateTime, QDateTime* OutDateTime, bool bApplyDST) {
  if (!InWindow(InDateTime)) {
    *OutDateTime = InDateTime;
    return false;
  }
  bool dst = false;
  ConversionGuard<MSG_ERROR_CANNOT_CONVERT_TO_UTC_0>(__LINE__, [&] {
    const long t = Moment(InDateTime);
    dst = GetDSTFlag(InDateTime);
    // Shifted subtracts its bias, so the sign is turned to move toward UTC. Local 12:00 with bias
    // 300 and 60 minutes of DST gives -300 + 60 = -240, which adds 240 minutes: 16:00.
    auto zone = static_cast<short>(-Bias());
    if (dst && bApplyDST) zone = static_cast<short>(zone + DstOffset());
    const QDateTime out = Shifted(t, zone, 0);
    if (out.isValid()) *OutDateTime = out;
  });
  return dst;
}

void CUtility::ConvertFromUTC(const QDateTime& InDateTime, QDateTime* OutDateTime) {
  ConvertFromUTC(InDateTime, Bias(), DstOffset(), OutDateTime, false);
}

void CUtility::ConvertFromUTC(const QDateTime& InDateTime, short nTimeZone, short nDSTOffset,
                              QDateTime* OutDateTime, bool bAlwaysApplyDST) {
  if (!InWindow(InDateTime)) {
    *OutDateTime = InDateTime;
    return;
  }
  ConversionGuard<MSG_ERROR_CANNOT_CONVERT_FROM_UTC_0>(__LINE__, [&] {
    const long t = Moment(InDateTime);
    // The input is already UTC, so its moment is looked up without adding the bias. The reverse of
    // the example in ConvertToUTC: 16:00 with bias 300 and DST 60 goes back 240 minutes to 12:00.
    const short dstBias = (GetDSTFlag(static_cast<time_t>(t)) || bAlwaysApplyDST) ? nDSTOffset : short{0};
    *OutDateTime = Shifted(t, nTimeZone, dstBias);
  });
}

void CUtility::ConvertToUTC(const QString& strInDateTime, QString* strOutDateTime) {
  // Cleared before the input is read, so the two arguments must be different strings. Text that
  // cannot be read leaves the output empty.
  strOutDateTime->clear();
  QDateTime out;
  ConvertToUTC(UtilityInternal::WallFromIso(strInDateTime), &out, true);
  if (out.isValid()) *strOutDateTime = ZtIsoText(out);
}

void CUtility::ConvertFromUTC(const QString& strInDateTime, QString* strOutDateTime) {
  strOutDateTime->clear();
  QDateTime out;
  ConvertFromUTC(UtilityInternal::WallFromIso(strInDateTime), &out);
  if (out.isValid()) *strOutDateTime = ZtIsoText(out);
}

// Adds the standard bias alone, also for a time within DST. A date that Moment cannot read counts
// as 0 and yields just the bias in seconds.
time_t CUtility::GetTime_T(const QDateTime& qtDateTime) {
  return static_cast<time_t>(Moment(qtDateTime) + static_cast<long>(Bias()) * 60);
}

QDateTime CUtility::GetCurrentSmTime() { return QDateTime::currentDateTimeUtc(); }

// The result carries local wall-clock fields labelled Qt::UTC, so comparing it with a real UTC
// time is off by the zone.
QDateTime CUtility::Now() {
  const QDateTime utc = QDateTime::currentDateTimeUtc();
  QDateTime local = utc;
  ConvertFromUTC(utc, &local);
  return local;
}

void CUtility::AddTimeZone(const QString& strInDate, const QString& strInTime, QString* strOutDate,
                           QString* strOutTime, int nAddSec, bool bApplyDST) {
  strOutDate->clear();
  strOutTime->clear();
  try {
    const QTime inTime = QTime::fromString(strInTime, Qt::ISODate);
    // nAddSec takes the place of the seconds in strInTime; it is not added to them.
    const QDateTime local(QDate::fromString(strInDate, Qt::ISODate),
                          QTime(inTime.hour(), inTime.minute(), nAddSec, 0), Qt::UTC);
    const bool dst = GetDSTFlag(local);
    auto zone = static_cast<short>(-Bias());
    if (dst && bApplyDST) zone = static_cast<short>(zone + DstOffset());
    const QDateTime out = Shifted(Moment(local), zone, 0);
    if (out.isValid()) {
      *strOutDate = out.date().toString(Qt::ISODate);
      *strOutTime = out.time().toString(Qt::ISODate);
    }
  } catch (const CRkException& e) {
    // A failure is logged and not passed on; the caller sees it as two empty texts.
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CUtility::RemoveTimeZone(const QString& strInDate, const QString& strInTime, QString* strOutDate,
                              QString* strOutTime, bool bApplyDST) {
  strOutDate->clear();
  strOutTime->clear();
  try {
    const QTime inTime = QTime::fromString(strInTime, Qt::ISODate);
    // The seconds of strInTime are dropped, so the result falls on a whole minute.
    const QDateTime utc(QDate::fromString(strInDate, Qt::ISODate),
                        QTime(inTime.hour(), inTime.minute(), 0, 0), Qt::UTC);
    const long t = Moment(utc);
    const short dstBias = (bApplyDST && GetDSTFlag(static_cast<time_t>(t))) ? DstOffset() : short{0};
    const QDateTime out = Shifted(t, Bias(), dstBias);
    *strOutDate = out.date().toString(Qt::ISODate);
    *strOutTime = out.time().toString(Qt::ISODate);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

QString CUtility::AddTimeZoneToStr(QDateTime date, QString strDate, short nTimeZone, short nDSTOffset,
                                   bool bAlwaysApplyDST) {
  // The text comes back without a label when labels are switched off or the date is invalid.
  if (CDataStore::Instance()->GetTimeZoneLabel() == 0 || !date.isValid()) return strDate;
  short shown = nTimeZone;
  // `date` is local time here. A bias of 300 less 60 minutes of DST leaves 240, shown as (GMT
  // -04:00).
  if (GetDSTFlag(date) || bAlwaysApplyDST) shown = static_cast<short>(shown - nDSTOffset);
  // Past a day the label wraps: it shows the offset modulo 24 hours.
  const QString offset =
      QTime(0, 0).addSecs(std::abs(static_cast<int>(shown)) * 60).toString(QStringLiteral("hh:mm"));
  // A positive bias lies behind GMT and gets the minus sign; zones ahead get no sign, so -120
  // reads (GMT 02:00).
  return strDate + (shown > 0 ? QStringLiteral(" (GMT -") : QStringLiteral(" (GMT ")) + offset +
         QLatin1Char(')');
}

QString CUtility::AddTimeZoneToStr(QDateTime date, QString strDate) {
  return AddTimeZoneToStr(std::move(date), std::move(strDate), Bias(), DstOffset(), false);
}

QString CUtility::CurrentDateTimeToStr() { return DateTimeToStr(QDateTime::currentDateTimeUtc()); }

QString CUtility::DateTimeToStr(const QDateTime& utc) {
  if (!utc.isValid()) return QString();
  const QDateTime moment = utc.toUTC();
  QDateTime local = moment;
  ConvertFromUTC(moment, &local);
  // Formatted before `local` may be moved below, so that step changes the label and not the time
  // shown.
  const QString result = local.toString(CDataStore::Instance()->GetDateTimeFormat());
  // In the stretch that repeats when DST ends the label still shows the DST offset.
  const auto t = static_cast<time_t>(moment.toSecsSinceEpoch());
  // The wall time alone says standard time while the real moment is still in DST. Taking off the
  // DST offset, say 01:30 to 00:30, lands before the repeated stretch, where the wall time is
  // recognised as DST.
  if (local.isValid() && !GetDSTFlag(local) && GetDSTFlag(t)) local = local.addSecs(-60LL * DstOffset());
  return AddTimeZoneToStr(local, result);
}

bool CUtility::FirstHourDST_UTC(QString strUTC) {
  long t = 0;
  // Text that cannot be read counts as the moment 0.
  if (ZtFormatDateTime::UTCStringToTime(strUTC.toStdString(), &t) != 1) t = 0;
  const QDateTime utc = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t), Qt::UTC);
  QDateTime local = utc;
  ConvertFromUTC(utc, &local);
  // True in the first pass through the repeated stretch: the moment is in DST, but its wall time,
  // read as standard time, is not.
  return local.isValid() && !GetDSTFlag(local) && GetDSTFlag(static_cast<time_t>(t));
}

bool CUtility::CheckForValidDate(QDate date) {
  // Qt gives a null text for an invalid date, and that is the test used here.
  if (!date.toString(Qt::TextDate).isNull()) return true;
  QString text;
  {
    std::lock_guard<std::mutex> lock(g_invalidDateMutex);
    if (g_invalidDateTr.isEmpty()) {
      IZtUIBase base;
      g_invalidDateTr = base.SlotGetResource(QStringLiteral("Labels"), QStringLiteral("INVALID_DATE"),
                                             QStringLiteral("text"));
    }
    // Copied so that the lock ends before the message box opens; otherwise other threads would
    // wait on it while the box is shown.
    text = g_invalidDateTr;
  }
  ZtMessageBox::critical(nullptr, QStringLiteral("Ostrel"), text, 0x400, 0, 0);
  return false;
}

// The stop is the last whole second rather than midnight, which keeps both times within the same
// day.
void CUtility::SetTimeAllDay(QTime& pStartTime, QTime& pStopTime) {
  pStartTime.setHMS(0, 0, 0, 0);
  pStopTime.setHMS(23, 59, 59, 0);
}

void CUtility::GetSpeedString(bool bForward, float speed, QString& strSpeed) {
  const float s = std::fabs(speed);
  // Whole factors, cut toward zero: 0.3 reads as a third.
  auto whole = [](float v) { return QString::number(static_cast<long long>(v)); };
  // This style shows no direction marks, so the sign of `speed` has no effect in it. Normal speed
  // is blank forward and 1x backward; 2.5 reads 2x and 0.25 reads 1/4x.
  if (CDataStore::Instance()->GetPreferences()->IsDUIStyle()) {
    if (s == 0.0F) {
      strSpeed = QString();
    } else if (s == 1.0F) {
      strSpeed = bForward ? QString() : QStringLiteral("1x");
    } else if (s < 1.0F) {
      strSpeed = QStringLiteral("1/") + whole(1.0F / s) + QLatin1Char('x');
    } else {
      strSpeed = whole(s) + QLatin1Char('x');
    }
    return;
  }
  // Either a false bForward or a negative speed is enough for the backward mark. Standstill and
  // normal speed are shown without it.
  const QString mark = (bForward && speed >= 0.0F) ? QStringLiteral(">> ") : QStringLiteral("<< ");
  if (s == 0.0F) {
    strSpeed = QStringLiteral("||");
  } else if (s == 1.0F) {
    strSpeed = QString();
  } else if (s < 1.0F) {
    strSpeed = mark + QStringLiteral("1/") + whole(1.0F / s) + QLatin1Char('x');
  } else {
    strSpeed = mark + whole(s) + QLatin1Char('x');
  }
}

// The two locks are taken one after the other and not together, so no lock order arises between
// them. A later GetDSTFlag finds the list empty and fetches again.
void UtilityInternal::ReleaseTimeData() {
  {
    QMutexLocker lock(CUtility::GetDSTMutex());
    g_dstList.ReleaseAll();
    g_dstTable.clear();
    g_dstTableValid = false;
  }
  std::lock_guard<std::mutex> lock(g_invalidDateMutex);
  g_invalidDateTr = QString();
}
