// AlarmArrayConfiguration.h: the alarm-array configuration service: a bank of alarm inputs through its
// manager.
#ifndef ZT_SERVICES_ALARMARRAYCONFIGURATION_H
#define ZT_SERVICES_ALARMARRAYCONFIGURATION_H

#include "System/ZentorrService.h"

namespace ALARM_ARRAY_CONFIGURATION {
constexpr const char* SERVICE_NAME = "AlarmArrayConfiguration";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_GET_ARRAY_SIZE = "GetArraySize";
constexpr const char* ACT_NAME_GET_ALARM_STATES = "GetAlarmStates";
constexpr const char* ACT_NAME_SET_ALARM_STATE = "SetAlarmState";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";
constexpr const char* PAR_NAME_SIZE = "size";
constexpr const char* PAR_NAME_ALARM_STATES = "alarmStates";
constexpr const char* PAR_NAME_ALARM_ID = "alarmID";
constexpr const char* PAR_NAME_ALARM_STATE = "alarmState";
constexpr const char* PAR_NAME_ALARM_CONFIG = "alarmConfig";
}  // namespace ALARM_ARRAY_CONFIGURATION

class AlarmArrayConfiguration : public ZentorrService {
 public:
  explicit AlarmArrayConfiguration(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
