// RelayArrayConfiguration.h: the relay-array configuration service: a bank of relay outputs through its
// manager.
#ifndef ZT_SERVICES_RELAYARRAYCONFIGURATION_H
#define ZT_SERVICES_RELAYARRAYCONFIGURATION_H

#include "System/ZentorrService.h"

namespace RELAY_ARRAY_CONFIGURATION {
constexpr const char* SERVICE_NAME = "RelayArrayConfiguration";
constexpr const char* SERVICE_VERSION = "1";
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
}  // namespace RELAY_ARRAY_CONFIGURATION

class RelayArrayConfiguration : public ZentorrService {
 public:
  explicit RelayArrayConfiguration(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
