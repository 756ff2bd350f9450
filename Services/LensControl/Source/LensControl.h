// LensControl.h: the lens control service: each action goes to the device's lens manager.
#ifndef ZT_SERVICES_LENSCONTROL_H
#define ZT_SERVICES_LENSCONTROL_H

#include "System/ZentorrService.h"

namespace LENS_CONTROL {
constexpr const char* SERVICE_NAME = "LensControl";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_IRIS = "Iris";
constexpr const char* ACT_NAME_FOCUS = "Focus";
constexpr const char* ACT_NAME_ZOOM = "Zoom";
constexpr const char* ACT_NAME_STOP = "Stop";
constexpr const char* ACT_NAME_AUTO_FOCUS = "AutoFocus";
constexpr const char* ACT_NAME_AUTO_IRIS = "AutoIris";
constexpr const char* ACT_NAME_GET_MAX_AOV = "GetMaxAOV";
constexpr const char* ACT_NAME_GET_MAG = "GetMag";
constexpr const char* ACT_NAME_SET_MAG = "SetMag";
constexpr const char* ACT_NAME_GET_MAX_MAG = "GetMaxMag";
constexpr const char* ACT_NAME_SET_MAX_MAG = "SetMaxMag";
constexpr const char* ACT_NAME_GET_MAX_OPTICAL_MAG = "GetMaxOpticalMag";
constexpr const char* ACT_NAME_GET_MAX_DIGITAL_MAG = "GetMaxDigitalMag";
constexpr const char* PAR_NAME_OPEN_CLOSE = "openClose";
constexpr const char* PAR_NAME_NEAR_FAR = "nearFar";
constexpr const char* PAR_NAME_IN_OUT = "inOut";
constexpr const char* PAR_NAME_ON_OFF = "onOff";
constexpr const char* PAR_NAME_AOV_MAX = "aovMax";
constexpr const char* PAR_NAME_MAGNIFICATION = "magnification";
}  // namespace LENS_CONTROL

class LensControl : public ZentorrService {
 public:
  explicit LensControl(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
