// TileInputMainView.cpp: the plug-in entry of the tile input tests' "MainWindow".
#include "TileInputMainView.h"

ZT_GUI_PLUGIN_ENTRY(TileInputMainView)
