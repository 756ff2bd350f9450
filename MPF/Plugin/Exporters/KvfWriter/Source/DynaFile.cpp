// DynaFile.cpp: disk, memory and sizing files with big-endian integers and bit fields.
#include "KvfWriter/DynaFile.h"

#include <cstring>

CDynaFile::CDynaFile()
    : m_pendingBitCount(0),
      m_pendingByte(0),
      m_unreadBitCount(0),
      m_unreadByte(0),
      m_kind(kClosed),
      m_kindBeforeClose(kClosed),
      m_bytes(nullptr),
      m_size(0),
      m_position(0) {}

CDynaFile::~CDynaFile() { CDynaFile::Close(); }

int CDynaFile::Open(const std::string& name, std::string mode) {
  Close();
  if (CAppFile::Open(name, mode) == 0) return 0;
  m_kind = kDisk;
  return 1;
}

int CDynaFile::Open(const unsigned char* bytes, unsigned int size) {
  Close();
  if (bytes == nullptr || size == 0) return 0;
  m_bytes = bytes;
  m_size = size;
  m_position = 0;
  m_kind = kMemory;
  return 1;
}

int CDynaFile::Open() {
  Close();
  m_bytes = nullptr;
  m_size = 0;
  m_position = 0;
  m_kind = kSizing;
  return 1;
}

int CDynaFile::IsOpen() {
  switch (m_kind) {
    case kDisk:
      return CAppFile::IsOpen();
    case kMemory:
    case kSizing:
      return 1;
    default:
      return 0;
  }
}

int CDynaFile::Close() {
  if (IsOpen() == 0) return 0;
  FlushWriteBits();
  FlushReadBits();
  if (m_kind == kDisk) CAppFile::Close();
  m_kindBeforeClose = m_kind;
  m_kind = kClosed;
  m_bytes = nullptr;
  m_size = 0;
  m_position = 0;
  return m_kindBeforeClose;
}

int CDynaFile::Remove() {
  Close();
  int result = 0;
  if (m_kindBeforeClose == kDisk)
    result = CAppFile::Remove();
  else if (m_kindBeforeClose == kMemory || m_kindBeforeClose == kSizing)
    result = 1;
  m_kindBeforeClose = kClosed;
  return result;
}

long long CDynaFile::Length() {
  const long long pending = m_pendingBitCount > 0 ? 1 : 0;
  switch (m_kind) {
    case kMemory:
      return m_size;
    case kSizing:
      return static_cast<long long>(m_size) + pending;
    case kDisk:
      return CAppFile::Length() + pending;
    default:
      return 0;
  }
}

long long CDynaFile::Pos() {
  switch (m_kind) {
    case kDisk:
      return CAppFile::Pos();
    case kMemory:
    case kSizing:
      return m_position;
    default:
      return 0;
  }
}

int CDynaFile::Seek(long long position) {
  FlushReadBits();
  FlushWriteBits();
  switch (m_kind) {
    case kDisk:
      return CAppFile::Seek(position);
    case kMemory:
    case kSizing:
      if (position < 0 || position > static_cast<long long>(m_size)) return 0;
      m_position = static_cast<unsigned int>(position);
      return 1;
    default:
      return 0;
  }
}

std::string CDynaFile::GetFileName() const { return CAppFile::GetFileName(); }

long long CDynaFile::BytesLeft() {
  switch (m_kind) {
    case kMemory:
    case kSizing:
      return static_cast<long long>(m_size) - m_position;
    case kDisk: {
      const long long size = SizeKeepingPosition();
      const long long here = CAppFile::Pos();
      return size < here ? 0 : size - here;
    }
    default:
      return 0;
  }
}

int CDynaFile::WriteBytes(const void* data, int count, int flushPendingBits) {
  FlushReadBits();
  if (flushPendingBits != 0) FlushWriteBits();
  if (count <= 0 || data == nullptr) return 0;
  switch (m_kind) {
    case kDisk:
      return CAppFile::Write(data, count);
    case kSizing: {
      // The count of a sizing file is 32-bit: it saturates rather than wraps.
      const unsigned long long end =
          static_cast<unsigned long long>(m_position) + static_cast<unsigned>(count);
      m_position = end > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned int>(end);
      if (m_position > m_size) m_size = m_position;
      return 0;
    }
    default:
      return 0;
  }
}

