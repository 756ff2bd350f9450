// RelayArrayConfiguration.cpp: the relay-array configuration service and its entry.
#include "RelayArrayConfiguration.h"

#include "System/IRelayArrayConfigurationManager.h"
#include "System/RelayConfig.h"
#include "System/RelayStates.h"
#include "System/BankFrame.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <cstring>
#include <string>

using namespace RELAY_ARRAY_CONFIGURATION;

namespace {

constexpr const char* kSource = "Source/RelayArrayConfiguration";
constexpr unsigned kLineNoServiceManager = 94;
constexpr unsigned kLineNoManager = 100;
constexpr unsigned kLineConfig = 147;
constexpr unsigned kLineSubscription = 170;
constexpr int kRelayConfigId = 380;
constexpr int kRelayStatesId = 1030;

}  // namespace

RelayArrayConfiguration::RelayArrayConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int RelayArrayConfiguration::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<IRelayArrayConfigurationManager*>(
      svcframe::QueryManager(scope.Get(), IRelayArrayConfigurationManager::kInterfaceId,
                             "IRelayArrayConfigurationManager", kSource, kLineNoManager));
  const char* name = action.c_str();
  if (std::strcmp(name, ACT_NAME_GET_ARRAY_SIZE) == 0) {
    svcframe::AnswerArraySize(request, *this, manager, PAR_NAME_SIZE);
  } else if (std::strcmp(name, ACT_NAME_GET_RELAY_STATES) == 0) {
    svcframe::AnswerStates(request, *this, manager, &IRelayArrayConfigurationManager::GetRelayStates,
                           kRelayStatesId, PAR_NAME_RELAY_STATES);
  } else if (std::strcmp(name, ACT_NAME_TRIGGER_RELAY) == 0) {
    // The manager may fill the states; nothing of them is answered.
    svcframe::ValueObject states(kRelayStatesId);
    int relayId = request.GetReqInt32(PAR_NAME_RELAY_ID, nullptr);
    int mode = request.GetReqInt32(PAR_NAME_MODE, nullptr);
    manager->TriggerRelay(this, &relayId, &mode, states.As<RelayStates>());
  } else if (std::strcmp(name, ACT_NAME_GET_CONFIGURATION) == 0) {
    svcframe::ValueObject config(kRelayConfigId);
    int relayId = request.GetReqInt32(PAR_NAME_RELAY_ID, nullptr);
    manager->GetConfiguration(this, &relayId, config.As<RelayConfig>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_RELAY_CONFIG, config.Xml());
  } else if (std::strcmp(name, ACT_NAME_SET_CONFIGURATION) == 0) {
    // The configuration before the number: a request lacking both fails on the configuration.
    svcframe::ValueObject config(kRelayConfigId);
    config.Read(request, PAR_NAME_RELAY_CONFIG, "RelayArrayConfiguration::OnActionRequest", kLineConfig,
                kSource);
    int relayId = request.GetReqInt32(PAR_NAME_RELAY_ID, nullptr);
    manager->SetConfiguration(this, &relayId, config.As<RelayConfig>());
  } else if (std::strcmp(name, ACT_NAME_RESET_CONFIGURATION) == 0) {
    int relayId = request.GetReqInt32(PAR_NAME_RELAY_ID, nullptr);
    manager->ResetConfiguration(this, &relayId);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int RelayArrayConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewRelayArrayConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, RelayArrayConfiguration>(owner, urn, out, SERVICE_NAME,
                                                                       SERVICE_VERSION);
}
