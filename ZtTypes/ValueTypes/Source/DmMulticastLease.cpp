// DmMulticastLease.cpp: one leased multicast address and its XML form.
#include "System/DmMulticastLease.h"

#include "DmMulticastAddress.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

#include <ctime>

namespace {
const char* const kSrc = "Source/DmMulticastLease";
}  // namespace

DmMulticastLease::DmMulticastLease() : m_address(0), m_leaseTime(0), m_timestamp(0) {}

DmMulticastLease::~DmMulticastLease() {}

E_RESULT DmMulticastLease::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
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

void DmMulticastLease::GetAddress(std::string& text) { text = DM_MULTICAST::AddressText(m_address); }

void DmMulticastLease::SetAddress(unsigned int address) {
  if (address == 0) RkThrowInvalidArg("address", "DmMulticastLease::SetAddress", __LINE__, kSrc);
  m_address = address;
}

void DmMulticastLease::GetAddress(unsigned int* address) {
  if (address != nullptr) *address = m_address;
}

void DmMulticastLease::SetLeaseTime(unsigned int leaseTime) {
  if (leaseTime == 0) RkThrowInvalidArg("leaseTime", "DmMulticastLease::SetLeaseTime", __LINE__, kSrc);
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

int DmMulticastLease::ToStr(const char* root, std::string& out) { return TYPES_XML::ToStr(root, *this, out); }

RK_BOOL DmMulticastLease::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }
RK_BOOL DmMulticastLease::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, DmMulticastLease& lease) {
  if (!lease.m_leaseId.empty()) TYPES_XML::Append(element, "leaseId", lease.m_leaseId);
  if (lease.m_address != 0) {
    std::string text;
    lease.GetAddress(text);
    TYPES_XML::Append(element, "address", text);
  }
  if (lease.m_leaseTime != 0) TYPES_XML::Append(element, "leaseTime", std::to_string(lease.m_leaseTime));
  if (lease.m_timestamp != 0) TYPES_XML::Append(element, "timestamp", std::to_string(lease.m_timestamp));
  return element;
}

XMLElement& operator>>(XMLElement& element, DmMulticastLease& lease) {
  lease.Clear();
  XMLElement child;
  if (TYPES_XML::FindFirst(element, "leaseId", child)) lease.m_leaseId = child.GetElementValue();
  if (TYPES_XML::FindFirst(element, "address", child)) lease.SetAddress(child.GetElementValue().c_str());
  // Lease time and timestamp are stored as read: a malformed text or 0 gives
  // 0 ("unset") without failing the read.
  if (TYPES_XML::FindFirst(element, "leaseTime", child)) lease.m_leaseTime = TYPES_XML::Uint32(child);
  if (TYPES_XML::FindFirst(element, "timestamp", child)) lease.m_timestamp = TYPES_XML::Uint32(child);
  return element;
}
