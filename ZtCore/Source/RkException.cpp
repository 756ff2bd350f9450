// RkException.cpp: the framework exception: construction, chain of causes, XML and throw-string forms.
#include "System/RkException.h"

#include "Source/XmlChildHelpers.h"
#include "System/RkTextDb.h"
#include "System/XML.h"

#include <cctype>
#include <cstdio>
#include <new>

const unsigned int CRkException::SRC_NAME_PART_COUNT[6] = {0, 2, 3, 1, 1, 0};

using XmlChild::ForEachChild;

namespace {

// A number field of the throw string: unsigned decimal filling the whole
// field, with leading white space and a sign accepted. A minus sign negates
// modulo 2^32 and values beyond 32 bits are refused, as the 32-bit C library
// reads them.
int ParseThrowNumber(const std::string& field, unsigned int& value) {
  size_t i = 0;
  while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  if (i == field.size()) return 0;
  unsigned long long magnitude = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
    magnitude = magnitude * 10 + static_cast<unsigned>(field[i] - '0');
    if (magnitude > 0xFFFFFFFFull) return 0;
  }
  const unsigned int narrow = static_cast<unsigned int>(magnitude);
  value = negative ? 0u - narrow : narrow;
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

void CRkException::Init() {
  m_eResult = DEFAULT_ERROR_CODE;
  m_logId.clear();
  m_srcType = 0;
  m_src.clear();
  m_throwLine = 0;
  m_throwSrcFile.clear();
  m_text.Clear();
  m_next.Clear();
}

#define RK_EXCEPTION_NEW_STATE                                                                           \
  std::exception(), Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable(), m_eResult(DEFAULT_ERROR_CODE), \
      m_srcType(0), m_throwLine(0)

CRkException::CRkException() : RK_EXCEPTION_NEW_STATE {}

CRkException::CRkException(CRkText* format, ...) : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, format);
  Set(args, format);
  va_end(args);
}

CRkException::CRkException(int code, CRkText* format, ...) : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, format);
  Set(args, code, format);
  va_end(args);
}

CRkException::CRkException(const char* mfi, unsigned int msgNo, ...) : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, msgNo);
  Set(args, mfi, msgNo);
  va_end(args);
}

CRkException::CRkException(const char* mfi, int code, unsigned int msgNo, ...) : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, msgNo);
  Set(args, mfi, code, msgNo);
  va_end(args);
}

CRkException::CRkException(const CRkException& cause, CRkText* format, ...) : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, format);
  Set(args, cause, format);
  va_end(args);
}

CRkException::CRkException(const CRkException& cause, int code, CRkText* format, ...)
    : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, format);
  Set(args, cause, code, format);
  va_end(args);
}

CRkException::CRkException(const CRkException& cause, const char* mfi, unsigned int msgNo, ...)
    : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, msgNo);
  Set(args, cause, mfi, msgNo);
  va_end(args);
}

CRkException::CRkException(const CRkException& cause, const char* mfi, int code, unsigned int msgNo, ...)
    : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, msgNo);
  Set(args, cause, mfi, code, msgNo);
  va_end(args);
}

CRkException::CRkException(va_list& args, CRkText* format) : RK_EXCEPTION_NEW_STATE { Set(args, format); }

CRkException::CRkException(va_list& args, int code, CRkText* format) : RK_EXCEPTION_NEW_STATE {
  Set(args, code, format);
}

CRkException::CRkException(va_list& args, const char* mfi, unsigned int msgNo) : RK_EXCEPTION_NEW_STATE {
  Set(args, mfi, msgNo);
}

CRkException::CRkException(va_list& args, const char* mfi, int code, unsigned int msgNo)
    : RK_EXCEPTION_NEW_STATE {
  Set(args, mfi, code, msgNo);
}

CRkException::CRkException(va_list& args, const CRkException& cause, CRkText* format)
    : RK_EXCEPTION_NEW_STATE {
  Set(args, cause, format);
}

CRkException::CRkException(va_list& args, const CRkException& cause, int code, CRkText* format)
    : RK_EXCEPTION_NEW_STATE {
  Set(args, cause, code, format);
}

