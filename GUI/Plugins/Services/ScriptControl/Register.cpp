// Register.cpp: the entry of the script control service plug-in.
#include "SrvScriptCtrlPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CSrvScriptCtrlPlugin)
