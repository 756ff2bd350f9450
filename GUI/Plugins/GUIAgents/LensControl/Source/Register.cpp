// Register.cpp: the entry of the lens GUI agent.
#include "GuiLensCtrlAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiLensCtrlAg is per client");

ZT_GUI_PLUGIN_ENTRY(CGuiLensCtrlAg)
