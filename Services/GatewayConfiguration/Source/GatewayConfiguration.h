// GatewayConfiguration.h: the gateway configuration service: the presentation URL of the device's gateway
// manager.
#ifndef ZT_SERVICES_GATEWAYCONFIGURATION_H
#define ZT_SERVICES_GATEWAYCONFIGURATION_H

#include "System/ZentorrService.h"

namespace GATEWAY_CONFIGURATION {
constexpr const char* SERVICE_NAME = "GatewayConfiguration";
constexpr const char* SERVICE_VERSION = "1";
}  // namespace GATEWAY_CONFIGURATION

class GatewayConfiguration : public ZentorrService {
 public:
  explicit GatewayConfiguration(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
