// DynaTypes.cpp: text, time and bit-field values and their file forms.
#include "KvfWriter/DynaTypes.h"

#include "KvfWriter/DynaFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// ---------------------------------------------------------------- DynaString

DynaString::DynaString() : m_text(nullptr), m_fixedLength(0), m_terminator(0), m_wide(0) {}

DynaString::DynaString(const DynaString& other) : DynaString() { Copy(other); }

DynaString& DynaString::operator=(const DynaString& other) {
  if (this != &other) Copy(other);
  return *this;
}

DynaString::~DynaString() { DynaString::Clear(); }

void DynaString::Destroy() { Clear(); }

void DynaString::Clear() {
  free(m_text);
  m_text = nullptr;
}

const char* DynaString::Get() const { return reinterpret_cast<const char*>(m_text); }

const unsigned short* DynaString::GetUnicode() const {
  return reinterpret_cast<const unsigned short*>(m_text);
}

int DynaString::AllocBuffer(int count) {
  Clear();
  if (count < 0) return 0;
  const size_t chars = static_cast<size_t>(count) + (m_fixedLength == 0 ? 1 : 0);
  m_text = static_cast<unsigned char*>(calloc(chars == 0 ? 1 : chars, CharSize()));
  return m_text != nullptr ? 1 : 0;
}

void DynaString::Set(const char* text) {
  m_wide = 0;
  Clear();
  if (text == nullptr || text[0] == '\0') return;
  const size_t length = strlen(text);
  if (m_fixedLength > 0) {
    if (AllocBuffer(static_cast<int>(m_fixedLength)) == 0) return;
    const size_t n = length < m_fixedLength - 1 ? length : m_fixedLength - 1;
    memcpy(m_text, text, n);
    return;
  }
  m_text = static_cast<unsigned char*>(calloc(length + 1, 1));
  if (m_text != nullptr) memcpy(m_text, text, length);
}

