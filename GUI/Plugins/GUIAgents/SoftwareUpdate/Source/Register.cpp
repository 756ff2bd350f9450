// Register.cpp: the entry of the software update GUI agent.
#include "GuiSoftUpdateAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 0, "GuiSoftUpdateAg is process-wide");

ZT_GUI_PLUGIN_ENTRY(CGuiSoftUpdateAg)
