// DeviceSystem.cpp: the system-wide hooks a device offers.
//
// These entries keep their places in the table of virtual operations; what
// they do here is the least a running device needs: hooks that a device
// without dynamic changes leaves untouched.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"

using namespace zthost;

void ZentorrDevice::AddDeviceServiceControlQ(std::string /*name*/, ZENTORR::DYNAMIC_UPNP_STATE /*state*/,
                                             int /*force*/) {}
void ZentorrDevice::OnApplyDeviceServiceStateChanges(std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE>*) {}
void ZentorrDevice::ResetPermissionsCache() { permissions.ClearCache(); }