unsigned int DynaString::UnicodeStrLen(const unsigned short* text) const {
  if (text == nullptr) return 0;
  unsigned int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

int DynaString::UnicodeStrCpy(unsigned short* destination, const unsigned short* source) {
  if (destination == nullptr || source == nullptr) return 0;
  unsigned int i = 0;
  do {
    destination[i] = source[i];
  } while (source[i++] != 0);
  return 1;
}

void DynaString::SetUnicode(const unsigned short* text) {
  m_wide = 1;
  Clear();
  const unsigned int length = UnicodeStrLen(text);
  if (length == 0) return;
  if (m_fixedLength > 0) {
    if (AllocBuffer(static_cast<int>(m_fixedLength)) == 0) return;
    const unsigned int n = length < m_fixedLength - 1 ? length : m_fixedLength - 1;
    memcpy(m_text, text, n * 2u);
    return;
  }
  m_text = static_cast<unsigned char*>(calloc(length + 1u, 2));
  if (m_text != nullptr) UnicodeStrCpy(reinterpret_cast<unsigned short*>(m_text), text);
}

void DynaString::SetUnicode(int wide) { m_wide = wide; }

unsigned int DynaString::Length() const {
  if (m_text == nullptr) return 0;
  if (m_wide != 0) return UnicodeStrLen(GetUnicode());
  return static_cast<unsigned int>(strlen(Get()));
}

void DynaString::SetTerminatorReadWrite(int terminator) { m_terminator = terminator; }

void DynaString::SetFixedLength(unsigned int length) {
  Clear();
  m_fixedLength = length;
  if (length > 0) AllocBuffer(static_cast<int>(length));
}

int DynaString::IsUnicode() { return m_wide; }

void DynaString::Copy(const DynaString& other) {
  Clear();
  m_terminator = other.m_terminator;
  m_fixedLength = other.m_fixedLength;
  m_wide = other.m_wide;
  if (other.m_text == nullptr) return;
  const size_t chars = m_fixedLength > 0 ? m_fixedLength : other.Length() + 1u;
  m_text = static_cast<unsigned char*>(calloc(chars, CharSize()));
  if (m_text != nullptr) memcpy(m_text, other.m_text, chars * CharSize());
}

namespace {

// One character, its bytes in the file's order (wide: low byte first).
int WriteChar(CDynaFile* file, unsigned int c, bool wide) {
  if (!wide) return file->WriteUint8(static_cast<unsigned char>(c));
  return file->WriteUint8(static_cast<unsigned char>(c & 0xFF)) &
         file->WriteUint8(static_cast<unsigned char>(c >> 8));
}

}  // namespace

int DynaString::Write(CDynaFile* file) {
  if (file == nullptr) return 0;
  const bool wide = m_wide != 0;
  const unsigned short* units = GetUnicode();
  const unsigned int count = m_fixedLength > 0 ? m_fixedLength : Length();
  if (m_fixedLength > 0 && m_text == nullptr) return 0;
  int ok = 1;
  for (unsigned int i = 0; i < count; ++i) ok &= WriteChar(file, wide ? units[i] : m_text[i], wide);
  if (m_fixedLength == 0 && m_terminator != 0) ok &= WriteChar(file, 0, wide);
  return ok;
}

int DynaString::Read(CDynaFile* file, unsigned int count) {
  Clear();
  if (file == nullptr) return 0;
  const unsigned int size = CharSize();
  // A length read from the data is never trusted beyond the data itself.
  const long long left = file->BytesLeft() / size;
  unsigned long long wanted = 0;
  bool scan = false;
  if (m_fixedLength > 0)
    wanted = m_fixedLength;
  else if (count > 0)
    wanted = static_cast<unsigned long long>(count) + (m_terminator != 0 ? 1 : 0);
  else if (m_terminator != 0)
    scan = true;
  else
    return 1;
  if (scan) {
    const long long start = file->Pos();
    unsigned long long n = 0;
    bool ended = false;
    unsigned char c[2];
    // ReadBytes counts in int: a text beyond that is cut there.
    const long long limit = left < 0x3FFFFFFF ? left : 0x3FFFFFFF;
    while (static_cast<long long>(n) < limit) {
      if (file->ReadBytes(c, static_cast<int>(size), 1) != static_cast<int>(size)) break;
      ++n;
      if (c[0] == 0 && (size == 1 || c[1] == 0)) {
        ended = true;
        break;
      }
    }
    file->Seek(start);
    if (n == 0) return 0;
    if (ended && n == 1) {
      // The terminator alone: an empty text, which holds no buffer.
      file->ReadBytes(c, static_cast<int>(size), 1);
      return 1;
    }
    m_text = static_cast<unsigned char*>(calloc(n + 1, size));
    if (m_text == nullptr) return 0;
    const int got = file->ReadBytes(m_text, static_cast<int>(n * size), 1);
    if (got != static_cast<int>(n * size))
      memset(m_text + (got > 0 ? got : 0), 0, n * size - (got > 0 ? got : 0));
    return ended ? 1 : 0;
  }
  const bool whole = static_cast<long long>(wanted) <= left && wanted <= 0x3FFFFFFF;
  const unsigned long long n =
      whole ? wanted : static_cast<unsigned long long>(left < 0x3FFFFFFF ? left : 0x3FFFFFFF);
  const unsigned long long chars = m_fixedLength > 0 ? m_fixedLength : n + 1;
  m_text = static_cast<unsigned char*>(calloc(chars == 0 ? 1 : chars, size));
  if (m_text == nullptr) return 0;
  if (n > 0 && file->ReadBytes(m_text, static_cast<int>(n * size), 1) != static_cast<int>(n * size)) return 0;
  return whole ? 1 : 0;
}

// ---------------------------------------------------------------- DynaTime

DynaTime::DynaTime() : m_seconds(0), m_milliseconds(0), m_zone(0), m_dst(0), m_utcOffset(0) {}

int DynaTime::Set(const timeb* source) {
  if (source == nullptr) return 0;
  if (source->time < 0 || static_cast<unsigned long long>(source->time) > 0xFFFFFFFFull) return 0;
  m_seconds = static_cast<uint32_t>(source->time);
  m_milliseconds = source->millitm;
  m_zone = source->timezone;
  m_dst = static_cast<unsigned short>(source->dstflag);
  AdjustTimeZone();
  return m_utcOffset;
}

void DynaTime::Get(timeb* target) const {
  if (target == nullptr) return;
  target->time = static_cast<time_t>(m_seconds);
  target->millitm = m_milliseconds;
  target->timezone = m_zone;
  target->dstflag = static_cast<short>(m_dst);
}

int DynaTime::Write(CDynaFile* file) {
  if (file == nullptr) return 0;
  return file->WriteUint32(m_seconds) & file->WriteUint16(m_milliseconds) &
         file->WriteUint16(static_cast<unsigned short>(m_zone)) & file->WriteUint16(m_dst);
}

void DynaTime::Read(CDynaFile* file) {
  if (file == nullptr) return;
  m_seconds = file->ReadUint32();
  m_milliseconds = file->ReadUint16();
  m_zone = static_cast<short>(file->ReadUint16());
  m_dst = file->ReadUint16();
  AdjustTimeZone();
}

void DynaTime::AdjustTimeZone() { m_utcOffset = static_cast<short>((m_dst != 0 ? 60 : 0) - m_zone); }

void DynaTime::Subtract(DynaTime* other, int* seconds, unsigned short* milliseconds) {
  if (other == nullptr) return;
  int s = static_cast<int>(m_seconds - other->m_seconds);
  int ms = m_milliseconds;
  if (m_milliseconds < other->m_milliseconds) {
    s -= 1;
    ms += 1000;
  }
  ms -= other->m_milliseconds;
  if (seconds != nullptr) *seconds = s;
  if (milliseconds != nullptr) *milliseconds = static_cast<unsigned short>(ms);
}

void DynaTime::SetToCurrent() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tzset();
  timeb current{};
  current.time = now.tv_sec;
  current.millitm = static_cast<unsigned short>(now.tv_nsec / 1000000);
  current.timezone = static_cast<short>(timezone / 60);
  current.dstflag = static_cast<short>(daylight);
  Set(&current);
}

