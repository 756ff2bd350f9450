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

/// The most pages one paged listing reads: past them the peer is taken for one that never ends.
constexpr unsigned int kMaxListPages = 4096;

/// Whether a paged listing asks for the page after the one just read, whose response moved the
/// request's next entry from `before` to `next`, `entries` entries and `pages` pages read so far and
/// `total` the list's size as its first page gave it (0: not given). The first page's response moves
/// the next entry past that page. The system manager's pager then keeps its own place in the list
/// and repeats the request's next entry on every later page, so there an unchanged next goes on. A
/// next that goes back would read entries again, and more entries than the total or more than
/// kMaxListPages pages come from a peer that never ends.
inline bool ListingGoesOn(unsigned int before, unsigned int next, unsigned int total,
                          unsigned long long entries, unsigned int pages) {
  const bool movesOn = pages == 1 ? next > before : next >= before;
  return movesOn && (total == 0 || entries <= total) && pages < kMaxListPages;
}

}  // namespace DMCommon

#endif
