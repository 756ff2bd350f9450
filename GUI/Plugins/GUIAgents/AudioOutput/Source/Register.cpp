// Register.cpp: the entry of the audio output GUI agent.
#include "GuiAudioOutputAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiAudioOutputAg is created per request");

ZT_GUI_PLUGIN_ENTRY(CGuiAudioOutputAg)
