// VideoOutputAgent.cpp: the VideoOutput agent's own view.
#include "System/VideoOutputAgent.h"

#include "AgentCommon/AgentSinks.h"
#include "System/ZtResult.h"

VideoOutputAgent::~VideoOutputAgent() = default;

E_RESULT VideoOutputAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  // A null `out` is the base's to refuse.
  if (AgentCommon::AnswerAgentInterface(iid, ZENTORR::QiInterfaceIdToGuid(IVideoOutputAgent::kInterfaceId),
                                        static_cast<IVideoOutputAgent*>(this), out) != 0)
    return ZT_RESULT::kOk;
  return MediaOutputAgent::QueryInterface(iid, out);
}