CRkException::CRkException(va_list& args, const CRkException& cause, const char* mfi, unsigned int msgNo)
    : RK_EXCEPTION_NEW_STATE {
  Set(args, cause, mfi, msgNo);
}

CRkException::CRkException(va_list& args, const CRkException& cause, const char* mfi, int code,
                           unsigned int msgNo)
    : RK_EXCEPTION_NEW_STATE {
  Set(args, cause, mfi, code, msgNo);
}

CRkException::CRkException(const CRkException& other) noexcept : RK_EXCEPTION_NEW_STATE { CopyAux(other, 1); }

#undef RK_EXCEPTION_NEW_STATE

// The key function: defined here so that the class's type identity lives in
// libZtRuntime alone and every library throws and catches the same type.
//
// A chain read from a peer's XML may be arbitrarily long; releasing it link by
// link through the destructors would recurse once per cause and can overflow
// the stack. Causes held by nobody else are therefore unlinked here in a loop.
CRkException::~CRkException() {
  CRkException* next = m_next.Raw();
  m_next.Raw() = nullptr;
  while (next != nullptr) {
    CRkException* after = nullptr;
    if (next->AddRef(0) == 1) {
      after = next->m_next.Raw();
      next->m_next.Raw() = nullptr;
    }
    next->Release(-1);
    next = after;
  }
}

CRkException& CRkException::operator=(const CRkException& other) noexcept {
  Set(other);
  return *this;
}

// ---------------------------------------------------------------------------
// Setters

int CRkException::Set(CRkText* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = Set(args, format);
  va_end(args);
  return result;
}

int CRkException::Set(int code, CRkText* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = Set(args, code, format);
  va_end(args);
  return result;
}

int CRkException::Set(const char* mfi, unsigned int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  const int result = Set(args, mfi, msgNo);
  va_end(args);
  return result;
}

int CRkException::Set(const char* mfi, int code, unsigned int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  const int result = Set(args, mfi, code, msgNo);
  va_end(args);
  return result;
}

int CRkException::Set(const CRkException& cause, CRkText* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = Set(args, cause, format);
  va_end(args);
  return result;
}

int CRkException::Set(const CRkException& cause, int code, CRkText* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = Set(args, cause, code, format);
  va_end(args);
  return result;
}

int CRkException::Set(const CRkException& cause, const char* mfi, unsigned int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  const int result = Set(args, cause, mfi, msgNo);
  va_end(args);
  return result;
}

int CRkException::Set(const CRkException& cause, const char* mfi, int code, unsigned int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  const int result = Set(args, cause, mfi, code, msgNo);
  va_end(args);
  return result;
}

int CRkException::Set(va_list& args, CRkText* format) {
  return SetFormatAux(args, DEFAULT_ERROR_CODE, format);
}

int CRkException::Set(va_list& args, int code, CRkText* format) { return SetFormatAux(args, code, format); }

int CRkException::Set(va_list& args, const char* mfi, unsigned int msgNo) {
  return SetMfiAux(args, mfi, DEFAULT_ERROR_CODE, msgNo);
}

int CRkException::Set(va_list& args, const char* mfi, int code, unsigned int msgNo) {
  return SetMfiAux(args, mfi, code, msgNo);
}

// The cause forms take their snapshot of the cause before anything of this
// exception changes, so that an exception may name itself as its cause.
int CRkException::Set(va_list& args, const CRkException& cause, CRkText* format) {
  return Set(args, cause, DEFAULT_ERROR_CODE, format);
}

int CRkException::Set(va_list& args, const CRkException& cause, int code, CRkText* format) {
  CZtAutoRef<CRkException> chain(cause.BuildChain(1), 0);
  if (chain.IsEmpty() || !SetFormatAux(args, code, format)) {
    Clear();
    return 0;
  }
  m_next = chain;
  return 1;
}

int CRkException::Set(va_list& args, const CRkException& cause, const char* mfi, unsigned int msgNo) {
  return Set(args, cause, mfi, DEFAULT_ERROR_CODE, msgNo);
}

