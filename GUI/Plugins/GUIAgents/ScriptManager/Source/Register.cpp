// Register.cpp: the entry of the script-manager GUI agent.
#include "GuiScriptManagerAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 0, "GuiScriptManagerAg is process-wide");

ZT_GUI_PLUGIN_ENTRY(CGuiScriptManagerAg)
