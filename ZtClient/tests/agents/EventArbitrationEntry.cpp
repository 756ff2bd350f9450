// EventArbitrationEntry.cpp: the entry of the stand-in agent plug-in of
// "urn:schemas-varno-com:service:EventArbitration".
#include "SystemAgents.h"

#include "System/ZtPluginEntry.h"

ZT_PLUGIN_ENTRY int NewEventArbitration(DeviceAgent* owner, const char* urn, ServiceAgent** out) {
  return NewAgent<TestArbitrationAgent>("EventArbitration", owner, urn, out);
}
