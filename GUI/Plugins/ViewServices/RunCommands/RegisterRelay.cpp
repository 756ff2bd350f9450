// RegisterRelay.cpp: the entry of the relay runner plug-in.
#include "RelayRunView.h"

ZT_GUI_PLUGIN_ENTRY(CRelayRunView)
