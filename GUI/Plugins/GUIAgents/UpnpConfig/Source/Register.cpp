// Register.cpp: the entry of the UPnP configuration GUI agent.
#include "GuiUpnpCfgAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 0, "GuiUpnpCfgAg is process-wide");

ZT_GUI_PLUGIN_ENTRY(CGuiUpnpCfgAg)
