// AudioOutputAgent.cpp: the AudioOutput agent's own view.
#include "System/AudioOutputAgent.h"

#include "AgentCommon/AgentSinks.h"
#include "System/ZtResult.h"

AudioOutputAgent::~AudioOutputAgent() = default;

E_RESULT AudioOutputAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  // A null `out` is the base's to refuse.
  if (AgentCommon::AnswerAgentInterface(iid, ZENTORR::QiInterfaceIdToGuid(IAudioOutputAgent::kInterfaceId),
                                        static_cast<IAudioOutputAgent*>(this), out) != 0)
    return ZT_RESULT::kOk;
  return MediaOutputAgent::QueryInterface(iid, out);
}
