// Register.cpp: the entry of the camera configuration GUI agent.
#include "GuiCameraCfgAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 0, "GuiCameraCfgAg is process-wide");

ZT_GUI_PLUGIN_ENTRY(CGuiCameraCfgAg)
