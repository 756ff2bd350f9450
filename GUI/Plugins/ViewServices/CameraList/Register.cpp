// Register.cpp: the entry of the camera list plug-in.
#include "CamListView.h"

ZT_GUI_PLUGIN_ENTRY(CCamListView)
