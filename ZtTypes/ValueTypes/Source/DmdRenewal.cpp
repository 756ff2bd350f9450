// DmdRenewal.cpp: the renewal record of a device's periodic registration.
#include "System/DmdRenewal.h"

#include "System/XML.h"
#include "TypesXml.h"

namespace {
const unsigned short kMinTimeout = 300;
}  // namespace

CDmdRenewal::CDmdRenewal() : m_timeout(kMinTimeout), m_sysCfgQueries(ZT_OBJ_LIST::XML_ELEM_ITEM_TAG) {
  Clear();
}

CDmdRenewal::CDmdRenewal(const CDmdRenewal& other)
    : CDmdBase(), m_timeout(kMinTimeout), m_sysCfgQueries(ZT_OBJ_LIST::XML_ELEM_ITEM_TAG) {
  Clear();
  operator=(other);
}

CDmdRenewal::~CDmdRenewal() {}

CDmdRenewal& CDmdRenewal::operator=(const CDmdRenewal& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_udn = other.m_udn;
    m_devDescUrl = other.m_devDescUrl;
    m_timeout = other.m_timeout;
    // Shares the other record's query items.
    m_sysCfgQueries = other.m_sysCfgQueries;
  }
  return *this;
}

CDmdRenewal& CDmdRenewal::Clone(const CDmdRenewal& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_udn = other.m_udn.c_str();
    m_devDescUrl = other.m_devDescUrl.c_str();
    m_timeout = other.m_timeout;
    m_sysCfgQueries.Clone(other.m_sysCfgQueries);
  }
  return *this;
}

void CDmdRenewal::SetUdn(const std::string& udn) { m_udn = udn.c_str(); }
const std::string& CDmdRenewal::GetUdn() const { return m_udn; }
void CDmdRenewal::SetDevDescUrl(const std::string& url) { m_devDescUrl = url.c_str(); }
const std::string& CDmdRenewal::GetDevDescUrl() const { return m_devDescUrl; }

void CDmdRenewal::SetTimeout(unsigned short timeout) {
  m_timeout = timeout < kMinTimeout ? kMinTimeout : timeout;
}

unsigned short CDmdRenewal::GetTimeout() const { return m_timeout; }

CDmdRenewal::QueryList& CDmdRenewal::GetSysCfgQueryList() { return m_sysCfgQueries; }

void CDmdRenewal::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdRenewal::ClearThis() {
  m_udn.clear();
  m_devDescUrl.clear();
  m_timeout = kMinTimeout;
  m_sysCfgQueries.Clear();
}

RK_BOOL CDmdRenewal::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  if (!m_udn.empty()) AppendChild(element, "udn", m_udn.c_str());
  if (!m_devDescUrl.empty()) AppendChild(element, "devDescUrl", m_devDescUrl.c_str());
  AppendChild(element, "timeout", std::to_string(m_timeout).c_str());
  if (m_sysCfgQueries.Size() != 0) {
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement queries;
    queries.Create(doc, "sysCfgQuery", nullptr);
    if (m_sysCfgQueries.ToXML(queries) == 0) return 0;
    element.AppendElement(queries);
  }
  return 1;
}

RK_BOOL CDmdRenewal::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  // A renewal without any child element is refused.
  XMLElement first;
  if (element.GetFirstElement(first) == 0) return 0;
  const bool read = TYPES_XML::ReadFields(
      element, {{"udn", m_udn},
                {"devDescUrl", m_devDescUrl},
                {"timeout",
                 [this](XMLElement& child) {
                   unsigned int value = 0;
                   if (!TYPES_XML::StrToNum(child.GetElementValue(), value)) return false;
                   // Stored as sent, without the setter's lower bound.
                   m_timeout = static_cast<unsigned short>(value & 0xFFFFu);
                   return true;
                 }},
                {"sysCfgQuery", [this](XMLElement& child) { return m_sysCfgQueries.FromXML(child) != 0; }}});
  return read ? 1 : 0;
}
