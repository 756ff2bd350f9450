// ConsoleStyle.cpp: the console style's palette, font and label frames.
#include "ConsoleStyle.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QStyleFactory>

CDUI_Style::CDUI_Style() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

void CDUI_Style::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  if (auto* label = qobject_cast<QLabel*>(widget)) label->setFrameStyle(QFrame::Box | QFrame::Raised);
}

void CDUI_Style::polish(QApplication* application) {
  QProxyStyle::polish(application);
  if (application == nullptr) return;
  QPalette palette = QApplication::palette();
  const QBrush pale(QColor(255, 250, 250, 255), Qt::SolidPattern);
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Light, QPalette::Dark})
    palette.setBrush(QPalette::All, role, pale);
  QApplication::setPalette(palette);
  QApplication::setFont(QFont(QStringLiteral("Univers Condensed"), 12, QFont::Bold, false));
}

int CDUI_Style::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QStyle* CDUIStyleWrapper::CreateDUIStyle() { return new CDUI_Style(); }
