// LMXStyle.h: the console look: its colours, palettes, opacity, rounded corners and menu font.
#ifndef ZT_GUIENGINE_LMXSTYLE_H
#define ZT_GUIENGINE_LMXSTYLE_H

#include "GuiEngineExport.h"

#include <QColor>
#include <QPalette>

class QObject;
class QWidget;

/// Visual only; GUI thread. Null widgets are ignored, and so is an opacity level that is neither
/// Opaque nor Translucent (the widget keeps its look).
class GUIENGINE_EXPORT LMXStyle {
 public:
  /// 0: drawn opaque; 1: the console's see-through dialogs.
  enum Opacity { Opaque = 0, Translucent = 1 };

  static const QColor BackgroundColor;
  static const QColor TextColor;
  static const QColor Highlight;
  static const QColor HighlightedText;
  static const QColor DisabledText;
  static const QColor ContinuousColor;
  static const QColor AlarmColor;
  /// The point size of the console's menu and list font.
  static constexpr int kCustomFontPointSize = 12;
  /// The window opacity of a Translucent widget.
  static constexpr double kTranslucentOpacity = 0.9;
  /// The alpha of the backgrounds of a Translucent palette.
  static constexpr int kTranslucentAlpha = 230;
  /// The radius of rounded corners, in pixels.
  static constexpr int kCornerRadius = 8;

  /// The console palette: text colours, background, highlight; at Translucent the backgrounds let
  /// the video through.
  static QPalette ColorPalette(int opacity);
  static void setColorPalette(QWidget* widget, int opacity);
  /// The console palette on every widget below `parent` (all levels), not on `parent` itself.
  static void setChildColorPalettes(QObject* parent, int opacity);
  /// `colour` for `role` in every colour group of the widget.
  static void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
  /// setColor on every widget below `parent`.
  static void setChildColor(QObject* parent, QPalette::ColorRole role, const QColor& colour);
  static void setWidgetOpacity(QWidget* widget, int opacity);
  /// Cuts the widget's corners round (a mask of its current size).
  static void roundCorners(QWidget* widget);
  /// The console's font for menus and lists.
  static void customFont(QWidget* widget);

 private:
  static bool ValidOpacity(int opacity) { return opacity == Opaque || opacity == Translucent; }
};

#endif
