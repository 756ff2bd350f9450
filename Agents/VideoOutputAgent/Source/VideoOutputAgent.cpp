// VideoOutputAgent.cpp: the VideoOutput agent's own view.
#include "System/VideoOutputAgent.h"

#include "System/ZtResult.h"

VideoOutputAgent::~VideoOutputAgent() = default;

E_RESULT VideoOutputAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(ZENTORR::QiInterfaceIdToGuid(IVideoOutputAgent::kInterfaceId))) {
    *out = static_cast<IVideoOutputAgent*>(this);
    return ZT_RESULT::kOk;
  }
  return MediaOutputAgent::QueryInterface(iid, out);
}
