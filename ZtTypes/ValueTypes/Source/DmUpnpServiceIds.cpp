// DmUpnpServiceIds.cpp: the UPnP argument list of service ids and types and its item.
#include "System/DmUpnpServiceIds.h"

CDmUpnpServiceIdsItem::CDmUpnpServiceIdsItem() {}

CDmUpnpServiceIdsItem::CDmUpnpServiceIdsItem(const std::string& id, const std::string& type) {
  m_data.text[0] = id;
  m_data.text[1] = type;
}

CDmUpnpServiceIdsItem::CDmUpnpServiceIdsItem(const CDmUpnpServiceIdsItem& other)
    : DM_UPNP_LIST::ItemBase(other) {}

CDmUpnpServiceIdsItem::~CDmUpnpServiceIdsItem() {}

CDmUpnpServiceIdsItem& CDmUpnpServiceIdsItem::operator=(const CDmUpnpServiceIdsItem& other) {
  if (this != &other) m_data = other.m_data;
  return *this;
}

const std::string& CDmUpnpServiceIdsItem::GetId() const { return m_data.text[0]; }
void CDmUpnpServiceIdsItem::SetId(const std::string& id) { m_data.text[0] = id; }
const std::string& CDmUpnpServiceIdsItem::GetType() const { return m_data.text[1]; }
void CDmUpnpServiceIdsItem::SetType(const std::string& type) { m_data.text[1] = type; }

CDmUpnpServiceIds::CDmUpnpServiceIds() {}

CDmUpnpServiceIds::~CDmUpnpServiceIds() {}

int CDmUpnpServiceIds::FromXmlService(XMLElement& item) { return ReadItem(item); }
