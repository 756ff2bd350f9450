// AlarmRelayConfiguration.cpp: the alarm-relay configuration service and its entry.
#include "AlarmRelayConfiguration.h"

#include "System/AlarmRelayConfig.h"
#include "System/IAlarmRelayConfigurationManager.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <cstring>
#include <string>

using namespace ALARM_RELAY_CONFIGURATION;

namespace {

constexpr const char* kSource = "Source/AlarmRelayConfiguration";
constexpr unsigned kLineNoServiceManager = 96;
constexpr unsigned kLineNoManager = 102;
constexpr unsigned kLineConfig = 120;
constexpr unsigned kLineSubscription = 140;
constexpr int kAlarmRelayConfigId = 940;

}  // namespace

AlarmRelayConfiguration::AlarmRelayConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int AlarmRelayConfiguration::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<IAlarmRelayConfigurationManager*>(
      svcframe::QueryManager(scope.Get(), IAlarmRelayConfigurationManager::kInterfaceId,
                             "IAlarmRelayConfigurationManager", kSource, kLineNoManager));
  const char* name = action.c_str();
  if (std::strcmp(name, ACT_NAME_GET_CONFIGURATION) == 0) {
    svcframe::ValueObject config(kAlarmRelayConfigId);
    manager->GetConfiguration(this, config.As<AlarmRelayConfig>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_ALARM_RELAY_CONFIG, config.Xml());
  } else if (std::strcmp(name, ACT_NAME_SET_CONFIGURATION) == 0) {
    // The runtime answers with the empty response.
    svcframe::ValueObject config(kAlarmRelayConfigId);
    config.Read(request, PAR_NAME_ALARM_RELAY_CONFIG, "AlarmRelayConfiguration::OnActionRequest", kLineConfig,
                kSource);
    manager->SetConfiguration(this, config.As<AlarmRelayConfig>());
  } else if (std::strcmp(name, ACT_NAME_RESET_CONFIGURATION) == 0) {
    manager->ResetConfiguration(this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int AlarmRelayConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewAlarmRelayConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, AlarmRelayConfiguration>(owner, urn, out, SERVICE_NAME,
                                                                       SERVICE_VERSION);
}
