// UpnpMessage.cpp: mapping of the UPnP SDK's result codes.
#include "System/UpnpMessage.h"

#include "System/ZtResult.h"
#include "UpnpSdk.h"

// Translates SDK result codes into the framework's own; a code without a case here ends as
// kFailed, so its exact reason is lost.
int UpnpMessage::MapUpnpResult(int upnpResult) {
  switch (upnpResult) {
    case UPNP_E_SUCCESS:
      return ZT_RESULT::kOk;
    case UPNP_E_INVALID_PARAM:
      return ZT_RESULT::kInvalidArgument;
    case UPNP_E_OUTOF_MEMORY:
      return ZT_RESULT::kAllocFailed;
    default:
      return ZT_RESULT::kFailed;
  }
}