int CRkException::Set(va_list& args, const CRkException& cause, const char* mfi, int code,
                      unsigned int msgNo) {
  CZtAutoRef<CRkException> chain(cause.BuildChain(1), 0);
  if (chain.IsEmpty() || !SetMfiAux(args, mfi, code, msgNo)) {
    Clear();
    return 0;
  }
  m_next = chain;
  return 1;
}

int CRkException::Set(const CRkException& other) noexcept { return CopyAux(other, 1); }

int CRkException::SetFormatAux(va_list& args, int code, CRkText* format) {
  Clear();
  if (!SetText(format, args)) {
    Clear();
    return 0;
  }
  m_eResult = code;
  return 1;
}

int CRkException::SetMfiAux(va_list& args, const char* mfi, int code, unsigned int msgNo) {
  Clear();
  CRkText* text = CRkText::MfiMsg(args, mfi, msgNo);
  if (text == nullptr) {
    Clear();
    return 0;
  }
  m_text = text;
  m_eResult = code;
  return 1;
}

int CRkException::CopyAux(const CRkException& other, int withChain) noexcept {
  if (&other == this) return 1;
  try {
    Clear();
    if (withChain && !other.m_next.IsEmpty())
      m_next.RawPtrAssign(const_cast<CRkException*>(other.m_next.Raw()), 1);
    if (!other.m_text.IsEmpty()) {
      CRkText* text = other.m_text->Clone();
      if (text == nullptr) {
        Clear();
        return 0;
      }
      m_text = text;
    }
    m_src = other.m_src;
    m_logId = other.m_logId;
    m_throwSrcFile = other.m_throwSrcFile;
    m_eResult = other.m_eResult;
    m_srcType = other.m_srcType;
    m_throwLine = other.m_throwLine;
    return 1;
  } catch (...) {
    Clear();
    return 0;
  }
}

CRkException& CRkException::SetEResult(int code) {
  m_eResult = code;
  return *this;
}

void CRkException::SetText(CRkText* text) { m_text.RawPtrAssign(text, 1); }

int CRkException::SetText(CRkText* format, va_list& args) {
  if (format == nullptr) return 0;
  const int count = format->GetParamNum();
  if (count <= 0) {
    m_text.RawPtrAssign(format, 1);
    return 1;
  }
  CZtAutoRef<CRkTextFm> composite(CRkTextFm::Alloc(), 0);
  if (composite.IsEmpty() || !composite->Append(format)) return 0;
  // Exactly `count` texts are read: the list has no terminator.
  for (int i = 0; i < count; ++i) {
    CRkText* param = va_arg(args, CRkText*);
    if (param == nullptr) break;
    if (!composite->Append(param)) return 0;
  }
  if (composite->AppendDone(-1) != 1) return 0;
  m_text.RawPtrAssign(composite.Raw(), 1);
  return 1;
}

