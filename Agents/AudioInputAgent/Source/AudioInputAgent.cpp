// AudioInputAgent.cpp: the AudioInput agent's own view.
#include "System/AudioInputAgent.h"

#include "AgentCommon/AgentSinks.h"
#include "System/ZtResult.h"

AudioInputAgent::~AudioInputAgent() = default;

E_RESULT AudioInputAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  // A null `out` is the base's to refuse.
  if (AgentCommon::AnswerAgentInterface(iid, IAudioInputAgent::Guid(), static_cast<IAudioInputAgent*>(this),
                                        out) != 0)
    return ZT_RESULT::kOk;
  return MediaInputAgent::QueryInterface(iid, out);
}
