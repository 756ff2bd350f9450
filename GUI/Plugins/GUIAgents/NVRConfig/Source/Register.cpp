// Register.cpp: the entry of the recorder configuration GUI agent.
#include "GuiNVRCfgAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 0, "GuiNVRCfgAg is process-wide");

ZT_GUI_PLUGIN_ENTRY(CGuiNVRCfgAg)
