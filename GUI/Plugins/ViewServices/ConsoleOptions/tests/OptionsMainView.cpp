// OptionsMainView.cpp: the console's main view "MainWindow" itself in the options tests' device
// directory, so that the number pad hands its entry to the real view through the factory.
#include "DUIMainWindowPlugin.h"

ZT_GUI_PLUGIN_ENTRY(CDUIMainWindowPlugin)
