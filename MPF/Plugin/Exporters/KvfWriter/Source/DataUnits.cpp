// DataUnits.cpp: the header, declaration, frame, locator and token units of the export file.
#include "KvfWriter/DataUnits.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr unsigned int kMnhd = KvfUnitType("mnhd");
constexpr unsigned int kVdcl = KvfUnitType("vdcl");
constexpr unsigned int kAdcl = KvfUnitType("adcl");
constexpr unsigned int kVdat = KvfUnitType("vdat");
constexpr unsigned int kAdat = KvfUnitType("adat");
constexpr unsigned int kSiof = KvfUnitType("siof");
constexpr unsigned int kVtok = KvfUnitType("vtok");
constexpr unsigned int kAtok = KvfUnitType("atok");

// The largest count one WriteBytes/ReadBytes call takes.
constexpr unsigned int kChunk = 1u << 30;

void InitText(DynaString& text, bool wide) {
  text.SetTerminatorReadWrite(1);
  text.SetUnicode(wide ? 1 : 0);
}

void SetWide(DynaString& text, const unsigned short* value) { text.SetUnicode(value); }

// 1 when the time was taken; seconds outside the file's u32 keep the old time.
int SetTime(DynaTime& target, const timeb* value) {
  if (value == nullptr || value->time < 0 || static_cast<unsigned long long>(value->time) > 0xFFFFFFFFull)
    return 0;
  target.Set(value);
  return 1;
}

// Reads the fields of a unit whose start was `start`, then leaves the file at
// the unit's end, so that a unit with more payload than its fields does not
// shift the units after it. 0 when the fields ran past the unit.
int EndUnit(CDynaFile* file, long long start, unsigned int size) {
  const long long end = start + static_cast<long long>(size);
  const long long here = file->Pos();
  file->Seek(end);
  return here <= end ? 1 : 0;
}

// Writes `length` bytes in chunks that fit an int; 0 when a disk file took fewer.
int WriteAll(CDynaFile* file, const unsigned char* bytes, unsigned int length) {
  int ok = 1;
  for (unsigned int done = 0; done < length;) {
    const unsigned int n = length - done < kChunk ? length - done : kChunk;
    const int written = file->WriteBytes(bytes + done, static_cast<int>(n), 1);
    if (file->GetFileType() != CDynaFile::kSizing && written != static_cast<int>(n)) ok = 0;
    done += n;
  }
  if (file->GetFileType() != CDynaFile::kSizing && file->GetFileType() != CDynaFile::kDisk) ok = 0;
  return ok;
}

// The count of bytes read into `bytes`, up to `length`.
unsigned int ReadAll(CDynaFile* file, unsigned char* bytes, unsigned int length) {
  unsigned int done = 0;
  while (done < length) {
    const unsigned int n = length - done < kChunk ? length - done : kChunk;
    const int got = file->ReadBytes(bytes + done, static_cast<int>(n), 1);
    if (got <= 0) break;
    done += static_cast<unsigned int>(got);
    if (static_cast<unsigned int>(got) < n) break;
  }
  return done;
}

}  // namespace

// ---------------------------------------------------------------- mnhd

CDataUnitMnhd::CDataUnitMnhd() {
  SetType(kMnhd);
  InitText(m_userName, true);
  InitText(m_videoEncoder, false);
  InitText(m_videoEncoderName, true);
  InitText(m_videoNvrName, true);
  InitText(m_audioEncoder, false);
  InitText(m_audioEncoderName, true);
  InitText(m_audioNvrName, true);
}

int CDataUnitMnhd::WriteData(CDynaFile* file) {
  int ok = CDataUnitBase::WriteData(file);
  if (file == nullptr) return 0;
  ok &= m_start.Write(file) & m_end.Write(file) & m_creation.Write(file);
  ok &= m_userName.Write(file) & m_videoEncoder.Write(file) & m_videoEncoderName.Write(file);
  ok &= m_videoNvrName.Write(file) & m_audioEncoder.Write(file) & m_audioEncoderName.Write(file);
  ok &= m_audioNvrName.Write(file);
  return ok;
}

