// VideoInputAgent.cpp: the VideoInput agent's own view.
#include "System/VideoInputAgent.h"

#include "AgentCommon/AgentSinks.h"
#include "System/ZtResult.h"

VideoInputAgent::~VideoInputAgent() = default;

E_RESULT VideoInputAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  // A null `out` is the base's to refuse.
  if (AgentCommon::AnswerAgentInterface(iid, IVideoInputAgent::Guid(), static_cast<IVideoInputAgent*>(this),
                                        out) != 0)
    return ZT_RESULT::kOk;
  return MediaInputAgent::QueryInterface(iid, out);
}
