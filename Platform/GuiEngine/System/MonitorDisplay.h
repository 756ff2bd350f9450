// MonitorDisplay.h: the console's screens.
#ifndef ZT_GUIENGINE_MONITORDISPLAY_H
#define ZT_GUIENGINE_MONITORDISPLAY_H

#include "GuiEngineExport.h"

#include <QSize>

/// Sizes of the application's screens, in their order.
class GUIENGINE_EXPORT CMonitorDisplay {
 public:
  /// The size of screen `n`; an empty size without such a screen (or application).
  static QSize GetScreenSize(int n);
  static int GetScreenCount();
};

#endif
