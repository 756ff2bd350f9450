// AlarmRelayConfigurationAgent.cpp: the alarm relay configuration agent: its values on the shared body.
#include "System/AlarmRelayConfigurationAgent.h"

#include "AgentCommon/AgentSinks.h"
#include "System/ConfigurationAgentBody.h"
#include "System/IAlarmRelayConfigurationAsync.h"
#include "System/AlarmRelayConfig.h"

using namespace AgentCommon;

namespace {

constexpr const char* kSrc = "Source/AlarmRelayConfigurationAgent";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 110;

const ConfigurationAgentBody::Table kTable = {
    kSrc,
    ALARM_RELAY_CONFIGURATION::PAR_NAME_ALARM_RELAY_CONFIG,
    ALARM_RELAY_CONFIGURATION::OBJECT_ID_ALARM_RELAY_CONFIG,
    {127, 141, 156, 171, 185, 200, 0, 0},
    true,
    false,
};

}  // namespace

AlarmRelayConfigurationAgent::~AlarmRelayConfigurationAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT AlarmRelayConfigurationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IAlarmRelayConfigurationAgent::Guid(),
                           static_cast<IAlarmRelayConfigurationAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void AlarmRelayConfigurationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS2(sink, IAlarmRelayConfigurationAsync::Guid(), "IAlarmRelayConfigurationAsync", "alarmPtr",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void AlarmRelayConfigurationAgent::GetConfigurationSync(AlarmRelayConfig* config) {
  ConfigurationAgentBody::GetConfigurationSync(*this, kTable, XmlOf(config));
}

void AlarmRelayConfigurationAgent::GetConfigurationAsync() {
  ConfigurationAgentBody::GetConfigurationAsync(*this, kTable);
}

void AlarmRelayConfigurationAgent::SetConfigurationSync(AlarmRelayConfig* config) {
  ConfigurationAgentBody::SetConfigurationSync(*this, kTable, XmlOf(config));
}

void AlarmRelayConfigurationAgent::SetConfigurationAsync(AlarmRelayConfig* config) {
  ConfigurationAgentBody::SetConfigurationAsync(*this, kTable, XmlOf(config));
}

void AlarmRelayConfigurationAgent::ResetConfigurationSync() {
  ConfigurationAgentBody::ResetConfigurationSync(*this, kTable);
}

void AlarmRelayConfigurationAgent::ResetConfigurationAsync() {
  ConfigurationAgentBody::ResetConfigurationAsync(*this, kTable);
}

void AlarmRelayConfigurationAgent::OnActionResponse(UpnpActionResponse& response) {
  ConfigurationAgentBody::Dispatch<IAlarmRelayConfigurationAsync, AlarmRelayConfig>(
      *this, GetAgentLock(), response, IAlarmRelayConfigurationAsync::kInterfaceId, kTable);
}