int CRkException::SetThrowPoint(unsigned int line, const char* file) {
  m_throwLine = line;
  if (file == nullptr) return 0;
  const char* name = file;
  for (const char* p = file; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  try {
    m_throwSrcFile = name;
  } catch (...) {
    return 0;
  }
  return 1;
}

int CRkException::SetLogId(const char* id, int reset) {
  if (id == nullptr || *id == '\0') return 0;
  try {
    if (reset) {
      const E_RESULT code = m_eResult;
      Clear();
      m_eResult = code;
    }
    m_logId = id;
    return 1;
  } catch (...) {
    Clear();
    return 0;
  }
}

void CRkException::Clear() { Init(); }

int CRkException::SetSrc(SRC_TYPE kind, ...) {
  va_list args;
  va_start(args, kind);
  const int result = SetSrc(args, kind);
  va_end(args);
  return result;
}

int CRkException::SetSrc(va_list& args, SRC_TYPE kind) {
  m_src.clear();
  m_srcType = 0;
  if (kind > 4) return 0;
  try {
    const unsigned int count = GetSrcNamePartCount(kind);
    for (unsigned int i = 0; i < count; ++i) {
      const char* part = va_arg(args, const char*);
      m_src.push_back(part != nullptr ? part : "");
    }
  } catch (...) {
    m_src.clear();
    return 0;
  }
  m_srcType = kind;
  return 1;
}

int CRkException::AppendSrcNamePart(const char* part, int reset) {
  if (reset) {
    m_src.clear();
    m_srcType = 0;
    if (part == nullptr) return 1;
  }
  if (part == nullptr || *part == '\0') return 0;
  try {
    m_src.push_back(part);
  } catch (...) {
    return 0;
  }
  return 1;
}

int CRkException::AppendSrcNamePartDone(SRC_TYPE kind) {
  // An unknown kind would travel in XML that no reader accepts: refuse it.
  if (IsKnownSrcType(kind) && m_src.size() == GetSrcNamePartCount(kind)) {
    m_srcType = kind;
    return 1;
  }
  m_src.clear();
  m_srcType = 0;
  return 0;
}

int CRkException::IsKnownSrcType(SRC_TYPE kind) { return kind <= 5 ? 1 : 0; }

unsigned int CRkException::GetSrcNamePartCount(SRC_TYPE kind) {
  return IsKnownSrcType(kind) ? SRC_NAME_PART_COUNT[kind] : 0;
}

// ---------------------------------------------------------------------------
// Accessors

E_RESULT CRkException::GetEResult() const { return m_eResult; }

CRkText* CRkException::GetText() { return m_text.Raw(); }

const CRkText* CRkException::GetText() const { return m_text.Raw(); }

const char* CRkException::GetLogId() const { return m_logId.empty() ? nullptr : m_logId.c_str(); }

const char* CRkException::GetThrowSrcFile() const {
  return m_throwSrcFile.empty() ? nullptr : m_throwSrcFile.c_str();
}

unsigned int CRkException::GetThrowLine() const { return m_throwLine; }

CRkException::SRC_TYPE CRkException::GetSrcType() const { return m_srcType; }

const char* CRkException::GetSrc(unsigned int i) const {
  return i < m_src.size() ? m_src[i].c_str() : nullptr;
}

CRkException* CRkException::GetNext() { return m_next.Raw(); }

const CRkException* CRkException::GetNext() const { return m_next.Raw(); }

// ---------------------------------------------------------------------------
// Heap objects and chains

CRkException* CRkException::Alloc() {
  try {
    return new CRkException();
  } catch (...) {
    return nullptr;
  }
}

CRkException* CRkException::Clone() const { return CloneAux(1); }

CRkException* CRkException::CloneAux(int withChain) const {
  CRkException* copy = Alloc();
  if (copy != nullptr && !copy->CopyAux(*this, withChain)) {
    copy->Release(-1);
    copy = nullptr;
  }
  return copy;
}

CRkException* CRkException::BuildChain(int withSelf) const {
  CRkException* first = const_cast<CRkException*>(m_next.Raw());
  if (!withSelf) {
    if (first != nullptr) first->AddRef(1);
    return first;
  }
  CRkException* copy = CloneAux(0);
  if (copy != nullptr) copy->m_next.RawPtrAssign(first, 1);
  return copy;
}

int CRkException::Chain(const CRkException& other, int asFirst) {
  CRkException* copy = other.CloneAux(0);
  if (copy == nullptr) return 0;
  if (asFirst) {
    copy->m_next = m_next;
    m_next = copy;
    return 1;
  }
  CRkException* tail = this;
  while (!tail->m_next.IsEmpty()) tail = tail->m_next.Raw();
  tail->m_next = copy;
  return 1;
}

E_RESULT CRkException::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return -9;
  if (iid.IsEqual(IXMLSerializable::Guid())) {
    *out = static_cast<IXMLSerializable*>(this);
    return 1;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

// ---------------------------------------------------------------------------
// XML form

RK_BOOL CRkException::ToXML(XMLElement& element) {
  try {
    return ToXMLAux(element, 0) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int CRkException::ToXMLAux(XMLElement& element, int asChainEntry) {
  XMLDocument doc;
  element.GetDocument(doc);
  char digits[16];

  std::snprintf(digits, sizeof digits, "%d", m_eResult);
  XmlChild::Append(element, XML_ELEM_E_RESULT, digits);

  if (!m_logId.empty()) {
    XmlChild::Append(element, XML_ELEM_LOG_ID, m_logId.c_str());
    // A logged exception travels on as code and log id only.
    if (m_text.IsEmpty()) return 1;
  }

  XMLElement source;
  source.Create(doc, XML_ELEM_SOURCE, nullptr);
  std::snprintf(digits, sizeof digits, "%u", m_srcType);
  XmlChild::Append(source, XML_ELEM_SOURCE_TYPE, digits);
  if (GetSrcNamePartCount(m_srcType) > 0) {
    XMLElement name;
    name.Create(doc, XML_ELEM_SOURCE_NAME, nullptr);
    for (const std::string& part : m_src) XmlChild::Append(name, XML_ELEM_ENTRY, part.c_str());
    source.AppendElement(name);
  }
  element.AppendElement(source);

  if (!m_throwSrcFile.empty()) {
    std::snprintf(digits, sizeof digits, "%u", m_throwLine);
    XmlChild::Append(element, XML_ELEM_THROW_LINE, digits);
    XmlChild::Append(element, XML_ELEM_THROW_SRC_FILE, m_throwSrcFile.c_str());
  }

  if (!m_text.IsEmpty()) {
    INTERFACE_ZT face = nullptr;
    if (m_text->QueryInterface(IXMLSerializable::Guid(), &face) < 0 || face == nullptr) return 0;
    XMLElement text;
    text.Create(doc, XML_ELEM_TEXT, nullptr);
    if (!static_cast<IXMLSerializable*>(face)->ToXML(text)) return 0;
    element.AppendElement(text);
  }

  if (!m_next.IsEmpty() && !asChainEntry) {
    // One flat list of every cause, never nested: the reader relinks it.
    XMLElement chain;
    chain.Create(doc, XML_ELEM_CHAIN, nullptr);
    for (CRkException* cause = m_next.Raw(); cause != nullptr; cause = cause->GetNext()) {
      XMLElement entry;
      entry.Create(doc, XML_ELEM_ENTRY, nullptr);
      if (!cause->ToXMLAux(entry, 1)) return 0;
      chain.AppendElement(entry);
    }
    element.AppendElement(chain);
  }
  return 1;
}

RK_BOOL CRkException::FromXML(XMLElement& element) {
  try {
    return FromXMLAux(element) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int CRkException::FromXMLAux(XMLElement& element) {
  Clear();
  int ok = 1;
  const bool hasChildren = ForEachChild(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == XML_ELEM_LOG_ID) {
      m_logId = child.GetElementValue();
      if (m_logId.empty()) ok = 0;
    } else if (name == XML_ELEM_E_RESULT) {
      if (!XmlChild::ReadInt32Value(child, m_eResult)) ok = 0;
    } else if (name == XML_ELEM_SOURCE) {
      if (!FromXMLSource(child)) ok = 0;
    } else if (name == XML_ELEM_THROW_LINE) {
      if (!XmlChild::ReadUint32Value(child, m_throwLine)) ok = 0;
    } else if (name == XML_ELEM_THROW_SRC_FILE) {
      m_throwSrcFile = child.GetElementValue();
    } else if (name == XML_ELEM_TEXT) {
      m_text = CRkText::FromXMLGetText(child);
      if (m_text.IsEmpty()) ok = 0;
    } else if (name == XML_ELEM_CHAIN) {
      if (!FromXMLChain(child)) ok = 0;
    }
    return true;
  });
  return hasChildren ? ok : 0;
}

int CRkException::FromXMLSource(XMLElement& source) {
  int ok = 1;
  const bool hasChildren = ForEachChild(source, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == XML_ELEM_SOURCE_TYPE) {
      int status = 1;
      const RK_UINT32 kind = child.GetElementValueUint32(&status);
      if (status < 0 || !IsKnownSrcType(kind))
        ok = 0;
      else
        m_srcType = kind;
    } else if (name == XML_ELEM_SOURCE_NAME) {
      if (!FromXMLSrcName(child)) ok = 0;
    }
    return true;
  });
  if (!hasChildren) return 0;
  if (m_src.size() != GetSrcNamePartCount(m_srcType)) ok = 0;
  return ok;
}

int CRkException::FromXMLSrcName(XMLElement& name) {
  m_src.clear();
  const bool hasChildren = ForEachChild(name, [&](XMLElement& child) {
    if (child.GetLocalName() == XML_ELEM_ENTRY) m_src.push_back(child.GetElementValue());
    return true;
  });
  return hasChildren ? 1 : 0;
}

int CRkException::FromXMLChain(XMLElement& chain) {
  int ok = 1;
  CRkException* tail = this;
  const bool hasChildren = ForEachChild(chain, [&](XMLElement& child) {
    if (child.GetLocalName() != XML_ELEM_ENTRY) return true;
    CRkException* cause = Alloc();
    if (cause == nullptr) {
      ok = 0;
      return false;
    }
    if (!cause->FromXML(child)) ok = 0;
    // Replacing the tail's next drops an earlier chain read into it.
    tail->m_next = cause;
    tail = cause;
    return true;
  });
  return hasChildren ? ok : 0;
}

// ---------------------------------------------------------------------------
// XML text

int CRkException::ToStr(const char* name, std::string& out) const {
  try {
    if (ToStrAux(name, out)) return 1;
  } catch (...) {
  }
  out.clear();
  return 0;
}

std::string CRkException::ToStr(const char* name) const {
  std::string out;
  ToStr(name, out);
  return out;
}

int CRkException::ToStrAux(const char* name, std::string& out) const {
  out.clear();
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, name != nullptr && *name != '\0' ? name : XML_ELEM_EXCEPTION, nullptr);
  if (!const_cast<CRkException*>(this)->ToXML(root)) return 0;
  doc.AppendElement(root);
  out << doc;
  // The printer ends the text with a line end that callers do not want;
  // this ixml writes it as "\r\n", so a lone "\r" must not stay behind.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return 1;
}

int CRkException::FromStr(const char* text) {
  Clear();
  if (text == nullptr) return 0;
  try {
    XMLDocument doc;
    doc.CreateFromString(text);
    XMLElement root;
    if (!doc.GetFirstElement(root)) return 0;
    return FromXML(root);
  } catch (...) {
    return 0;
  }
}

// ---------------------------------------------------------------------------
// Throw string
//
// A record is fields separated by structure characters: a field runs up to
// the next single "," (",," is a literal comma) and is followed by ";" (more
// fields of the group) or ":" (end of the group). Records:
//   version,:  file,;line,:  {MFT,;number,;catalogue,: | CST,;text,: |
//   DBT,;table,;field,;{key,;value,:}+ ,:}+  ,:

int CRkException::StrThrowGetAux(const char*& cursor, std::string& field) {
  field.clear();
  const char* p = cursor;
  while (*p != '\0') {
    if (*p == ',') {
      if (p[1] == ',') {
        field += ',';
        p += 2;
        continue;
      }
      cursor = p + 1;
      return 1;
    }
    field += *p++;
  }
  return 0;
}

int CRkException::StrThrowGet(const char*& cursor, std::string& field, char& separator) {
  const char* p = cursor;
  if (!StrThrowGetAux(p, field)) return 0;
  if (*p != ';' && *p != ':') return 0;
  separator = *p;
  cursor = p + 1;
  return 1;
}

int CRkException::StrThrowVersion(const char*& cursor) {
  std::string field;
  char separator = 0;
  unsigned int version = 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ':' || !ParseThrowNumber(field, version) ||
      version != THROW_STR_VERSION)
    return 0;
  return *cursor != '\0' ? 1 : 0;
}

