// AudioInputAgent.cpp: the AudioInput agent's own view.
#include "System/AudioInputAgent.h"

#include "System/ZtResult.h"

AudioInputAgent::~AudioInputAgent() = default;

E_RESULT AudioInputAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IAudioInputAgent::Guid())) {
    *out = static_cast<IAudioInputAgent*>(this);
    return ZT_RESULT::kOk;
  }
  return MediaInputAgent::QueryInterface(iid, out);
}
