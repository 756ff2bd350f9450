// Register.cpp: the entry of the camera control plug-in.
#include "CamCtrlView.h"

ZT_GUI_PLUGIN_ENTRY(CCamCtrlView)
