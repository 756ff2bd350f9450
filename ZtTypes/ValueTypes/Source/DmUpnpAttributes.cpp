// DmUpnpAttributes.cpp: the UPnP argument list of name/value attributes and its item.
#include "System/DmUpnpAttributes.h"

CDmUpnpAttributesItem::CDmUpnpAttributesItem() {}

CDmUpnpAttributesItem::CDmUpnpAttributesItem(const std::string& name, const std::string& value) {
  m_data.text[0] = name;
  m_data.text[1] = value;
}

CDmUpnpAttributesItem::CDmUpnpAttributesItem(const CDmUpnpAttributesItem& other)
    : DM_UPNP_LIST::ItemBase(other) {}

CDmUpnpAttributesItem::~CDmUpnpAttributesItem() {}

CDmUpnpAttributesItem& CDmUpnpAttributesItem::operator=(const CDmUpnpAttributesItem& other) {
  if (this != &other) m_data = other.m_data;
  return *this;
}

const std::string& CDmUpnpAttributesItem::GetName() const { return m_data.text[0]; }
void CDmUpnpAttributesItem::SetName(const std::string& name) { m_data.text[0] = name; }
const std::string& CDmUpnpAttributesItem::GetValue() const { return m_data.text[1]; }
void CDmUpnpAttributesItem::SetValue(const std::string& value) { m_data.text[1] = value; }

CDmUpnpAttributes::CDmUpnpAttributes() {}

CDmUpnpAttributes::~CDmUpnpAttributes() {}

int CDmUpnpAttributes::FromXMLAttribute(XMLElement& item) { return ReadItem(item); }
