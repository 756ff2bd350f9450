// DeviceServiceConfiguration.h: switches the hosting device's embedded devices and services on and off.
#ifndef ZT_SERVICES_DEVICESERVICECONFIGURATION_H
#define ZT_SERVICES_DEVICESERVICECONFIGURATION_H

#include "System/ZentorrService.h"

constexpr const char* OUTPUT_SERVICE_NAME = "DeviceServiceConfiguration";
constexpr const char* OUTPUT_SERVICE_VERSION = "1";

/// Hands each request to the device runtime's dynamic control through the
/// owning device; no manager.
class DeviceServiceConfiguration : public ZentorrService {
 public:
  explicit DeviceServiceConfiguration(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  /// Nothing evented: a subscription is neither accepted nor refused here.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
