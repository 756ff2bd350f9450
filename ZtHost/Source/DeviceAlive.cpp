// DeviceAlive.cpp: the device-alive reports to the system manager's device registry, and the bye-bye.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"

using namespace zthost;

void ZentorrDevice::OnDeviceAlive() {}
void ZentorrDevice::ForceFullSMSync() {}
void ZentorrDevice::DeviceByeBye() {}
void ZentorrDevice::OnSystemAction() {}
