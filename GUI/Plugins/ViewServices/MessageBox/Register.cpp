// Register.cpp: the entry of the console message box's library.
#include "DUIMessageBoxPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CDUIMessageBoxPlugin)
