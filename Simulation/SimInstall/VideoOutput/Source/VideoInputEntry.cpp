// VideoInputEntry.cpp: the plug-in entry of the simulated recorder's video input service.
#include "SimVideoInput.h"
#include "System/ServiceFrame.h"
#include "System/ZtPluginEntry.h"

ZT_PLUGIN_ENTRY int NewVideoInput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, SimVideoInput>(owner, urn, out, SIM_VIDEO_INPUT::SERVICE_NAME,
                                                             SIM_VIDEO_INPUT::SERVICE_VERSION);
}
