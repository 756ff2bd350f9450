// AlarmRelayConfigurationNames.h: the names of the AlarmRelayConfiguration service.
#ifndef ZT_AGENTS_ALARMRELAYCONFIGURATIONNAMES_H
#define ZT_AGENTS_ALARMRELAYCONFIGURATIONNAMES_H

namespace ALARM_RELAY_CONFIGURATION {

constexpr const char* SERVICE_TYPE = "AlarmRelayConfiguration";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* PAR_NAME_ALARM_RELAY_CONFIG = "alarmRelayConfig";

/// The value type of "alarmRelayConfig" (AlarmRelayConfig) in the types factory.
constexpr int OBJECT_ID_ALARM_RELAY_CONFIG = 940;

}  // namespace ALARM_RELAY_CONFIGURATION

#endif
