// AudioOutputAgent.cpp: the AudioOutput agent's own view.
#include "System/AudioOutputAgent.h"

#include "System/ZtResult.h"

AudioOutputAgent::~AudioOutputAgent() = default;

E_RESULT AudioOutputAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(ZENTORR::QiInterfaceIdToGuid(IAudioOutputAgent::kInterfaceId))) {
    *out = static_cast<IAudioOutputAgent*>(this);
    return ZT_RESULT::kOk;
  }
  return MediaOutputAgent::QueryInterface(iid, out);
}
