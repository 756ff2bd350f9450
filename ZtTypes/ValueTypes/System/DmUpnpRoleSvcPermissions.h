// DmUpnpRoleSvcPermissions.h: the argument list of a role's service permissions.
#ifndef ZT_VALUETYPES_DMUPNPROLESVCPERMISSIONS_H
#define ZT_VALUETYPES_DMUPNPROLESVCPERMISSIONS_H

#include "System/DmUpnpList.h"
#include "ZtValueTypesExport.h"

#include <string>

/// One item of CDmUpnpRoleSvcPermissions; a plain value (not counted).
class ZTVALUETYPES_EXPORT CDmUpnpRoleSvcPermissionsItem : public DM_UPNP_LIST::ItemBase {
 public:
  CDmUpnpRoleSvcPermissionsItem();
  CDmUpnpRoleSvcPermissionsItem(int dbId, const std::string& deviceUdn, const std::string& serviceId,
                                int hasPriority, unsigned char priority);
  CDmUpnpRoleSvcPermissionsItem(const CDmUpnpRoleSvcPermissionsItem& other);
  virtual ~CDmUpnpRoleSvcPermissionsItem();
  virtual CDmUpnpRoleSvcPermissionsItem& operator=(const CDmUpnpRoleSvcPermissionsItem& other);
  virtual int GetDbId() const;
  virtual void SetDbId(int dbId);
  virtual const std::string& GetDeviceUdn() const;
  virtual void SetDeviceUdn(const std::string& deviceUdn);
  virtual const std::string& GetServiceId() const;
  virtual void SetServiceId(const std::string& serviceId);
  /// 1 when the item has a priority.
  virtual int HasPriority() const;
  /// No priority: 255 and the flag 0.
  virtual void ClearPriority();
  /// The priority, 255 when the item has none.
  virtual unsigned char GetPriority() const;
  /// Stores the priority and sets the flag.
  virtual void SetPriority(unsigned char priority);
};

/// The list of the service permissions of a role carried as one UPnP argument.
class ZTVALUETYPES_EXPORT CDmUpnpRoleSvcPermissions
    : public CDmUpnpList<CDmUpnpRoleSvcPermissions, CDmUpnpRoleSvcPermissionsItem,
                         DM_UPNP_LIST::kRoleSvcPermissions, int, const std::string&, const std::string&, int,
                         unsigned char> {
 public:
  CDmUpnpRoleSvcPermissions();
  ~CDmUpnpRoleSvcPermissions() override;

  /// 7A90D711-AB91-46c7-8097-8096B5ADBAF3
  static CRkGuid Guid() { return CRkGuid(0x7A90D711u, 0xAB91, 0x46C7, 0x80978096B5ADBAF3ull); }

  /// Reads one item element and adds it when the list accepts it; 0 when
  /// it is rejected.
  int FromXMLRoleSvcPermission(XMLElement& item);
};

#endif
