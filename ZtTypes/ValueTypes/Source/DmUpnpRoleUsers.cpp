// DmUpnpRoleUsers.cpp: the UPnP argument list of the users of a role and its item.
#include "System/DmUpnpRoleUsers.h"

CDmUpnpRoleUsersItem::CDmUpnpRoleUsersItem() {}

CDmUpnpRoleUsersItem::CDmUpnpRoleUsersItem(int dbId, const std::string& name,
                                           const std::string& friendlyName) {
  m_data.num[0] = dbId;
  m_data.text[0] = name;
  m_data.text[1] = friendlyName;
}

CDmUpnpRoleUsersItem::CDmUpnpRoleUsersItem(const CDmUpnpRoleUsersItem& other)
    : DM_UPNP_LIST::ItemBase(other) {}

CDmUpnpRoleUsersItem::~CDmUpnpRoleUsersItem() {}

CDmUpnpRoleUsersItem& CDmUpnpRoleUsersItem::operator=(const CDmUpnpRoleUsersItem& other) {
  if (this != &other) m_data = other.m_data;
  return *this;
}

int CDmUpnpRoleUsersItem::GetDbId() const { return m_data.num[0]; }
void CDmUpnpRoleUsersItem::SetDbId(int dbId) { m_data.num[0] = dbId; }
const std::string& CDmUpnpRoleUsersItem::GetName() const { return m_data.text[0]; }
void CDmUpnpRoleUsersItem::SetName(const std::string& name) { m_data.text[0] = name; }
const std::string& CDmUpnpRoleUsersItem::GetFriendlyName() const { return m_data.text[1]; }
void CDmUpnpRoleUsersItem::SetFriendlyName(const std::string& friendlyName) { m_data.text[1] = friendlyName; }

CDmUpnpRoleUsers::CDmUpnpRoleUsers() {}

CDmUpnpRoleUsers::~CDmUpnpRoleUsers() {}

int CDmUpnpRoleUsers::FromXMLRoleUser(XMLElement& item) { return ReadItem(item); }
