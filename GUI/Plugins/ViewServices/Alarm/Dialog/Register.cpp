// Register.cpp: the entry of the alarm dialog's library.
#include "AlarmPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CAlarmPlugin)