std::string* DynaTime::ToString(std::string* out) {
  if (out == nullptr) return nullptr;
  const time_t local = static_cast<time_t>(m_seconds) + static_cast<time_t>(m_utcOffset) * 60;
  tm fields{};
  if (gmtime_r(&local, &fields) == nullptr) {
    out->clear();
    return out;
  }
  char text[64];
  size_t n = strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.", &fields);
  n += static_cast<size_t>(snprintf(text + n, sizeof text - n, "%03d", m_milliseconds));
  if (m_utcOffset == 0) {
    snprintf(text + n, sizeof text - n, "Z");
  } else {
    const int offset = m_utcOffset < 0 ? -m_utcOffset : m_utcOffset;
    snprintf(text + n, sizeof text - n, "%c%02d:%02d", m_utcOffset > 0 ? '+' : '-', offset / 60, offset % 60);
  }
  *out = text;
  return out;
}

// ---------------------------------------------------------------- DynaBits

DynaBits::DynaBits() { SetNumBits(0); }

DynaBits::DynaBits(unsigned int count) { SetNumBits(count); }

void DynaBits::SetNumBits(unsigned int count) {
  m_count = count;
  m_value = 0;
  m_mask = CreateBitMask(count);
}

unsigned long long DynaBits::CreateBitMask(unsigned int count) {
  if (count == 0 || count > 64) return 0;
  if (count == 64) return ~0ull;
  return (1ull << count) - 1;
}

void DynaBits::Set(unsigned long long value) { m_value = value & m_mask; }

void DynaBits::Read(CDynaFile* file) { m_value = file != nullptr ? file->ReadBits(m_count) & m_mask : 0; }

int DynaBits::Write(CDynaFile* file) { return file != nullptr ? file->WriteBits(m_value, m_count) : 0; }
