// QVRInfo.cpp: a storage node's information, its shared services list and its XML form.
#include "System/QVRInfo.h"

#include "StorageValues.h"
#include "System/RkDiagXml.h"

namespace {

// Keeps the values of one storage node in plain members and moves them to and from XML child
// elements. ToXML appends the members as named children; FromXML resets the object, reads the
// children back by name and records each recognised name as a bit, so that it can tell at the end
// whether the set was complete. The text forms hand this object to shared helpers. The services
// list is held through a reference that getter and setter pass on, so callers and this object can
// work on the same list.
const char kSrc[] = "Source/QVRInfo";

}  // namespace

// The list is created here because Reset does not touch it; the remaining members get their first
// values from Reset.
QVRInfo::QVRInfo() : m_services(AV_LOAD::ByGuid<StringList>(kSrc, __LINE__), 0) { Reset(); }

QVRInfo::~QVRInfo() {}

E_RESULT QVRInfo::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return STORAGE_VALUES::QueryValue<IQVRInfo>(*this, iid, out);
}

// The services list keeps its contents across a reset. FromXML depends on this method to drop the
// values of an earlier read.
void QVRInfo::Reset() {
  m_id = 0;
  m_udn.clear();
  m_loadCapacity = 0;
  m_storageAvailable = 0;
  m_storageCapacity = 0;
  m_version.clear();
  m_configId.clear();
  m_scheduleId.clear();
  m_retention = 0;
  m_status = NVR_COMMON::QVR_STORAGE_STATUS();
}

unsigned long long QVRInfo::GetId() const { return m_id; }
void QVRInfo::SetId(unsigned long long id) { m_id = id; }
std::string QVRInfo::GetUDN() const { return m_udn; }
void QVRInfo::SetUDN(const std::string& udn) { m_udn = udn; }
unsigned int QVRInfo::GetLoadCapacity() const { return m_loadCapacity; }
void QVRInfo::SetLoadCapacity(unsigned int capacity) { m_loadCapacity = capacity; }
unsigned int QVRInfo::GetStorageAvailable() const { return m_storageAvailable; }
void QVRInfo::SetStorageAvailable(unsigned int available) { m_storageAvailable = available; }
unsigned int QVRInfo::GetStorageCapacity() const { return m_storageCapacity; }
void QVRInfo::SetStorageCapacity(unsigned int capacity) { m_storageCapacity = capacity; }
std::string QVRInfo::GetQvrVersion() const { return m_version; }
void QVRInfo::SetQvrVersion(const std::string& version) { m_version = version; }
std::string QVRInfo::GetConfigId() const { return m_configId; }
void QVRInfo::SetConfigId(const std::string& id) { m_configId = id; }
std::string QVRInfo::GetScheduleId() const { return m_scheduleId; }
void QVRInfo::SetScheduleId(const std::string& id) { m_scheduleId = id; }
CZtAutoRef<StringList> QVRInfo::GetAssignedServices() const { return m_services; }

// The guard compares the addresses of the two reference holders, not the lists behind them. An
// empty reference is accepted, which is why ToXML and FromXML test for one.
void QVRInfo::SetAssignedServices(const CZtAutoRef<StringList>& services) {
  if (&services != &m_services) m_services = services;
}

NVR_COMMON::QVR_STORAGE_STATUS QVRInfo::GetStorageStatus() const { return m_status; }
int32_t QVRInfo::GetRetention() const { return m_retention; }
void QVRInfo::SetRetention(int32_t retention) { m_retention = retention; }
void QVRInfo::SetStorageStatus(NVR_COMMON::QVR_STORAGE_STATUS status) { m_status = status; }

int QVRInfo::ToStr(const char* rootName, std::string& out) {
  return STORAGE_VALUES::ToStr(*this, rootName, out);
}

int QVRInfo::FromStr(const std::string& text) { return STORAGE_VALUES::FromStr(*this, text); }

