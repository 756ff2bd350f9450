// RkMsgSet.cpp: two-pass reader of catalogue files into one sorted block.
#include "System/RkMsgSet.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "System/ZtResult.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

const RK_UINT32 kIdMask = 0x00FFFFFFu;
const long kMaxId = 16777215L;

const char* const kMessages = "messages";
const char* const kMessage = "message";
const char* const kIdentifier = "identifier";
const char* const kText = "text";

RkMsgSetEntry* LowerBound(RkMsgSetEntry* begin, RkMsgSetEntry* end, RK_UINT32 id) {
  return std::lower_bound(begin, end, id, [](const RkMsgSetEntry& e, RK_UINT32 v) { return e.id < v; });
}

}  // namespace

int CSetAnalyzer::Process(int kind, std::string const& value) {
  if (kind == 1)
    ++m_count;
  else if (kind == 2)
    m_textLength += static_cast<RK_UINT32>(value.size());
  return 1;
}

CSetBuilder::CSetBuilder(RkMsgSetEntry* begin, RkMsgSetEntry** end, char* texts, char* blockEnd)
    : m_begin(begin), m_end(end), m_texts(texts), m_write(texts), m_blockEnd(blockEnd), m_id(0) {}

int CSetBuilder::Process(int kind, std::string const& value) {
  switch (kind) {
    case 0:
      m_id = 0;
      m_text.clear();
      return ZT_RESULT::kOk;
    case 1: {
      // Decimal only, as strtol reads it: "0x10" is 0 and so refused, and
      // trailing characters after the digits are ignored.
      long id = std::strtol(value.c_str(), nullptr, 10);
      if (id <= 0 || id > kMaxId) return ZT_RESULT::kNoMessage;
      m_id = static_cast<RK_UINT32>(id);
      return ZT_RESULT::kOk;
    }
    case 2:
      m_text = value;
      return ZT_RESULT::kOk;
    case 3: {
      if (m_id == 0) return ZT_RESULT::kNoMessage;
      RkMsgSetEntry* end = *m_end;
      RkMsgSetEntry* pos = LowerBound(m_begin, end, m_id);
      if (pos != end && pos->id == m_id) return ZT_RESULT::kDuplicateMessage;
      // The first pass sized the block from the same document, so this
      // only trips if the walk changed between the passes.
      if (reinterpret_cast<char*>(end + 1) > m_texts || m_write + m_text.size() + 1 > m_blockEnd)
        return ZT_RESULT::kAllocFailed;
      std::memmove(pos + 1, pos, static_cast<size_t>(end - pos) * sizeof(RkMsgSetEntry));
      pos->id = m_id;
      pos->offset = static_cast<RK_UINT32>(m_write - m_texts);
      *m_end = end + 1;
      std::memcpy(m_write, m_text.c_str(), m_text.size() + 1);
      m_write += m_text.size() + 1;
      return ZT_RESULT::kOk;
    }
    default:
      return ZT_RESULT::kOk;
  }
}

CRkMsgSet::CRkMsgSet() : m_begin(nullptr), m_end(nullptr), m_texts(nullptr) {}

CRkMsgSet::CRkMsgSet(const CRkMsgSet& other) : CRkMsgSet() { *this = other; }

CRkMsgSet::~CRkMsgSet() { Clear(); }

CRkMsgSet& CRkMsgSet::operator=(const CRkMsgSet& other) {
  if (this == &other) return *this;
  Clear();
  int size = other.GetMemSize();
  if (size <= 0) return *this;
  // Entries and texts are copied separately: the source's text area may
  // start after a gap when a message carried several identifiers.
  size_t count = static_cast<size_t>(other.m_end - other.m_begin);
  size_t entryBytes = count * sizeof(RkMsgSetEntry);
  size_t textBytes =
      static_cast<size_t>(size) - static_cast<size_t>(other.m_texts - reinterpret_cast<char*>(other.m_begin));
  char* block = static_cast<char*>(std::malloc(entryBytes + textBytes));
  if (!block) return *this;
  std::memcpy(block, other.m_begin, entryBytes);
  std::memcpy(block + entryBytes, other.m_texts, textBytes);
  m_begin = reinterpret_cast<RkMsgSetEntry*>(block);
  m_end = m_begin + count;
  m_texts = block + entryBytes;
  return *this;
}

void CRkMsgSet::Clear() {
  std::free(m_begin);
  m_begin = m_end = nullptr;
  m_texts = nullptr;
}

RK_UINT32 CRkMsgSet::GetCount() const { return m_begin ? static_cast<RK_UINT32>(m_end - m_begin) : 0; }

int CRkMsgSet::GetMemSize() const {
  if (!m_begin) return -1;
  if (m_end == m_begin) return 0;
  const RkMsgSetEntry* last = m_begin;
  for (const RkMsgSetEntry* e = m_begin; e != m_end; ++e) {
    if (e->offset > last->offset) last = e;
  }
  size_t entryArea = static_cast<size_t>(m_texts - reinterpret_cast<char*>(m_begin));
  return static_cast<int>(entryArea + last->offset + std::strlen(m_texts + last->offset) + 1);
}

