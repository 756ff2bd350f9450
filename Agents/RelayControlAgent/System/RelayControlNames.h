// RelayControlNames.h: the action and argument names of the RelayControl service.
#ifndef ZT_AGENTS_RELAYCONTROLNAMES_H
#define ZT_AGENTS_RELAYCONTROLNAMES_H

namespace RELAY_CONTROL {

constexpr const char* SERVICE_NAME = "RelayControl";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_GET_RELAY_STATE = "GetRelayState";
constexpr const char* ACT_NAME_TRIGGER_RELAY = "TriggerRelay";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";

constexpr const char* PAR_NAME_RELAY_STATE = "relayState";
constexpr const char* PAR_NAME_MODE = "mode";
constexpr const char* PAR_NAME_RELAY_CONFIG = "relayConfig";

/// The value type of "relayConfig" (RelayConfig) in the types factory.
constexpr int OBJECT_ID_RELAY_CONFIG = 380;

}  // namespace RELAY_CONTROL

#endif
