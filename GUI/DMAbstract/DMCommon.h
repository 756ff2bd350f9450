// DMCommon.h: what the device manager's sources share in handling the platform's objects: how an
// exception they caught is logged, and how a client lets go of its service agent.
#ifndef ZT_DMABSTRACT_DMCOMMON_H
#define ZT_DMABSTRACT_DMCOMMON_H

#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"

namespace DMCommon {

/// Logs an exception the device manager caught and goes on from.
inline void Log(const CRkException& e) { CMsgLogger::Instance()->LogException(e, 1); }

/// Takes the client off the agent's results and lets go of the agent; null afterwards. An agent
/// that throws on the way is logged and let go all the same.
inline void ReleaseServiceAgent(ServiceAgent*& agent) {
  if (agent == nullptr) return;
  try {
    agent->ClearControlAsync();
  } catch (const CRkException& e) {
    Log(e);
  }
  agent->Release(-1);
  agent = nullptr;
}

}  // namespace DMCommon

#endif
