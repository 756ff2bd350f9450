// RoadSpareKey.h: a console key that the X server's keymap lacks, on a keycode of its own.
#pragma once

#include <string>

namespace roadkeys {

/// Maps `keysymName` (e.g. "F26") onto a free keycode of `display` when no keycode carries it, on
/// a connection of its own, so that the clients see the map change well before the first press.
class SpareKey {
 public:
  SpareKey(const std::string& display, const std::string& keysymName);
  ~SpareKey();
  SpareKey(const SpareKey&) = delete;
  SpareKey& operator=(const SpareKey&) = delete;

  bool Ready() const { return m_keycode != 0; }
  /// The key pressed and let go; false when it could not be mapped.
  bool Press();
  /// The window that holds the keyboard focus now, as the server sees it; 0 for none.
  unsigned long FocusWindow() const;

 private:
  void* m_display = nullptr;
  unsigned char m_keycode = 0;
};

}  // namespace roadkeys
