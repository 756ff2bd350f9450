// Register.cpp: the entry of the alarm configuration GUI agent.
#include "GuiAlarmCfgAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 0, "GuiAlarmCfgAg is process-wide");

ZT_GUI_PLUGIN_ENTRY(CGuiAlarmCfgAg)
