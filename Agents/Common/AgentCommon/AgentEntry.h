// AgentEntry.h: the plug-in entry of every agent library, in its standard and its guarded form.
#ifndef ZT_AGENTS_COMMON_AGENTENTRY_H
#define ZT_AGENTS_COMMON_AGENTENTRY_H

#include "System/RkException.h"
#include "System/ZentorrURN.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"

#include <string>

class DeviceAgent;
class ServiceAgent;

namespace AgentCommon {

/// The one service domain every agent speaks.
constexpr const char* kDomain = "schemas-varno-com";

/// The URN checks and the new agent of the standard entry; what the
/// creation throws is the caller's to map. The agent is made as `Agent` and
/// handed out as `Out` (a base of it, or itself), converted as C++ converts.
template <class Out, class Agent = Out>
int MakeAgent(DeviceAgent* owner, const char* urn, Out** out, const char* type, const char* ownVersion) {
  std::string domain, kind, asked, version;
  if (ZentorrURN::ParseURN(urn, domain, kind, asked, version) != ZT_RESULT::kOk) return ZT_RESULT::kBadUrn;
  if (domain != kDomain) return ZT_RESULT::kForeignDomain;
  if (asked != type) return ZT_RESULT::kOtherType;
  const std::string spoken = ZentorrURN::GetLowestVersion(ownVersion, version);
  *out = new Agent(owner, domain.c_str(), asked.c_str(), spoken.c_str());
  return ZT_RESULT::kOk;
}

/// The standard entry: `*out` null first; -11 for a URN the parser refuses,
/// -13 for another domain, -14 for another type (compared exactly, letter
/// case included; the kind is not compared); the agent speaks the lower of
/// its own and the asked version (a missing or non-numeric one reads 0).
/// Any exception, a failed allocation included, gives -6.
template <class Out, class Agent = Out>
int NewAgent(DeviceAgent* owner, const char* urn, Out** out, const char* type, const char* ownVersion) {
  *out = nullptr;
  try {
    return MakeAgent<Out, Agent>(owner, urn, out, type, ownVersion);
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}

/// The guarded entry: -9 for a null owner, URN or out pointer before
/// anything else; the parser's own negative answer passed on; -5 when the
/// agent cannot be made (a failed allocation included); other exceptions -6.
template <class Out, class Agent = Out>
int NewAgentGuarded(DeviceAgent* owner, const char* urn, Out** out, const char* type,
                    const char* ownVersion) {
  if (owner == nullptr || urn == nullptr || out == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  try {
    std::string domain, kind, asked, version;
    const int parsed = ZentorrURN::ParseURN(urn, domain, kind, asked, version);
    if (parsed < 0) return parsed;
    if (parsed != ZT_RESULT::kOk) return ZT_RESULT::kBadUrn;
    if (domain != kDomain) return ZT_RESULT::kForeignDomain;
    if (asked != type) return ZT_RESULT::kOtherType;
    const std::string spoken = ZentorrURN::GetLowestVersion(ownVersion, version);
    Agent* agent = nullptr;
    try {
      agent = new Agent(owner, domain.c_str(), asked.c_str(), spoken.c_str());
    } catch (...) {
      return ZT_RESULT::kAllocFailed;
    }
    *out = agent;
    return ZT_RESULT::kOk;
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}

/// The entry that turns only framework exceptions into -6: anything else
/// (a failed allocation among them) leaves the entry for the loader's
/// caller. The URN rules are the standard entry's.
template <class Out, class Agent = Out>
int NewAgentRkOnly(DeviceAgent* owner, const char* urn, Out** out, const char* type, const char* ownVersion) {
  *out = nullptr;
  try {
    return MakeAgent<Out, Agent>(owner, urn, out, type, ownVersion);
  } catch (const CRkException&) {
    return ZT_RESULT::kUnexpected;
  }
}

}  // namespace AgentCommon

/// The whole Register.cpp of an agent library: its entry "New<Type>". Its type is the one the loader
/// calls it through, to the agent's base class: a call through a pointer to another function type is
/// undefined, and a base pointer written through a derived one would miss its offset where the base
/// is not the class's first.
#define ZT_AGENT_ENTRY(Type, AgentClass, ownVersion)                                            \
  ZT_PLUGIN_ENTRY int New##Type(DeviceAgent* owner, const char* urn, ServiceAgent** out) {      \
    return AgentCommon::NewAgent<ServiceAgent, AgentClass>(owner, urn, out, #Type, ownVersion); \
  }

/// As ZT_AGENT_ENTRY, in the guarded form.
#define ZT_AGENT_ENTRY_GUARDED(Type, AgentClass, ownVersion)                                           \
  ZT_PLUGIN_ENTRY int New##Type(DeviceAgent* owner, const char* urn, ServiceAgent** out) {             \
    return AgentCommon::NewAgentGuarded<ServiceAgent, AgentClass>(owner, urn, out, #Type, ownVersion); \
  }

/// As ZT_AGENT_ENTRY, passing on what is not a framework exception.
#define ZT_AGENT_ENTRY_RK_ONLY(Type, AgentClass, ownVersion)                                          \
  ZT_PLUGIN_ENTRY int New##Type(DeviceAgent* owner, const char* urn, ServiceAgent** out) {            \
    return AgentCommon::NewAgentRkOnly<ServiceAgent, AgentClass>(owner, urn, out, #Type, ownVersion); \
  }

#endif
