// Register.cpp: the entry of the tests' event router's service plug-in "EventLogging".
#include "EventRouterService.h"

#include "System/ServiceFrame.h"
#include "System/ZentorrURN.h"
#include "System/ZtPluginEntry.h"

#include <new>
#include <string>

// Builds the service only after the URN check returns 1, so a caller finds null in *out whenever
// the result is not 1.
ZT_PLUGIN_ENTRY int NewEventLogging(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  if (out == nullptr) return -6;
  *out = nullptr;
  const int checked = svcframe::CheckServiceUrn(urn, "EventLogging", "1");
  if (checked != 1) return checked;
  std::string domain, kind, type, version;
  ZentorrURN::ParseURN(urn, domain, kind, type, version);
  // The nothrow form turns a failed allocation into null, answered with -5 below.
  auto* made = new (std::nothrow) CEventRouterService(owner, domain.c_str(), version.c_str());
  if (made == nullptr) return -5;
  *out = made;
  return 1;
}
