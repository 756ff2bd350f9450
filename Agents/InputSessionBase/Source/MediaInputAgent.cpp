// MediaInputAgent.cpp: the input agents' views.
#include "System/MediaInputAgent.h"

#include "System/ZtResult.h"

MediaInputAgent::MediaInputAgent(DeviceAgent* owner, const char* domain, const char* type,
                                 const char* version)
    : MediaAgent(owner, domain, type, version) {}

MediaInputAgent::MediaInputAgent(const char* domain, const char* type, const char* version)
    : MediaAgent(domain, type, version) {}

MediaInputAgent::~MediaInputAgent() = default;

E_RESULT MediaInputAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(ZENTORR::QiInterfaceIdToGuid(IMediaInputAgent::kInterfaceId))) {
    *out = static_cast<IMediaInputAgent*>(this);
    return ZT_RESULT::kOk;
  }
  return MediaAgent::QueryInterface(iid, out);
}
