// Register.cpp: the entry of the encoder configuration GUI agent.
#include "GuiEncoderCfgAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 0, "GuiEncoderCfgAg is process-wide");

ZT_GUI_PLUGIN_ENTRY(CGuiEncoderCfgAg)
