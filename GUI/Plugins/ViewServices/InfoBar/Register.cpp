// Register.cpp: the entry of the information bar's library.
#include "DUIInformationBarPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CDUIInformationBarPlugin)
