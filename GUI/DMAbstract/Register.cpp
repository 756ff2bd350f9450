// Register.cpp: the entry of the device manager plug-in.
#include "DMAbstract.h"

ZT_GUI_PLUGIN_ENTRY(CDMAbstract)
