// Register.cpp: the entry of the console style plug-in.
#include "ConsoleStyle.h"

ZT_GUI_PLUGIN_ENTRY(CDUIStyleWrapper)
