// ZtShadowLabel.cpp: the label with a shadowed text.
#include "ZtShadowLabel.h"

#include <QPainter>
#include <QPalette>

CZtShadowLabel::CZtShadowLabel(QWidget* parent, Qt::WindowFlags flags) : QLabel(parent, flags) {}

void CZtShadowLabel::setText(const QString& text) {
  QLabel::setText(text);
  // One pixel more each way for the shadow.
  resize(sizeHint() + QSize(1, 1));
}

void CZtShadowLabel::paintEvent(QPaintEvent* /*e*/) {
  QPainter painter(this);
  const QRect area = contentsRect().adjusted(0, 0, -1, -1);
  painter.setFont(font());
  painter.setPen(Qt::black);
  painter.drawText(area.translated(1, 1), static_cast<int>(alignment()), text());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(area, static_cast<int>(alignment()), text());
}
