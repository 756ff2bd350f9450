// Register.cpp: the entry of the monitor identify plug-in.
#include "MonitorIdentifyView.h"

ZT_GUI_PLUGIN_ENTRY(CMonitorIdentifyView)
