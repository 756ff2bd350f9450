// IQVRControlManager.h: what the storage device's control service asks of the device's storage node.
#ifndef ZT_SERVICES_IQVRCONTROLMANAGER_H
#define ZT_SERVICES_IQVRCONTROLMANAGER_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"

class CCollectWindow;
class CZtNameValueSet;
class StringList;
class ZentorrService;

/// A storage device as its storage manager drives it: the devices it
/// serves, collection and the collection window. The order of the
/// operations is an interface between deliverables; the objects are the
/// service's.
class IQVRControlManager {
 public:
  /// B26AEFB5-CB39-41A3-B9EE-B599BD629183
  static CRkGuid Guid() { return CRkGuid(0xB26AEFB5u, 0xCB39, 0x41A3, 0xB9EEB599BD629183ull); }

  virtual ~IQVRControlManager() {}
  virtual int AssignDevices(ZentorrService* service, CZtNameValueSet* devicePairs) = 0;
  virtual int RevokeDevices(ZentorrService* service, StringList* devices) = 0;
  /// Sets `status`; `reserved` is always null (the service answers a
  /// retention of 0 on its own).
  virtual int Collect(ZentorrService* service, RK_UINT32& status, void* reserved) = 0;
  virtual int SetCollectionWindow(ZentorrService* service, CCollectWindow* window) = 0;
};

#endif
