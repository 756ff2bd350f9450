// Register.cpp: the entry of the export plug-in.
#include "ExportPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CExportView)
