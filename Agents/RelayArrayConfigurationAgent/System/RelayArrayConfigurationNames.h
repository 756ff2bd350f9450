// RelayArrayConfigurationNames.h: the action and argument names of the RelayArrayConfiguration service.
#ifndef ZT_AGENTS_RELAYARRAYCONFIGURATIONNAMES_H
#define ZT_AGENTS_RELAYARRAYCONFIGURATIONNAMES_H

namespace RELAY_ARRAY_CONFIGURATION {

constexpr const char* RELAY_NAMESPACE = "schemas-varno-com";
constexpr const char* RELAY_TYPE = "RelayArrayConfiguration";
constexpr const char* RELAY_VERSION = "1";

constexpr const char* ACT_NAME_GET_ARRAY_SIZE = "GetArraySize";
constexpr const char* ACT_NAME_GET_RELAY_STATES = "GetRelayStates";
constexpr const char* ACT_NAME_TRIGGER_RELAY = "TriggerRelay";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";

constexpr const char* PAR_NAME_SIZE = "size";
constexpr const char* PAR_NAME_RELAY_STATES = "relayStates";
constexpr const char* PAR_NAME_RELAY_ID = "relayID";
constexpr const char* PAR_NAME_MODE = "mode";
constexpr const char* PAR_NAME_RELAY_CONFIG = "relayConfig";

/// The value types in the types factory and the library map.
constexpr int OBJECT_ID_RELAY_CONFIG = 380;
constexpr int OBJECT_ID_RELAY_STATES = 1030;

}  // namespace RELAY_ARRAY_CONFIGURATION

#endif
