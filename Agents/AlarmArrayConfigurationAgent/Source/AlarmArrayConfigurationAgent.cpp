// AlarmArrayConfigurationAgent.cpp: the alarm array configuration agent's actions and reply dispatch.
#include "System/AlarmArrayConfigurationAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/AlarmConfig.h"
#include "System/AlarmStates.h"
#include "System/IAlarmArrayConfigurationAsync.h"
#include "System/UpnpActionResponse.h"

#include <string>

using namespace AgentCommon;
using namespace ALARM_ARRAY_CONFIGURATION;
using namespace ALARM_CONTROL;

namespace {

constexpr const char* kSrc = "Source/AlarmArrayConfigurationAgent";
constexpr int kTimeout = 15;

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 111;
constexpr unsigned kLineGetArraySizeAsync = 141;
constexpr unsigned kLineGetArraySizeSync = 159;
constexpr unsigned kLineGetAlarmStatesAsync = 172;
constexpr unsigned kLineGetAlarmStatesSync = 189;
constexpr unsigned kLineSetAlarmStateAsync = 208;
constexpr unsigned kLineSetAlarmStateSync = 227;
constexpr unsigned kLineGetConfigurationSync = 244;
constexpr unsigned kLineGetConfigurationAsync = 260;
constexpr unsigned kLineSetConfigurationSync = 277;
constexpr unsigned kLineSetConfigurationAsync = 294;
constexpr unsigned kLineResetConfigurationSync = 310;
constexpr unsigned kLineResetConfigurationAsync = 326;
// Where a reply's value object could not be made; never thrown out.
constexpr unsigned kLineDispatch = 360;

// A request of `action` for input `alarmId`, which goes first.
class InputRequest : public AgentRequest {
 public:
  InputRequest(ServiceAgent& agent, const char* action, int alarmId) : AgentRequest(agent, action) {
    (**this).AddRequestArgument(PAR_NAME_ALARM_ID, DecimalOfSigned(alarmId).c_str());
  }
};

}  // namespace

AlarmArrayConfigurationAgent::AlarmArrayConfigurationAgent(DeviceAgent* owner, const char* domain,
                                                           const char* type, const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

AlarmArrayConfigurationAgent::AlarmArrayConfigurationAgent(DeviceAgent* owner)
    : AlarmArrayConfigurationAgent(owner, ALARM_NAMESPACE, ALARM_TYPE, ALARM_VERSION) {}

AlarmArrayConfigurationAgent::AlarmArrayConfigurationAgent() : AlarmArrayConfigurationAgent(nullptr) {}

AlarmArrayConfigurationAgent::~AlarmArrayConfigurationAgent() {
  // No reply may enter, and reach for the factory, once the members go.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

void AlarmArrayConfigurationAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void AlarmArrayConfigurationAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* AlarmArrayConfigurationAgent::GetFactory() { return m_factory->Hold(); }

void AlarmArrayConfigurationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, IAlarmArrayConfigurationAsync::Guid(), "AlarmArrayConfigurationAgent::SetControlAsync",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void AlarmArrayConfigurationAgent::GetArraySizeSync(unsigned int* size) {
  Rethrow(kSrc, kLineGetArraySizeSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ARRAY_SIZE);
    SendBaseSync(*this, *request, kTimeout);
    std::string text;
    request->GetResponseArgument(PAR_NAME_SIZE, text);
    *size = CountOfDecimal(text);
  });
}

void AlarmArrayConfigurationAgent::GetArraySizeAsync() {
  Rethrow(kSrc, kLineGetArraySizeAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ARRAY_SIZE);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void AlarmArrayConfigurationAgent::GetAlarmStatesSync(AlarmStates* states) {
  Rethrow(kSrc, kLineGetAlarmStatesSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ALARM_STATES);
    SendBaseSync(*this, *request, kTimeout);
    request->GetResponseArgument(PAR_NAME_ALARM_STATES, XmlOf(states));
  });
}

