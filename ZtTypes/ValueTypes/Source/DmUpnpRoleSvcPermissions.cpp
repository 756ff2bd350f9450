// DmUpnpRoleSvcPermissions.cpp: the argument list of a role's service permissions.
#include "System/DmUpnpRoleSvcPermissions.h"

CDmUpnpRoleSvcPermissionsItem::CDmUpnpRoleSvcPermissionsItem() {}

CDmUpnpRoleSvcPermissionsItem::CDmUpnpRoleSvcPermissionsItem(int dbId, const std::string& deviceUdn,
                                                             const std::string& serviceId, int hasPriority,
                                                             unsigned char priority) {
  m_data.num[0] = dbId;
  m_data.text[0] = deviceUdn;
  m_data.text[1] = serviceId;
  if (hasPriority != 0) SetPriority(priority);
}

CDmUpnpRoleSvcPermissionsItem::CDmUpnpRoleSvcPermissionsItem(const CDmUpnpRoleSvcPermissionsItem& other)
    : DM_UPNP_LIST::ItemBase(other) {}

CDmUpnpRoleSvcPermissionsItem::~CDmUpnpRoleSvcPermissionsItem() {}

CDmUpnpRoleSvcPermissionsItem& CDmUpnpRoleSvcPermissionsItem::operator=(
    const CDmUpnpRoleSvcPermissionsItem& other) {
  if (this != &other) m_data = other.m_data;
  return *this;
}

int CDmUpnpRoleSvcPermissionsItem::GetDbId() const { return m_data.num[0]; }
void CDmUpnpRoleSvcPermissionsItem::SetDbId(int dbId) { m_data.num[0] = dbId; }
const std::string& CDmUpnpRoleSvcPermissionsItem::GetDeviceUdn() const { return m_data.text[0]; }
void CDmUpnpRoleSvcPermissionsItem::SetDeviceUdn(const std::string& deviceUdn) { m_data.text[0] = deviceUdn; }
const std::string& CDmUpnpRoleSvcPermissionsItem::GetServiceId() const { return m_data.text[1]; }
void CDmUpnpRoleSvcPermissionsItem::SetServiceId(const std::string& serviceId) { m_data.text[1] = serviceId; }
int CDmUpnpRoleSvcPermissionsItem::HasPriority() const { return m_data.hasPriority; }
void CDmUpnpRoleSvcPermissionsItem::ClearPriority() {
  m_data.priority = 255;
  m_data.hasPriority = 0;
}
unsigned char CDmUpnpRoleSvcPermissionsItem::GetPriority() const {
  return m_data.hasPriority != 0 ? m_data.priority : 255;
}
void CDmUpnpRoleSvcPermissionsItem::SetPriority(unsigned char priority) {
  m_data.priority = priority;
  m_data.hasPriority = 1;
}

CDmUpnpRoleSvcPermissions::CDmUpnpRoleSvcPermissions() {}

CDmUpnpRoleSvcPermissions::~CDmUpnpRoleSvcPermissions() {}

int CDmUpnpRoleSvcPermissions::FromXMLRoleSvcPermission(XMLElement& item) { return ReadItem(item); }
