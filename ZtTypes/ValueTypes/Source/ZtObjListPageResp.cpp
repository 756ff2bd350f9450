// ZtObjListPageResp.cpp: the page response and its two XML forms.
#include "System/ZtObjListPageResp.h"

#include "System/XML.h"
#include "TypesXml.h"

CZtObjListPageResp::CZtObjListPageResp() : m_next(0), m_total(0), m_timeout(0) { Clear(); }

CZtObjListPageResp::CZtObjListPageResp(const CZtObjListPageResp& other)
    : Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable(other), m_next(0), m_total(0), m_timeout(0) {
  Clear();
  operator=(other);
}

CZtObjListPageResp::~CZtObjListPageResp() {}

CZtObjListPageResp& CZtObjListPageResp::operator=(const CZtObjListPageResp& other) {
  if (this != &other) {
    m_next = other.m_next;
    m_total = other.m_total;
    m_timeout = other.m_timeout;
    m_queryId = other.m_queryId;
    m_url = other.m_url;
  }
  return *this;
}

CZtObjListPageResp& CZtObjListPageResp::Clone(const CZtObjListPageResp& other) { return operator=(other); }

void CZtObjListPageResp::SetNext(unsigned int next) { m_next = next; }
unsigned int CZtObjListPageResp::GetNext() const { return m_next; }
void CZtObjListPageResp::SetTotal(unsigned int total) { m_total = total; }
unsigned int CZtObjListPageResp::GetTotal() const { return m_total; }
void CZtObjListPageResp::SetTimeout(unsigned int timeout) { m_timeout = timeout; }
unsigned int CZtObjListPageResp::GetTimeout() const { return m_timeout; }
void CZtObjListPageResp::SetQueryId(const std::string& queryId) { m_queryId = queryId; }
const std::string& CZtObjListPageResp::GetQueryId() const { return m_queryId; }
void CZtObjListPageResp::SetUrl(const std::string& url) { m_url = url; }
const std::string& CZtObjListPageResp::GetUrl() const { return m_url; }

void CZtObjListPageResp::Clear() {
  m_next = 0;
  m_total = 0;
  m_timeout = 0;
  m_queryId.clear();
  m_url.clear();
}

RK_BOOL CZtObjListPageResp::ToXML(XMLElement& element) {
  try {
    return ToXmlAux(element, 0);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CZtObjListPageResp::PageStateToXml(XMLElement& element) {
  try {
    return ToXmlAux(element, 1);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CZtObjListPageResp::FromXML(XMLElement& element) {
  try {
    return FromXmlAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CZtObjListPageResp::ToXmlAux(XMLElement& element, int pageState) {
  if (m_next != 0) TYPES_XML::Append(element, "next", TYPES_XML::Signed(m_next));
  if (pageState == 0 ? m_total != 0 : m_next == 0)
    TYPES_XML::Append(element, "total", TYPES_XML::Signed(m_total));
  if (m_timeout != 0) TYPES_XML::Append(element, "timeout", TYPES_XML::Signed(m_timeout));
  // A page state in the middle of a list names no cache: the requester
  // already holds it from the first page.
  if (pageState != 0 && m_next != 0) return 1;
  if (pageState != 0 || !m_queryId.empty()) TYPES_XML::Append(element, "queryId", m_queryId);
  if (pageState != 0 || !m_url.empty()) TYPES_XML::Append(element, "url", m_url);
  return 1;
}

RK_BOOL CZtObjListPageResp::FromXmlAux(XMLElement& element) {
  const bool read = TYPES_XML::ReadFields(
      element,
      {{"next", m_next}, {"total", m_total}, {"timeout", m_timeout}, {"queryId", m_queryId}, {"url", m_url}});
  return read ? 1 : 0;
}

RK_BOOL CZtObjListPageResp::StrToNum(const std::string& text, unsigned int& out) const {
  return TYPES_XML::StrToNum(text, out) ? 1 : 0;
}
