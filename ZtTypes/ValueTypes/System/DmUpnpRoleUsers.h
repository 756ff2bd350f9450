// DmUpnpRoleUsers.h: the UPnP argument list of the users of a role and its item.
#ifndef ZT_VALUETYPES_DMUPNPROLEUSERS_H
#define ZT_VALUETYPES_DMUPNPROLEUSERS_H

#include "System/DmUpnpList.h"
#include "ZtValueTypesExport.h"

#include <string>

/// One item of CDmUpnpRoleUsers; a plain value (not counted).
class ZTVALUETYPES_EXPORT CDmUpnpRoleUsersItem : public DM_UPNP_LIST::ItemBase {
 public:
  CDmUpnpRoleUsersItem();
  CDmUpnpRoleUsersItem(int dbId, const std::string& name, const std::string& friendlyName);
  CDmUpnpRoleUsersItem(const CDmUpnpRoleUsersItem& other);
  virtual ~CDmUpnpRoleUsersItem();
  virtual CDmUpnpRoleUsersItem& operator=(const CDmUpnpRoleUsersItem& other);
  virtual int GetDbId() const;
  virtual void SetDbId(int dbId);
  virtual const std::string& GetName() const;
  virtual void SetName(const std::string& name);
  virtual const std::string& GetFriendlyName() const;
  virtual void SetFriendlyName(const std::string& friendlyName);
};

/// The list of the users of a role carried as one UPnP argument.
class ZTVALUETYPES_EXPORT CDmUpnpRoleUsers
    : public CDmUpnpList<CDmUpnpRoleUsers, CDmUpnpRoleUsersItem, DM_UPNP_LIST::kRoleUsers, int,
                         const std::string&, const std::string&> {
 public:
  CDmUpnpRoleUsers();
  ~CDmUpnpRoleUsers() override;

  /// 25A2F48E-C194-4f1f-9058-9E8EABD559C2
  static CRkGuid Guid() { return CRkGuid(0x25A2F48Eu, 0xC194, 0x4F1F, 0x90589E8EABD559C2ull); }

  /// Reads one item element and adds it when the list accepts it; 0 when
  /// it is rejected.
  int FromXMLRoleUser(XMLElement& item);
};

#endif
