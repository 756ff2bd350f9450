// SystemLogEntry.cpp: the entry of the stand-in agent plug-in of "urn:schemas-varno-com:service:SystemLog".
#include "SystemAgents.h"

#include "System/ZtPluginEntry.h"

ZT_PLUGIN_ENTRY int NewSystemLog(DeviceAgent* owner, const char* urn, ServiceAgent** out) {
  return NewAgent<TestSystemLogAgent>("SystemLog", owner, urn, out);
}
