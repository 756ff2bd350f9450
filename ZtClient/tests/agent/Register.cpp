// Register.cpp: the entry of the tests' service agent plug-in.
#include "TestAgent.h"

#include "System/ZentorrURN.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"

#include <new>
#include <string>

// Binds the agent to the lower of its own version, 1, and the one asked for.
ZT_PLUGIN_ENTRY int NewTest(DeviceAgent* owner, const char* urn, ServiceAgent** out) {
  if (out == nullptr || urn == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  std::string domain, kind, type, version;
  if (ZentorrURN::ParseURN(urn, domain, kind, type, version) != ZT_RESULT::kOk) return ZT_RESULT::kBadUrn;
  if (type != "Test") return ZT_RESULT::kOtherType;
  TestAgent* agent =
      new (std::nothrow) TestAgent(owner, domain.c_str(), ZentorrURN::GetLowestVersion(version, "1").c_str());
  if (agent == nullptr) return ZT_RESULT::kAllocFailed;
  *out = agent;
  return ZT_RESULT::kOk;
}
