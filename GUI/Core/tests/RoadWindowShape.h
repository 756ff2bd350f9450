// RoadWindowShape.h: the part of a window that the X server lets show, when the window is shaped
// (a mask set on it), as a person on the screen sees it.
#pragma once

#include <string>

namespace roadshape {

/// The bounding shape's extents of window `id`, relative to the window; for a window without a
/// shape they are the whole window.
struct Extents {
  bool ok = false;
  bool shaped = false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

/// Asked on a connection of its own to `display`; `ok` false when the server cannot answer.
Extents BoundingExtents(const std::string& display, unsigned long id);

}  // namespace roadshape
