// StreamControlEntry.cpp: the plug-in entry of the simulated recorder's stream control.
#include "SimStreamControl.h"
#include "System/ServiceFrame.h"
#include "System/ZtPluginEntry.h"

ZT_PLUGIN_ENTRY int NewStreamControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, SimStreamControl>(
      owner, urn, out, SIM_STREAM_CONTROL::SERVICE_NAME, SIM_STREAM_CONTROL::SERVICE_VERSION);
}
