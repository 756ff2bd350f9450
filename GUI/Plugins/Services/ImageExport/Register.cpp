// Register.cpp: the entry of the image export service plug-in.
#include "VSrvExportImagePlugin.h"

ZT_GUI_PLUGIN_ENTRY(CVSrvExportImageService)
