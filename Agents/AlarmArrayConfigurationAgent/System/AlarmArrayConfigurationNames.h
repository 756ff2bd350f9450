// AlarmArrayConfigurationNames.h: the array-wide action and argument names of the AlarmArrayConfiguration
// service; its per-input names are ALARM_CONTROL's.
#ifndef ZT_AGENTS_ALARMARRAYCONFIGURATIONNAMES_H
#define ZT_AGENTS_ALARMARRAYCONFIGURATIONNAMES_H

#include "System/AlarmControlNames.h"

namespace ALARM_ARRAY_CONFIGURATION {

constexpr const char* ALARM_NAMESPACE = "schemas-varno-com";
constexpr const char* ALARM_TYPE = "AlarmArrayConfiguration";
constexpr const char* ALARM_VERSION = "1";

constexpr const char* ACT_NAME_GET_ARRAY_SIZE = "GetArraySize";
constexpr const char* ACT_NAME_GET_ALARM_STATES = "GetAlarmStates";

constexpr const char* PAR_NAME_SIZE = "size";
constexpr const char* PAR_NAME_ALARM_STATES = "alarmStates";

/// The value type of "alarmStates" (AlarmStates) in the library map.
constexpr int OBJECT_ID_ALARM_STATES = 990;

}  // namespace ALARM_ARRAY_CONFIGURATION

#endif
