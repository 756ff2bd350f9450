// Register.cpp: the entry of the relay configuration GUI agent.
#include "GuiRelayCfgAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 0, "GuiRelayCfgAg is process-wide");

ZT_GUI_PLUGIN_ENTRY(CGuiRelayCfgAg)
