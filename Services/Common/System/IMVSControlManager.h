// IMVSControlManager.h: what the storage manager's control service asks of the device's storage manager.
#ifndef ZT_SERVICES_IMVSCONTROLMANAGER_H
#define ZT_SERVICES_IMVSCONTROLMANAGER_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"

class CCollectRequest;
class ZentorrService;

/// The storage manager's side of collecting recorded media: storage devices
/// report their status and ask for collection. The order of the operations
/// is an interface between deliverables; the request object is the service's.
class IMVSControlManager {
 public:
  /// 9456c050-efb3-11dc-95ff-0800200c9a66
  static CRkGuid Guid() { return CRkGuid(0x9456C050u, 0xEFB3, 0x11DC, 0x95FF0800200C9A66ull); }

  virtual ~IMVSControlManager() {}
  virtual int ReportStorageStatus(ZentorrService* service, const char* device, RK_UINT32 status,
                                  RK_UINT32 retention) = 0;
  virtual int RequestCollect(ZentorrService* service, CCollectRequest* request) = 0;
};

#endif
