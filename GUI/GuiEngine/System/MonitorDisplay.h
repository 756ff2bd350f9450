// MonitorDisplay.h: the console's screens.
#ifndef ZT_GUIENGINE_MONITORDISPLAY_H
#define ZT_GUIENGINE_MONITORDISPLAY_H

#include "GuiEngineExport.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

/// How the X screens' resolutions are asked for and switched: the xrandr program unless a test
/// puts its own in place.
class GUIENGINE_EXPORT IMonitorModes {
 public:
  virtual ~IMonitorModes() = default;
  /// The resolutions ("1280x1024") that X screen `screen` offers, in the server's order.
  virtual QStringList Offered(int screen) = 0;
  /// Switches X screen `screen` to `resolution`; true when the switch was made.
  virtual bool Switch(int screen, const QString& resolution) = 0;
};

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

  /// The resolutions that screen `screen` offers; empty for a negative screen.
  static QStringList GetMonitorRes(int screen);
  /// The screen's configured resolution: the first line of "Configuration/screen<N>" in the
  /// working directory, "default" when there is none.
  static QString ReadMonitorRes(int screen);
  /// Switches the screen to entry `index` of its list, whose text is `text`. Refused (false) for a
  /// negative screen or index and for a text that is not width "x" height, each of one to five
  /// digits without a leading zero.
  static bool SetResolution(int screen, int index, const QString& text);
  /// Whether `text` is a resolution as SetResolution takes it.
  static bool IsResolutionText(const QString& text);
  /// The resolutions in what "xrandr -q" prints: the size that begins each indented mode line,
  /// once each, in order (an interlaced "1920x1080i" counts as "1920x1080", which is what a switch
  /// by size takes).
  static QStringList ParseXrandrModes(const QString& output);
  /// `modes` replaces the xrandr program until it is set back to null; it stays the caller's.
  static void SetModesForTests(IMonitorModes* modes);
};

#endif
