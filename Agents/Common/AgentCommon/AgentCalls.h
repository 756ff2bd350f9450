// AgentCalls.h: one action call of an agent on the base send path, in the rethrow style.
#ifndef ZT_AGENTS_COMMON_AGENTCALLS_H
#define ZT_AGENTS_COMMON_AGENTCALLS_H

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"

#include <cstdint>
#include <string>

namespace AgentCommon {

/// The framework's action time-out, in seconds.
constexpr int kActionTimeout = 15;

/// Adds no request argument.
inline void NoArguments(UpnpActionRequest&) {}

/// The request argument `name` holding `text`; a null text is the argument
/// adder's -7 and nothing is sent.
inline auto TextArg(const char* name, const char* text) {
  return [name, text](UpnpActionRequest& request) { request.AddRequestArgument(name, text); };
}

/// The request argument `name` holding a copy of `text`.
inline auto TextArg(const char* name, const std::string& text) {
  return [name, text](UpnpActionRequest& request) { request.AddRequestArgument(name, text.c_str()); };
}

/// The request argument `name` holding the XML form of `value`; a null value
/// is the argument adder's -7 and nothing is sent.
template <class Value>
auto XmlArg(const char* name, Value* value) {
  return [name, value](UpnpActionRequest& request) { request.AddRequestArgument(name, XmlOf(value)); };
}

/// The reply's number `name` as the devices' 32-bit strtol reads it.
inline std::int32_t ReplyInt32(UpnpAction& reply, const char* name) {
  return Int32OfDecimal(ReplyText(reply, name));
}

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
