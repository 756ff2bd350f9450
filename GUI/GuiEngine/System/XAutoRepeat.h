// XAutoRepeat.h: the X display's key auto-repeat, a setting of the whole display.
#ifndef ZT_GUIENGINE_XAUTOREPEAT_H
#define ZT_GUIENGINE_XAUTOREPEAT_H

#include "GuiEngineExport.h"

/// Switches the key auto-repeat of the application's X display on or off. Off the xcb platform (or
/// without an application) the display is left alone; the request is recorded in every case.
GUIENGINE_EXPORT void setX11AutoRepeat(bool on);
/// The last request: 1 on, 0 off, -1 none yet in this process.
GUIENGINE_EXPORT int x11AutoRepeatRequested();

#endif
