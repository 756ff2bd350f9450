// DeviceRegistryEntry.cpp: the entry of the stand-in agent plug-in of
// "urn:schemas-varno-com:service:DeviceRegistry".
#include "SystemAgents.h"

#include "System/ZtPluginEntry.h"

ZT_PLUGIN_ENTRY int NewDeviceRegistry(DeviceAgent* owner, const char* urn, ServiceAgent** out) {
  return NewAgent<TestRegistryAgent>("DeviceRegistry", owner, urn, out);
}
