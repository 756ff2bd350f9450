// RoadSpareKey.cpp: console keys that a plain X keyboard lacks (the front panel's F13 and up), put on
// a keycode that the server's keymap leaves free, then pressed and let go as XTest presses keys.
#include "RoadSpareKey.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace roadkeys {

namespace {

// The first keycode above the usual ones that carries no symbol at all; 0 when there is none.
KeyCode FreeKeycode(Display* display) {
  int lowest = 0;
  int highest = 0;
  XDisplayKeycodes(display, &lowest, &highest);
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(lowest), highest - lowest + 1, &perCode);
  if (map == nullptr) return 0;
  KeyCode found = 0;
  // From the top down: the highest keycodes are past every key of a real keyboard.
  for (int code = lowest + 1; code <= highest && found == 0; ++code) {
    bool empty = true;
    for (int j = 0; j < perCode; ++j)
      if (map[(code - lowest) * perCode + j] != NoSymbol) empty = false;
    if (empty) found = static_cast<KeyCode>(code);
  }
  XFree(map);
  return found;
}

}  // namespace

SpareKey::SpareKey(const std::string& display, const std::string& keysymName) {
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return;
  m_display = d;
  KeySym sym = XStringToKeysym(keysymName.c_str());
  if (sym == NoSymbol) return;
  KeyCode code = XKeysymToKeycode(d, sym);
  if (code == 0) {
    code = FreeKeycode(d);
    if (code == 0) return;
    XChangeKeyboardMapping(d, code, 1, &sym, 1);
    XSync(d, False);
  }
  m_keycode = code;
}

SpareKey::~SpareKey() {
  if (m_display != nullptr) XCloseDisplay(static_cast<Display*>(m_display));
}

bool SpareKey::Press() {
  if (m_display == nullptr || m_keycode == 0) return false;
  auto* d = static_cast<Display*>(m_display);
  XTestFakeKeyEvent(d, m_keycode, True, CurrentTime);
  XTestFakeKeyEvent(d, m_keycode, False, CurrentTime);
  XSync(d, False);
  return true;
}

unsigned long SpareKey::FocusWindow() const {
  if (m_display == nullptr) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(static_cast<Display*>(m_display), &focus, &revert);
  return focus == PointerRoot ? 0 : focus;
}

}  // namespace roadkeys
