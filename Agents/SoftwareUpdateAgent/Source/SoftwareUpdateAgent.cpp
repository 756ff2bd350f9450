// SoftwareUpdateAgent.cpp: a device's module catalog through its SoftwareUpdate service.
#include "System/SoftwareUpdateAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/ModuleCatalog.h"
#include "System/RkThrow.h"
#include "System/UpnpActionResponse.h"

using namespace AgentCommon;
using namespace SOFTWARE_UPDATE_AGENT;

namespace {

constexpr const char* kSrc = "Source/SoftwareUpdateAgent";
constexpr int kTimeout = 15;
constexpr unsigned kLineGetModulesSync = 60;

}  // namespace

SoftwareUpdateAgent::SoftwareUpdateAgent(DeviceAgent* owner, const char* domain, const char* type,
                                         const char* version)
    : ServiceAgent(owner, domain, type, version) {}

SoftwareUpdateAgent::SoftwareUpdateAgent(DeviceAgent* owner)
    : SoftwareUpdateAgent(owner, "schemas-varno-com", SERVICE_TYPE, SERVICE_VERSION) {}

SoftwareUpdateAgent::SoftwareUpdateAgent() : SoftwareUpdateAgent(nullptr) {}

SoftwareUpdateAgent::~SoftwareUpdateAgent() {
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT SoftwareUpdateAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, ISoftwareUpdateAgent::Guid(), static_cast<ISoftwareUpdateAgent*>(this),
                           out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void SoftwareUpdateAgent::GetModulesSync(ModuleCatalog* catalog) {
  Rethrow(kSrc, kLineGetModulesSync, [&] {
    if (catalog == nullptr)
      RkThrowNullArg("catalog", "SoftwareUpdateAgent::GetModulesSync", kLineGetModulesSync, kSrc);
    AgentRequest request(*this, ACT_NAME_GET_MODULES);
    SendBaseSync(*this, *request, kTimeout);
    request->GetResponseArgument(PAR_NAME_MODULE_CATALOG, XmlOf(catalog));
  });
}
