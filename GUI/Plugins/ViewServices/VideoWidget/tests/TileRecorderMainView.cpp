// TileRecorderMainView.cpp: the plug-in entry of the tile recorder fixture's "MainWindow".
#include "TileRecorderMainView.h"

ZT_GUI_PLUGIN_ENTRY(TileRecorderMainView)
