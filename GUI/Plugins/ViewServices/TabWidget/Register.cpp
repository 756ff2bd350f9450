// Register.cpp: the entry of the tab widget's library.
#include "TabWidgetPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CZtTabsPlugin)
