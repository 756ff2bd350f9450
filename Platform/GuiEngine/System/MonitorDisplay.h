// MonitorDisplay.h: the console's screens.
#ifndef ZT_GUIENGINE_MONITORDISPLAY_H
#define ZT_GUIENGINE_MONITORDISPLAY_H

#include "GuiEngineExport.h"

#include <QList>
#include <QRect>
#include <QSize>

/// The application's screens, in their order.
class GUIENGINE_EXPORT CMonitorDisplay {
 public:
  /// The size of screen `n`; an empty size without such a screen (or application).
  static QSize GetScreenSize(int n);
  /// The rectangle of screen `n` on the virtual desktop; a null rectangle without such a screen.
  static QRect GetScreenRect(int n);
  static int GetScreenCount();
  /// Tests: the screens read as these rectangles instead of the application's; an empty list gives
  /// the application's back. GUI thread.
  static void SetScreenRectsForTest(const QList<QRect>& rects);
};

#endif
