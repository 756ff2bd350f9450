// DmUpnpUserRoles.h: the UPnP argument list of the roles of a user and its item.
#ifndef ZT_VALUETYPES_DMUPNPUSERROLES_H
#define ZT_VALUETYPES_DMUPNPUSERROLES_H

#include "System/DmUpnpList.h"
#include "ZtValueTypesExport.h"

#include <string>

/// One item of CDmUpnpUserRoles; a plain value (not counted).
class ZTVALUETYPES_EXPORT CDmUpnpUserRolesItem : public DM_UPNP_LIST::ItemBase {
 public:
  CDmUpnpUserRolesItem();
  CDmUpnpUserRolesItem(int dbId, const std::string& name);
  CDmUpnpUserRolesItem(const CDmUpnpUserRolesItem& other);
  virtual ~CDmUpnpUserRolesItem();
  virtual CDmUpnpUserRolesItem& operator=(const CDmUpnpUserRolesItem& other);
  virtual int GetDbId() const;
  virtual void SetDbId(int dbId);
  virtual const std::string& GetName() const;
  virtual void SetName(const std::string& name);
};

/// The list of the roles of a user carried as one UPnP argument.
class ZTVALUETYPES_EXPORT CDmUpnpUserRoles
    : public CDmUpnpList<CDmUpnpUserRoles, CDmUpnpUserRolesItem, DM_UPNP_LIST::kUserRoles, int,
                         const std::string&> {
 public:
  CDmUpnpUserRoles();
  ~CDmUpnpUserRoles() override;

  /// 00EE09E6-A14E-45c2-9300-5090435D9E6B
  static CRkGuid Guid() { return CRkGuid(0x00EE09E6u, 0xA14E, 0x45C2, 0x93005090435D9E6Bull); }

  /// Reads one item element and adds it when the list accepts it; 0 when
  /// it is rejected.
  int FromXMLUserRole(XMLElement& item);
};

#endif
