// CameraConfiguration.h: the camera configuration service: the whole configuration as one value object.
#ifndef ZT_SERVICES_CAMERACONFIGURATION_H
#define ZT_SERVICES_CAMERACONFIGURATION_H

#include "System/ZentorrService.h"

namespace CAMERA_CONFIGURATION {
constexpr const char* SERVICE_NAME = "CameraConfiguration";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";
constexpr const char* ACT_NAME_RESET_VIDEO_QUALITY = "ResetVideoQuality";
constexpr const char* PAR_NAME_CAMERA_CONFIG = "cameraConfig";
}  // namespace CAMERA_CONFIGURATION

class CameraConfiguration : public ZentorrService {
 public:
  explicit CameraConfiguration(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
