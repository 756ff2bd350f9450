// DmUpnpDbIds.h: the UPnP argument list of database ids and its item.
#ifndef ZT_VALUETYPES_DMUPNPDBIDS_H
#define ZT_VALUETYPES_DMUPNPDBIDS_H

#include "System/DmUpnpList.h"
#include "ZtValueTypesExport.h"

#include <string>

/// One item of CDmUpnpDbIds; a plain value (not counted).
class ZTVALUETYPES_EXPORT CDmUpnpDbIdsItem : public DM_UPNP_LIST::ItemBase {
 public:
  CDmUpnpDbIdsItem();
  CDmUpnpDbIdsItem(int dbId);
  CDmUpnpDbIdsItem(const CDmUpnpDbIdsItem& other);
  virtual ~CDmUpnpDbIdsItem();
  virtual CDmUpnpDbIdsItem& operator=(const CDmUpnpDbIdsItem& other);
  virtual int GetDbId() const;
  virtual void SetDbId(int dbId);
};

/// The list of database ids carried as one UPnP argument.
class ZTVALUETYPES_EXPORT CDmUpnpDbIds
    : public CDmUpnpList<CDmUpnpDbIds, CDmUpnpDbIdsItem, DM_UPNP_LIST::kDbIds, int> {
 public:
  CDmUpnpDbIds();
  ~CDmUpnpDbIds() override;

  /// 7AA7CD29-B837-4273-8F9C-188556BFF9E5
  static CRkGuid Guid() { return CRkGuid(0x7AA7CD29u, 0xB837, 0x4273, 0x8F9C188556BFF9E5ull); }
};

#endif
