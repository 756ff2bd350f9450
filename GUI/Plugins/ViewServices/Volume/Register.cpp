// Register.cpp: the entry of the volume control plug-in.
#include "VolumeView.h"

ZT_GUI_PLUGIN_ENTRY(CVolumeView)
