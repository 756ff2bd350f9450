// DmMulticastLease.cpp: one leased multicast address and its XML form.
#include "System/DmMulticastLease.h"

#include "DmMulticastAddress.h"
#include "System/RkThrow.h"
#include "System/XML.h"

#include <ctime>

namespace {
const char* const kSrc = "Source/DmMulticastLease";

// Reads the first element `name` at any depth below `element` into `out`.
bool FindFirst(XMLElement& element, const char* name, XMLElement& out) {
  return element.GetElementByNameIdx(name, 0, out) != 0;
}

void AppendText(XMLElement& element, const char* name, const std::string& text) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement child;
  child.Create(doc, name, text.c_str());
  element.AppendElement(child);
}
}  // namespace

DmMulticastLease::DmMulticastLease() : m_address(0), m_leaseTime(0), m_timestamp(0) {}

DmMulticastLease::~DmMulticastLease() {}

E_RESULT DmMulticastLease::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return -9;
  if (iid.IsEmpty()) return -7;
  if (iid.IsEqual(IXMLSerializable::Guid())) {
    *out = static_cast<IXMLSerializable*>(this);
    return 1;
  }
  return Zentorr<DynamicRef<MultiLock> >::QueryInterface(iid, out);
}

void DmMulticastLease::SetLeaseId(const char* id) {
  if (id == nullptr) RkThrowInvalidArg("leaseId", "DmMulticastLease::SetLeaseId", __LINE__, kSrc);
  m_leaseId = id;
}

std::string DmMulticastLease::GetLeaseId() { return m_leaseId; }

void DmMulticastLease::SetAddress(const char* text) {
  if (text == nullptr) RkThrowInvalidArg("address", "DmMulticastLease::SetAddress", __LINE__, kSrc);
  m_address = DM_MULTICAST::AddressNumber(text);
}

void DmMulticastLease::GetAddress(std::string& text) {
  text = DM_MULTICAST::AddressText(m_address);
}

void DmMulticastLease::SetAddress(unsigned int address) {
  if (address == 0) RkThrowInvalidArg("address", "DmMulticastLease::SetAddress", __LINE__, kSrc);
  m_address = address;
}

void DmMulticastLease::GetAddress(unsigned int* address) {
  if (address != nullptr) *address = m_address;
}

void DmMulticastLease::SetLeaseTime(unsigned int leaseTime) {
  if (leaseTime == 0)
    RkThrowInvalidArg("leaseTime", "DmMulticastLease::SetLeaseTime", __LINE__, kSrc);
  m_leaseTime = leaseTime;
}

unsigned int DmMulticastLease::GetLeaseTime() { return m_leaseTime; }

void DmMulticastLease::ResetTimestamp(unsigned int seconds) {
  m_timestamp = static_cast<unsigned int>(std::time(nullptr)) + seconds;
}

unsigned int DmMulticastLease::GetTimestamp() { return m_timestamp; }

void DmMulticastLease::Clear() {
  m_leaseId.clear();
  m_address = 0;
  m_leaseTime = 0;
  m_timestamp = 0;
}

int DmMulticastLease::ToStr(const char* root, std::string& out) {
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

RK_BOOL DmMulticastLease::ToXML(XMLElement& element) {
  try {
    element << *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL DmMulticastLease::FromXML(XMLElement& element) {
  try {
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

XMLElement& operator<<(XMLElement& element, DmMulticastLease& lease) {
  if (!lease.m_leaseId.empty()) AppendText(element, "leaseId", lease.m_leaseId);
  if (lease.m_address != 0) {
    std::string text;
    lease.GetAddress(text);
    AppendText(element, "address", text);
  }
  if (lease.m_leaseTime != 0) AppendText(element, "leaseTime", std::to_string(lease.m_leaseTime));
  if (lease.m_timestamp != 0) AppendText(element, "timestamp", std::to_string(lease.m_timestamp));
  return element;
}

XMLElement& operator>>(XMLElement& element, DmMulticastLease& lease) {
  lease.Clear();
  XMLElement child;
  if (FindFirst(element, "leaseId", child)) lease.m_leaseId = child.GetElementValue();
  if (FindFirst(element, "address", child)) lease.SetAddress(child.GetElementValue().c_str());
  // Lease time and timestamp are stored as read: a malformed text or 0 gives
  // 0 ("unset") without failing the read.
  int status = 1;
  if (FindFirst(element, "leaseTime", child))
    lease.m_leaseTime = child.GetElementValueUint32(&status);
  if (FindFirst(element, "timestamp", child))
    lease.m_timestamp = child.GetElementValueUint32(&status);
  return element;
}
