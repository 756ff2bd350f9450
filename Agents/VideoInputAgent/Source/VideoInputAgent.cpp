// VideoInputAgent.cpp: the VideoInput agent's own view.
#include "System/VideoInputAgent.h"

#include "System/ZtResult.h"

VideoInputAgent::~VideoInputAgent() = default;

E_RESULT VideoInputAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IVideoInputAgent::Guid())) {
    *out = static_cast<IVideoInputAgent*>(this);
    return ZT_RESULT::kOk;
  }
  return MediaInputAgent::QueryInterface(iid, out);
}
