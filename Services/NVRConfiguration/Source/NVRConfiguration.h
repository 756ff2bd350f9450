// NVRConfiguration.h: the recorder configuration service: the whole configuration as one value object.
#ifndef ZT_SERVICES_NVRCONFIGURATION_H
#define ZT_SERVICES_NVRCONFIGURATION_H

#include "System/ZentorrService.h"

namespace NVR_CONFIGURATION {
constexpr const char* SERVICE_NAME = "NVRConfiguration";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";
constexpr const char* ACT_NAME_IDENTIFY = "Identify";
constexpr const char* PAR_NAME_NVR_CONFIG = "nvrConfig";
}  // namespace NVR_CONFIGURATION

class NVRConfiguration : public ZentorrService {
 public:
  explicit NVRConfiguration(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
