// DynaTypes.h: the serialisable values of the export file library: text, time and bit field.
#ifndef KVFWRITER_DYNATYPES_H
#define KVFWRITER_DYNATYPES_H

#include "KvfWriterExport.h"

#include <cstdint>
#include <string>
#include <sys/timeb.h>

class CDynaFile;

/// A text of bytes or of 16-bit code units, of fixed or variable length,
/// written with or without its terminating zero. Wide characters are stored
/// in the file as little-endian pairs of bytes.
class KVFWRITER_EXPORT DynaString {
 public:
  DynaString();
  DynaString(const DynaString& other);
  DynaString& operator=(const DynaString& other);
  virtual ~DynaString();

  /// The text buffer; null when the text is empty or unset.
  virtual const char* Get() const;
  virtual void Set(const char* text);
  virtual const unsigned short* GetUnicode() const;
  virtual void SetUnicode(const unsigned short* text);
  /// Sets the wide flag only.
  virtual void SetUnicode(int wide);
  /// 1 when everything was written (a short disk write gives 0); a fixed
  /// length without a buffer writes nothing and gives 0.
  virtual int Write(CDynaFile* file);
  /// Replaces the text from the file: `count` characters (plus the
  /// terminator when that flag is set), or with a count of 0 everything up
  /// to and including the first zero character. 1 when the text was read
  /// whole, 0 when the data ended first (the characters read stay).
  virtual int Read(CDynaFile* file, unsigned int count);
  virtual void Clear();
  /// The characters before the first zero character.
  virtual unsigned int Length() const;
  virtual void SetTerminatorReadWrite(int terminator);
  virtual void SetFixedLength(unsigned int length);
  virtual int IsUnicode();

  void Copy(const DynaString& other);
  void Destroy();
  unsigned int UnicodeStrLen(const unsigned short* text) const;
  /// Copies the units with the terminating 0; 0 when either pointer is null.
  int UnicodeStrCpy(unsigned short* destination, const unsigned short* source);
  /// A zeroed buffer of `count` characters, one more for a variable length.
  int AllocBuffer(int count);

 private:
  unsigned int CharSize() const { return m_wide ? 2u : 1u; }

  unsigned char* m_text;
  unsigned int m_fixedLength;
  int m_terminator;
  int m_wide;
};

/// A time of the export file: 32-bit seconds since 1970 (the file holds them
/// as u32, so the field stays 32-bit past 2038 and times outside its range
/// are refused), milliseconds, the zone in minutes west of UTC and the
/// daylight-saving field; the UTC offset east is derived, never written.
class KVFWRITER_EXPORT DynaTime {
 public:
  DynaTime();

  /// Copies the four fields of `source` and returns the derived offset; 0
  /// and nothing changed for a null pointer or seconds outside 0 to 2^32 - 1.
  int Set(const timeb* source);
  void Get(timeb* target) const;
  int Write(CDynaFile* file);
  void Read(CDynaFile* file);
  void AdjustTimeZone();
  unsigned int GetSeconds() const { return m_seconds; }
  unsigned short GetMilliSeconds() const { return m_milliseconds; }
  short GetTimeZone() const { return m_zone; }
  unsigned short GetDaylightSaving() const { return m_dst; }
  short GetUtcOffset() const { return m_utcOffset; }
  /// this - other; each output is written only when given.
  void Subtract(DynaTime* other, int* seconds, unsigned short* milliseconds);
  /// The current time with the local zone and daylight-saving flag.
  void SetToCurrent();
  /// "%Y-%m-%dT%H:%M:%S.mmm" of the local time, then "Z" or "+hh:mm"/"-hh:mm".
  std::string* ToString(std::string* out);

 private:
  uint32_t m_seconds;
  unsigned short m_milliseconds;
  short m_zone;
  unsigned short m_dst;
  short m_utcOffset;
};

/// One fixed-width field of a bit stream.
class KVFWRITER_EXPORT DynaBits {
 public:
  DynaBits();
  explicit DynaBits(unsigned int count);

  void SetNumBits(unsigned int count);
  unsigned int GetNumBits() const { return m_count; }
  /// The `count` lowest bits for 1 to 64, else 0.
  static unsigned long long CreateBitMask(unsigned int count);
  void Set(unsigned long long value);
  unsigned long long Get() const { return m_value; }
  void Read(CDynaFile* file);
  int Write(CDynaFile* file);

 private:
  unsigned long long m_mask;
  unsigned int m_count;
  unsigned long long m_value;
};

#endif
