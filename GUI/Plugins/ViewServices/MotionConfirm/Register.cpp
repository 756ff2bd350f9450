// Register.cpp: the entry of the motion confirmation plug-in.
#include "MotionConfirmView.h"

ZT_GUI_PLUGIN_ENTRY(CMotionConfirmView)
