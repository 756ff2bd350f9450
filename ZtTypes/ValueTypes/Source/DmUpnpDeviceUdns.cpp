// DmUpnpDeviceUdns.cpp: the UPnP argument list of device UDNs and its item.
#include "System/DmUpnpDeviceUdns.h"

CDmUpnpDeviceUdnsItem::CDmUpnpDeviceUdnsItem() {}

CDmUpnpDeviceUdnsItem::CDmUpnpDeviceUdnsItem(const std::string& udn) { m_data.text[0] = udn; }

CDmUpnpDeviceUdnsItem::CDmUpnpDeviceUdnsItem(const CDmUpnpDeviceUdnsItem& other)
    : DM_UPNP_LIST::ItemBase(other) {}

CDmUpnpDeviceUdnsItem::~CDmUpnpDeviceUdnsItem() {}

CDmUpnpDeviceUdnsItem& CDmUpnpDeviceUdnsItem::operator=(const CDmUpnpDeviceUdnsItem& other) {
  if (this != &other) m_data = other.m_data;
  return *this;
}

const std::string& CDmUpnpDeviceUdnsItem::GetUdn() const { return m_data.text[0]; }
void CDmUpnpDeviceUdnsItem::SetUdn(const std::string& udn) { m_data.text[0] = udn; }

CDmUpnpDeviceUdns::CDmUpnpDeviceUdns() {}

CDmUpnpDeviceUdns::~CDmUpnpDeviceUdns() {}
