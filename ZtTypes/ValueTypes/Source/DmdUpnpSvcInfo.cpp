// DmdUpnpSvcInfo.cpp: the registry's service record.
#include "System/DmdUpnpSvcInfo.h"

#include "System/XML.h"
#include "TypesXml.h"

using namespace DM_DEVICE_REGISTRY_SERVICE;

CDmdUpnpSvcInfo::CDmdUpnpSvcInfo() : m_state(DM_US_INVALID) { Clear(); }

CDmdUpnpSvcInfo::CDmdUpnpSvcInfo(const CDmdUpnpSvcInfo& other) : CDmdBase(), m_state(DM_US_INVALID) {
  Clear();
  operator=(other);
}

CDmdUpnpSvcInfo::~CDmdUpnpSvcInfo() {}

CDmdUpnpSvcInfo& CDmdUpnpSvcInfo::operator=(const CDmdUpnpSvcInfo& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_id = other.m_id;
    m_type = other.m_type;
    m_state = other.m_state;
  }
  return *this;
}

CDmdUpnpSvcInfo& CDmdUpnpSvcInfo::Clone(const CDmdUpnpSvcInfo& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_id = other.m_id.c_str();
    m_type = other.m_type.c_str();
    m_state = other.m_state;
  }
  return *this;
}

void CDmdUpnpSvcInfo::SetId(const std::string& id) { m_id = id; }
const std::string& CDmdUpnpSvcInfo::GetId() const { return m_id; }
void CDmdUpnpSvcInfo::SetType(const std::string& type) { m_type = type; }
const std::string& CDmdUpnpSvcInfo::GetType() const { return m_type; }
void CDmdUpnpSvcInfo::SetState(DM_UPNP_STATE state) { m_state = state; }
CDmdUpnpSvcInfo::DM_UPNP_STATE CDmdUpnpSvcInfo::GetState() const { return m_state; }

void CDmdUpnpSvcInfo::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdUpnpSvcInfo::ClearThis() {
  m_id.clear();
  m_type.clear();
  m_state = DM_US_INVALID;
}

RK_BOOL CDmdUpnpSvcInfo::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  if (!m_id.empty()) TYPES_XML::Append(element, "id", m_id);
  if (!m_type.empty()) TYPES_XML::Append(element, "type", m_type);
  if (m_state != DM_US_INVALID)
    TYPES_XML::Append(element, "state", TYPES_XML::Signed(static_cast<int>(m_state)));
  return 1;
}

RK_BOOL CDmdUpnpSvcInfo::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  const bool read = TYPES_XML::ReadFields(
      element, {{"id", m_id}, {"type", m_type}, TYPES_XML::EnumField("state", m_state)});
  return read ? 1 : 0;
}
