// RelayControl.cpp: the relay control service and its entry.
#include "RelayControl.h"

#include "System/IRelayControlManager.h"
#include "System/RelayConfig.h"
#include "System/ServiceFrame.h"
#include "System/StateText.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <cstring>
#include <string>

using namespace RELAY_CONTROL;

namespace {

// The alarm control service throws from the same lines of its own source.
constexpr const char* kSource = "Source/RelayControl";
constexpr unsigned kLineNoServiceManager = 96;
constexpr unsigned kLineNoManager = 103;
constexpr unsigned kLineConfig = 137;
constexpr unsigned kLineSubscription = 157;
constexpr int kRelayConfigId = 380;

}  // namespace

RelayControl::RelayControl(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int RelayControl::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<IRelayControlManager*>(svcframe::QueryManager(
      scope.Get(), IRelayControlManager::kInterfaceId, "IRelayControlManager", kSource, kLineNoManager));
  const char* name = action.c_str();
  if (std::strcmp(name, ACT_NAME_GET_RELAY_STATE) == 0) {
    int state = 0;
    manager->GetRelayState(this, state);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_RELAY_STATE, svcframe::StateText(state).c_str());
  } else if (std::strcmp(name, ACT_NAME_TRIGGER_RELAY) == 0) {
    manager->TriggerRelay(this, request.GetReqInt32(PAR_NAME_MODE, nullptr));
  } else if (std::strcmp(name, ACT_NAME_GET_CONFIGURATION) == 0) {
    svcframe::ValueObject config(kRelayConfigId);
    manager->GetConfiguration(this, config.As<RelayConfig>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_RELAY_CONFIG, config.Xml());
  } else if (std::strcmp(name, ACT_NAME_SET_CONFIGURATION) == 0) {
    svcframe::ValueObject config(kRelayConfigId);
    config.Read(request, PAR_NAME_RELAY_CONFIG, "RelayControl::OnActionRequest", kLineConfig, kSource);
    manager->SetConfiguration(this, config.As<RelayConfig>());
  } else if (std::strcmp(name, ACT_NAME_RESET_CONFIGURATION) == 0) {
    manager->ResetConfiguration(this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int RelayControl::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewRelayControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, RelayControl>(owner, urn, out, SERVICE_NAME, SERVICE_VERSION);
}