int CDataUnitMnhd::ReadData(CDynaFile* file) {
  if (file == nullptr) return 0;
  const long long start = file->Pos();
  if (CDataUnitBase::ReadData(file) == 0 || GetType() != kMnhd) return 0;
  m_start.Read(file);
  m_end.Read(file);
  m_creation.Read(file);
  int ok = m_userName.Read(file, 0) & m_videoEncoder.Read(file, 0) & m_videoEncoderName.Read(file, 0);
  ok &= m_videoNvrName.Read(file, 0) & m_audioEncoder.Read(file, 0) & m_audioEncoderName.Read(file, 0);
  ok &= m_audioNvrName.Read(file, 0);
  return EndUnit(file, start, GetSize()) & ok;
}

int CDataUnitMnhd::SetStartTime(timeb* time) { return SetTime(m_start, time); }
void CDataUnitMnhd::GetStartTime(timeb* time) { m_start.Get(time); }
int CDataUnitMnhd::SetEndTime(timeb* time) { return SetTime(m_end, time); }
void CDataUnitMnhd::GetEndTime(timeb* time) { m_end.Get(time); }
int CDataUnitMnhd::SetCreationTime(timeb* time) { return SetTime(m_creation, time); }
void CDataUnitMnhd::GetCreationTime(timeb* time) { m_creation.Get(time); }
void CDataUnitMnhd::SetUserName(const unsigned short* name) { SetWide(m_userName, name); }
const unsigned short* CDataUnitMnhd::GetUserName() const { return m_userName.GetUnicode(); }
unsigned int CDataUnitMnhd::GetUserNameLength() const { return m_userName.Length(); }
void CDataUnitMnhd::SetVideoEncoder(const char* id) { m_videoEncoder.Set(id); }
const char* CDataUnitMnhd::GetVideoEncoder() const { return m_videoEncoder.Get(); }
void CDataUnitMnhd::SetVideoEncoderFriendlyName(const unsigned short* name) {
  SetWide(m_videoEncoderName, name);
}
const unsigned short* CDataUnitMnhd::GetVideoEncoderFriendlyName() const {
  return m_videoEncoderName.GetUnicode();
}
unsigned int CDataUnitMnhd::GetVideoEncoderFriendlyNameLength() const { return m_videoEncoderName.Length(); }
void CDataUnitMnhd::SetVideoNvrFriendlyName(const unsigned short* name) { SetWide(m_videoNvrName, name); }
const unsigned short* CDataUnitMnhd::GetVideoNvrFriendlyName() const { return m_videoNvrName.GetUnicode(); }
unsigned int CDataUnitMnhd::GetVideoNvrFriendlyNameLength() const { return m_videoNvrName.Length(); }
void CDataUnitMnhd::SetAudioEncoder(const char* id) { m_audioEncoder.Set(id); }
const char* CDataUnitMnhd::GetAudioEncoder() const { return m_audioEncoder.Get(); }
void CDataUnitMnhd::SetAudioEncoderFriendlyName(const unsigned short* name) {
  SetWide(m_audioEncoderName, name);
}
const unsigned short* CDataUnitMnhd::GetAudioEncoderFriendlyName() const {
  return m_audioEncoderName.GetUnicode();
}
unsigned int CDataUnitMnhd::GetAudioEncoderFriendlyNameLength() const { return m_audioEncoderName.Length(); }
void CDataUnitMnhd::SetAudioNvrFriendlyName(const unsigned short* name) { SetWide(m_audioNvrName, name); }
const unsigned short* CDataUnitMnhd::GetAudioNvrFriendlyName() const { return m_audioNvrName.GetUnicode(); }
unsigned int CDataUnitMnhd::GetAudioNvrFriendlyNameLength() const { return m_audioNvrName.Length(); }

