// PositioningControl.h: the positioning control service: each action goes to the device's head manager.
#ifndef ZT_SERVICES_POSITIONINGCONTROL_H
#define ZT_SERVICES_POSITIONINGCONTROL_H

#include "System/ZentorrService.h"

namespace POSITION_CONTROL {
constexpr const char* SERVICE_NAME = "PositioningControl";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_SET_POSITION = "SetPosition";
constexpr const char* ACT_NAME_GET_POSITION = "GetPosition";
constexpr const char* ACT_NAME_SET_POSITION_EVENT_INTERVAL = "SetPositionEventInterval";
constexpr const char* ACT_NAME_GET_POSITION_EVENT_INTERVAL = "GetPositionEventInterval";
constexpr const char* ACT_NAME_SET_POSITION_LIMITS = "SetPositionLimits";
constexpr const char* ACT_NAME_GET_POSITION_LIMITS = "GetPositionLimits";
constexpr const char* ACT_NAME_SET_VELOCITY = "SetVelocity";
constexpr const char* ACT_NAME_GET_VELOCITY = "GetVelocity";
constexpr const char* ACT_NAME_SET_VELOCITY_LIMITS = "SetVelocityLimits";
constexpr const char* ACT_NAME_GET_VELOCITY_LIMITS = "GetVelocityLimits";
constexpr const char* ACT_NAME_GET_VELOCITY_URL = "GetVelocityURL";
constexpr const char* ACT_NAME_INITIALIZE_POSITION = "InitializePosition";
constexpr const char* ACT_NAME_VIEW_OBJECT = "ViewObject";
constexpr const char* PAR_NAME_POSITION = "position";
constexpr const char* PAR_NAME_POSITION_EVENT_INTERVAL = "positionEventInterval";
constexpr const char* PAR_NAME_POSITION_LIMITS = "positionLimits";
constexpr const char* PAR_NAME_VELOCITY = "velocity";
constexpr const char* PAR_NAME_VELOCITY_LIMITS = "velocityLimits";
constexpr const char* PAR_NAME_VELOCITY_URL = "velocityURL";
constexpr const char* PAR_NAME_RADIUS = "radius";
}  // namespace POSITION_CONTROL

class PositioningControl : public ZentorrService {
 public:
  explicit PositioningControl(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
