// Register.cpp: the entry of the video input GUI agent.
#include "GuiVideoInputAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiVideoInputAg is created per request");

ZT_GUI_PLUGIN_ENTRY(CGuiVideoInputAg)
