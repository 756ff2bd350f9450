// Register.cpp: the entry of the screen control plug-in.
#include "ScreenControlView.h"

ZT_GUI_PLUGIN_ENTRY(CScreenControlView)
