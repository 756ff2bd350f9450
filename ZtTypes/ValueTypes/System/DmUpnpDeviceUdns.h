// DmUpnpDeviceUdns.h: the UPnP argument list of device UDNs and its item.
#ifndef ZT_VALUETYPES_DMUPNPDEVICEUDNS_H
#define ZT_VALUETYPES_DMUPNPDEVICEUDNS_H

#include "System/DmUpnpList.h"
#include "ZtValueTypesExport.h"

#include <string>

/// One item of CDmUpnpDeviceUdns; a plain value (not counted).
class ZTVALUETYPES_EXPORT CDmUpnpDeviceUdnsItem : public DM_UPNP_LIST::ItemBase {
 public:
  CDmUpnpDeviceUdnsItem();
  CDmUpnpDeviceUdnsItem(const std::string& udn);
  CDmUpnpDeviceUdnsItem(const CDmUpnpDeviceUdnsItem& other);
  virtual ~CDmUpnpDeviceUdnsItem();
  virtual CDmUpnpDeviceUdnsItem& operator=(const CDmUpnpDeviceUdnsItem& other);
  virtual const std::string& GetUdn() const;
  virtual void SetUdn(const std::string& udn);
};

/// The list of device UDNs carried as one UPnP argument.
class ZTVALUETYPES_EXPORT CDmUpnpDeviceUdns
    : public CDmUpnpList<CDmUpnpDeviceUdns, CDmUpnpDeviceUdnsItem, DM_UPNP_LIST::kDeviceUdns,
                         const std::string&> {
 public:
  CDmUpnpDeviceUdns();
  ~CDmUpnpDeviceUdns() override;

  /// 98AEAF07-C696-41fe-97E7-75F1ACD09545
  static CRkGuid Guid() { return CRkGuid(0x98AEAF07u, 0xC696, 0x41FE, 0x97E775F1ACD09545ull); }
};

#endif
