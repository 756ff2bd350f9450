// Register.cpp: the entry of the video export service plug-in.
#include "SrvVideoExport.h"

ZT_GUI_PLUGIN_ENTRY(CSrvVideoExportPlugin)
