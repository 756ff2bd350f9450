// Register.cpp: the entry of the console options plug-in.
#include "LMXOptsPI.h"

ZT_GUI_PLUGIN_ENTRY(LMXOptsPI)
