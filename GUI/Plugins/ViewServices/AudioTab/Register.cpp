// Register.cpp: the entry of the audio tab plug-in.
#include "AudioTabView.h"

ZT_GUI_PLUGIN_ENTRY(CAudioTabView)
