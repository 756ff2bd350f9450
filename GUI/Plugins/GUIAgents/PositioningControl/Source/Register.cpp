// Register.cpp: the entry of the positioning GUI agent.
#include "GuiPositioningCtrlAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiPositioningCtrlAg is per client");

ZT_GUI_PLUGIN_ENTRY(CGuiPositioningCtrlAg)
