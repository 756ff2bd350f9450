// Register.cpp: the entry of the monitor-wall creator plug-in.
#include "MonWallCreator.h"

ZT_GUI_PLUGIN_ENTRY(CDUIMonWallCreatorPlugin)
