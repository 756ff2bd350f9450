// AlarmControl.h: the alarm control service: each action goes to the device's alarm input manager.
#ifndef ZT_SERVICES_ALARMCONTROL_H
#define ZT_SERVICES_ALARMCONTROL_H

#include "System/ZentorrService.h"

namespace ALARM_CONTROL {
constexpr const char* SERVICE_NAME = "AlarmControl";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_GET_ALARM_STATE = "GetAlarmState";
constexpr const char* ACT_NAME_SET_ALARM_STATE = "SetAlarmState";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";
constexpr const char* PAR_NAME_ALARM_STATE = "alarmState";
constexpr const char* PAR_NAME_ALARM_CONFIG = "alarmConfig";
}  // namespace ALARM_CONTROL

class AlarmControl : public ZentorrService {
 public:
  explicit AlarmControl(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
