// Register.cpp: the entry of the decoder configuration GUI agent.
#include "GuiDecoderCfgAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 0, "GuiDecoderCfgAg is process-wide");

ZT_GUI_PLUGIN_ENTRY(CGuiDecoderCfgAg)
