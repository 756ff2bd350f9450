// Register.cpp: the entry of the administration plug-in's library.
#include "AdminPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CAdminPlugin)
