// DmUpnpUserSvcPermissions.cpp: the argument list of a user's service permissions.
#include "System/DmUpnpUserSvcPermissions.h"

CDmUpnpUserSvcPermissionsItem::CDmUpnpUserSvcPermissionsItem() {}

CDmUpnpUserSvcPermissionsItem::CDmUpnpUserSvcPermissionsItem(int dbId, const std::string& deviceUdn,
                                                             const std::string& serviceId,
                                                             unsigned char priority, int roleDbId) {
  m_data.num[0] = dbId;
  m_data.text[0] = deviceUdn;
  m_data.text[1] = serviceId;
  m_data.priority = priority;
  m_data.num[1] = roleDbId;
}

CDmUpnpUserSvcPermissionsItem::CDmUpnpUserSvcPermissionsItem(const CDmUpnpUserSvcPermissionsItem& other)
    : DM_UPNP_LIST::ItemBase(other) {}

CDmUpnpUserSvcPermissionsItem::~CDmUpnpUserSvcPermissionsItem() {}

CDmUpnpUserSvcPermissionsItem& CDmUpnpUserSvcPermissionsItem::operator=(
    const CDmUpnpUserSvcPermissionsItem& other) {
  if (this != &other) m_data = other.m_data;
  return *this;
}

int CDmUpnpUserSvcPermissionsItem::GetDbId() const { return m_data.num[0]; }
void CDmUpnpUserSvcPermissionsItem::SetDbId(int dbId) { m_data.num[0] = dbId; }
const std::string& CDmUpnpUserSvcPermissionsItem::GetDeviceUdn() const { return m_data.text[0]; }
void CDmUpnpUserSvcPermissionsItem::SetDeviceUdn(const std::string& deviceUdn) { m_data.text[0] = deviceUdn; }
const std::string& CDmUpnpUserSvcPermissionsItem::GetServiceId() const { return m_data.text[1]; }
void CDmUpnpUserSvcPermissionsItem::SetServiceId(const std::string& serviceId) { m_data.text[1] = serviceId; }
unsigned char CDmUpnpUserSvcPermissionsItem::GetPriority() const { return m_data.priority; }
void CDmUpnpUserSvcPermissionsItem::SetPriority(unsigned char priority) { m_data.priority = priority; }
int CDmUpnpUserSvcPermissionsItem::GetRoleDbId() const { return m_data.num[1]; }
void CDmUpnpUserSvcPermissionsItem::SetRoleDbId(int roleDbId) { m_data.num[1] = roleDbId; }

CDmUpnpUserSvcPermissions::CDmUpnpUserSvcPermissions() {}

CDmUpnpUserSvcPermissions::~CDmUpnpUserSvcPermissions() {}

int CDmUpnpUserSvcPermissions::FromXMLUserSvcPermission(XMLElement& item) { return ReadItem(item); }
