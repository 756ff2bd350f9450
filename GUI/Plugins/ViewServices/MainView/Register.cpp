// Register.cpp: the entry of the main-view plug-in.
#include "DUIMainWindowPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CDUIMainWindowPlugin)
