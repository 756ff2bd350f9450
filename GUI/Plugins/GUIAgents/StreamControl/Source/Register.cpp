// Register.cpp: the entry of the stream control GUI agent.
#include "GuiStreamControlAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiStreamControlAg is created per request");

ZT_GUI_PLUGIN_ENTRY(CGuiStreamControlAg)
