// Register.cpp: the entry of the mu-law decoder plug-in.
#include "AudioCodecG711Ulaw.h"

ZT_GUI_PLUGIN_ENTRY(CAudioCodecG711Ulaw)
