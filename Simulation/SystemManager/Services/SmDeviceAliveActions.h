// SmDeviceAliveActions.h: the DeviceRegistry service's device-alive, bye-bye, state and page actions and its
// event subscription.
#ifndef ZT_SYSTEMMANAGER_SERVICES_SMDEVICEALIVEACTIONS_H
#define ZT_SYSTEMMANAGER_SERVICES_SMDEVICEALIVEACTIONS_H

#include <string>

class ServiceManager;
class UpnpActionRequest;
class UpnpSubscriptionRequest;
class ZentorrService;

namespace sm {

/// The evented variable of the registry's changes.
constexpr const char* kStateDeltaVariable = "A_ARG_TYPE_CDmUpnpStateDelta";

/// Answers DeviceAlive, DeviceAlive2, DeviceByeBye, GetDeviceState and
/// GetPage; false (nothing answered) for any other action.
bool SmDeviceAliveAction(ZentorrService& service, ServiceManager* manager, UpnpActionRequest& request,
                         const std::string& action);

/// Accepts a subscription with a first event holding an empty state delta
/// numbered as the registry stands.
void SmAcceptRegistrySubscription(ZentorrService& service, ServiceManager* manager,
                                  UpnpSubscriptionRequest& request);

}  // namespace sm

#endif
