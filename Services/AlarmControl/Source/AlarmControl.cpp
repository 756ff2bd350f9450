// AlarmControl.cpp: the alarm control service and its entry.
#include "AlarmControl.h"

#include "System/AlarmConfig.h"
#include "System/IAlarmControlManager.h"
#include "System/ServiceFrame.h"
#include "System/StateText.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <cstring>
#include <string>

using namespace ALARM_CONTROL;

namespace {

// The relay control service throws from the same lines of its own source.
constexpr const char* kSource = "Source/AlarmControl";
constexpr unsigned kLineNoServiceManager = 96;
constexpr unsigned kLineNoManager = 103;
constexpr unsigned kLineConfig = 137;
constexpr unsigned kLineSubscription = 157;
constexpr int kAlarmConfigId = 360;

}  // namespace

AlarmControl::AlarmControl(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int AlarmControl::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<IAlarmControlManager*>(svcframe::QueryManager(
      scope.Get(), IAlarmControlManager::kInterfaceId, "IAlarmControlManager", kSource, kLineNoManager));
  const char* name = action.c_str();
  if (std::strcmp(name, ACT_NAME_GET_ALARM_STATE) == 0) {
    int state = 0;
    manager->GetAlarmState(this, state);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_ALARM_STATE, svcframe::StateText(state).c_str());
  } else if (std::strcmp(name, ACT_NAME_SET_ALARM_STATE) == 0) {
    manager->SetAlarmState(this, request.GetReqBool(PAR_NAME_ALARM_STATE, nullptr) != 0 ? 1 : 0);
  } else if (std::strcmp(name, ACT_NAME_GET_CONFIGURATION) == 0) {
    svcframe::ValueObject config(kAlarmConfigId);
    manager->GetConfiguration(this, config.As<AlarmConfig>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_ALARM_CONFIG, config.Xml());
  } else if (std::strcmp(name, ACT_NAME_SET_CONFIGURATION) == 0) {
    svcframe::ValueObject config(kAlarmConfigId);
    config.Read(request, PAR_NAME_ALARM_CONFIG, "AlarmControl::OnActionRequest", kLineConfig, kSource);
    manager->SetConfiguration(this, config.As<AlarmConfig>());
  } else if (std::strcmp(name, ACT_NAME_RESET_CONFIGURATION) == 0) {
    manager->ResetConfiguration(this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int AlarmControl::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewAlarmControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, AlarmControl>(owner, urn, out, SERVICE_NAME, SERVICE_VERSION);
}
