// ZtXmlBlockReader.cpp: scans a page file through a bounded buffer and hands out whole elements in place.
#include "System/ZtXmlBlockReader.h"

#include "System/RkThrow.h"
#include "System/ZtResult.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

namespace {
constexpr const char* kSrc = "Source/ZtXmlBlockReader";
constexpr const char* kMsg = "System/MsgZtXmlBlockReader";

// The buffer is allocated with one byte in front of its start, so that the
// reader may stand "just before the first byte" (as after Open) on memory it
// owns, and one behind its end for the terminating NUL.
char* AllocOf(char* buffStart) { return buffStart != nullptr ? buffStart - 1 : nullptr; }
}  // namespace

CZtXmlBlockReader::CZtXmlBlockReader()
    : m_buffMax(0),
      m_buffInc(512),
      m_buffSize(0),
      m_buffStart(nullptr),
      m_dataEnd(nullptr),
      m_mark(nullptr),
      m_elemStart(nullptr),
      m_current(nullptr),
      m_file(nullptr),
      m_position(0) {}

CZtXmlBlockReader::~CZtXmlBlockReader() {
  if (m_file != nullptr) std::fclose(m_file);
  delete[] AllocOf(m_buffStart);
}

void CZtXmlBlockReader::SetBuffMax(unsigned max) { m_buffMax = max; }
unsigned CZtXmlBlockReader::GetBuffMax() const { return m_buffMax; }
void CZtXmlBlockReader::SetBuffInc(unsigned inc) {
  if (inc != 0) m_buffInc = inc;
}
unsigned CZtXmlBlockReader::GetBuffInc() const { return m_buffInc; }
void CZtXmlBlockReader::SetPosition(unsigned position) { m_position = static_cast<RK_INT32>(position); }
RK_INT32 CZtXmlBlockReader::GetPosition() { return m_position; }

void CZtXmlBlockReader::Open(const char* pFilePath) {
  Close();
  if (pFilePath == nullptr || *pFilePath == '\0') {
    RkThrowInvalidArg("pFilePath", "CZtXmlBlockReader::Open()", __LINE__, kSrc);
  }
  FILE* file = std::fopen(pFilePath, "rbe");
  if (file == nullptr) RkThrow<0x13000BB8u>(ZT_RESULT::kFailed, kMsg, __LINE__, kSrc, pFilePath);
  if (std::fseek(file, static_cast<long>(static_cast<RK_UINT32>(m_position)), SEEK_SET) != 0) {
    std::fclose(file);
    RkThrow<0x13000BB8u>(ZT_RESULT::kFailed, kMsg, __LINE__, kSrc, pFilePath);
  }
  m_file = file;
  try {
    BuffLoad();
  } catch (...) {
    Close();
    throw;
  }
  m_current = m_buffStart - 1;
  m_position -= 1;
}

void CZtXmlBlockReader::Rewind() {
  if (m_file == nullptr) return;
  if (std::fseek(m_file, 0, SEEK_SET) != 0) {
    const std::string err = std::to_string(errno);
    RkThrow<0x13000BB9u>(ZT_RESULT::kFailed, kMsg, __LINE__, kSrc, err.c_str());
  }
  BuffReset();
  BuffLoad();
  m_current = m_buffStart - 1;
  m_position = -1;
}

void CZtXmlBlockReader::Close() {
  if (m_file != nullptr) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  BuffReset();
}

RK_BOOL CZtXmlBlockReader::MarkIsSet() { return m_mark != nullptr ? 1 : 0; }

char* CZtXmlBlockReader::MarkSet() {
  m_mark = m_elemStart;
  return m_mark;
}

RK_BOOL CZtXmlBlockReader::MarkIsLocked() { return m_dataEnd != nullptr && *m_dataEnd != '\0' ? 1 : 0; }

char* CZtXmlBlockReader::MarkLock() {
  if (m_mark == nullptr) {
    static char empty[1] = {'\0'};
    return m_dataEnd != nullptr ? m_dataEnd : empty;
  }
  if (MarkIsLocked()) return m_mark;
  // The NUL slot behind the data keeps the byte that the terminator hides.
  char* behind = m_current + 1;
  if (behind < m_dataEnd) {
    *m_dataEnd = *behind;
    *behind = '\0';
  }
  return m_mark;
}

void CZtXmlBlockReader::MarkUnlock() {
  if (!MarkIsLocked()) return;
  m_current[1] = *m_dataEnd;
  *m_dataEnd = '\0';
}

void CZtXmlBlockReader::MarkClear() {
  MarkUnlock();
  m_mark = nullptr;
}

int CZtXmlBlockReader::GetCh() {
  if (m_current == m_dataEnd || MarkIsLocked()) return 0;
  ++m_current;
  ++m_position;
  if (m_current == m_dataEnd) BuffLoad();
  return static_cast<unsigned char>(*m_current);
}

