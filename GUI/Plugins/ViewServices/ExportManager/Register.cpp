// Register.cpp: the entry of the export manager plug-in.
#include "ExportManagerPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CExportManagerPlugin)
