// AlarmControlAgent.cpp: the alarm control agent's actions and reply dispatch.
#include "System/AlarmControlAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/AlarmConfig.h"
#include "System/IAlarmControlAsync.h"
#include "System/UpnpActionResponse.h"

#include <string>

using namespace AgentCommon;
using namespace ALARM_CONTROL;

namespace {

constexpr const char* kSrc = "Source/AlarmControlAgent";
constexpr int kTimeout = 15;

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 94;
constexpr unsigned kLineSetAlarmStateAsync = 113;
constexpr unsigned kLineSetAlarmStateSync = 130;
constexpr unsigned kLineGetAlarmStateAsync = 143;
constexpr unsigned kLineGetAlarmStateSync = 160;
constexpr unsigned kLineGetConfigurationSync = 174;
constexpr unsigned kLineGetConfigurationAsync = 187;
constexpr unsigned kLineSetConfigurationSync = 201;
constexpr unsigned kLineSetConfigurationAsync = 215;
constexpr unsigned kLineResetConfigurationSync = 228;
constexpr unsigned kLineResetConfigurationAsync = 241;

}  // namespace

AlarmControlAgent::~AlarmControlAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT AlarmControlAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IAlarmControlAgent::Guid(), static_cast<IAlarmControlAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void AlarmControlAgent::SetControlAsync(IZentorr* sink) {
  // The text its callers match names the alarm agent, not this class.
  CheckSinkS1(sink, IAlarmControlAsync::Guid(), "AlarmAgent::SetControlAsync", kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void AlarmControlAgent::GetAlarmStateSync(int* state) {
  Rethrow(kSrc, kLineGetAlarmStateSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ALARM_STATE);
    SendBaseSync(*this, *request, kTimeout);
    std::string text;
    request->GetResponseArgument(PAR_NAME_ALARM_STATE, text);
    *state = FlagOfExactText(text);
  });
}

void AlarmControlAgent::GetAlarmStateAsync() {
  Rethrow(kSrc, kLineGetAlarmStateAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ALARM_STATE);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void AlarmControlAgent::SetAlarmStateSync(int state) {
  Rethrow(kSrc, kLineSetAlarmStateSync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_ALARM_STATE);
    request->AddRequestArgument(PAR_NAME_ALARM_STATE, TextOfFlag(state));
    SendBaseSync(*this, *request, kTimeout);
  });
}

void AlarmControlAgent::SetAlarmStateAsync(int state) {
  Rethrow(kSrc, kLineSetAlarmStateAsync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_ALARM_STATE);
    request->AddRequestArgument(PAR_NAME_ALARM_STATE, TextOfFlag(state));
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void AlarmControlAgent::GetConfigurationSync(AlarmConfig* config) {
  Rethrow(kSrc, kLineGetConfigurationSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_CONFIGURATION);
    SendBaseSync(*this, *request, kTimeout);
    // Whether it could be read is not the call's outcome.
    request->GetResponseArgument(PAR_NAME_ALARM_CONFIG, XmlOf(config));
  });
}

void AlarmControlAgent::GetConfigurationAsync() {
  Rethrow(kSrc, kLineGetConfigurationAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_CONFIGURATION);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void AlarmControlAgent::SetConfigurationSync(AlarmConfig* config) {
  Rethrow(kSrc, kLineSetConfigurationSync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_CONFIGURATION);
    request->AddRequestArgument(PAR_NAME_ALARM_CONFIG, XmlOf(config));
    SendBaseSync(*this, *request, kTimeout);
  });
}

void AlarmControlAgent::SetConfigurationAsync(AlarmConfig* config) {
  Rethrow(kSrc, kLineSetConfigurationAsync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_CONFIGURATION);
    request->AddRequestArgument(PAR_NAME_ALARM_CONFIG, XmlOf(config));
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void AlarmControlAgent::ResetConfigurationSync() {
  Rethrow(kSrc, kLineResetConfigurationSync, [&] {
    AgentRequest request(*this, ACT_NAME_RESET_CONFIGURATION);
    SendBaseSync(*this, *request, kTimeout);
  });
}

void AlarmControlAgent::ResetConfigurationAsync() {
  Rethrow(kSrc, kLineResetConfigurationAsync, [&] {
    AgentRequest request(*this, ACT_NAME_RESET_CONFIGURATION);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void AlarmControlAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IAlarmControlAsync>(
      *this, GetAgentLock(), response, IAlarmControlAsync::kInterfaceId,
      [&](const std::string& action, IAlarmControlAsync* sink) {
        if (action == ACT_NAME_GET_ALARM_STATE) {
          sink->OnGetAlarmStateAsync(FlagOfExactText(ReplyText(response, PAR_NAME_ALARM_STATE)));
        } else if (action == ACT_NAME_SET_ALARM_STATE) {
          sink->OnSetAlarmStateAsync(FlagOfExactText(ReplyText(response, PAR_NAME_ALARM_STATE)));
        } else if (action == ACT_NAME_GET_CONFIGURATION) {
          ReplyValue value(NewReplyValue(*this, OBJECT_ID_ALARM_CONFIG));
          if (value.Get() == nullptr) return;
          AlarmConfig* config = ValueAs<AlarmConfig>(value.Get());
          response.GetResponseArgument(PAR_NAME_ALARM_CONFIG, XmlOf(config));
          sink->OnGetConfigurationAsync(config);
        } else if (action == ACT_NAME_SET_CONFIGURATION) {
          sink->OnSetConfigurationAsync();
        } else if (action == ACT_NAME_RESET_CONFIGURATION) {
          sink->OnResetConfigurationAsync();
        }
      });
}
