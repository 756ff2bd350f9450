// WirelessConfiguration.h: the wireless configuration service: the presentation URL of the device's wireless
// manager.
#ifndef ZT_SERVICES_WIRELESSCONFIGURATION_H
#define ZT_SERVICES_WIRELESSCONFIGURATION_H

#include "System/ZentorrService.h"

namespace WIRELESS_CONFIGURATION {
constexpr const char* SERVICE_NAME = "WirelessConfiguration";
constexpr const char* SERVICE_VERSION = "1";
}  // namespace WIRELESS_CONFIGURATION

class WirelessConfiguration : public ZentorrService {
 public:
  explicit WirelessConfiguration(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
