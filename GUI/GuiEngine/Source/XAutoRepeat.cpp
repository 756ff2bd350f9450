// XAutoRepeat.cpp: the X key auto-repeat switch over the application's native X display.
#include "System/XAutoRepeat.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

#include <atomic>

namespace {
std::atomic<int> g_requested{-1};
}  // namespace

void setX11AutoRepeat(bool on) {
  g_requested.store(on ? 1 : 0);
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (app == nullptr) return;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  Display* display = x11->display();
  if (display == nullptr) return;
  if (on)
    XAutoRepeatOn(display);
  else
    XAutoRepeatOff(display);
  XFlush(display);
}

int x11AutoRepeatRequested() { return g_requested.load(); }
