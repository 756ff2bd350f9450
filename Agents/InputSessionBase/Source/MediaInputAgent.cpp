// MediaInputAgent.cpp: the input agents' views.
#include "System/MediaInputAgent.h"

#include "AgentCommon/AgentSinks.h"
#include "System/ZtResult.h"

MediaInputAgent::MediaInputAgent(DeviceAgent* owner, const char* domain, const char* type,
                                 const char* version)
    : MediaAgent(owner, domain, type, version) {}

MediaInputAgent::MediaInputAgent(const char* domain, const char* type, const char* version)
    : MediaAgent(domain, type, version) {}

MediaInputAgent::~MediaInputAgent() = default;

E_RESULT MediaInputAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  // A null `out` is the base's to refuse.
  if (AgentCommon::AnswerAgentInterface(iid, ZENTORR::QiInterfaceIdToGuid(IMediaInputAgent::kInterfaceId),
                                        static_cast<IMediaInputAgent*>(this), out) != 0)
    return ZT_RESULT::kOk;
  return MediaAgent::QueryInterface(iid, out);
}
