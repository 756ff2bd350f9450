// DeviceSystem.cpp: the system-wide hooks a device offers.
//
// These entries keep their places in the table of virtual operations; what
// they do here is the least a running device needs.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"

using namespace zthost;

void ZentorrDevice::ResetPermissionsCache() { permissions.ClearCache(); }
