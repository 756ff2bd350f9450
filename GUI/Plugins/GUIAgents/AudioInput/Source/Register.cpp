// Register.cpp: the entry of the audio input GUI agent.
#include "GuiAudioInputAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiAudioInputAg is created per request");

ZT_GUI_PLUGIN_ENTRY(CGuiAudioInputAg)
