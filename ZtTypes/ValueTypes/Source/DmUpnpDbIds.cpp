// DmUpnpDbIds.cpp: the UPnP argument list of database ids and its item.
#include "System/DmUpnpDbIds.h"

CDmUpnpDbIdsItem::CDmUpnpDbIdsItem() {}

CDmUpnpDbIdsItem::CDmUpnpDbIdsItem(int dbId) { m_data.num[0] = dbId; }

CDmUpnpDbIdsItem::CDmUpnpDbIdsItem(const CDmUpnpDbIdsItem& other) : DM_UPNP_LIST::ItemBase(other) {}

CDmUpnpDbIdsItem::~CDmUpnpDbIdsItem() {}

CDmUpnpDbIdsItem& CDmUpnpDbIdsItem::operator=(const CDmUpnpDbIdsItem& other) {
  if (this != &other) m_data = other.m_data;
  return *this;
}

int CDmUpnpDbIdsItem::GetDbId() const { return m_data.num[0]; }
void CDmUpnpDbIdsItem::SetDbId(int dbId) { m_data.num[0] = dbId; }

CDmUpnpDbIds::CDmUpnpDbIds() {}

CDmUpnpDbIds::~CDmUpnpDbIds() {}