int CRkException::StrThrowGetSrc(const char*& cursor, std::string& file, unsigned int& line) {
  file.clear();
  line = 0;
  std::string field;
  char separator = 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ';') return 0;
  file = field;
  unsigned int number = 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ':' || !ParseThrowNumber(field, number))
    return 0;
  line = number;
  return *cursor != '\0' ? 1 : 0;
}

int CRkException::StrThrowGetText(const char*& cursor, const std::string& kind, CRkText*& text) {
  text = nullptr;
  int result = 0;
  if (kind == RK_STR_THROW_TEXT_MF)
    result = StrThrowGetTextMf(cursor, text);
  else if (kind == RK_STR_THROW_TEXT_CS)
    result = StrThrowGetTextCs(cursor, text);
  else if (kind == RK_STR_THROW_TEXT_DB)
    result = StrThrowGetTextDb(cursor, text);
  // Only the final empty field of a record may end the string.
  if (result && *cursor == '\0') {
    text->Release(-1);
    text = nullptr;
    result = 0;
  }
  return result;
}

int CRkException::StrThrowGetTextMf(const char*& cursor, CRkText*& text) {
  std::string field;
  char separator = 0;
  unsigned int number = 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ';' || !ParseThrowNumber(field, number))
    return 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ':') return 0;
  text = CRkTextMf::NewInst(field.c_str(), number);
  return text != nullptr ? 1 : 0;
}

