// RelayControl.h: the relay control service: each action goes to the device's relay output manager.
#ifndef ZT_SERVICES_RELAYCONTROL_H
#define ZT_SERVICES_RELAYCONTROL_H

#include "System/ZentorrService.h"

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
}  // namespace RELAY_CONTROL

class RelayControl : public ZentorrService {
 public:
  explicit RelayControl(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
