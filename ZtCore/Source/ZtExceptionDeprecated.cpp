// ZtExceptionDeprecated.cpp: the older exception form, its chain, XML forms and conversion.
#include "System/ZtExceptionDeprecated.h"

#include "Source/XmlChildHelpers.h"
#include "System/RkException.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtResult.h"

#include <cstdio>
#include <memory>
#include <new>

namespace {

const char* const kEResult = "eResult";
const char* const kLogId = "logId";
const char* const kSource = "source";
const char* const kType = "type";
const char* const kName = "name";
const char* const kPart = "part";
const char* const kThrowLine = "throwLine";
const char* const kThrowSrcFile = "throwSrcFile";
const char* const kMessage = "message";
const char* const kLinked = "linked";

const unsigned int kPartCount[5] = {0, 2, 3, 1, 0};

std::string BaseName(const char* file) {
  const char* base = file;
  for (const char* p = file; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

std::string Decimal(long long value) {
  char text[24];
  std::snprintf(text, sizeof(text), "%lld", value);
  return text;
}

}  // namespace

void CZtExceptionDeprecated::InitOnConstruct() {
  m_eResult = ZT_RESULT::kUnexpected;
  m_srcType = 0;
  m_next = nullptr;
  m_chainCount = 0;
  m_throwLine = 0;
}

// A null file id leaves the message without one, as SetMsg alone would.
void CZtExceptionDeprecated::InitFromArgs(va_list& args, char const* fileId, int eResult, unsigned int number,
                                          CZtExceptionDeprecated const* cause) {
  InitOnConstruct();
  m_eResult = eResult;
  m_msg.Set(args, fileId, number);
  if (cause) Chain(*cause);
}

CZtExceptionDeprecated::CZtExceptionDeprecated() { InitOnConstruct(); }

CZtExceptionDeprecated::CZtExceptionDeprecated(CZtMsgDeprecated const& message) {
  InitOnConstruct();
  m_msg = message;
}

CZtExceptionDeprecated::CZtExceptionDeprecated(int eResult, unsigned int number, ...) {
  va_list args;
  va_start(args, number);
  InitFromArgs(args, nullptr, eResult, number, nullptr);
  va_end(args);
}

CZtExceptionDeprecated::CZtExceptionDeprecated(va_list& args, int eResult, unsigned int number) {
  InitFromArgs(args, nullptr, eResult, number, nullptr);
}

CZtExceptionDeprecated::CZtExceptionDeprecated(char const* fileId, int eResult, unsigned int number, ...) {
  va_list args;
  va_start(args, number);
  InitFromArgs(args, fileId, eResult, number, nullptr);
  va_end(args);
}

CZtExceptionDeprecated::CZtExceptionDeprecated(va_list& args, char const* fileId, int eResult,
                                               unsigned int number) {
  InitFromArgs(args, fileId, eResult, number, nullptr);
}

CZtExceptionDeprecated::CZtExceptionDeprecated(CZtExceptionDeprecated& cause, int eResult,
                                               unsigned int number, ...) {
  va_list args;
  va_start(args, number);
  InitFromArgs(args, nullptr, eResult, number, &cause);
  va_end(args);
}

CZtExceptionDeprecated::CZtExceptionDeprecated(va_list& args, CZtExceptionDeprecated& cause, int eResult,
                                               unsigned int number) {
  InitFromArgs(args, nullptr, eResult, number, &cause);
}

CZtExceptionDeprecated::CZtExceptionDeprecated(CZtExceptionDeprecated& cause, char const* fileId, int eResult,
                                               unsigned int number, ...) {
  va_list args;
  va_start(args, number);
  InitFromArgs(args, fileId, eResult, number, &cause);
  va_end(args);
}

CZtExceptionDeprecated::CZtExceptionDeprecated(va_list& args, CZtExceptionDeprecated& cause,
                                               char const* fileId, int eResult, unsigned int number) {
  InitFromArgs(args, fileId, eResult, number, &cause);
}

CZtExceptionDeprecated::CZtExceptionDeprecated(CZtExceptionDeprecated const& other)
    : Zentorr<StaticRef<MultiLock>>(), IXMLSerializable() {
  InitOnConstruct();
  *this = other;
}

CZtExceptionDeprecated::~CZtExceptionDeprecated() { Clear(); }

CZtExceptionDeprecated& CZtExceptionDeprecated::SetEResult(int eResult) {
  m_eResult = eResult;
  return *this;
}

char const* CZtExceptionDeprecated::GetLogId() const { return m_logId.empty() ? nullptr : m_logId.c_str(); }

RK_BOOL CZtExceptionDeprecated::HasMsg() const { return m_logId.empty() ? 1 : 0; }

CZtExceptionDeprecated& CZtExceptionDeprecated::SetLogId(char const* logId, int clear) {
  if (!logId || !*logId) return *this;
  if (clear) {
    int eResult = m_eResult;
    Clear();
    m_eResult = eResult;
  }
  try {
    m_logId = logId;
  } catch (...) {
  }
  return *this;
}

char const* CZtExceptionDeprecated::GetSrc(unsigned int index) const {
  return index < m_srcParts.size() ? m_srcParts[index].c_str() : nullptr;
}

RK_BOOL CZtExceptionDeprecated::IsKnownSrcType(SRC_TYPE type) const { return type <= 4 ? 1 : 0; }

unsigned int CZtExceptionDeprecated::GetSrcNamePartCount(SRC_TYPE type) const {
  return type <= 4 ? kPartCount[type] : 0;
}

CZtExceptionDeprecated& CZtExceptionDeprecated::SetSrc(SRC_TYPE type, ...) {
  va_list args;
  va_start(args, type);
  SetSrc(args, type);
  va_end(args);
  return *this;
}

CZtExceptionDeprecated& CZtExceptionDeprecated::SetSrc(va_list& args, SRC_TYPE type) {
  // Type 4 has no parts in this form, so it cannot be set here.
  if (type > 3) return *this;
  m_srcType = type;
  m_srcParts.clear();
  try {
    for (unsigned int i = 0; i < kPartCount[type]; ++i) {
      const char* part = va_arg(args, const char*);
      m_srcParts.push_back(part ? part : "");
    }
  } catch (...) {
  }
  return *this;
}

CZtExceptionDeprecated& CZtExceptionDeprecated::SetThrowPoint(unsigned int line, char const* file) {
  m_throwLine = line;
  if (file) {
    try {
      m_throwSrcFile = BaseName(file);
    } catch (...) {
    }
  }
  return *this;
}

char const* CZtExceptionDeprecated::GetThrowSrcFile() const {
  return m_throwSrcFile.empty() ? nullptr : m_throwSrcFile.c_str();
}

CZtExceptionDeprecated* CZtExceptionDeprecated::IncRef() {
  ++m_chainCount;
  return this;
}

CZtExceptionDeprecated* CZtExceptionDeprecated::DecRef() {
  if (m_chainCount != 0 && --m_chainCount == 0) delete this;
  return nullptr;
}

void CZtExceptionDeprecated::ReleaseLinkedExceptions() {
  CZtExceptionDeprecated* next = m_next;
  m_next = nullptr;
  if (next) next->DecRef();
}

void CZtExceptionDeprecated::Chain(CZtExceptionDeprecated const& cause) {
  // The cause's own causes are copied, not shared: hanging this exception's
  // older causes behind them must not change the cause's chain.
  CZtExceptionDeprecated* head = nullptr;
  try {
    CZtExceptionDeprecated* tail = nullptr;
    for (const CZtExceptionDeprecated* e = &cause; e; e = e->m_next) {
      std::unique_ptr<CZtExceptionDeprecated> copy(new CZtExceptionDeprecated());
      copy->m_msg = e->m_msg;
      copy->m_eResult = e->m_eResult;
      copy->m_logId = e->m_logId;
      copy->m_srcType = e->m_srcType;
      copy->m_srcParts = e->m_srcParts;
      copy->m_throwLine = e->m_throwLine;
      copy->m_throwSrcFile = e->m_throwSrcFile;
      // The count belongs to the member in front (or to this exception).
      copy->IncRef();
      if (tail)
        tail->m_next = copy.get();
      else
        head = copy.get();
      tail = copy.release();
    }
    tail->m_next = m_next;
    m_next = head;
  } catch (const std::bad_alloc&) {
    if (head) head->DecRef();
    m_eResult = ZT_RESULT::kChainFailed;
  }
}

void CZtExceptionDeprecated::Clear() {
  m_msg.Clear();
  m_eResult = ZT_RESULT::kUnexpected;
  m_logId.clear();
  m_srcType = 0;
  m_srcParts.clear();
  ReleaseLinkedExceptions();
  m_throwLine = 0;
  m_throwSrcFile.clear();
}

CZtExceptionDeprecated& CZtExceptionDeprecated::operator=(CZtExceptionDeprecated const& other) {
  if (this == &other) return *this;
  // Take the share of the other's causes first: clearing may drop the last
  // other holder of a chain both exceptions point into.
  CZtExceptionDeprecated* next = other.m_next;
  if (next) next->IncRef();
  Clear();
  m_next = next;
  try {
    m_msg = other.m_msg;
    m_eResult = other.m_eResult;
    m_logId = other.m_logId;
    m_srcType = other.m_srcType;
    m_srcParts = other.m_srcParts;
    m_throwLine = other.m_throwLine;
    m_throwSrcFile = other.m_throwSrcFile;
  } catch (...) {
  }
  return *this;
}

RK_BOOL CZtExceptionDeprecated::ConvertCopy(CRkException const* source) {
  Clear();
  if (!source) return 0;
  try {
    if (source->GetText() && !m_msg.Convert(source->GetText())) {
      Clear();
      return 0;
    }
    m_eResult = source->GetEResult();
    if (source->GetLogId()) m_logId = source->GetLogId();
    SRC_TYPE type = source->GetSrcType();
    if (IsKnownSrcType(type)) {
      for (unsigned int i = 0; source->GetSrc(i); ++i) m_srcParts.push_back(source->GetSrc(i));
      m_srcType = type;
    }
    m_throwLine = source->GetThrowLine();
    m_throwSrcFile = source->GetThrowSrcFile() ? source->GetThrowSrcFile() : "";
    return 1;
  } catch (...) {
    Clear();
    return 0;
  }
}

RK_BOOL CZtExceptionDeprecated::Convert(CRkException const* source) {
  if (!ConvertCopy(source)) return 0;
  // Chain puts each cause directly behind the head, so the causes come
  // out last first: A with causes B, C gives A', C', B'.
  for (const CRkException* cause = source->GetNext(); cause; cause = cause->GetNext()) {
    CZtExceptionDeprecated scratch;
    if (!scratch.ConvertCopy(cause)) {
      Clear();
      return 0;
    }
    Chain(scratch);
  }
  return 1;
}

E_RESULT CZtExceptionDeprecated::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

RK_BOOL CZtExceptionDeprecated::ToXML(XMLElement& element) {
  try {
    return ToXMLAux(element, 0);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CZtExceptionDeprecated::ToXMLAux(XMLElement& element, int level) const {
  XmlChild::Append(element, kEResult, Decimal(m_eResult));
  if (!m_logId.empty()) {
    XmlChild::Append(element, kLogId, m_logId);
    if (m_msg.GetId() == 0) return 1;
  }
  XMLElement source;
  XmlChild::Append(element, kSource, nullptr, source);
  XmlChild::Append(source, kType, Decimal(static_cast<RK_INT32>(m_srcType)));
  if (GetSrcNamePartCount(m_srcType) != 0) {
    XMLElement name;
    XmlChild::Append(source, kName, nullptr, name);
    for (const std::string& part : m_srcParts) XmlChild::Append(name, kPart, part);
  }
  if (!m_throwSrcFile.empty()) {
    XmlChild::Append(element, kThrowLine, Decimal(m_throwLine));
    XmlChild::Append(element, kThrowSrcFile, m_throwSrcFile);
  }
  XMLElement message;
  XmlChild::Append(element, kMessage, nullptr, message);
  RK_BOOL result = m_msg.ToXMLAux(message);
  if (level == 0) {
    // The chain is written flat: one "linked" per member, none nested.
    for (const CZtExceptionDeprecated* e = m_next; e; e = e->m_next) {
      XMLElement linked;
      XmlChild::Append(element, kLinked, nullptr, linked);
      if (!e->ToXMLAux(linked, 1)) result = 0;
    }
  }
  return result;
}

RK_BOOL CZtExceptionDeprecated::FromXML(XMLElement& element) {
  try {
    return FromXMLAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CZtExceptionDeprecated::FromXMLAux(XMLElement& element) {
  Clear();
  XMLElement child;
  if (element.GetFirstElement(child) != 1) return 1;
  RK_BOOL result = 1;
  CZtExceptionDeprecated* last = nullptr;
  for (;;) {
    std::string name = child.GetLocalName();
    if (name == kLogId) {
      m_logId = child.GetElementValue();
      if (m_logId.empty()) result = 0;
    } else if (name == kEResult) {
      m_eResult = XmlChild::ReadInt32(child.GetElementValue());
    } else if (name == kSource) {
      if (!FromXMLExceptionSrc(child)) result = 0;
    } else if (name == kThrowLine) {
      m_throwLine = static_cast<unsigned int>(XmlChild::ReadInt32(child.GetElementValue()));
    } else if (name == kThrowSrcFile) {
      m_throwSrcFile = child.GetElementValue();
    } else if (name == kMessage) {
      if (!m_msg.FromXML(child)) result = 0;
    } else if (name == kLinked) {
      CZtExceptionDeprecated* linked = new CZtExceptionDeprecated();
      linked->IncRef();
      // Linked in document order: behind the member read before.
      if (last)
        last->m_next = linked;
      else
        m_next = linked;
      last = linked;
      if (!linked->FromXML(child)) result = 0;
    }
    XMLElement next;
    if (element.GetNextElement(child, next) != 1) break;
    child = next;
  }
  return result;
}

RK_BOOL CZtExceptionDeprecated::FromXMLExceptionSrc(XMLElement& source) {
  XMLElement child;
  if (source.GetFirstElement(child) != 1) return 0;
  RK_BOOL result = 1;
  for (;;) {
    std::string name = child.GetLocalName();
    if (name == kType) {
      std::string text = child.GetElementValue();
      RK_INT32 type = XmlChild::ReadInt32(text);
      if (text.empty() || type < 0 || type > 4)
        result = 0;
      else
        m_srcType = static_cast<SRC_TYPE>(type);
    } else if (name == kName) {
      if (!FromXMLExceptionSrcName(child)) result = 0;
    }
    XMLElement next;
    if (source.GetNextElement(child, next) != 1) break;
    child = next;
  }
  if (m_srcParts.size() != GetSrcNamePartCount(m_srcType)) result = 0;
  return result;
}

RK_BOOL CZtExceptionDeprecated::FromXMLExceptionSrcName(XMLElement& name) {
  m_srcParts.clear();
  XMLElement child;
  if (name.GetFirstElement(child) != 1) return 0;
  for (;;) {
    if (child.GetLocalName() == kPart) m_srcParts.push_back(child.GetElementValue());
    XMLElement next;
    if (name.GetNextElement(child, next) != 1) break;
    child = next;
  }
  return 1;
}

RK_BOOL CZtExceptionDeprecated::ToStr(char const* rootName, std::string& out) const {
  return ToStrAux(rootName, out);
}

RK_BOOL CZtExceptionDeprecated::ToStrAux(char const* rootName, std::string& out) const {
  out.clear();
  if (!rootName) return 0;
  try {
    XMLDocument document;
    document.Create();
    XMLElement root;
    root.Create(document, rootName, nullptr);
    if (ToXMLAux(root, 0) != 1) return 0;
    document.AppendElement(root);
    out << document;
    // The printer ends the text with a line break.
    if (!out.empty()) out.erase(out.size() - 1);
    return 1;
  } catch (...) {
    out.clear();
    return 0;
  }
}

RK_BOOL CZtExceptionDeprecated::FromStr(char const* text) {
  Clear();
  if (!text) return 0;
  try {
    XMLDocument document;
    document.CreateFromString(text);
    XMLElement root;
    if (document.GetFirstElement(root) != 1) return 0;
    return FromXML(root);
  } catch (...) {
    return 0;
  }
}
