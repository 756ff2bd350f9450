// Register.cpp: the entry of the framework factory plug-in.
#include "ZtFactory.h"

ZT_GUI_PLUGIN_ENTRY(ZtFactory)
