// Register.cpp: the entry of the alarm tab's library.
#include "AlarmViewPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CVSrvAlarmViewPlugin)
