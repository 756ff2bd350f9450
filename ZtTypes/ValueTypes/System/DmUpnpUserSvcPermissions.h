// DmUpnpUserSvcPermissions.h: the argument list of a user's service permissions.
#ifndef ZT_VALUETYPES_DMUPNPUSERSVCPERMISSIONS_H
#define ZT_VALUETYPES_DMUPNPUSERSVCPERMISSIONS_H

#include "System/DmUpnpList.h"
#include "ZtValueTypesExport.h"

#include <string>

/// One item of CDmUpnpUserSvcPermissions; a plain value (not counted).
class ZTVALUETYPES_EXPORT CDmUpnpUserSvcPermissionsItem : public DM_UPNP_LIST::ItemBase {
 public:
  CDmUpnpUserSvcPermissionsItem();
  CDmUpnpUserSvcPermissionsItem(int dbId, const std::string& deviceUdn, const std::string& serviceId,
                                unsigned char priority, int roleDbId);
  CDmUpnpUserSvcPermissionsItem(const CDmUpnpUserSvcPermissionsItem& other);
  virtual ~CDmUpnpUserSvcPermissionsItem();
  virtual CDmUpnpUserSvcPermissionsItem& operator=(const CDmUpnpUserSvcPermissionsItem& other);
  virtual int GetDbId() const;
  virtual void SetDbId(int dbId);
  virtual const std::string& GetDeviceUdn() const;
  virtual void SetDeviceUdn(const std::string& deviceUdn);
  virtual const std::string& GetServiceId() const;
  virtual void SetServiceId(const std::string& serviceId);
  virtual unsigned char GetPriority() const;
  virtual void SetPriority(unsigned char priority);
  virtual int GetRoleDbId() const;
  virtual void SetRoleDbId(int roleDbId);
};

/// The list of the service permissions of a user carried as one UPnP argument.
class ZTVALUETYPES_EXPORT CDmUpnpUserSvcPermissions
    : public CDmUpnpList<CDmUpnpUserSvcPermissions, CDmUpnpUserSvcPermissionsItem,
                         DM_UPNP_LIST::kUserSvcPermissions, int, const std::string&, const std::string&,
                         unsigned char, int> {
 public:
  CDmUpnpUserSvcPermissions();
  ~CDmUpnpUserSvcPermissions() override;

  /// 365CB4F4-9FA6-45bb-A9AB-2E8CE2DDE567
  static CRkGuid Guid() { return CRkGuid(0x365CB4F4u, 0x9FA6, 0x45BB, 0xA9AB2E8CE2DDE567ull); }

  /// Reads one item element and adds it when the list accepts it; 0 when
  /// it is rejected.
  int FromXMLUserSvcPermission(XMLElement& item);
};

#endif
