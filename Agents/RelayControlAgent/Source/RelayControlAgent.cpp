// RelayControlAgent.cpp: the relay control agent's actions and reply dispatch.
#include "System/RelayControlAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/IRelayControlAsync.h"
#include "System/RelayConfig.h"
#include "System/UpnpActionResponse.h"

#include <string>

using namespace AgentCommon;
using namespace RELAY_CONTROL;

namespace {

// Turns each relay operation into one UPnP action on the device. A call builds a request, adds its
// arguments as text and sends it through the base inside Rethrow, which is given the source name
// and throw point for failures. Synchronous calls read the reply on the spot. Asynchronous calls
// return after sending; their replies enter later through OnActionResponse, which picks the
// callback by action name and calls the sink given to SetControlAsync.
constexpr const char* kSrc = "Source/RelayControlAgent";
constexpr int kTimeout = 15;

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 94;
// These are fixed values, not positions in this file, and stay as they are when code moves.
constexpr unsigned kLineTriggerRelayAsync = 113;
constexpr unsigned kLineTriggerRelaySync = 131;
constexpr unsigned kLineGetRelayStateAsync = 145;
constexpr unsigned kLineGetRelayStateSync = 163;
constexpr unsigned kLineGetConfigurationSync = 177;
constexpr unsigned kLineGetConfigurationAsync = 190;
constexpr unsigned kLineSetConfigurationSync = 204;
constexpr unsigned kLineSetConfigurationAsync = 218;
constexpr unsigned kLineResetConfigurationSync = 231;
constexpr unsigned kLineResetConfigurationAsync = 244;

}  // namespace

RelayControlAgent::~RelayControlAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    // An exception leaving a destructor would end the program, so whatever Stop throws is
    // swallowed.
    Stop();
  } catch (...) {
  }
}

E_RESULT RelayControlAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  // The cast matters: IRelayControlAgent is the second base, with its own table and address, so a
  // plain `this` would give callers the wrong view.
  if (AnswerAgentInterface(iid, IRelayControlAgent::Guid(), static_cast<IRelayControlAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void RelayControlAgent::SetControlAsync(IZentorr* sink) {
  // The check throws before the base is reached, which is why a refused sink leaves the old one in
  // place.
  CheckSinkS1(sink, IRelayControlAsync::Guid(), "RelayControlAgent::SetControlAsync", kLineSetControlAsync,
              kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void RelayControlAgent::GetRelayStateSync(int* state) {
  Rethrow(kSrc, kLineGetRelayStateSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_RELAY_STATE);
    // On the request before the base send stamps it once more.
    request->SetUserID(GetUserID().c_str());
    SendBaseSync(*this, *request, kTimeout);
    std::string text;
    // A missing argument leaves `text` empty, which reads as 0. The match is exact, so "2", " 1"
    // and "01" give 0 as well, while the asynchronous path reads the same value as a number.
    request->GetResponseArgument(PAR_NAME_RELAY_STATE, text);
    *state = FlagOfExactText(text);
  });
}

void RelayControlAgent::GetRelayStateAsync() {
  Rethrow(kSrc, kLineGetRelayStateAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_RELAY_STATE);
    // Nothing is read here; the state arrives in OnActionResponse.
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void RelayControlAgent::TriggerRelaySync(int mode) {
  Rethrow(kSrc, kLineTriggerRelaySync, [&] {
    AgentRequest request(*this, ACT_NAME_TRIGGER_RELAY);
    request->AddRequestArgument(PAR_NAME_MODE, DecimalOfSigned(mode).c_str());
    SendBaseSync(*this, *request, kTimeout);
  });
}

void RelayControlAgent::TriggerRelayAsync(int mode) {
  Rethrow(kSrc, kLineTriggerRelayAsync, [&] {
    AgentRequest request(*this, ACT_NAME_TRIGGER_RELAY);
    request->AddRequestArgument(PAR_NAME_MODE, DecimalOfSigned(mode).c_str());
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void RelayControlAgent::GetConfigurationSync(RelayConfig* config) {
  Rethrow(kSrc, kLineGetConfigurationSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_CONFIGURATION);
    // A failed send throws here, before `config` is touched.
    SendBaseSync(*this, *request, kTimeout);
    // Whether it could be read is not the call's outcome.
    request->GetResponseArgument(PAR_NAME_RELAY_CONFIG, XmlOf(config));
  });
}

void RelayControlAgent::GetConfigurationAsync() {
  Rethrow(kSrc, kLineGetConfigurationAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_CONFIGURATION);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void RelayControlAgent::SetConfigurationSync(RelayConfig* config) {
  Rethrow(kSrc, kLineSetConfigurationSync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_CONFIGURATION);
    // A null `config` throws at this step, so no request goes out.
    request->AddRequestArgument(PAR_NAME_RELAY_CONFIG, XmlOf(config));
    SendBaseSync(*this, *request, kTimeout);
  });
}

void RelayControlAgent::SetConfigurationAsync(RelayConfig* config) {
  Rethrow(kSrc, kLineSetConfigurationAsync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_CONFIGURATION);
    request->AddRequestArgument(PAR_NAME_RELAY_CONFIG, XmlOf(config));
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void RelayControlAgent::ResetConfigurationSync() {
  Rethrow(kSrc, kLineResetConfigurationSync, [&] {
    AgentRequest request(*this, ACT_NAME_RESET_CONFIGURATION);
    SendBaseSync(*this, *request, kTimeout);
  });
}

void RelayControlAgent::ResetConfigurationAsync() {
  Rethrow(kSrc, kLineResetConfigurationAsync, [&] {
    AgentRequest request(*this, ACT_NAME_RESET_CONFIGURATION);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void RelayControlAgent::OnActionResponse(UpnpActionResponse& response) {
  // DispatchReply deals with failed replies and those of another sink generation itself; the
  // function passed in handles only successful, current ones.
  DispatchReply<IRelayControlAsync>(
      *this, GetAgentLock(), response, IRelayControlAsync::kInterfaceId,
      [&](const std::string& action, IRelayControlAsync* sink) {
        if (action == ACT_NAME_GET_RELAY_STATE) {
          // Decimal reading takes leading digits: " 7x" gives 7 and "on" gives 0.
          sink->OnGetRelayStateAsync(Int32OfDecimal(ReplyText(response, PAR_NAME_RELAY_STATE)));
        } else if (action == ACT_NAME_TRIGGER_RELAY) {
          // A reply with mode 3 to a request with -1 reports 3; a reply without a mode reports -1.
          sink->OnTriggerRelayAsync(ReplyOrSent(response, PAR_NAME_MODE, Int32OfDecimal));
        } else if (action == ACT_NAME_GET_CONFIGURATION) {
          // `value` holds the agent's reference until the end of this branch, so the object stays
          // alive during the callback.
          ReplyValue value(NewReplyValue(*this, OBJECT_ID_RELAY_CONFIG));
          // A sink is never handed a configuration that does not exist.
          if (value.Get() == nullptr) return;
          RelayConfig* config = ValueAs<RelayConfig>(value.Get());
          // The result is ignored: a reply without "relayConfig" still leads to the callback, with
          // the object as the factory made it.
          response.GetResponseArgument(PAR_NAME_RELAY_CONFIG, XmlOf(config));
          sink->OnGetConfigurationAsync(config);
        } else if (action == ACT_NAME_SET_CONFIGURATION) {
          sink->OnSetConfigurationAsync();
        } else if (action == ACT_NAME_RESET_CONFIGURATION) {
          // An action matching none of the five names ends here without a callback.
          sink->OnResetConfigurationAsync();
        }
      });
}
