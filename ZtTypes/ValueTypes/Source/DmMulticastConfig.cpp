// DmMulticastConfig.cpp: the multicast address range, its default lease time, XML and file forms.
#include "System/DmMulticastConfig.h"

#include "DmMulticastAddress.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/DmMulticastConfig";

const unsigned int kDefaultLeaseTime = 2400;
const unsigned int kDefaultMin = 0xEF010102u;  // 239.1.1.2
const unsigned int kDefaultMax = 0xEFEFEFEEu;  // 239.239.239.238
}  // namespace

DmMulticastConfig::DmMulticastConfig()
    : m_defaultLeaseTime(kDefaultLeaseTime), m_minAddress(kDefaultMin), m_maxAddress(kDefaultMax) {}

DmMulticastConfig::~DmMulticastConfig() {}

E_RESULT DmMulticastConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void DmMulticastConfig::SetRange(const char* minAddress, const char* maxAddress) {
  if (minAddress == nullptr) RkThrowInvalidArg("minAddress", "DmMulticastConfig::SetRange", __LINE__, kSrc);
  if (maxAddress == nullptr) RkThrowInvalidArg("maxAddress", "DmMulticastConfig::SetRange", __LINE__, kSrc);
  m_minAddress = DM_MULTICAST::AddressNumber(minAddress);
  m_maxAddress = DM_MULTICAST::AddressNumber(maxAddress);
}

void DmMulticastConfig::GetRange(std::string& minAddress, std::string& maxAddress) {
  minAddress = DM_MULTICAST::AddressText(m_minAddress);
  maxAddress = DM_MULTICAST::AddressText(m_maxAddress);
}

void DmMulticastConfig::SetRange(unsigned int minAddress, unsigned int maxAddress) {
  if (minAddress == 0) RkThrowInvalidArg("minAddress", "DmMulticastConfig::SetRange", __LINE__, kSrc);
  if (maxAddress == 0) RkThrowInvalidArg("maxAddress", "DmMulticastConfig::SetRange", __LINE__, kSrc);
  m_minAddress = minAddress;
  m_maxAddress = maxAddress;
}

void DmMulticastConfig::GetRange(unsigned int* minAddress, unsigned int* maxAddress) {
  if (minAddress != nullptr) *minAddress = m_minAddress;
  if (maxAddress != nullptr) *maxAddress = m_maxAddress;
}

void DmMulticastConfig::SetDefaultLeaseTime(unsigned int leaseTime) {
  if (leaseTime == 0)
    RkThrowInvalidArg("defLeaseTime", "DmMulticastConfig::SetDefaultLeaseTime", __LINE__, kSrc);
  m_defaultLeaseTime = leaseTime;
}

unsigned int DmMulticastConfig::GetDefaultLeaseTime() { return m_defaultLeaseTime; }

void DmMulticastConfig::Clear() {
  m_defaultLeaseTime = kDefaultLeaseTime;
  m_minAddress = kDefaultMin;
  m_maxAddress = kDefaultMax;
}

int DmMulticastConfig::ToStr(const char* root, std::string& out) {
  return TYPES_XML::ToStr(root, *this, out);
}

int DmMulticastConfig::ToFile(const char* path, const char* root) {
  try {
    XMLDocument doc;
    doc.Create();
    XMLElement element;
    element.Create(doc, root, nullptr);
    element << *this;
    doc.AppendElement(element);
    doc.WriteToFile(path, 1);
    return 1;
  } catch (...) {
    return 0;
  }
}

int DmMulticastConfig::FromFile(const char* path, const char* root) {
  try {
    XMLDocument doc;
    doc.CreateFromFile(path);
    XMLElement element;
    if (doc.GetElementByNameIdx(root, 0, element) == 0) return 0;
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL DmMulticastConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }
RK_BOOL DmMulticastConfig::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, DmMulticastConfig& config) {
  XMLDocument doc;
  element.GetDocument(doc);
  std::string minText;
  std::string maxText;
  config.GetRange(minText, maxText);
  XMLElement range;
  range.Create(doc, "range", nullptr);
  TYPES_XML::Append(range, "minAddress", minText);
  TYPES_XML::Append(range, "maxAddress", maxText);
  element.AppendElement(range);
  TYPES_XML::Append(element, "defaultLeaseTime", std::to_string(config.m_defaultLeaseTime));
  return element;
}

XMLElement& operator>>(XMLElement& element, DmMulticastConfig& config) {
  XMLElement range;
  if (TYPES_XML::FindFirst(element, "range", range)) {
    XMLElement end;
    const std::string minText =
        TYPES_XML::FindFirst(range, "minAddress", end) ? end.GetElementValue() : std::string();
    const std::string maxText =
        TYPES_XML::FindFirst(range, "maxAddress", end) ? end.GetElementValue() : std::string();
    config.SetRange(minText.c_str(), maxText.c_str());
  }
  XMLElement leaseTime;
  // Stored as read, 0 included, although the setter refuses 0.
  if (TYPES_XML::FindFirst(element, "defaultLeaseTime", leaseTime))
    config.m_defaultLeaseTime = TYPES_XML::Uint32(leaseTime);
  return element;
}
