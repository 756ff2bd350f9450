// DmdUpnpDvcInfo.cpp: the registry's device record with its attribute and service lists.
#include "System/DmdUpnpDvcInfo.h"

#include "System/XML.h"
#include "TypesXml.h"

using namespace DM_DEVICE_REGISTRY_SERVICE;

namespace {

const char kItemTag[] = "item";

}  // namespace

CDmdUpnpDvcInfo::CDmdUpnpDvcInfo()
    : m_dbId(0), m_state(DM_US_INVALID), m_attrs(kItemTag), m_svcInfo(kItemTag), m_expiredTimeSec(0) {
  Clear();
}

CDmdUpnpDvcInfo::CDmdUpnpDvcInfo(const CDmdUpnpDvcInfo& other)
    : CDmdBase(),
      m_dbId(0),
      m_state(DM_US_INVALID),
      m_attrs(kItemTag),
      m_svcInfo(kItemTag),
      m_expiredTimeSec(0) {
  Clear();
  operator=(other);
}

CDmdUpnpDvcInfo::~CDmdUpnpDvcInfo() {}

CDmdUpnpDvcInfo& CDmdUpnpDvcInfo::operator=(const CDmdUpnpDvcInfo& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_dbId = other.m_dbId;
    m_udn = other.m_udn;
    m_type = other.m_type;
    m_state = other.m_state;
    m_attrs = other.m_attrs;
    m_svcInfo = other.m_svcInfo;
    m_expiredTimeSec = other.m_expiredTimeSec;
  }
  return *this;
}

CDmdUpnpDvcInfo& CDmdUpnpDvcInfo::Clone(const CDmdUpnpDvcInfo& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_dbId = other.m_dbId;
    m_state = other.m_state;
    m_expiredTimeSec = other.m_expiredTimeSec;
    m_udn = other.m_udn.c_str();
    m_type = other.m_type.c_str();
    m_attrs.Clone(other.m_attrs);
    m_svcInfo.Clone(other.m_svcInfo);
  }
  return *this;
}

void CDmdUpnpDvcInfo::SetDbId(int id) { m_dbId = id; }
int CDmdUpnpDvcInfo::GetDbId() const { return m_dbId; }
void CDmdUpnpDvcInfo::SetUdn(const std::string& udn) { m_udn = udn; }
const std::string& CDmdUpnpDvcInfo::GetUdn() const { return m_udn; }
void CDmdUpnpDvcInfo::SetType(const std::string& type) { m_type = type; }
const std::string& CDmdUpnpDvcInfo::GetType() const { return m_type; }
void CDmdUpnpDvcInfo::SetState(DM_UPNP_STATE state) { m_state = state; }
CDmdUpnpDvcInfo::DM_UPNP_STATE CDmdUpnpDvcInfo::GetState() const { return m_state; }
CDmdUpnpDvcInfo::AttrList& CDmdUpnpDvcInfo::GetAttrs() { return m_attrs; }
CDmdUpnpDvcInfo::SvcList& CDmdUpnpDvcInfo::GetSvcs() { return m_svcInfo; }
void CDmdUpnpDvcInfo::SetExpiredTimeSec(unsigned int seconds) { m_expiredTimeSec = seconds; }
unsigned int CDmdUpnpDvcInfo::GetExpiredTimeSec() const { return m_expiredTimeSec; }

void CDmdUpnpDvcInfo::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdUpnpDvcInfo::ClearThis() {
  m_dbId = 0;
  m_udn.clear();
  m_type.clear();
  m_state = DM_US_INVALID;
  TYPES_XML::DeleteAll(m_attrs);
  TYPES_XML::DeleteAll(m_svcInfo);
  m_expiredTimeSec = 0;
}

RK_BOOL CDmdUpnpDvcInfo::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  if (m_dbId != 0) TYPES_XML::Append(element, "dbId", TYPES_XML::Signed(m_dbId));
  if (!m_udn.empty()) TYPES_XML::Append(element, "udn", m_udn);
  if (!m_type.empty()) TYPES_XML::Append(element, "type", m_type);
  if (m_state != DM_US_INVALID)
    TYPES_XML::Append(element, "state", TYPES_XML::Signed(static_cast<int>(m_state)));
  if (TYPES_XML::AppendList(element, "attrs", m_attrs) == 0) return 0;
  if (TYPES_XML::AppendList(element, "svcInfo", m_svcInfo) == 0) return 0;
  if (m_expiredTimeSec != 0) TYPES_XML::Append(element, "expiredTimeSec", std::to_string(m_expiredTimeSec));
  return 1;
}

RK_BOOL CDmdUpnpDvcInfo::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  const bool read = TYPES_XML::ReadFields(
      element, {{"dbId", m_dbId},
                {"udn", m_udn},
                {"type", m_type},
                TYPES_XML::EnumField("state", m_state),
                {"attrs", [this](XMLElement& child) { return m_attrs.FromXML(child) != 0; }},
                {"svcInfo", [this](XMLElement& child) { return m_svcInfo.FromXML(child) != 0; }},
                {"expiredTimeSec", m_expiredTimeSec}});
  return read ? 1 : 0;
}
