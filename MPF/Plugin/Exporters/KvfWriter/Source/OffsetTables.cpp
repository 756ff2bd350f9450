// OffsetTables.cpp: the I-frame and audio offset tables, their temporary entry files and the
// entry search of a reader.
#include "KvfWriter/DataUnits.h"

#include <cstring>

namespace {

constexpr unsigned int kIfof = KvfUnitType("ifof");
constexpr unsigned int kAfof = KvfUnitType("afof");
constexpr long long kLongOffset = 1ll << 32;

}  // namespace

CDataUnitOffsetTable::CDataUnitOffsetTable(unsigned int type, const char* suffix, bool hasBase)
    : m_shortCount(0),
      m_longCount(0),
      m_reserved(0),
      m_baseOffset(0),
      m_added(0),
      m_source(nullptr),
      m_entriesAt(0),
      m_suffix(suffix),
      m_hasBase(hasBase),
      m_ownType(type) {
  SetType(type);
}

CDataUnitOffsetTable::~CDataUnitOffsetTable() { RemoveOffsetsFile(); }

void CDataUnitOffsetTable::StartSavingOffsets(const std::string* base) {
  m_entries.Close();
  m_shortCount = 0;
  m_longCount = 0;
  m_reserved = 0;
  m_added = 0;
  if (base == nullptr) return;
  m_entriesName = *base + m_suffix;
  m_entries.Open(m_entriesName, "wb");
}

int CDataUnitOffsetTable::AddOffset(long long offset, unsigned int frame) {
  if (m_entries.IsOpen() == 0) return 0;
  // The entries are read back short ones first: a short entry after a long
  // one could not be told apart from the bytes of the temporary file.
  if (offset < 0 || (offset < kLongOffset && m_longCount > 0)) return 0;
  int ok = m_entries.WriteUint32(frame);
  if (offset < kLongOffset) {
    ok &= m_entries.WriteUint32(static_cast<unsigned int>(offset));
    ++m_shortCount;
  } else {
    ok &= m_entries.WriteUint64(static_cast<unsigned long long>(offset));
    ++m_longCount;
  }
  ++m_added;
  return ok;
}

void CDataUnitOffsetTable::StopSavingOffsets() { m_entries.Close(); }

unsigned int CDataUnitOffsetTable::GetNumOffsets() { return m_shortCount + m_longCount; }

void CDataUnitOffsetTable::RemoveOffsetsFile() {
  m_entries.Close();
  if (!m_entriesName.empty()) m_entries.Remove();
}

std::string CDataUnitOffsetTable::GetFileName() { return m_entriesName; }

int CDataUnitOffsetTable::WriteData(CDynaFile* file) {
  int ok = CDataUnitBase::WriteData(file);
  if (file == nullptr) return 0;
  ok &= file->WriteUint32(m_shortCount) & file->WriteUint32(m_longCount) & file->WriteUint32(m_reserved);
  if (m_hasBase) ok &= file->WriteUint64(static_cast<unsigned long long>(m_baseOffset));
  const unsigned long long wanted = 8ull * m_shortCount + 12ull * m_longCount;
  if (wanted == 0) return ok;
  m_entries.Close();
  // The entries stay on disk: each write reads them again (once to size the unit, once for real).
  CDynaFile entries;
  entries.Open(m_entriesName, "rb");
  unsigned char block[65536];
  unsigned long long done = 0;
  while (done < wanted) {
    const unsigned long long step = wanted - done < sizeof block ? wanted - done : sizeof block;
    const int got = entries.IsOpen() != 0 ? entries.ReadBytes(block, static_cast<int>(step), 1) : 0;
    const int have = got > 0 ? got : 0;
    if (static_cast<unsigned long long>(have) < step) {
      // A temporary file cut short still gives a unit of the size its counts
      // declare, and the write reports the loss.
      memset(block + have, 0, static_cast<size_t>(step) - static_cast<size_t>(have));
      ok = 0;
    }
    const int written = file->WriteBytes(block, static_cast<int>(step), 1);
    if (file->GetFileType() != CDynaFile::kSizing && written != static_cast<int>(step)) ok = 0;
    done += step;
  }
  return ok;
}

int CDataUnitOffsetTable::ReadData(CDynaFile* file) {
  const unsigned int type = m_ownType;
  if (file == nullptr) return 0;
  const long long start = file->Pos();
  if (CDataUnitBase::ReadData(file) == 0 || GetType() != type) return 0;
  const unsigned int fixed = m_hasBase ? 20u : 12u;
  if (PayloadSize() < fixed) return 0;
  const unsigned int shortCount = file->ReadUint32();
  const unsigned int longCount = file->ReadUint32();
  m_reserved = file->ReadUint32();
  m_baseOffset = m_hasBase ? static_cast<long long>(file->ReadUint64()) : 0;
  const unsigned long long need = 8ull * shortCount + 12ull * longCount;
  if (need > PayloadSize() - fixed) {
    m_shortCount = 0;
    m_longCount = 0;
    m_source = nullptr;
    return 0;
  }
  m_shortCount = shortCount;
  m_longCount = longCount;
  m_source = file;
  m_entriesAt = file->Pos();
  file->Seek(start + static_cast<long long>(GetSize()));
  return 1;
}