int CDynaFile::ReadBytes(void* buffer, int count, int dropUnreadBits) {
  FlushWriteBits();
  if (dropUnreadBits != 0) FlushReadBits();
  if (count <= 0 || buffer == nullptr) return 0;
  switch (m_kind) {
    case kMemory:
    case kSizing: {
      const unsigned int left = m_size - m_position;
      const unsigned int n =
          static_cast<unsigned int>(count) < left ? static_cast<unsigned int>(count) : left;
      if (m_kind == kMemory && n > 0) memcpy(buffer, m_bytes + m_position, n);
      m_position += n;
      return static_cast<int>(n);
    }
    case kDisk:
      return CAppFile::Read(buffer, count);
    default:
      return 0;
  }
}

int CDynaFile::WriteBigEndian(unsigned long long value, int bytes) {
  int ok = 1;
  for (int i = bytes - 1; i >= 0; --i) {
    const unsigned char byte = static_cast<unsigned char>(value >> (8 * i));
    const int written = WriteBytes(&byte, 1, 1);
    if (m_kind != kSizing && written != 1) ok = 0;
  }
  return ok;
}

unsigned long long CDynaFile::ReadBigEndian(int bytes) {
  unsigned long long value = 0;
  for (int i = 0; i < bytes; ++i) {
    unsigned char byte = 0;
    if (ReadBytes(&byte, 1, 1) != 1) byte = 0;
    value = (value << 8) | byte;
  }
  return value;
}

int CDynaFile::WriteUint8(unsigned char value) { return WriteBigEndian(value, 1); }
int CDynaFile::WriteUint16(unsigned short value) { return WriteBigEndian(value, 2); }
int CDynaFile::WriteUint24(unsigned int value) { return WriteBigEndian(value & 0xFFFFFFu, 3); }
int CDynaFile::WriteUint32(unsigned int value) { return WriteBigEndian(value, 4); }
int CDynaFile::WriteUint64(unsigned long long value) { return WriteBigEndian(value, 8); }

unsigned char CDynaFile::ReadUint8() { return static_cast<unsigned char>(ReadBigEndian(1)); }
unsigned short CDynaFile::ReadUint16() { return static_cast<unsigned short>(ReadBigEndian(2)); }
unsigned int CDynaFile::ReadUint24() { return static_cast<unsigned int>(ReadBigEndian(3)); }
unsigned int CDynaFile::ReadUint32() { return static_cast<unsigned int>(ReadBigEndian(4)); }
unsigned long long CDynaFile::ReadUint64() { return ReadBigEndian(8); }

int CDynaFile::WriteBits(unsigned long long value, unsigned int count) {
  if (count > 64) count = 64;
  int ok = 1;
  for (unsigned int i = count; i > 0; --i) {
    const unsigned int bit = static_cast<unsigned int>((value >> (i - 1)) & 1u);
    m_pendingByte = static_cast<unsigned char>(m_pendingByte | (bit << (7 - m_pendingBitCount)));
    if (++m_pendingBitCount == 8) {
      const unsigned char byte = m_pendingByte;
      m_pendingByte = 0;
      m_pendingBitCount = 0;
      if (WriteBytes(&byte, 1, 0) != 1 && m_kind != kSizing) ok = 0;
    }
  }
  return ok;
}

int CDynaFile::FlushWriteBits() {
  if (m_pendingBitCount == 0) return 1;
  const unsigned char byte = m_pendingByte;
  m_pendingByte = 0;
  m_pendingBitCount = 0;
  return WriteBytes(&byte, 1, 0) == 1 || m_kind == kSizing ? 1 : 0;
}

int CDynaFile::ZeroPadWriteBits() { return FlushWriteBits(); }

void CDynaFile::FlushReadBits() {
  m_unreadBitCount = 0;
  m_unreadByte = 0;
}

unsigned long long CDynaFile::ReadBits(unsigned int count) {
  if (count > 64) count = 64;
  unsigned long long value = 0;
  for (unsigned int i = 0; i < count; ++i) {
    if (m_unreadBitCount == 0) {
      unsigned char byte = 0;
      if (ReadBytes(&byte, 1, 0) != 1) byte = 0;
      m_unreadByte = byte;
      m_unreadBitCount = 8;
    }
    --m_unreadBitCount;
    value = (value << 1) | ((m_unreadByte >> m_unreadBitCount) & 1u);
  }
  return value;
}

int CDynaFile::WriteNextStartCodeBits() {
  FlushReadBits();
  int ok = WriteBits(0, 1);
  while (m_pendingBitCount != 0) ok &= WriteBits(1, 1);
  return ok;
}

void CDynaFile::CheckForBits(const char* label, int dropRead, int flushWrite) {
  (void)label;
  if (dropRead != 0 && m_unreadBitCount > 0) FlushReadBits();
  if (flushWrite != 0 && m_pendingBitCount > 0) FlushWriteBits();
}
