// Register.cpp: the entry of the virtual-event GUI agent.
#include "GuiVirtualEvAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 0, "GuiVirtualEvAg is process-wide");

ZT_GUI_PLUGIN_ENTRY(CGuiVirtualEvAg)
