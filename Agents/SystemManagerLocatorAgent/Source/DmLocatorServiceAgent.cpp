// DmLocatorServiceAgent.cpp: the locator agent's one action.
#include "System/DmLocatorServiceAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/ExportedPublicKey.h"

#include <string>

using namespace AgentCommon;
using namespace LOCATOR_SERVICE;

namespace {

constexpr const char* kSrc = "Source/DmLocatorServiceAgent";
constexpr int kTimeout = 15;

// Throw points known to support tools: a standard exception, then any other.
constexpr unsigned kLineGetLocationStd = 107;
constexpr unsigned kLineGetLocationOther = 111;

}  // namespace

DmLocatorServiceAgent::~DmLocatorServiceAgent() {
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT DmLocatorServiceAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IDmLocatorServiceAgent::Guid(), static_cast<IDmLocatorServiceAgent*>(this),
                           out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void DmLocatorServiceAgent::OnActionResponse(UpnpActionResponse& /*response*/) {}

void DmLocatorServiceAgent::GetLocationSync(std::string& address, unsigned short* port,
                                            ExportedPublicKey* key) {
  Rethrow(kSrc, kLineGetLocationStd, kLineGetLocationOther, [&] {
    AgentRequest request(*this, ACT_NAME_GET_LOCATION);
    SendBaseSync(*this, *request, kTimeout);
    request->GetResponseArgument(PAR_NAME_ADDRESS, address);
    std::string portText;
    request->GetResponseArgument(PAR_NAME_PORT, portText);
    if (key != nullptr) request->GetResponseArgument(PAR_NAME_KEY, XmlOf(key));
    if (port != nullptr) *port = Low16OfDecimal(portText);
  });
}
