// Register.cpp: the entry of the search dialog's library.
#include "SearchDialogPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CVSrvDUISearchDialogPlugin)
