// Register.cpp: the entry of the script control GUI agent, a new instance per request.
#include "GuiScriptCtrlAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiScriptCtrlAg is per-client");

ZT_GUI_PLUGIN_ENTRY(CGuiScriptCtrlAg)
