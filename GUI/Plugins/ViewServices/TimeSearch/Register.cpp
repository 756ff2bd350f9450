// Register.cpp: the entry of the time-search plug-in.
#include "TimeSearchPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CTimeSearchView)
