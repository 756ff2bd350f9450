// ServicesSub.cpp: the library of the tests' embedded device type "ServicesSub": its service manager.
//
// The device itself is the runtime's generic one; its manager shares the
// simulations that the test's host gave the root device's manager.
#include "System/SimServiceManager.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"

#include <new>

ZT_PLUGIN_ENTRY int NewServicesSubManager(ServiceManager** out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  try {
    *out = devsim::SimServiceManager::NewForEmbedded();
  } catch (...) {
    return ZT_RESULT::kAllocFailed;
  }
  return 1;
}
