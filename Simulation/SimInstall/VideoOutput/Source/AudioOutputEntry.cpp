// AudioOutputEntry.cpp: the plug-in entry of the simulated recorder's audio output service.
#include "SimAudioOutput.h"
#include "System/ServiceFrame.h"
#include "System/ZtPluginEntry.h"

ZT_PLUGIN_ENTRY int NewAudioOutput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, SimAudioOutput>(owner, urn, out, SIM_AUDIO_OUTPUT::SERVICE_NAME,
                                                              SIM_AUDIO_OUTPUT::SERVICE_VERSION);
}
