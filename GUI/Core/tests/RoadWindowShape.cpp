// RoadWindowShape.cpp: a window's bounding shape through the X server's SHAPE extension.
#include "RoadWindowShape.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace roadshape {

// Opens a connection of its own for each call; `ok` is set only once the extents query has
// succeeded.
Extents BoundingExtents(const std::string& display, unsigned long id) {
  Extents out;
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return out;
  int event = 0;
  int error = 0;
  if (XShapeQueryExtension(d, &event, &error) != 0) {
    Bool bounding = False;
    Bool clip = False;
    int cx = 0;
    int cy = 0;
    unsigned int cw = 0;
    unsigned int ch = 0;
    unsigned int bw = 0;
    unsigned int bh = 0;
    // The clip results are required by the call but dropped.
    if (XShapeQueryExtents(d, id, &bounding, &out.x, &out.y, &bw, &bh, &clip, &cx, &cy, &cw, &ch) != 0) {
      out.ok = true;
      // An unshaped window still reports extents, its plain rectangle with the border, so only
      // this flag tells the two apart.
      out.shaped = bounding != False;
      out.width = static_cast<int>(bw);
      out.height = static_cast<int>(bh);
    }
  }
  XCloseDisplay(d);
  return out;
}

}  // namespace roadshape
