// Register.cpp: the entry of the video output GUI agent.
#include "GuiVideoOutputAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiVideoOutputAg is created per request");

ZT_GUI_PLUGIN_ENTRY(CGuiVideoOutputAg)
