// Tools.h: the front-panel programs as functions over a HidSys, so that each
// program's main is a few lines and tests run the whole program in-process.
#ifndef ZT_TOOLS_TOOLS_H
#define ZT_TOOLS_TOOLS_H

#include "HidSys.h"

#include <cstdio>

/// hidflash binfile devtype force [showflags]: loads a firmware image into every
/// attached device of one type. Messages go to `out` and to the system log as the
/// show flags say. Answers the exit status.
int RunHidflash(int argc, char** argv, HidSys& sys, FILE* out);

/// panelleds led colour mode: sets the LED front panel's LEDs. Prints nothing;
/// answers the exit status.
int RunPanelleds(int argc, char** argv, HidSys& sys);

/// paneltest: one interactive test of the front panel, keys read from `in` (a
/// terminal, switched to character input for the run), texts written to `out`.
/// Answers the exit status.
int RunPaneltest(HidSys& sys, int in, FILE* out);

#endif
