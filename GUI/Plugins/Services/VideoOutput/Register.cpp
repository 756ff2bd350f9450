// Register.cpp: the entry of the video output service plug-in.
#include "SrvVideoOutput.h"

ZT_GUI_PLUGIN_ENTRY(CSrvVideoOutput)
