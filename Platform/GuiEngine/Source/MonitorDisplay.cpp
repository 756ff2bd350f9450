// MonitorDisplay.cpp: screen sizes.
#include "System/MonitorDisplay.h"

#include <QGuiApplication>
#include <QScreen>

QSize CMonitorDisplay::GetScreenSize(int n) {
  if (QGuiApplication::instance() == nullptr) return QSize();
  const QScreen* screen = QGuiApplication::screens().value(n);
  return screen != nullptr ? screen->geometry().size() : QSize();
}

int CMonitorDisplay::GetScreenCount() {
  return QGuiApplication::instance() != nullptr ? static_cast<int>(QGuiApplication::screens().size()) : 0;
}
