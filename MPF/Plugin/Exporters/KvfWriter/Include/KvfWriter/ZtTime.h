// ZtTime.h: the system's time value: whole seconds and nanoseconds with a time zone and a
// daylight-saving offset carried alongside.
#ifndef KVFWRITER_ZTTIME_H
#define KVFWRITER_ZTTIME_H

#include "KvfWriterExport.h"

#include <string>
#include <sys/timeb.h>

class QDateTime;
class QString;

// The underlying type is fixed (to int, which its values promote to), so that a format passed that is not
// listed is still one of the type's.
enum ZTTIME_STRING_FORMAT : int {
  ZTTIME_STRING_FORMAT_UNKNOWN = 0,
  ZTTIME_STRING_FORMAT_12_HOUR_TIME_DATE = 1,
  ZTTIME_STRING_FORMAT_24_HOUR_TIME = 2,
  ZTTIME_STRING_FORMAT_12_HOUR_TIME = 3,
  ZTTIME_STRING_FORMAT_DATE = 4,
  ZTTIME_STRING_FORMAT_DATE_YEAR_MONTH_DAY = 5,
  ZTTIME_STRING_FORMAT_DATE_YEAR_MONTH_DAY_24_HOUR_TIME = 6,
  ZTTIME_STRING_FORMAT_ISO_TZD = 7
};

/// A point in time (seconds since 1970-01-01 00:00:00 UTC) or a duration.
/// The seconds and nanoseconds are signed 32-bit, as the files and the
/// interfaces that carry them fix: the value ends in January 2038, and every
/// conversion from a 64-bit time_t checks the range and fails rather than
/// wrap. The zone (minutes) and the daylight-saving offset (minutes) are
/// carried, never interpreted. The members taking Qt types are built only
/// into the GUI deliverables (object library KvfTimeQt).
class KVFWRITER_EXPORT CZtTime {
 public:
  CZtTime();
  CZtTime(const long& seconds);
  CZtTime(const CZtTime& other);
  explicit CZtTime(const QDateTime& dateTime);
  virtual ~CZtTime();

  void Copy(const CZtTime& other);
  CZtTime& operator=(const CZtTime& other);
  void SetToZero();

  void SetTimeSecondsNanoseconds(int seconds, int nanoseconds);
  void SetTimeSecondsMicroseconds(int seconds, int microseconds);
  void SetTimeSecondsMilliseconds(int seconds, int milliseconds);
  /// A negative sign on either part makes the whole value negative.
  void SetTimeFix(int& seconds, int& fraction);
  /// Normalises `t` (not this object).
  void FixupTime(CZtTime& t);

  int GetTimeSeconds() const { return m_seconds; }
  void GetTimeSecondsNanoseconds(int& seconds, int& nanoseconds) const;
  void GetTimeSecondsMicroseconds(int& seconds, int& microseconds) const;
  void GetTimeSecondsMilliseconds(int& seconds, int& milliseconds) const;
  /// The whole value in milliseconds; 0 (and the output 0) when it does not fit.
  int GetTimeMilliseconds(int& milliseconds) const;

  void SetTimeZone(short zone) { m_zone = zone; }
  short GetTimeZone() const { return m_zone; }
  void SetDstOffset(short offset) { m_dstOffset = offset; }
  short GetDstOffset() { return m_dstOffset; }
  void SetTimeZoneAndDaylightSavingOffset(short zone, short offset);
  void GetTimeZoneAndDaylightSavingOffset(short& zone, short& offset);
  /// The offset becomes PrivateGetLocalDstOffset() (0) for a set flag.
  void SetTimeZoneAndDaylightSavingFlag(short zone, int flag);
  void GetTimeZoneAndDaylightSavingFlag(short& zone, int& flag);
  static short PrivateGetLocalDstOffset();
  static void GetLocalTimeZoneAndDaylightSavingOffset(short& zone, short& offset, int seconds);
  static void GetCurrentLocalTimeZoneAndDaylightSavingOffset(short& zone, short& offset);
  static void GetCurrentLocalTimeZoneAndDaylightSavingFlag(short& zone, int& flag);

  /// 0 and nothing changed when the seconds do not fit 32 bits.
  int Set(const timeb& time);
  void Get(timeb& time);
  /// The current time with the local zone and daylight-saving flag.
  static void FTime(timeb& time);

  CZtTime operator+(const CZtTime& other) const;
  CZtTime operator-(const CZtTime& other) const;
  CZtTime& operator+=(const CZtTime& other);
  CZtTime& operator-=(const CZtTime& other);
  void AddSeconds(int seconds);
  void AddMilliseconds(int milliseconds);
  bool operator==(const CZtTime& other) const;
  bool operator!=(const CZtTime& other) const;
  bool operator<(const CZtTime& other) const;
  bool operator<=(const CZtTime& other) const;
  bool operator>(const CZtTime& other) const;
  bool operator>=(const CZtTime& other) const;

  /// Appends ".mmm" to a text that is not empty.
  void AppendFractionalSeconds(std::string& text);
  /// The text forms of the local time; the last two arguments do not change them.
  void ToString(std::string& text, ZTTIME_STRING_FORMAT format, int unused1 = 0, int unused2 = 0);
  void ToString(QString& text, ZTTIME_STRING_FORMAT format, int unused1 = 0, int unused2 = 0);

  /// The current time; 0 and nothing changed past the 32-bit range.
  int GetTimeOfDay();
  /// The current local wall-clock time counted as seconds since 1970.
  int GetLocalTimeOfDay();
  /// "yyyy-MM-ddTHH:mm:ss" in UTC, no zone suffix: the form of the start and
  /// end times of stream queries and sessions.
  void GetUTC(std::string& text);
  /// Reads that form (a fraction after the first "." is dropped); 0 and
  /// nothing changed for any other text or a time past the 32-bit range.
  int SetUTC(std::string text);
  void GetQDateTime(QDateTime& dateTime);

 private:
  int m_seconds;
  int m_nanoseconds;
  short m_zone;
  short m_dstOffset;
};

#endif
