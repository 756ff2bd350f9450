// LMXStyle.cpp: the console look.
#include "System/LMXStyle.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

// Holds the console's fixed colours and applies them, along with opacity, rounded corners and font
// size, to widgets. ColorPalette builds the palette that setColorPalette and setChildColorPalettes
// assign whole, while setColor and setChildColor change one role and keep the rest of each
// widget's palette. A null widget or parent is ignored throughout, as is an opacity that
// ValidOpacity rejects in the methods that set one on widgets.
const QColor LMXStyle::BackgroundColor(30, 95, 191);
const QColor LMXStyle::TextColor(255, 255, 255);
const QColor LMXStyle::Highlight(255, 204, 0);
const QColor LMXStyle::HighlightedText(0, 0, 0);
const QColor LMXStyle::DisabledText(160, 160, 160);
const QColor LMXStyle::ContinuousColor(0, 160, 0);
const QColor LMXStyle::AlarmColor(220, 0, 0);

QPalette LMXStyle::ColorPalette(int opacity) {
  QColor background = BackgroundColor;
  // Works on a copy, so the shared constant stays opaque. Any value other than Translucent gives
  // the opaque background.
  if (opacity == Translucent) background.setAlpha(kTranslucentAlpha);
  QPalette palette;
  const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
  for (QPalette::ColorGroup group : groups) {
    // Disabled widgets differ in their text colour alone; background and highlight are the same in
    // all three groups.
    const QColor text = group == QPalette::Disabled ? DisabledText : TextColor;
    palette.setColor(group, QPalette::Window, background);
    palette.setColor(group, QPalette::Base, background);
    palette.setColor(group, QPalette::Button, background);
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::ButtonText, text);
    palette.setColor(group, QPalette::Highlight, Highlight);
    palette.setColor(group, QPalette::HighlightedText, HighlightedText);
  }
  return palette;
}

void LMXStyle::setColorPalette(QWidget* widget, int opacity) {
  if (widget == nullptr || !ValidOpacity(opacity)) return;
  widget->setPalette(ColorPalette(opacity));
}

void LMXStyle::setChildColorPalettes(QObject* parent, int opacity) {
  if (parent == nullptr || !ValidOpacity(opacity)) return;
  const QPalette palette = ColorPalette(opacity);
  // Covers descendants at every depth but not the parent, which needs its own setColorPalette
  // call.
  for (QWidget* child : parent->findChildren<QWidget*>()) child->setPalette(palette);
}

void LMXStyle::setColor(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  if (widget == nullptr) return;
  QPalette palette = widget->palette();
  palette.setColor(role, colour);  // every colour group
  widget->setPalette(palette);
}

void LMXStyle::setChildColor(QObject* parent, QPalette::ColorRole role, const QColor& colour) {
  if (parent == nullptr) return;
  for (QWidget* child : parent->findChildren<QWidget*>()) setColor(child, role, colour);
}

void LMXStyle::setWidgetOpacity(QWidget* widget, int opacity) {
  if (widget == nullptr || !ValidOpacity(opacity)) return;
  // Qt applies this to top-level windows; a child widget gets its see-through background from the
  // palette's alpha instead.
  widget->setWindowOpacity(opacity == Translucent ? kTranslucentOpacity : 1.0);
}

// The mask is cut for the size the widget has now and does not follow a resize, so this has to be
// called again afterwards. An empty widget is skipped, since it has no area to cut.
void LMXStyle::roundCorners(QWidget* widget) {
  if (widget == nullptr || widget->width() <= 0 || widget->height() <= 0) return;
  QPainterPath path;
  path.addRoundedRect(QRectF(widget->rect()), kCornerRadius, kCornerRadius);
  widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void LMXStyle::customFont(QWidget* widget) {
  if (widget == nullptr) return;
  QFont font = widget->font();
  font.setPointSize(kCustomFontPointSize);
  widget->setFont(font);
}
