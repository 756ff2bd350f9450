// DmUpnpState.h: the registry state of a device or service.
#ifndef ZT_VALUETYPES_DMUPNPSTATE_H
#define ZT_VALUETYPES_DMUPNPSTATE_H

#include "System/RkTypes.h"

namespace DM_DEVICE_REGISTRY_SERVICE {

/// Registry state, carried as its decimal value. DM_US_INVALID means "no
/// state": the default of records and delta entries, never written.
enum DM_UPNP_STATE : RK_INT32 {
  DM_US_NONE = 0,
  DM_US_INIT_SYNC = 1,
  DM_US_ONLINE = 2,
  DM_US_OFFLINE = 3,
  DM_US_OUT_OF_SYNC = 4,
  DM_US_INVALID = 5,
};

}  // namespace DM_DEVICE_REGISTRY_SERVICE

#endif
