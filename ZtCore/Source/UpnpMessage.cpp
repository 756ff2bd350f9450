// UpnpMessage.cpp: mapping of the UPnP SDK's result codes.
#include "System/UpnpMessage.h"

#include "UpnpSdk.h"

int UpnpMessage::MapUpnpResult(int upnpResult) {
  switch (upnpResult) {
    case UPNP_E_SUCCESS:
      return 1;
    case UPNP_E_INVALID_PARAM:
      return -7;
    case UPNP_E_OUTOF_MEMORY:
      return -5;
    default:
      return -1;
  }
}
