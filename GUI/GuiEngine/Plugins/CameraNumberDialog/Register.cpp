// Register.cpp: the entry of the camera-number dialog plug-in.
#include "CameraNumberDialog.h"

ZT_GUI_PLUGIN_ENTRY(CCameraNumberDialogPlugin)
