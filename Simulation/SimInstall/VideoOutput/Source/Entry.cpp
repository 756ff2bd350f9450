// Entry.cpp: the plug-in entry of the simulated camera's video output service.
#include "SimVideoOutput.h"
#include "System/ServiceFrame.h"
#include "System/ZtPluginEntry.h"

ZT_PLUGIN_ENTRY int NewVideoOutput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, SimVideoOutput>(owner, urn, out, SIM_VIDEO_OUTPUT::SERVICE_NAME,
                                                              SIM_VIDEO_OUTPUT::SERVICE_VERSION);
}
