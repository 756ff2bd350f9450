// Register.cpp: the entry of the search timeline's library.
#include "SearchGraphPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CVSrvSearchGraphPlugin)
