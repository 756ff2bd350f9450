// SystemManagerLocatorEntry.cpp: the entry of the stand-in agent plug-in of
// "urn:schemas-varno-com:service:SystemManagerLocator".
#include "SystemAgents.h"

#include "System/ZtPluginEntry.h"

ZT_PLUGIN_ENTRY int NewSystemManagerLocator(DeviceAgent* owner, const char* urn, ServiceAgent** out) {
  return NewAgent<TestLocatorAgent>("SystemManagerLocator", owner, urn, out);
}
