// DateTime.h: the framework's time stamp: a UTC instant with microseconds and the offset of its source.
#ifndef ZT_CORETYPES_DATETIME_H
#define ZT_CORETYPES_DATETIME_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "ZtCoreTypesExport.h"

#include <ctime>
#include <string>

namespace ZENTORR {

/// One instant in UTC with microsecond resolution and the time-zone offset of
/// the place where it was taken. A new object holds the present instant.
/// Renders the framework's UTC text ("2009-06-01T12:30:05.042"), the source's
/// local time with its offset, strftime layouts and `tm` records, and parses
/// the UTC text back. Has no XML form: it travels as its UTC text.
///
/// Only SetValue throws (CRkException -7 for a null record); parsing answers
/// 0, the format operations answer an empty text on failure. The object mutex
/// guards the reference count only: a shared object needs outside locking.
class ZTCORETYPES_EXPORT DateTime : public Zentorr<DynamicRef<MultiLock>> {
 public:
  /// The whole value. `time` is 64-bit, so instants after 2038 keep their
  /// meaning. The source offset is `timezone` - `dstflag` minutes west of UTC.
  struct TIME_INFO {
    time_t time;        ///< seconds since 1970-01-01 00:00:00 UTC
    RK_UINT32 microtm;  ///< microseconds within the second (not checked)
    RK_INT16 timezone;  ///< standard offset of the source, minutes, positive west
    RK_INT16 dstflag;   ///< daylight shift of the source in minutes, 0 when none
  };

  DateTime();
  ~DateTime() override;

  /// CBFED5A3-8DF2-4ba7-B767-CF64708FA524
  static CRkGuid Guid() { return CRkGuid(0xCBFED5A3u, 0x8DF2, 0x4BA7, 0xB767CF64708FA524ull); }
  CRkGuid ObjGuid() const override { return Guid(); }

  /// Copies the four fields in; a null record throws -7 and changes nothing.
  virtual void SetValue(TIME_INFO* info);
  /// Copies the four fields out; a null record does nothing.
  virtual void GetValue(TIME_INFO* info);
  /// The present instant with the process's local offset; never throws.
  virtual void ResetValue();
  /// "%Y-%m-%dT%H:%M:%S.mmm" in UTC; empty when microtm is 1000000 or more.
  virtual std::string GetValueAsUTCString() const;
  /// Parses the UTC text (optionally with an offset, no "Z"); on success the
  /// source offset is cleared and the parser's non-zero result returned; on
  /// failure 0 and the value is left as it was.
  virtual int SetValueFromUTCString(std::string text);
  /// The source's local time as the UTC text, followed by "+hh:mm"/"-hh:mm".
  virtual std::string GetValueAsSourceTimeString();
  virtual std::string SourceTimeToFormatString(std::string format);
  virtual std::string UTCTimeToFormatString(std::string format);
  /// The instant in the local time of the running process.
  virtual std::string LocalTimeToFormatString(std::string format);
  /// Broken-down UTC and microseconds; 1, or 0 when the instant cannot be
  /// broken down (out of the range of `tm`).
  virtual int GetUTCTime(tm* out, int* micro);
  virtual int GetUTCTime(tm* out);
  /// Broken-down source time and microseconds; 1, or 0 on failure.
  virtual int GetSourceTime(tm* out, int* micro);
  virtual int GetSourceTime(tm* out);
  /// `timezone` - `dstflag`, minutes west of UTC.
  virtual int GetSourceOffsetMinutes();

 private:
  TIME_INFO m_value;
};

}  // namespace ZENTORR

#endif