// ---------------------------------------------------------------- vdcl

CDataUnitVdcl::CDataUnitVdcl()
    : m_numFrames(0),
      m_numIFrames(0),
      m_width(0),
      m_height(0),
      m_ticksPerFrame(0),
      m_ticksPerSecond(0),
      m_largestFrame(0) {
  SetType(kVdcl);
  InitText(m_format, false);
}

CDataUnitVdcl::CDataUnitVdcl(const CDataUnitVdcl& other) : CDataUnitVdcl() { Copy(other); }

CDataUnitVdcl& CDataUnitVdcl::operator=(const CDataUnitVdcl& other) {
  if (this != &other) Copy(other);
  return *this;
}

void CDataUnitVdcl::Copy(const CDataUnitVdcl& other) {
  timeb t{};
  other.GetStartTime(&t);
  SetStartTime(&t);
  other.GetEndTime(&t);
  SetEndTime(&t);
  SetNumFrames(other.GetNumFrames());
  SetNumIFrames(other.GetNumIFrames());
  SetFormatString(other.GetFormatString());
  SetWidth(other.GetWidth());
  SetHeight(other.GetHeight());
  SetTicksPerFrame(other.GetTicksPerFrame());
  SetTicksPerSecond(other.GetTicksPerSecond());
  SetLargestFrame(other.GetLargestFrame());
  unsigned char* header = nullptr;
  unsigned int length = 0;
  other.GetHeader(&header, length);
  SetHeader(header, length);
}

int CDataUnitVdcl::WriteData(CDynaFile* file) {
  int ok = CDataUnitBase::WriteData(file);
  if (file == nullptr) return 0;
  ok &= m_start.Write(file) & m_end.Write(file);
  ok &= file->WriteUint32(m_numFrames) & file->WriteUint32(m_numIFrames) & m_format.Write(file);
  ok &= file->WriteUint32(m_width) & file->WriteUint32(m_height) & file->WriteUint32(m_ticksPerFrame);
  ok &= file->WriteUint32(m_ticksPerSecond) & file->WriteUint32(m_largestFrame);
  ok &= file->WriteUint32(static_cast<unsigned int>(m_header.size()));
  if (!m_header.empty()) ok &= WriteAll(file, m_header.data(), static_cast<unsigned int>(m_header.size()));
  return ok;
}

