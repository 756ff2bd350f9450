// DmMulticastConfig.cpp: the multicast address range, its default lease time, XML and file forms.
#include "System/DmMulticastConfig.h"

#include "DmMulticastAddress.h"
#include "System/RkThrow.h"
#include "System/XML.h"

namespace {
const char* const kSrc = "Source/DmMulticastConfig";

const unsigned int kDefaultLeaseTime = 2400;
const unsigned int kDefaultMin = 0xEF010102u;  // 239.1.1.2
const unsigned int kDefaultMax = 0xEFEFEFEEu;  // 239.239.239.238

void AppendText(XMLDocument& doc, XMLElement& parent, const char* name, const std::string& text) {
  XMLElement child;
  child.Create(doc, name, text.c_str());
  parent.AppendElement(child);
}
}  // namespace

DmMulticastConfig::DmMulticastConfig()
    : m_defaultLeaseTime(kDefaultLeaseTime), m_minAddress(kDefaultMin), m_maxAddress(kDefaultMax) {}

DmMulticastConfig::~DmMulticastConfig() {}

E_RESULT DmMulticastConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return -9;
  if (iid.IsEmpty()) return -7;
  if (iid.IsEqual(IXMLSerializable::Guid())) {
    *out = static_cast<IXMLSerializable*>(this);
    return 1;
  }
  return Zentorr<DynamicRef<MultiLock> >::QueryInterface(iid, out);
}

void DmMulticastConfig::SetRange(const char* minAddress, const char* maxAddress) {
  if (minAddress == nullptr)
    RkThrowInvalidArg("minAddress", "DmMulticastConfig::SetRange", __LINE__, kSrc);
  if (maxAddress == nullptr)
    RkThrowInvalidArg("maxAddress", "DmMulticastConfig::SetRange", __LINE__, kSrc);
  m_minAddress = DM_MULTICAST::AddressNumber(minAddress);
  m_maxAddress = DM_MULTICAST::AddressNumber(maxAddress);
}

void DmMulticastConfig::GetRange(std::string& minAddress, std::string& maxAddress) {
  minAddress = DM_MULTICAST::AddressText(m_minAddress);
  maxAddress = DM_MULTICAST::AddressText(m_maxAddress);
}

void DmMulticastConfig::SetRange(unsigned int minAddress, unsigned int maxAddress) {
  if (minAddress == 0)
    RkThrowInvalidArg("minAddress", "DmMulticastConfig::SetRange", __LINE__, kSrc);
  if (maxAddress == 0)
    RkThrowInvalidArg("maxAddress", "DmMulticastConfig::SetRange", __LINE__, kSrc);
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
  try {
    XMLDocument doc;
    doc.Create();
    XMLElement element;
    element.Create(doc, root, nullptr);
    element << *this;
    std::string text;
    text << element;
    out = text;
    return 1;
  } catch (...) {
    return 0;
  }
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

RK_BOOL DmMulticastConfig::ToXML(XMLElement& element) {
  try {
    element << *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL DmMulticastConfig::FromXML(XMLElement& element) {
  try {
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

XMLElement& operator<<(XMLElement& element, DmMulticastConfig& config) {
  XMLDocument doc;
  element.GetDocument(doc);
  std::string minText;
  std::string maxText;
  config.GetRange(minText, maxText);
  XMLElement range;
  range.Create(doc, "range", nullptr);
  AppendText(doc, range, "minAddress", minText);
  AppendText(doc, range, "maxAddress", maxText);
  element.AppendElement(range);
  AppendText(doc, element, "defaultLeaseTime", std::to_string(config.m_defaultLeaseTime));
  return element;
}

XMLElement& operator>>(XMLElement& element, DmMulticastConfig& config) {
  XMLElement range;
  if (element.GetElementByNameIdx("range", 0, range) != 0) {
    XMLElement end;
    const std::string minText = range.GetElementByNameIdx("minAddress", 0, end) != 0
                                    ? end.GetElementValue()
                                    : std::string();
    const std::string maxText = range.GetElementByNameIdx("maxAddress", 0, end) != 0
                                    ? end.GetElementValue()
                                    : std::string();
    config.SetRange(minText.c_str(), maxText.c_str());
  }
  XMLElement leaseTime;
  if (element.GetElementByNameIdx("defaultLeaseTime", 0, leaseTime) != 0) {
    // Stored as read, 0 included, although the setter refuses 0.
    int status = 1;
    config.m_defaultLeaseTime = leaseTime.GetElementValueUint32(&status);
  }
  return element;
}
