// DmUpnpRoles.cpp: the UPnP argument list of roles with their priorities and its item.
#include "System/DmUpnpRoles.h"

CDmUpnpRolesItem::CDmUpnpRolesItem() {}

CDmUpnpRolesItem::CDmUpnpRolesItem(int dbId, const std::string& name, unsigned char priority) {
  m_data.num[0] = dbId;
  m_data.text[0] = name;
  m_data.priority = priority;
}

CDmUpnpRolesItem::CDmUpnpRolesItem(const CDmUpnpRolesItem& other) : DM_UPNP_LIST::ItemBase(other) {}

CDmUpnpRolesItem::~CDmUpnpRolesItem() {}

CDmUpnpRolesItem& CDmUpnpRolesItem::operator=(const CDmUpnpRolesItem& other) {
  if (this != &other) m_data = other.m_data;
  return *this;
}

int CDmUpnpRolesItem::GetDbId() const { return m_data.num[0]; }
void CDmUpnpRolesItem::SetDbId(int dbId) { m_data.num[0] = dbId; }
const std::string& CDmUpnpRolesItem::GetName() const { return m_data.text[0]; }
void CDmUpnpRolesItem::SetName(const std::string& name) { m_data.text[0] = name; }
unsigned char CDmUpnpRolesItem::GetPriority() const { return m_data.priority; }
void CDmUpnpRolesItem::SetPriority(unsigned char priority) { m_data.priority = priority; }

CDmUpnpRoles::CDmUpnpRoles() {}

CDmUpnpRoles::~CDmUpnpRoles() {}

int CDmUpnpRoles::FromXMLRole(XMLElement& item) { return ReadItem(item); }
