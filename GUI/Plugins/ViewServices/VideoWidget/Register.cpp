// Register.cpp: the entry of the video tile plug-in.
#include "VideoWidget.h"

ZT_GUI_PLUGIN_ENTRY(CVideoWidget)
