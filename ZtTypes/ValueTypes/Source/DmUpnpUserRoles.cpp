// DmUpnpUserRoles.cpp: the UPnP argument list of the roles of a user and its item.
#include "System/DmUpnpUserRoles.h"

CDmUpnpUserRolesItem::CDmUpnpUserRolesItem() {}

CDmUpnpUserRolesItem::CDmUpnpUserRolesItem(int dbId, const std::string& name) {
  m_data.num[0] = dbId;
  m_data.text[0] = name;
}

CDmUpnpUserRolesItem::CDmUpnpUserRolesItem(const CDmUpnpUserRolesItem& other)
    : DM_UPNP_LIST::ItemBase(other) {}

CDmUpnpUserRolesItem::~CDmUpnpUserRolesItem() {}

CDmUpnpUserRolesItem& CDmUpnpUserRolesItem::operator=(const CDmUpnpUserRolesItem& other) {
  if (this != &other) m_data = other.m_data;
  return *this;
}

int CDmUpnpUserRolesItem::GetDbId() const { return m_data.num[0]; }
void CDmUpnpUserRolesItem::SetDbId(int dbId) { m_data.num[0] = dbId; }
const std::string& CDmUpnpUserRolesItem::GetName() const { return m_data.text[0]; }
void CDmUpnpUserRolesItem::SetName(const std::string& name) { m_data.text[0] = name; }

CDmUpnpUserRoles::CDmUpnpUserRoles() {}

CDmUpnpUserRoles::~CDmUpnpUserRoles() {}

int CDmUpnpUserRoles::FromXMLUserRole(XMLElement& item) { return ReadItem(item); }
