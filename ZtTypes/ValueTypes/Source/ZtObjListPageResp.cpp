// ZtObjListPageResp.cpp: the page response and its two XML forms.
#include "System/ZtObjListPageResp.h"

#include "DmdXmlUtil.h"
#include "System/XML.h"

CZtObjListPageResp::CZtObjListPageResp() : m_next(0), m_total(0), m_timeout(0) { Clear(); }

CZtObjListPageResp::CZtObjListPageResp(const CZtObjListPageResp& other)
    : Zentorr<DynamicRef<MultiLock> >(), IXMLSerializable(other), m_next(0), m_total(0), m_timeout(0) {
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
  if (m_next != 0) DMD_XML::Append(element, "next", DMD_XML::Signed(m_next));
  if (pageState == 0 ? m_total != 0 : m_next == 0)
    DMD_XML::Append(element, "total", DMD_XML::Signed(m_total));
  if (m_timeout != 0) DMD_XML::Append(element, "timeout", DMD_XML::Signed(m_timeout));
  // A page state in the middle of a list names no cache: the requester
  // already holds it from the first page.
  if (pageState != 0 && m_next != 0) return 1;
  if (pageState != 0 || !m_queryId.empty()) DMD_XML::Append(element, "queryId", m_queryId);
  if (pageState != 0 || !m_url.empty()) DMD_XML::Append(element, "url", m_url);
  return 1;
}

RK_BOOL CZtObjListPageResp::FromXmlAux(XMLElement& element) {
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0;) {
    const std::string name = DMD_XML::Name(child);
    unsigned int* number = nullptr;
    if (name == "next") {
      number = &m_next;
    } else if (name == "total") {
      number = &m_total;
    } else if (name == "timeout") {
      number = &m_timeout;
    } else if (name == "queryId") {
      m_queryId = child.GetElementValue();
    } else if (name == "url") {
      m_url = child.GetElementValue();
    }
    if (number != nullptr && StrToNum(child.GetElementValue(), *number) == 0) return 0;
    more = element.GetNextElement(child, child);
  }
  return 1;
}

RK_BOOL CZtObjListPageResp::StrToNum(const std::string& text, unsigned int& out) const {
  return DMD_XML::StrToNum(text, out) ? 1 : 0;
}
