// MonitorDisplay.cpp: screen sizes and rectangles.
#include "System/MonitorDisplay.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Answers how many screens there are and where they lie, from Qt or from a list set for tests.
// While that list is not empty it replaces the real screens entirely, and setting an empty one
// brings them back.
QList<QRect>& TestRects() {
  static QList<QRect> rects;
  return rects;
}
}  // namespace

QSize CMonitorDisplay::GetScreenSize(int n) {
  const QRect rect = GetScreenRect(n);
  // A null rectangle's own size would be 0 x 0; QSize() is invalid instead, which lets a caller
  // tell a missing screen by isValid().
  return rect.isNull() ? QSize() : rect.size();
}

QRect CMonitorDisplay::GetScreenRect(int n) {
  if (!TestRects().isEmpty()) return TestRects().value(n);
  if (QGuiApplication::instance() == nullptr) return QRect();
  const QScreen* screen = QGuiApplication::screens().value(n);
  return screen != nullptr ? screen->geometry() : QRect();
}

int CMonitorDisplay::GetScreenCount() {
  if (!TestRects().isEmpty()) return static_cast<int>(TestRects().size());
  return QGuiApplication::instance() != nullptr ? static_cast<int>(QGuiApplication::screens().size()) : 0;
}

void CMonitorDisplay::SetScreenRectsForTest(const QList<QRect>& rects) { TestRects() = rects; }
