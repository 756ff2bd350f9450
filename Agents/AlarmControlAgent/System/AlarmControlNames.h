// AlarmControlNames.h: the action and argument names of the AlarmControl service, which the
// AlarmArrayConfiguration service shares for its per-input actions.
#ifndef ZT_AGENTS_ALARMCONTROLNAMES_H
#define ZT_AGENTS_ALARMCONTROLNAMES_H

namespace ALARM_CONTROL {

constexpr const char* SERVICE_NAME = "AlarmControl";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_GET_ALARM_STATE = "GetAlarmState";
constexpr const char* ACT_NAME_SET_ALARM_STATE = "SetAlarmState";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";

constexpr const char* PAR_NAME_ALARM_ID = "alarmID";
constexpr const char* PAR_NAME_ALARM_STATE = "alarmState";
constexpr const char* PAR_NAME_ALARM_CONFIG = "alarmConfig";

/// The value type of "alarmConfig" (AlarmConfig) in the types factory.
constexpr int OBJECT_ID_ALARM_CONFIG = 360;

}  // namespace ALARM_CONTROL

#endif
