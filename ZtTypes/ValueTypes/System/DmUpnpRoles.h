// DmUpnpRoles.h: the UPnP argument list of roles with their priorities and its item.
#ifndef ZT_VALUETYPES_DMUPNPROLES_H
#define ZT_VALUETYPES_DMUPNPROLES_H

#include "System/DmUpnpList.h"
#include "ZtValueTypesExport.h"

#include <string>

/// One item of CDmUpnpRoles; a plain value (not counted).
class ZTVALUETYPES_EXPORT CDmUpnpRolesItem : public DM_UPNP_LIST::ItemBase {
 public:
  CDmUpnpRolesItem();
  CDmUpnpRolesItem(int dbId, const std::string& name, unsigned char priority);
  CDmUpnpRolesItem(const CDmUpnpRolesItem& other);
  virtual ~CDmUpnpRolesItem();
  virtual CDmUpnpRolesItem& operator=(const CDmUpnpRolesItem& other);
  virtual int GetDbId() const;
  virtual void SetDbId(int dbId);
  virtual const std::string& GetName() const;
  virtual void SetName(const std::string& name);
  virtual unsigned char GetPriority() const;
  virtual void SetPriority(unsigned char priority);
};

/// The list of roles with their priorities carried as one UPnP argument.
class ZTVALUETYPES_EXPORT CDmUpnpRoles
    : public CDmUpnpList<CDmUpnpRoles, CDmUpnpRolesItem, DM_UPNP_LIST::kRoles, int, const std::string&,
                         unsigned char> {
 public:
  CDmUpnpRoles();
  ~CDmUpnpRoles() override;

  /// F9DA6F76-1FC9-4785-8840-14A5DFCE7624
  static CRkGuid Guid() { return CRkGuid(0xF9DA6F76u, 0x1FC9, 0x4785, 0x884014A5DFCE7624ull); }

  /// Reads one item element and adds it when the list accepts it; 0 when
  /// it is rejected.
  int FromXMLRole(XMLElement& item);
};

#endif
