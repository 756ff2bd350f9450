// Register.cpp: the entry of the device tree widget's library.
#include "TreeViewWidgetPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CTreeViewWidget)