const char* CRkMsgSet::Lookup(unsigned int number) const {
  if (!m_begin) return nullptr;
  RK_UINT32 id = number & kIdMask;
  const RkMsgSetEntry* pos = LowerBound(m_begin, m_end, id);
  if (pos == m_end || pos->id != id) return nullptr;
  return m_texts + pos->offset;
}

int CRkMsgSet::Get(unsigned int number, std::string& out) const {
  out.clear();
  const char* text = Lookup(number);
  if (!text) return 0;
  out = text;
  return 1;
}

int CRkMsgSet::FromFile(char const* path) {
  Clear();
  if (!path) return ZT_RESULT::kNullArgument;
  if (!*path) return ZT_RESULT::kInvalidArgument;
  FILE* file = std::fopen(path, "rb");
  if (!file) return ZT_RESULT::kFileNotOpened;
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || info.st_size < 0) {
    std::fclose(file);
    return ZT_RESULT::kFileSizeUnknown;
  }
  size_t size = static_cast<size_t>(info.st_size);
  char* buffer = static_cast<char*>(std::malloc(size + 1));
  if (!buffer) {
    std::fclose(file);
    return NoMemoryResult();
  }
  size_t got = std::fread(buffer, 1, size, file);
  std::fclose(file);
  if (got < size) {
    std::free(buffer);
    return ZT_RESULT::kFileShort;
  }
  buffer[size] = '\0';
  int result = FromStrAux(buffer, 1);
  std::free(buffer);
  return result;
}

int CRkMsgSet::FromStr(char const* text) {
  Clear();
  char* cursor = const_cast<char*>(text);
  return FromStrAux(cursor, 0);
}

int CRkMsgSet::FromStrAux(char*& text, int own) {
  try {
    XMLDocument document;
    try {
      document.CreateFromString(text);
    } catch (...) {
      if (own) {
        std::free(text);
        text = nullptr;
      }
      throw;
    }
    if (own) {
      std::free(text);
      text = nullptr;
    }
    return FromXmlAux(document);
  } catch (const CRkException& e) {
    return e.GetEResult();
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}

int CRkMsgSet::FromXml(XMLDocument& document) {
  Clear();
  try {
    return FromXmlAux(document);
  } catch (const CRkException& e) {
    return e.GetEResult();
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}

int CRkMsgSet::FromXml(XMLElement& messages) {
  Clear();
  try {
    return FromXmlAux(messages);
  } catch (const CRkException& e) {
    return e.GetEResult();
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}

int CRkMsgSet::FromXmlAux(XMLDocument& document) {
  XMLElement root;
  if (document.GetFirstElement(root) != 1 || root.GetLocalName() != kMessages) return ZT_RESULT::kNotFound;
  return FromXmlAux(root);
}

int CRkMsgSet::FromXmlAux(XMLElement& messages) {
  Clear();
  CSetAnalyzer analyzer;
  int result = FromXmlMessages(messages, static_cast<IRkMsgSetBuilder*>(&analyzer));
  if (result < 0) return result;
  size_t count = analyzer.GetCount();
  size_t size = analyzer.GetTextLength() + 9 * count;
  // calloc of at least one byte: an empty catalogue still has a block, which
  // tells it apart from a set that was never loaded.
  char* block = static_cast<char*>(std::calloc(size ? size : 1, 1));
  if (!block) return NoMemoryResult();
  m_begin = m_end = reinterpret_cast<RkMsgSetEntry*>(block);
  m_texts = block + 8 * count;
  CSetBuilder builder(m_begin, &m_end, m_texts, block + size);
  result = FromXmlMessages(messages, static_cast<IRkMsgSetBuilder*>(&builder));
  return result < 0 ? result : 1;
}

int CRkMsgSet::FromXmlMessages(XMLElement& messages, IRkMsgSetBuilder* builder) {
  XMLElement child;
  if (messages.GetFirstElement(child) != 1) return 1;
  const std::string empty;
  for (;;) {
    if (child.GetLocalName() == kMessage) {
      int result = builder->Process(0, empty);
      if (result >= 0) result = FromXmlMessage(child, builder);
      if (result >= 0) result = builder->Process(3, empty);
      if (result < 0) return result;
    }
    XMLElement next;
    if (messages.GetNextElement(child, next) != 1) return 1;
    child = next;
  }
}

int CRkMsgSet::FromXmlMessage(XMLElement& message, IRkMsgSetBuilder* builder) {
  XMLElement child;
  if (message.GetFirstElement(child) != 1) return ZT_RESULT::kNotFound;
  for (;;) {
    std::string name = child.GetLocalName();
    int result = 1;
    if (name == kIdentifier)
      result = builder->Process(1, child.GetElementValue());
    else if (name == kText)
      result = builder->Process(2, child.GetElementValue());
    if (result < 0) return result;
    XMLElement next;
    if (message.GetNextElement(child, next) != 1) return ZT_RESULT::kOk;
    child = next;
  }
}