int CDataUnitOffsetTable::GetIndexOffset(unsigned int index, long long& offset, int& isLong) {
  if (index == 0) return 0;
  if (index <= m_shortCount) {
    offset = 8ll * (index - 1);
    isLong = 0;
    return 1;
  }
  if (static_cast<unsigned long long>(index) <= static_cast<unsigned long long>(m_shortCount) + m_longCount) {
    offset = 8ll * m_shortCount + 12ll * (index - m_shortCount - 1);
    isLong = 1;
    return 1;
  }
  return 0;
}

int CDataUnitOffsetTable::ReadEntryFrame(unsigned int index, unsigned int& frame) {
  long long offset = 0;
  int isLong = 0;
  if (m_source == nullptr || GetIndexOffset(index, offset, isLong) == 0) return 0;
  const long long here = m_source->Pos();
  int ok = m_source->Seek(m_entriesAt + offset);
  unsigned char bytes[4] = {0, 0, 0, 0};
  if (ok != 0) ok = m_source->ReadBytes(bytes, 4, 1) == 4 ? 1 : 0;
  m_source->Seek(here);
  frame = (static_cast<unsigned int>(bytes[0]) << 24) | (static_cast<unsigned int>(bytes[1]) << 16) |
          (static_cast<unsigned int>(bytes[2]) << 8) | bytes[3];
  return ok;
}

int CDataUnitOffsetTable::FindIndex(unsigned int frame, int hint, int& index, int& exact) {
  if (m_source == nullptr || m_source->IsOpen() == 0) return 0;
  const unsigned int count = GetNumOffsets();
  if (count == 0) return 0;
  long long at = hint;
  if (hint < 1) at = 1;
  if (at > static_cast<long long>(count)) at = count > 1 ? count - 1 : 1;
  exact = 0;
  enum { kNone, kUp, kDown } direction = kNone;
  for (;;) {
    unsigned int number = 0;
    if (ReadEntryFrame(static_cast<unsigned int>(at), number) == 0) return 0;
    if (number == frame) {
      index = static_cast<int>(at);
      exact = 1;
      return 1;
    }
    if (number < frame) {
      if (direction == kDown || at + 1 > static_cast<long long>(count)) {
        index = static_cast<int>(at);
        return 1;
      }
      ++at;
      direction = kUp;
    } else {
      if (direction == kUp) {
        index = static_cast<int>(at - 1);
        return 1;
      }
      if (at - 1 == 0) {
        index = 1;
        return 1;
      }
      --at;
      direction = kDown;
    }
  }
}

int CDataUnitOffsetTable::SeekToIndex(unsigned int index, unsigned int& frame, unsigned int currentFrame) {
  if (m_source == nullptr || m_source->IsOpen() == 0 || index == 0) return 0;
  long long offset = 0;
  int isLong = 0;
  if (GetIndexOffset(index, offset, isLong) == 0) return 0;
  const long long here = m_source->Pos();
  unsigned char bytes[12];
  const int width = isLong != 0 ? 12 : 8;
  if (m_source->Seek(m_entriesAt + offset) == 0 || m_source->ReadBytes(bytes, width, 1) != width) {
    m_source->Seek(here);
    return 0;
  }
  frame = (static_cast<unsigned int>(bytes[0]) << 24) | (static_cast<unsigned int>(bytes[1]) << 16) |
          (static_cast<unsigned int>(bytes[2]) << 8) | bytes[3];
  if (frame == currentFrame) {
    m_source->Seek(here);
    return 1;
  }
  unsigned long long target = 0;
  for (int i = 4; i < width; ++i) target = (target << 8) | bytes[i];
  // The unit the entry names must lie inside the file.
  const long long size = m_source->Pos() + m_source->BytesLeft();
  const unsigned long long base = static_cast<unsigned long long>(m_baseOffset);
  const unsigned long long absolute = target + base;
  if (m_baseOffset < 0 || absolute < target || absolute + 8 > static_cast<unsigned long long>(size) ||
      m_source->Seek(static_cast<long long>(absolute)) == 0) {
    m_source->Seek(here);
    return 0;
  }
  return 1;
}

CDataUnitIfof::CDataUnitIfof() : CDataUnitOffsetTable(kIfof, "_ifof", false) {}

int CDataUnitIfof::SeekToIFrameIndex(unsigned int index, unsigned int& frame, unsigned int currentFrame) {
  return SeekToIndex(index, frame, currentFrame);
}

int CDataUnitIfof::GetIFrameIndex(unsigned int frame, int hint, int& index, int& exact) {
  return FindIndex(frame, hint, index, exact);
}

CDataUnitAfof::CDataUnitAfof() : CDataUnitOffsetTable(kAfof, "_afof", true) {}

int CDataUnitAfof::SeekToFrameIndex(unsigned int index, unsigned int& frame, unsigned int currentFrame) {
  return SeekToIndex(index, frame, currentFrame);
}

int CDataUnitAfof::GetFrameIndex(unsigned int frame, int hint, int& index, int& exact) {
  return FindIndex(frame, hint, index, exact);
}

void CDataUnitAfof::SetOffsetsOffset(long long offset) { m_baseOffset = offset; }

void CDataUnitAfof::SetFile(CDynaFile* file) { m_source = file; }
