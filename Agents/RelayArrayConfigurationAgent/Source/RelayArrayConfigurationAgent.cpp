// RelayArrayConfigurationAgent.cpp: the relay array configuration agent's actions and reply dispatch.
#include "System/RelayArrayConfigurationAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/IRelayArrayConfigurationAsync.h"
#include "System/RelayConfig.h"
#include "System/RelayStates.h"
#include "System/UpnpActionResponse.h"

#include <string>

using namespace AgentCommon;
using namespace RELAY_ARRAY_CONFIGURATION;

namespace {

constexpr const char* kSrc = "Source/RelayArrayConfigurationAgent";
constexpr int kTimeout = 15;

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 114;
constexpr unsigned kLineGetArraySizeAsync = 152;
constexpr unsigned kLineGetArraySizeSync = 170;
constexpr unsigned kLineTriggerRelayAsync = 191;
constexpr unsigned kLineTriggerRelaySync = 213;
constexpr unsigned kLineGetRelayStatesAsync = 227;
constexpr unsigned kLineGetRelayStatesSync = 244;
constexpr unsigned kLineGetConfigurationSync = 262;
constexpr unsigned kLineGetConfigurationAsync = 279;
constexpr unsigned kLineSetConfigurationSync = 297;
constexpr unsigned kLineSetConfigurationAsync = 315;
constexpr unsigned kLineResetConfigurationSync = 332;
constexpr unsigned kLineResetConfigurationAsync = 349;
// Where a reply's value object could not be made; never thrown out.
constexpr unsigned kLineDispatch = 380;

// A request of `action` for output `relayId`, which goes first.
class OutputRequest : public AgentRequest {
 public:
  OutputRequest(ServiceAgent& agent, const char* action, int relayId) : AgentRequest(agent, action) {
    (**this).AddRequestArgument(PAR_NAME_RELAY_ID, DecimalOfSigned(relayId).c_str());
  }
};

}  // namespace

RelayArrayConfigurationAgent::RelayArrayConfigurationAgent(DeviceAgent* owner, const char* domain,
                                                           const char* type, const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

RelayArrayConfigurationAgent::RelayArrayConfigurationAgent(DeviceAgent* owner)
    : RelayArrayConfigurationAgent(owner, RELAY_NAMESPACE, RELAY_TYPE, RELAY_VERSION) {}

RelayArrayConfigurationAgent::RelayArrayConfigurationAgent() : RelayArrayConfigurationAgent(nullptr) {}

RelayArrayConfigurationAgent::~RelayArrayConfigurationAgent() {
  // No reply may enter, and reach for the factory, once the members go.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

void RelayArrayConfigurationAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void RelayArrayConfigurationAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* RelayArrayConfigurationAgent::GetFactory() { return m_factory->Hold(); }

void RelayArrayConfigurationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, IRelayArrayConfigurationAsync::Guid(), "RelayArrayConfigurationAgent::SetControlAsync",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void RelayArrayConfigurationAgent::GetArraySizeSync(int* size) {
  Rethrow(kSrc, kLineGetArraySizeSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ARRAY_SIZE);
    SendBaseSync(*this, *request, kTimeout);
    std::string text;
    request->GetResponseArgument(PAR_NAME_SIZE, text);
    *size = Int32OfDecimal(text);
  });
}

void RelayArrayConfigurationAgent::GetArraySizeAsync() {
  Rethrow(kSrc, kLineGetArraySizeAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ARRAY_SIZE);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void RelayArrayConfigurationAgent::GetRelayStatesSync(RelayStates* states) {
  Rethrow(kSrc, kLineGetRelayStatesSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_RELAY_STATES);
    SendBaseSync(*this, *request, kTimeout);
    request->GetResponseArgument(PAR_NAME_RELAY_STATES, XmlOf(states));
  });
}

