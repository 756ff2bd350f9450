// Register.cpp: the entries of the tests' service plug-in "HostEcho".
#include "HostEchoService.h"

#include "System/ZentorrURN.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"

#include <atomic>
#include <new>
#include <string>

extern std::atomic<int> g_echoAlive;

ZT_PLUGIN_ENTRY int NewHostEcho(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  if (out == nullptr || urn == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  std::string domain, kind, type, version;
  if (ZentorrURN::ParseURN(urn, domain, kind, type, version) != ZT_RESULT::kOk) return ZT_RESULT::kBadUrn;
  if (type != "HostEcho") return ZT_RESULT::kOtherType;
  CHostEchoService* service = new (std::nothrow) CHostEchoService(owner, domain.c_str(), version.c_str());
  if (service == nullptr) return ZT_RESULT::kAllocFailed;
  *out = service;
  return ZT_RESULT::kOk;
}

/// Echo services alive in the process.
ZT_PLUGIN_ENTRY int HostEchoAlive() { return g_echoAlive.load(); }
