// IQVRInformationManager.h: what the storage-node information service asks of the node's manager.
#ifndef ZT_SERVICES_IQVRINFORMATIONMANAGER_H
#define ZT_SERVICES_IQVRINFORMATIONMANAGER_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"

class QVRInfo;
class ZentorrService;

/// A storage node's record and status. The order of the operations is an
/// interface between deliverables.
class IQVRInformationManager {
 public:
  /// BD83F7F1-7C54-44f3-A6ED-A63309661851
  static CRkGuid Guid() { return CRkGuid(0xBD83F7F1u, 0x7C54, 0x44F3, 0xA6EDA63309661851ull); }

  virtual ~IQVRInformationManager() {}
  /// Fills `info`, made empty by the service.
  virtual int GetQVRInfo(ZentorrService* service, QVRInfo* info) = 0;
  virtual int GetQVRStatus(ZentorrService* service, RK_UINT32& status) = 0;
};

#endif
