// Register.cpp: the entry of the properties service plug-in.
#include "SrvPropertiesPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CSrvPropertiesPlugin)
