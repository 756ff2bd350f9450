// Register.cpp: the entry of the camera settings service plug-in.
#include "SrvCameraSettings.h"

ZT_GUI_PLUGIN_ENTRY(CSrvCameraSettings)