int CDataUnitVdcl::ReadData(CDynaFile* file) {
  if (file == nullptr) return 0;
  const long long start = file->Pos();
  if (CDataUnitBase::ReadData(file) == 0 || GetType() != kVdcl) return 0;
  m_start.Read(file);
  m_end.Read(file);
  m_numFrames = file->ReadUint32();
  m_numIFrames = file->ReadUint32();
  int ok = m_format.Read(file, 0);
  m_width = file->ReadUint32();
  m_height = file->ReadUint32();
  m_ticksPerFrame = file->ReadUint32();
  m_ticksPerSecond = file->ReadUint32();
  m_largestFrame = file->ReadUint32();
  const unsigned int length = file->ReadUint32();
  m_header.clear();
  const long long unitLeft = start + static_cast<long long>(GetSize()) - file->Pos();
  if (static_cast<long long>(length) > unitLeft) return 0;
  if (length > 0) {
    try {
      m_header.resize(length);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    if (ReadAll(file, m_header.data(), length) != length) {
      m_header.clear();
      return 0;
    }
  }
  return EndUnit(file, start, GetSize()) & ok;
}

int CDataUnitVdcl::SetStartTime(const timeb* time) { return SetTime(m_start, time); }
void CDataUnitVdcl::GetStartTime(timeb* time) const { m_start.Get(time); }
int CDataUnitVdcl::SetEndTime(const timeb* time) { return SetTime(m_end, time); }
void CDataUnitVdcl::GetEndTime(timeb* time) const { m_end.Get(time); }
void CDataUnitVdcl::SetNumFrames(unsigned int count) { m_numFrames = count; }
unsigned int CDataUnitVdcl::GetNumFrames() const { return m_numFrames; }
void CDataUnitVdcl::SetNumIFrames(unsigned int count) { m_numIFrames = count; }
unsigned int CDataUnitVdcl::GetNumIFrames() const { return m_numIFrames; }
void CDataUnitVdcl::SetFormatString(const char* format) { m_format.Set(format); }
const char* CDataUnitVdcl::GetFormatString() const { return m_format.Get(); }
void CDataUnitVdcl::SetWidth(unsigned int width) { m_width = width; }
unsigned int CDataUnitVdcl::GetWidth() const { return m_width; }
void CDataUnitVdcl::SetHeight(unsigned int height) { m_height = height; }
unsigned int CDataUnitVdcl::GetHeight() const { return m_height; }
void CDataUnitVdcl::SetTicksPerFrame(unsigned int ticks) { m_ticksPerFrame = ticks; }
unsigned int CDataUnitVdcl::GetTicksPerFrame() const { return m_ticksPerFrame; }
void CDataUnitVdcl::SetTicksPerSecond(unsigned int ticks) { m_ticksPerSecond = ticks; }
unsigned int CDataUnitVdcl::GetTicksPerSecond() const { return m_ticksPerSecond; }
void CDataUnitVdcl::SetLargestFrame(unsigned int size) { m_largestFrame = size; }
unsigned int CDataUnitVdcl::GetLargestFrame() const { return m_largestFrame; }

void CDataUnitVdcl::SetHeader(const unsigned char* bytes, unsigned int length) {
  if (bytes == nullptr || length == 0) {
    m_header.clear();
    return;
  }
  if (bytes >= m_header.data() && bytes < m_header.data() + m_header.size()) return;
  m_header.assign(bytes, bytes + length);
}

void CDataUnitVdcl::GetHeader(unsigned char** bytes, unsigned int& length) const {
  length = static_cast<unsigned int>(m_header.size());
  if (bytes != nullptr) *bytes = m_header.empty() ? nullptr : const_cast<unsigned char*>(m_header.data());
}

// ---------------------------------------------------------------- adcl

CDataUnitAdcl::CDataUnitAdcl() : m_numFrames(0), m_bitRate(0), m_largestFrame(0) {
  SetType(kAdcl);
  InitText(m_format, false);
}

CDataUnitAdcl::CDataUnitAdcl(const CDataUnitAdcl& other) : CDataUnitAdcl() { Copy(other); }

CDataUnitAdcl& CDataUnitAdcl::operator=(const CDataUnitAdcl& other) {
  if (this != &other) Copy(other);
  return *this;
}

void CDataUnitAdcl::Copy(const CDataUnitAdcl& other) {
  timeb t{};
  other.GetStartTime(&t);
  SetStartTime(&t);
  other.GetEndTime(&t);
  SetEndTime(&t);
  SetNumFrames(other.GetNumFrames());
  SetFormatString(other.GetFormatString());
  SetBitRate(other.GetBitRate());
  SetLargestFrame(other.GetLargestFrame());
}

int CDataUnitAdcl::WriteData(CDynaFile* file) {
  int ok = CDataUnitBase::WriteData(file);
  if (file == nullptr) return 0;
  ok &= m_start.Write(file) & m_end.Write(file) & file->WriteUint32(m_numFrames) & m_format.Write(file);
  ok &= file->WriteUint32(m_bitRate) & file->WriteUint32(m_largestFrame);
  return ok;
}

int CDataUnitAdcl::ReadData(CDynaFile* file) {
  if (file == nullptr) return 0;
  const long long start = file->Pos();
  if (CDataUnitBase::ReadData(file) == 0 || GetType() != kAdcl) return 0;
  m_start.Read(file);
  m_end.Read(file);
  m_numFrames = file->ReadUint32();
  const int ok = m_format.Read(file, 0);
  m_bitRate = file->ReadUint32();
  m_largestFrame = file->ReadUint32();
  return EndUnit(file, start, GetSize()) & ok;
}

int CDataUnitAdcl::SetStartTime(const timeb* time) { return SetTime(m_start, time); }
void CDataUnitAdcl::GetStartTime(timeb* time) const { m_start.Get(time); }
int CDataUnitAdcl::SetEndTime(const timeb* time) { return SetTime(m_end, time); }
void CDataUnitAdcl::GetEndTime(timeb* time) const { m_end.Get(time); }
void CDataUnitAdcl::SetNumFrames(unsigned int count) { m_numFrames = count; }
unsigned int CDataUnitAdcl::GetNumFrames() const { return m_numFrames; }
void CDataUnitAdcl::SetFormatString(const char* format) { m_format.Set(format); }
const char* CDataUnitAdcl::GetFormatString() const { return m_format.Get(); }
void CDataUnitAdcl::SetBitRate(unsigned int rate) { m_bitRate = rate; }
unsigned int CDataUnitAdcl::GetBitRate() const { return m_bitRate; }
void CDataUnitAdcl::SetLargestFrame(unsigned int size) { m_largestFrame = size; }
unsigned int CDataUnitAdcl::GetLargestFrame() const { return m_largestFrame; }

// ---------------------------------------------------------------- frames

CDataUnitFrame::CDataUnitFrame(unsigned int type)
    : m_data(nullptr), m_length(0), m_owned(nullptr), m_ownType(type) {
  SetType(type);
}

CDataUnitFrame::~CDataUnitFrame() { ReleaseBuffer(); }

void CDataUnitFrame::ReleaseBuffer() {
  free(m_owned);
  if (m_data == m_owned) m_data = nullptr;
  m_owned = nullptr;
}

void CDataUnitFrame::SetFrameData(unsigned char* bytes, unsigned int length) {
  ReleaseBuffer();
  m_data = bytes;
  m_length = bytes != nullptr ? length : 0;
}

void CDataUnitFrame::Init() {
  m_length = 0;
  ReleaseBuffer();
  m_data = nullptr;
}

int CDataUnitFrame::WriteData(CDynaFile* file) {
  int ok = CDataUnitBase::WriteData(file);
  if (file == nullptr) return 0;
  if (m_length > 0 && m_data != nullptr) ok &= WriteAll(file, m_data, m_length);
  return ok;
}

int CDataUnitFrame::ReadData(CDynaFile* file) {
  const unsigned int type = m_ownType;
  if (CDataUnitBase::ReadData(file) == 0 || GetType() != type) return 0;
  Init();
  const unsigned int length = PayloadSize();
  if (length == 0) return 1;
  // The size was checked against the data left, so the buffer is never larger than the file.
  m_owned = static_cast<unsigned char*>(malloc(length));
  if (m_owned == nullptr) {
    file->Seek(file->Pos() + length);
    return 0;
  }
  m_data = m_owned;
  m_length = ReadAll(file, m_owned, length);
  return m_length == length ? 1 : 0;
}

CDataUnitVdat::CDataUnitVdat() : CDataUnitFrame(kVdat), m_prefixed(0) {}

void CDataUnitVdat::SetFrameData(unsigned char* bytes, unsigned int length) {
  CDataUnitFrame::SetFrameData(bytes, length);
  m_prefixed = 0;
}

void CDataUnitVdat::Init() {
  CDataUnitFrame::Init();
  m_prefixed = 0;
}

int CDataUnitVdat::ReadData(CDynaFile* file) {
  m_prefixed = 0;
  return CDataUnitFrame::ReadData(file);
}

void CDataUnitVdat::GetFrameData(unsigned char** bytes, unsigned int* length, unsigned char* prefix,
                                 unsigned int prefixLength) {
  if (prefixLength > 0 && prefix != nullptr && m_prefixed == 0 &&
      static_cast<unsigned long long>(prefixLength) + m_length <= UINT_MAX) {
    const unsigned int total = prefixLength + m_length;
    auto* joined = static_cast<unsigned char*>(malloc(total));
    if (joined != nullptr) {
      memcpy(joined, prefix, prefixLength);
      if (m_length > 0) memcpy(joined + prefixLength, m_data, m_length);
      ReleaseBuffer();
      m_owned = joined;
      m_data = joined;
      m_length = total;
      m_prefixed = 1;
    }
  }
  if (bytes != nullptr) *bytes = m_length > 0 ? m_data : nullptr;
  if (length != nullptr) *length = m_data != nullptr ? m_length : 0;
}

CDataUnitAdat::CDataUnitAdat() : CDataUnitFrame(kAdat) {}

void CDataUnitAdat::GetFrameData(unsigned char** bytes, unsigned int* length) {
  if (bytes != nullptr) *bytes = m_length > 0 ? m_data : nullptr;
  if (length != nullptr) *length = m_data != nullptr ? m_length : 0;
}

// ---------------------------------------------------------------- siof

CDataUnitSiof::CDataUnitSiof() : m_version(0), m_offset(0) { SetType(kSiof); }

int CDataUnitSiof::WriteData(CDynaFile* file) {
  int ok = CDataUnitBase::WriteData(file);
  if (file == nullptr) return 0;
  return ok & file->WriteUint32(m_version) & file->WriteUint64(static_cast<unsigned long long>(m_offset));
}

int CDataUnitSiof::ReadData(CDynaFile* file) {
  if (file == nullptr) return 0;
  const long long start = file->Pos();
  if (CDataUnitBase::ReadData(file) == 0 || GetType() != kSiof || PayloadSize() < 12) return 0;
  m_version = file->ReadUint32();
  m_offset = static_cast<long long>(file->ReadUint64());
  return EndUnit(file, start, GetSize());
}

void CDataUnitSiof::SetVersion(unsigned int version) { m_version = version; }
unsigned int CDataUnitSiof::GetVersion() { return m_version; }
void CDataUnitSiof::SetOffset(long long offset) { m_offset = offset; }
long long CDataUnitSiof::GetOffset() { return m_offset; }

// ---------------------------------------------------------------- tokens

CDataUnitToken::CDataUnitToken(unsigned int type) : m_ownType(type) {
  SetType(type);
  InitText(m_token, false);
}

int CDataUnitToken::WriteData(CDynaFile* file) {
  int ok = CDataUnitBase::WriteData(file);
  if (file == nullptr) return 0;
  return ok & m_token.Write(file);
}

int CDataUnitToken::ReadData(CDynaFile* file) {
  if (file == nullptr) return 0;
  const long long start = file->Pos();
  const unsigned int type = m_ownType;
  if (CDataUnitBase::ReadData(file) == 0 || GetType() != type) return 0;
  const int ok = m_token.Read(file, 0);
  return EndUnit(file, start, GetSize()) & ok;
}

void CDataUnitToken::SetSecurityToken(const char* token) { m_token.Set(token); }
const char* CDataUnitToken::GetSecurityToken() const { return m_token.Get(); }

CDataUnitVtok::CDataUnitVtok() : CDataUnitToken(kVtok) {}
CDataUnitAtok::CDataUnitAtok() : CDataUnitToken(kAtok) {}

// ---------------------------------------------------------------- locator

long long KvfSeekToHeader(CDynaFile* file) {
  if (file == nullptr || file->IsOpen() == 0) return -1;
  const long long length = file->Length();
  if (length < 20 || file->Seek(length - 20) == 0) return -1;
  CDataUnitSiof siof;
  if (siof.Read(file) == 0 || siof.GetSize() != 20) return -1;
  const long long offset = siof.GetOffset();
  // The header lies before the locator and holds at least its own header.
  if (offset < 0 || offset > length - 20 - 8) return -1;
  if (file->Seek(offset) == 0) return -1;
  return offset;
}