// An exception anywhere becomes a return of 0. Children appended before the failure stay in the
// element, so a caller should discard it.
RK_BOOL QVRInfo::ToXML(XMLElement& element) {
  try {
    RK_DIAG_XML::Append(element, "id", std::to_string(m_id));
    RK_DIAG_XML::Append(element, "udn", m_udn);
    RK_DIAG_XML::Append(element, "loadCapacity", std::to_string(m_loadCapacity));
    RK_DIAG_XML::Append(element, "storageAvailable", std::to_string(m_storageAvailable));
    RK_DIAG_XML::Append(element, "storageCapacity", std::to_string(m_storageCapacity));
    RK_DIAG_XML::Append(element, "qvrVersion", m_version);
    RK_DIAG_XML::Append(element, "configId", m_configId);
    RK_DIAG_XML::Append(element, "scheduleId", m_scheduleId);
    // The reference must be tested before the length, because the length is read through it.
    if (!m_services.IsEmpty() && m_services->GetLength() > 0) {
      XMLElement services;
      // The new child comes back in the last argument, and the list then writes itself beneath it.
      RK_DIAG_XML::Append(element, "services", nullptr, services);
      if (!m_services->ToXML(services)) return 0;
    }
    RK_DIAG_XML::Append(element, "retention", std::to_string(m_retention));
    RK_DIAG_XML::Append(element, "storageStatus", std::to_string(static_cast<uint32_t>(m_status)));
    return 1;
  } catch (...) {
    return 0;
  }
}

// A failed read leaves the values taken so far in place, so the object is usable only after a
// return of 1. If a name occurs twice, the later value wins.
RK_BOOL QVRInfo::FromXML(XMLElement& element) {
  Reset();
  unsigned int found = 0;
  try {
    bool ok = true;
    const bool any = RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
      const std::string name = child.GetLocalName();
      // Starting at 1 lets text children and unknown names, which do not write a status, pass the
      // check below.
      int status = 1;
      if (name == "id") {
        m_id = child.GetElementValueUint64(&status);
        found |= 0x1;
      } else if (name == "udn") {
        m_udn = child.GetElementValue();
        found |= 0x2;
      } else if (name == "loadCapacity") {
        m_loadCapacity = child.GetElementValueUint32(&status);
        found |= 0x4;
      } else if (name == "storageAvailable") {
        m_storageAvailable = child.GetElementValueUint32(&status);
        found |= 0x8;
      } else if (name == "storageCapacity") {
        m_storageCapacity = child.GetElementValueUint32(&status);
        found |= 0x10;
      } else if (name == "qvrVersion") {
        m_version = child.GetElementValue();
        found |= 0x20;
      } else if (name == "configId") {
        m_configId = child.GetElementValue();
        found |= 0x40;
      } else if (name == "scheduleId") {
        m_scheduleId = child.GetElementValue();
        found |= 0x80;
      } else if (name == "services") {
        // An object that gave its list away gets a new one.
        if (m_services.IsEmpty()) m_services = STORAGE_VALUES::NewStringList(kSrc, __LINE__);
        // The list answers nonzero for success, while the check below treats a negative status as
        // failure, hence the mapping.
        status = m_services->FromXML(child) != 0 ? 1 : -1;
        found |= 0x100;
      } else if (name == "retention") {
        m_retention = child.GetElementValueInt32(&status);
        found |= 0x200;
      } else if (name == "storageStatus") {
        m_status = static_cast<NVR_COMMON::QVR_STORAGE_STATUS>(child.GetElementValueUint32(&status));
        found |= 0x400;
      }
      // The flag holds the result of the latest child only, so a failure survives because the
      // false return ends the walk.
      ok = status >= 0;
      return ok;
    });
    // 0x7FF is bits 0 to 10, one for each of the eleven names. Without retention, for example,
    // found is 0x5FF and the read fails. A new member needs its own bit and a wider mask here.
    return any && ok && found == 0x7FF ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
