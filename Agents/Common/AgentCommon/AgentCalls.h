// AgentCalls.h: one action call of an agent on the base send path, in the rethrow style.
#ifndef ZT_AGENTS_COMMON_AGENTCALLS_H
#define ZT_AGENTS_COMMON_AGENTCALLS_H

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentSends.h"

namespace AgentCommon {

/// The framework's action time-out, in seconds.
constexpr int kActionTimeout = 15;

/// Adds no request argument.
inline void NoArguments(UpnpActionRequest&) {}

/// A waiting call: the request of `action`, its arguments by `add`, the base
/// send, then `read` on the answered request. What is thrown on the way
/// leaves in the rethrow style from `src` at `line`.
template <typename Add, typename Read>
void CallSync(ServiceAgent& agent, const char* src, unsigned line, const char* action, Add&& add,
              Read&& read) {
  Rethrow(src, line, [&] {
    AgentRequest request(agent, action);
    add(*request);
    SendBaseSync(agent, *request, kActionTimeout);
    read(*request);
  });
}

/// A waiting call whose reply carries nothing the caller reads.
template <typename Add>
void CallSync(ServiceAgent& agent, const char* src, unsigned line, const char* action, Add&& add) {
  CallSync(agent, src, line, action, add, NoArguments);
}

/// A call with a completion: as CallSync without the reading; an agent that
/// is not started sends nothing.
template <typename Add>
void CallAsync(ServiceAgent& agent, const char* src, unsigned line, const char* action, Add&& add) {
  Rethrow(src, line, [&] {
    AgentRequest request(agent, action);
    add(*request);
    SendBaseAsync(agent, *request, kActionTimeout);
  });
}

}  // namespace AgentCommon

#endif
