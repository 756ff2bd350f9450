// AgentValues.h: the views an agent takes of the value objects it sends and reads.
#ifndef ZT_AGENTS_COMMON_AGENTVALUES_H
#define ZT_AGENTS_COMMON_AGENTVALUES_H

#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

// A value's type information lives in its types library, which no agent
// links: these conversions are not checked against it.
#define ZT_AGENT_UNCHECKED_CAST __attribute__((no_sanitize("vptr")))

namespace AgentCommon {

/// The XML view of a value object (null for null).
template <class Value>
ZT_AGENT_UNCHECKED_CAST IXMLSerializable* XmlOf(Value* value) {
  return value;
}

/// A value object made by a factory or the loader as the type it was made for.
template <class Value>
ZT_AGENT_UNCHECKED_CAST Value* ValueAs(Zentorr<DynamicRef<MultiLock>>* value) {
  return static_cast<Value*>(value);
}

}  // namespace AgentCommon

#endif
