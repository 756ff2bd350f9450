// AlarmArrayConfiguration.cpp: the alarm-array configuration service and its entry.
#include "AlarmArrayConfiguration.h"

#include "System/AlarmConfig.h"
#include "System/AlarmStates.h"
#include "System/IAlarmArrayConfigurationManager.h"
#include "System/BankFrame.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <cstring>
#include <string>

using namespace ALARM_ARRAY_CONFIGURATION;

namespace {

constexpr const char* kSource = "Source/AlarmArrayConfiguration";
constexpr unsigned kLineNoServiceManager = 97;
constexpr unsigned kLineNoManager = 104;
constexpr unsigned kLineConfig = 145;
constexpr unsigned kLineSubscription = 168;
constexpr int kAlarmConfigId = 360;
constexpr int kAlarmStatesId = 990;

}  // namespace

AlarmArrayConfiguration::AlarmArrayConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int AlarmArrayConfiguration::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<IAlarmArrayConfigurationManager*>(
      svcframe::QueryManager(scope.Get(), IAlarmArrayConfigurationManager::kInterfaceId,
                             "IAlarmArrayConfigurationManager", kSource, kLineNoManager));
  const char* name = action.c_str();
  if (std::strcmp(name, ACT_NAME_GET_ARRAY_SIZE) == 0) {
    svcframe::AnswerArraySize(request, *this, manager, PAR_NAME_SIZE);
  } else if (std::strcmp(name, ACT_NAME_GET_ALARM_STATES) == 0) {
    svcframe::AnswerStates(request, *this, manager, &IAlarmArrayConfigurationManager::GetAlarmStates,
                           kAlarmStatesId, PAR_NAME_ALARM_STATES);
  } else if (std::strcmp(name, ACT_NAME_SET_ALARM_STATE) == 0) {
    const RK_UINT32 alarmId = request.GetReqUint32(PAR_NAME_ALARM_ID, nullptr);
    const int state = request.GetReqBool(PAR_NAME_ALARM_STATE, nullptr) != 0 ? 1 : 0;
    manager->SetAlarmState(this, alarmId, state);
  } else if (std::strcmp(name, ACT_NAME_GET_CONFIGURATION) == 0) {
    svcframe::ValueObject config(kAlarmConfigId);
    const RK_UINT32 alarmId = request.GetReqUint32(PAR_NAME_ALARM_ID, nullptr);
    manager->GetConfiguration(this, alarmId, config.As<AlarmConfig>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_ALARM_CONFIG, config.Xml());
  } else if (std::strcmp(name, ACT_NAME_SET_CONFIGURATION) == 0) {
    // The configuration before the number: a request lacking both fails on the configuration.
    svcframe::ValueObject config(kAlarmConfigId);
    config.Read(request, PAR_NAME_ALARM_CONFIG, "AlarmArrayConfiguration::OnActionRequest", kLineConfig,
                kSource);
    const RK_UINT32 alarmId = request.GetReqUint32(PAR_NAME_ALARM_ID, nullptr);
    manager->SetConfiguration(this, alarmId, config.As<AlarmConfig>());
  } else if (std::strcmp(name, ACT_NAME_RESET_CONFIGURATION) == 0) {
    manager->ResetConfiguration(this, request.GetReqUint32(PAR_NAME_ALARM_ID, nullptr));
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int AlarmArrayConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewAlarmArrayConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, AlarmArrayConfiguration>(owner, urn, out, SERVICE_NAME,
                                                                       SERVICE_VERSION);
}
