// DmUpnpServiceIds.h: the UPnP argument list of service ids and types and its item.
#ifndef ZT_VALUETYPES_DMUPNPSERVICEIDS_H
#define ZT_VALUETYPES_DMUPNPSERVICEIDS_H

#include "System/DmUpnpList.h"
#include "ZtValueTypesExport.h"

#include <string>

/// One item of CDmUpnpServiceIds; a plain value (not counted).
class ZTVALUETYPES_EXPORT CDmUpnpServiceIdsItem : public DM_UPNP_LIST::ItemBase {
 public:
  CDmUpnpServiceIdsItem();
  CDmUpnpServiceIdsItem(const std::string& id, const std::string& type);
  CDmUpnpServiceIdsItem(const CDmUpnpServiceIdsItem& other);
  virtual ~CDmUpnpServiceIdsItem();
  virtual CDmUpnpServiceIdsItem& operator=(const CDmUpnpServiceIdsItem& other);
  virtual const std::string& GetId() const;
  virtual void SetId(const std::string& id);
  virtual const std::string& GetType() const;
  virtual void SetType(const std::string& type);
};

/// The list of service ids and types carried as one UPnP argument.
class ZTVALUETYPES_EXPORT CDmUpnpServiceIds
    : public CDmUpnpList<CDmUpnpServiceIds, CDmUpnpServiceIdsItem, DM_UPNP_LIST::kServiceIds,
                         const std::string&, const std::string&> {
 public:
  CDmUpnpServiceIds();
  ~CDmUpnpServiceIds() override;

  /// 02536DDB-EB3D-4fa1-B12A-E8A6FD025C15
  static CRkGuid Guid() { return CRkGuid(0x02536DDBu, 0xEB3D, 0x4FA1, 0xB12AE8A6FD025C15ull); }

  /// Reads one item element and adds it when the list accepts it; 0 when
  /// it is rejected.
  int FromXmlService(XMLElement& item);
};

#endif
