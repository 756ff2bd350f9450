// AlarmRelayConfiguration.h: the alarm-relay configuration service: one configuration object through the
// device's manager.
#ifndef ZT_SERVICES_ALARMRELAYCONFIGURATION_H
#define ZT_SERVICES_ALARMRELAYCONFIGURATION_H

#include "System/ZentorrService.h"

namespace ALARM_RELAY_CONFIGURATION {
constexpr const char* SERVICE_NAME = "AlarmRelayConfiguration";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";
constexpr const char* PAR_NAME_ALARM_RELAY_CONFIG = "alarmRelayConfig";
}  // namespace ALARM_RELAY_CONFIGURATION

class AlarmRelayConfiguration : public ZentorrService {
 public:
  explicit AlarmRelayConfiguration(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
