// SmServices.h: the system manager's key and locator services: decode an action, call the core's manager.
#ifndef ZT_SYSTEMMANAGER_SERVICES_SMSERVICES_H
#define ZT_SYSTEMMANAGER_SERVICES_SMSERVICES_H

#include "System/ZentorrService.h"

namespace sm {

/// "urn:schemas-varno-com:service:Key:1": GetKey answers an accepted key
/// only; SetKey is an administrator's write.
class SmKeyService : public ZentorrService {
 public:
  explicit SmKeyService(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

/// "urn:schemas-varno-com:service:SystemManagerLocator:1": GetLocation.
class SmLocatorService : public ZentorrService {
 public:
  explicit SmLocatorService(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

/// "urn:schemas-varno-com:service:DeviceRegistry:1": attribute reads and
/// writes and configuration-key reads so far.
class SmDeviceRegistryService : public ZentorrService {
 public:
  explicit SmDeviceRegistryService(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

}  // namespace sm

#endif
