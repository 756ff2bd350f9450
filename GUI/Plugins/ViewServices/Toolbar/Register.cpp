// Register.cpp: the entry of the toolbar plug-in.
#include "ToolbarView.h"

ZT_GUI_PLUGIN_ENTRY(CToolbarView)