void AlarmArrayConfigurationAgent::GetAlarmStatesAsync() {
  Rethrow(kSrc, kLineGetAlarmStatesAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ALARM_STATES);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void AlarmArrayConfigurationAgent::SetAlarmStateSync(int alarmId, int state) {
  Rethrow(kSrc, kLineSetAlarmStateSync, [&] {
    InputRequest request(*this, ACT_NAME_SET_ALARM_STATE, alarmId);
    request->AddRequestArgument(PAR_NAME_ALARM_STATE, DecimalOfSigned(state).c_str());
    SendBaseSync(*this, *request, kTimeout);
  });
}

void AlarmArrayConfigurationAgent::SetAlarmStateAsync(int alarmId, int state) {
  Rethrow(kSrc, kLineSetAlarmStateAsync, [&] {
    InputRequest request(*this, ACT_NAME_SET_ALARM_STATE, alarmId);
    request->AddRequestArgument(PAR_NAME_ALARM_STATE, DecimalOfSigned(state).c_str());
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void AlarmArrayConfigurationAgent::GetConfigurationSync(int alarmId, AlarmConfig* config) {
  Rethrow(kSrc, kLineGetConfigurationSync, [&] {
    InputRequest request(*this, ACT_NAME_GET_CONFIGURATION, alarmId);
    SendBaseSync(*this, *request, kTimeout);
    request->GetResponseArgument(PAR_NAME_ALARM_CONFIG, XmlOf(config));
  });
}

void AlarmArrayConfigurationAgent::GetConfigurationAsync(int alarmId) {
  Rethrow(kSrc, kLineGetConfigurationAsync, [&] {
    InputRequest request(*this, ACT_NAME_GET_CONFIGURATION, alarmId);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void AlarmArrayConfigurationAgent::SetConfigurationSync(int alarmId, AlarmConfig* config) {
  Rethrow(kSrc, kLineSetConfigurationSync, [&] {
    InputRequest request(*this, ACT_NAME_SET_CONFIGURATION, alarmId);
    request->AddRequestArgument(PAR_NAME_ALARM_CONFIG, XmlOf(config));
    SendBaseSync(*this, *request, kTimeout);
  });
}

void AlarmArrayConfigurationAgent::SetConfigurationAsync(int alarmId, AlarmConfig* config) {
  Rethrow(kSrc, kLineSetConfigurationAsync, [&] {
    InputRequest request(*this, ACT_NAME_SET_CONFIGURATION, alarmId);
    request->AddRequestArgument(PAR_NAME_ALARM_CONFIG, XmlOf(config));
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void AlarmArrayConfigurationAgent::ResetConfigurationSync(int alarmId) {
  Rethrow(kSrc, kLineResetConfigurationSync, [&] {
    InputRequest request(*this, ACT_NAME_RESET_CONFIGURATION, alarmId);
    SendBaseSync(*this, *request, kTimeout);
  });
}

void AlarmArrayConfigurationAgent::ResetConfigurationAsync(int alarmId) {
  Rethrow(kSrc, kLineResetConfigurationAsync, [&] {
    InputRequest request(*this, ACT_NAME_RESET_CONFIGURATION, alarmId);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void AlarmArrayConfigurationAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReplyUnmatched<IAlarmArrayConfigurationAsync>(
      *this, GetAgentLock(), response, IAlarmArrayConfigurationAsync::kInterfaceId,
      [&](const std::string& action, IAlarmArrayConfigurationAsync* sink) {
        const auto alarmId = [&] { return Int32OfDecimal(RequestText(response, PAR_NAME_ALARM_ID)); };
        if (action == ACT_NAME_GET_ARRAY_SIZE) {
          sink->OnGetArraySizeAsync(Int32OfDecimal(ReplyText(response, PAR_NAME_SIZE)));
        } else if (action == ACT_NAME_GET_ALARM_STATES) {
          ReplyValue value(LoadReplyValue(OBJECT_ID_ALARM_STATES));
          if (value.Get() == nullptr) return;
          AlarmStates* states = ValueAs<AlarmStates>(value.Get());
          response.GetResponseArgument(PAR_NAME_ALARM_STATES, XmlOf(states));
          sink->OnGetAlarmStatesAsync(states);
        } else if (action == ACT_NAME_SET_ALARM_STATE) {
          sink->OnSetAlarmStateAsync(alarmId(), ReplyOrSent(response, PAR_NAME_ALARM_STATE, FlagOfExactText));
        } else if (action == ACT_NAME_GET_CONFIGURATION) {
          ReplyValue value(m_factory->NewValue(
              OBJECT_ID_ALARM_CONFIG, "AlarmArrayConfigurationAgent::OnActionResponse", kLineDispatch, kSrc));
          if (value.Get() == nullptr) return;
          AlarmConfig* config = ValueAs<AlarmConfig>(value.Get());
          response.GetResponseArgument(PAR_NAME_ALARM_CONFIG, XmlOf(config));
          sink->OnGetConfigurationAsync(alarmId(), config);
        } else if (action == ACT_NAME_SET_CONFIGURATION) {
          sink->OnSetConfigurationAsync(alarmId());
        } else if (action == ACT_NAME_RESET_CONFIGURATION) {
          sink->OnResetConfigurationAsync(alarmId());
        }
      });
}
