// Register.cpp: the entry of the motion detection service plug-in.
#include "SrvMotionService.h"

ZT_GUI_PLUGIN_ENTRY(CSrvMotionService)