void RelayArrayConfigurationAgent::GetRelayStatesAsync() {
  Rethrow(kSrc, kLineGetRelayStatesAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_RELAY_STATES);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void RelayArrayConfigurationAgent::TriggerRelaySync(int relayId, int mode) {
  Rethrow(kSrc, kLineTriggerRelaySync, [&] {
    OutputRequest request(*this, ACT_NAME_TRIGGER_RELAY, relayId);
    request->AddRequestArgument(PAR_NAME_MODE, DecimalOfSigned(mode).c_str());
    SendBaseSync(*this, *request, kTimeout);
  });
}

void RelayArrayConfigurationAgent::TriggerRelayAsync(int relayId, int mode) {
  Rethrow(kSrc, kLineTriggerRelayAsync, [&] {
    OutputRequest request(*this, ACT_NAME_TRIGGER_RELAY, relayId);
    request->AddRequestArgument(PAR_NAME_MODE, DecimalOfSigned(mode).c_str());
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void RelayArrayConfigurationAgent::GetConfigurationSync(int relayId, RelayConfig* config) {
  Rethrow(kSrc, kLineGetConfigurationSync, [&] {
    OutputRequest request(*this, ACT_NAME_GET_CONFIGURATION, relayId);
    SendBaseSync(*this, *request, kTimeout);
    request->GetResponseArgument(PAR_NAME_RELAY_CONFIG, XmlOf(config));
  });
}

void RelayArrayConfigurationAgent::GetConfigurationAsync(int relayId) {
  Rethrow(kSrc, kLineGetConfigurationAsync, [&] {
    OutputRequest request(*this, ACT_NAME_GET_CONFIGURATION, relayId);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void RelayArrayConfigurationAgent::SetConfigurationSync(int relayId, RelayConfig* config) {
  Rethrow(kSrc, kLineSetConfigurationSync, [&] {
    OutputRequest request(*this, ACT_NAME_SET_CONFIGURATION, relayId);
    request->AddRequestArgument(PAR_NAME_RELAY_CONFIG, XmlOf(config));
    SendBaseSync(*this, *request, kTimeout);
  });
}

void RelayArrayConfigurationAgent::SetConfigurationAsync(int relayId, RelayConfig* config) {
  Rethrow(kSrc, kLineSetConfigurationAsync, [&] {
    OutputRequest request(*this, ACT_NAME_SET_CONFIGURATION, relayId);
    request->AddRequestArgument(PAR_NAME_RELAY_CONFIG, XmlOf(config));
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void RelayArrayConfigurationAgent::ResetConfigurationSync(int relayId) {
  Rethrow(kSrc, kLineResetConfigurationSync, [&] {
    OutputRequest request(*this, ACT_NAME_RESET_CONFIGURATION, relayId);
    SendBaseSync(*this, *request, kTimeout);
  });
}

void RelayArrayConfigurationAgent::ResetConfigurationAsync(int relayId) {
  Rethrow(kSrc, kLineResetConfigurationAsync, [&] {
    OutputRequest request(*this, ACT_NAME_RESET_CONFIGURATION, relayId);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void RelayArrayConfigurationAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReplyUnmatched<IRelayArrayConfigurationAsync>(
      *this, GetAgentLock(), response, IRelayArrayConfigurationAsync::kInterfaceId,
      [&](const std::string& action, IRelayArrayConfigurationAsync* sink) {
        const auto relayId = [&] { return Int32OfDecimal(RequestText(response, PAR_NAME_RELAY_ID)); };
        if (action == ACT_NAME_GET_ARRAY_SIZE) {
          sink->OnGetArraySizeAsync(Int32OfDecimal(ReplyText(response, PAR_NAME_SIZE)));
        } else if (action == ACT_NAME_GET_RELAY_STATES) {
          ReplyValue value(LoadReplyValue(OBJECT_ID_RELAY_STATES));
          if (value.Get() == nullptr) return;
          RelayStates* states = ValueAs<RelayStates>(value.Get());
          response.GetResponseArgument(PAR_NAME_RELAY_STATES, XmlOf(states));
          sink->OnGetRelayStatesAsync(states);
        } else if (action == ACT_NAME_TRIGGER_RELAY) {
          sink->OnTriggerRelayAsync(relayId(), ReplyOrSent(response, PAR_NAME_MODE, Int32OfDecimal));
        } else if (action == ACT_NAME_GET_CONFIGURATION) {
          ReplyValue value(m_factory->NewValue(
              OBJECT_ID_RELAY_CONFIG, "RelayArrayConfigurationAgent::OnActionResponse", kLineDispatch, kSrc));
          if (value.Get() == nullptr) return;
          RelayConfig* config = ValueAs<RelayConfig>(value.Get());
          response.GetResponseArgument(PAR_NAME_RELAY_CONFIG, XmlOf(config));
          sink->OnGetConfigurationAsync(relayId(), config);
        } else if (action == ACT_NAME_SET_CONFIGURATION) {
          sink->OnSetConfigurationAsync(relayId());
        } else if (action == ACT_NAME_RESET_CONFIGURATION) {
          sink->OnResetConfigurationAsync(relayId());
        }
      });
}
