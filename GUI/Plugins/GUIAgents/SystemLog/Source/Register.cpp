// Register.cpp: the entry of the system-log GUI agent.
#include "GuiSystemLogAg.h"

ZT_GUI_PLUGIN_ENTRY(CGuiSystemLogAg)