int CRkException::StrThrowGetTextCs(const char*& cursor, CRkText*& text) {
  std::string field;
  char separator = 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ':') return 0;
  text = CRkTextCs::NewInst(field);
  return text != nullptr ? 1 : 0;
}

int CRkException::StrThrowGetTextDb(const char*& cursor, CRkText*& text) {
  std::string table;
  std::string field;
  char separator = 0;
  if (!StrThrowGet(cursor, table, separator) || separator != ';' || table.empty()) return 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ';' || field.empty()) return 0;
  CZtAutoRef<CRkTextDb> db(CRkTextDb::Alloc(), 0);
  if (db.IsEmpty() || !db->SetTable(table.c_str()) || !db->SetField(field.c_str())) return 0;
  unsigned int keys = 0;
  std::string key;
  std::string value;
  for (;;) {
    if (!StrThrowGet(cursor, key, separator)) return 0;
    if (key.empty() && separator == ':') break;
    if (separator != ';' || !StrThrowGet(cursor, value, separator) || separator != ':') return 0;
    if (!db->KeyAppend(key.c_str(), value.c_str())) return 0;
    ++keys;
  }
  if (keys == 0) return 0;
  text = db.Raw();
  db.Raw() = nullptr;
  return 1;
}

int CRkException::StrThrowGetException(const char*& cursor, CRkException& exception) {
  exception.Clear();
  if (cursor == nullptr || *cursor == '\0') return 0;
  if (!StrThrowVersion(cursor)) return 0;

  std::string file;
  unsigned int line = 0;
  const int pointRead = StrThrowGetSrc(cursor, file, line);
  exception.SetThrowPoint(line, file.c_str());
  if (!pointRead) return 0;

  CZtAutoRef<CRkTextFm> composite(CRkTextFm::Alloc(), 0);
  if (composite.IsEmpty()) return 0;
  for (;;) {
    std::string kind;
    char separator = 0;
    if (!StrThrowGet(cursor, kind, separator)) return 0;
    if (kind.empty() && separator == ':') break;
    if (separator != ';') return 0;
    CRkText* text = nullptr;
    if (!StrThrowGetText(cursor, kind, text)) return 0;
    const int appended = composite->Append(text);
    text->Release(-1);
    if (!appended) return 0;
  }

  if (composite->GetCount() == 0) return 0;
  CRkText* format = composite->Get(0);
  if (format->SetParamNum(static_cast<int>(composite->GetCount()) - 1) != 1 || composite->AppendDone(-1) != 1)
    return 0;
  exception.SetText(composite.Raw());
  return 1;
}

void CRkException::StrThrow(const char* text, int code) {
  CRkException head;
  if (text == nullptr || *text == '\0') {
    head.SetEResult(code);
    throw head;
  }
  const char* cursor = text;
  if (!StrThrowGetException(cursor, head)) {
    head.SetEResult(code);
    throw head;
  }
  head.SetEResult(code);
  while (*cursor != '\0') {
    CRkException cause;
    if (!StrThrowGetException(cursor, cause)) break;
    cause.SetEResult(code);
    head.Chain(cause, 0);
  }
  throw head;
}