RK_BOOL CZtXmlBlockReader::ElemNext(std::string& name, int* kind) {
  int k = TAG_BEGIN;
  m_elemStart = nullptr;
  int c = 0;
  for (;;) {
    do {
      c = GetCh();
    } while (c != '<' && c != 0);
    if (c == 0) return 0;
    m_elemStart = m_current;
    c = GetCh();
    // Declarations, processing instructions and comments are passed over
    // unparsed: the next '<' starts the next tag.
    if (c != '?' && c != '!') break;
  }
  if (c == '/') {
    k = TAG_END;
    c = GetCh();
  }
  if (c == 0) {
    m_elemStart = nullptr;
    return 0;
  }
  // Offsets from the tag's '<' stay valid when the buffer moves or grows.
  const size_t nameBegin = static_cast<size_t>(m_current - m_elemStart);
  do {
    c = GetCh();
  } while (c != 0 && c != '>' && c != '/' && !std::isspace(c));
  if (c == 0) {
    m_elemStart = nullptr;
    return 0;
  }
  const size_t nameEnd = static_cast<size_t>(m_current - m_elemStart);
  name.assign(m_elemStart + nameBegin, nameEnd - nameBegin);
  if (c != '>') {
    if (c == '/') k = TAG_EMPTY;
    do {
      c = GetCh();
    } while (c != '>' && c != 0);
    if (c == 0) return 0;
  }
  if (kind != nullptr) *kind = k;
  return 1;
}

RK_BOOL CZtXmlBlockReader::ElemScanBeg(const char* name) {
  if (name == nullptr) return 0;
  std::string tag;
  int kind = 0;
  while (ElemNext(tag, &kind) != 0) {
    if (kind == TAG_BEGIN && tag == name) return 1;
  }
  return 0;
}

RK_BOOL CZtXmlBlockReader::ElemScanEnd(const char* name) {
  if (name == nullptr) return 0;
  int depth = 1;
  std::string tag;
  int kind = 0;
  while (ElemNext(tag, &kind) != 0) {
    if (tag != name) continue;
    depth += kind;
    if (depth == 0) return 1;
  }
  return 0;
}

void CZtXmlBlockReader::BuffShift(char* keep, char*& free, unsigned& count) {
  const size_t n = static_cast<size_t>(keep - m_buffStart);
  const size_t held = static_cast<size_t>(m_dataEnd - keep);
  std::memmove(m_buffStart, keep, held);
  if (m_mark != nullptr) m_mark -= n;
  if (m_elemStart != nullptr) m_elemStart -= n;
  m_dataEnd = m_buffStart + held;
  free = m_dataEnd;
  count = m_buffSize - static_cast<unsigned>(held);
}

void CZtXmlBlockReader::BuffInc(char*& free, unsigned& count) {
  unsigned newSize = m_buffSize + m_buffInc;
  if (m_buffMax != 0 && newSize > m_buffMax) {
    if (m_buffSize >= m_buffMax) {
      const std::string max = std::to_string(m_buffMax);
      RkThrow<0x13000BBAu>(ZT_RESULT::kFailed, kMsg, __LINE__, kSrc, max.c_str());
    }
    newSize = m_buffMax;
  }
  char* alloc = new (std::nothrow) char[static_cast<size_t>(newSize) + 2];
  if (alloc == nullptr) {
    const std::string bytes = std::to_string(static_cast<unsigned long>(newSize) + 1);
    RkThrow<0x13000BBBu>(ZT_RESULT::kAllocFailed, "System/MsgSystemGen", __LINE__, kSrc, bytes.c_str());
  }
  char* start = alloc + 1;
  alloc[0] = '\0';
  start[newSize] = '\0';
  const size_t held = m_buffStart != nullptr ? static_cast<size_t>(m_dataEnd - m_buffStart) : 0;
  if (held != 0) std::memcpy(start, m_buffStart, held);
  if (m_mark != nullptr) m_mark = start + (m_mark - m_buffStart);
  if (m_elemStart != nullptr) m_elemStart = start + (m_elemStart - m_buffStart);
  delete[] AllocOf(m_buffStart);
  m_buffStart = start;
  m_buffSize = newSize;
  m_dataEnd = start + held;
  m_current = m_dataEnd;
  free = m_dataEnd;
  count = newSize - static_cast<unsigned>(held);
}

void CZtXmlBlockReader::BuffLoad() {
  char* keep = m_mark != nullptr ? m_mark : m_elemStart;
  char* free = nullptr;
  unsigned count = 0;
  if (m_buffStart == nullptr) {
    BuffInc(free, count);
  } else if (keep == nullptr) {
    free = m_buffStart;
    count = m_buffSize;
  } else if (keep == m_buffStart) {
    // The kept text already starts the buffer: only a larger buffer makes
    // room, unless a short read at the file's end left the tail free.
    if (m_dataEnd < m_buffStart + m_buffSize) {
      free = m_dataEnd;
      count = static_cast<unsigned>(m_buffStart + m_buffSize - m_dataEnd);
    } else {
      BuffInc(free, count);
    }
  } else {
    BuffShift(keep, free, count);
  }
  size_t got = 0;
  if (m_file != nullptr && count != 0) {
    got = std::fread(free, 1, count, m_file);
    if (got < count && !std::feof(m_file)) {
      const std::string gotText = std::to_string(got);
      const std::string wantText = std::to_string(count);
      m_dataEnd = free;
      *m_dataEnd = '\0';
      m_current = m_dataEnd;
      RkThrow<0x23000BBCu>(ZT_RESULT::kFailed, kMsg, __LINE__, kSrc, gotText.c_str(), wantText.c_str());
    }
  }
  m_dataEnd = free + got;
  *m_dataEnd = '\0';
  m_current = free;
}

void CZtXmlBlockReader::BuffReset() {
  if (m_buffStart == nullptr) return;
  MarkClear();
  m_elemStart = nullptr;
  m_dataEnd = m_buffStart + m_buffSize;
  *m_dataEnd = '\0';
  m_current = m_dataEnd;
}
