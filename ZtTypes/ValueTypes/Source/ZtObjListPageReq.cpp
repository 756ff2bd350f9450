// ZtObjListPageReq.cpp: the page request, its follow-up from a response and its XML forms.
#include "System/ZtObjListPageReq.h"

#include "System/XML.h"
#include "System/ZtObjListPageResp.h"
#include "TypesXml.h"

CZtObjListPageReq::CZtObjListPageReq() : m_next(0), m_max(0xFFFFFFFFu), m_total(0), m_timeout(0) { Clear(); }

CZtObjListPageReq::CZtObjListPageReq(const CZtObjListPageReq& other)
    : Zentorr<DynamicRef<MultiLock>>(),
      IXMLSerializable(other),
      m_next(0),
      m_max(0xFFFFFFFFu),
      m_total(0),
      m_timeout(0) {
  Clear();
  operator=(other);
}

CZtObjListPageReq::~CZtObjListPageReq() {}

CZtObjListPageReq& CZtObjListPageReq::operator=(const CZtObjListPageReq& other) {
  if (this != &other) {
    m_next = other.m_next;
    m_max = other.m_max;
    m_total = other.m_total;
    m_timeout = other.m_timeout;
    m_queryId = other.m_queryId;
  }
  return *this;
}

CZtObjListPageReq& CZtObjListPageReq::operator=(const CZtObjListPageResp& resp) {
  // Only what the response states moves over: a last page without a cache
  // must not wipe the query id that the follow-ups name.
  if (resp.GetNext() != 0) m_next = resp.GetNext();
  if (resp.GetTotal() != 0) m_total = resp.GetTotal();
  if (!resp.GetQueryId().empty()) m_queryId = resp.GetQueryId();
  return *this;
}

CZtObjListPageReq& CZtObjListPageReq::Clone(const CZtObjListPageReq& other) { return operator=(other); }

void CZtObjListPageReq::SetNext(unsigned int next) {
  if (next == 0 || !m_queryId.empty()) m_next = next;
}

unsigned int CZtObjListPageReq::GetNext() const { return m_next; }
void CZtObjListPageReq::SetMax(unsigned int max) { m_max = max; }
unsigned int CZtObjListPageReq::GetMax() const { return m_max; }
unsigned int CZtObjListPageReq::GetTotal() const { return m_total; }
void CZtObjListPageReq::SetTimeout(unsigned int timeout) { m_timeout = timeout; }
unsigned int CZtObjListPageReq::GetTimeout() const { return m_timeout; }
const std::string& CZtObjListPageReq::GetQueryId() const { return m_queryId; }

void CZtObjListPageReq::Clear() {
  m_next = 0;
  m_max = 0xFFFFFFFFu;
  m_total = 0;
  m_timeout = 0;
  m_queryId.clear();
}

RK_BOOL CZtObjListPageReq::ToXML(XMLElement& element) {
  try {
    return ToXmlAux(element, 1);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CZtObjListPageReq::ToXmlFull(XMLElement& element) {
  try {
    return ToXmlAux(element, 0);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CZtObjListPageReq::FromXML(XMLElement& element) {
  try {
    return FromXmlAux(element);
  } catch (...) {
    return 0;
  }
}

std::string CZtObjListPageReq::ToStr(const char* root) {
  if (root == nullptr || *root == '\0') return std::string();
  XMLDocument doc;
  doc.Create();
  XMLElement element;
  element.Create(doc, root, nullptr);
  doc.AppendElement(element);
  ToXML(element);
  std::string text;
  text << doc;
  return text;
}

RK_BOOL CZtObjListPageReq::ToXmlAux(XMLElement& element, int omitTotal) {
  if (m_next != 0) TYPES_XML::Append(element, "next", TYPES_XML::Signed(m_next));
  if (m_max != 0xFFFFFFFFu) TYPES_XML::Append(element, "max", TYPES_XML::Signed(m_max));
  if (m_total != 0 && omitTotal == 0) TYPES_XML::Append(element, "total", TYPES_XML::Signed(m_total));
  if (m_timeout != 0) TYPES_XML::Append(element, "timeout", TYPES_XML::Signed(m_timeout));
  if (!m_queryId.empty()) TYPES_XML::Append(element, "queryId", m_queryId);
  return 1;
}

RK_BOOL CZtObjListPageReq::FromXmlAux(XMLElement& element) {
  const bool read = TYPES_XML::ReadFields(
      element,
      {{"next", m_next}, {"max", m_max}, {"total", m_total}, {"timeout", m_timeout}, {"queryId", m_queryId}});
  return read ? 1 : 0;
}

RK_BOOL CZtObjListPageReq::StrToNum(const std::string& text, unsigned int& out) const {
  return TYPES_XML::StrToNum(text, out) ? 1 : 0;
}
