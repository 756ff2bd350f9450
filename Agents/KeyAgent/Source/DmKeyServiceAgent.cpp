// DmKeyServiceAgent.cpp: the key agent's two actions.
#include "System/DmKeyServiceAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/ExportedPublicKey.h"

#include <string>

using namespace AgentCommon;
using namespace KEY_SERVICE;

namespace {

constexpr const char* kSrc = "Source/DmKeyServiceAgent";
constexpr int kTimeout = 15;

// Throw points known to support tools: a standard exception, then any other.
constexpr unsigned kLineGetKeyStd = 132;
constexpr unsigned kLineGetKeyOther = 136;
constexpr unsigned kLineSetKeyStd = 166;
constexpr unsigned kLineSetKeyOther = 170;

}  // namespace

DmKeyServiceAgent::~DmKeyServiceAgent() {
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT DmKeyServiceAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IDmKeyServiceAgent::Guid(), static_cast<IDmKeyServiceAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void DmKeyServiceAgent::OnActionResponse(UpnpActionResponse& /*response*/) {}

void DmKeyServiceAgent::GetKeySync(const char* udn, ExportedPublicKey* key, int* found) {
  Rethrow(kSrc, kLineGetKeyStd, kLineGetKeyOther, [&] {
    AgentRequest request(*this, ACT_NAME_GET_KEY);
    request->AddRequestArgument(PAR_NAME_UDN, udn);
    SendBaseSync(*this, *request, kTimeout);
    std::string text;
    request->GetResponseArgument(PAR_NAME_FOUND, text);
    const int isFound = text == "true" || text == "1" ? 1 : 0;
    if (isFound != 0 && key != nullptr) request->GetResponseArgument(PAR_NAME_KEY, XmlOf(key));
    if (found != nullptr) *found = isFound;
  });
}

void DmKeyServiceAgent::SetKeySync(const char* udn, ExportedPublicKey* key) {
  Rethrow(kSrc, kLineSetKeyStd, kLineSetKeyOther, [&] {
    AgentRequest request(*this, ACT_NAME_SET_KEY);
    request->AddRequestArgument(PAR_NAME_UDN, udn);
    request->AddRequestArgument(PAR_NAME_KEY, XmlOf(key));
    SendBaseSync(*this, *request, kTimeout);
  });
}
