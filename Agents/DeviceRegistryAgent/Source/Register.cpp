// Register.cpp: the entry of the device-registry agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/DmDeviceRegistryServiceAgent.h"

ZT_AGENT_ENTRY(DeviceRegistry, DmDeviceRegistryServiceAgent, DM_DEVICE_REGISTRY_SERVICE::URN_VERSION)
