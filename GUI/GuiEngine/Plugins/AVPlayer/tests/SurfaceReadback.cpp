// SurfaceReadback.cpp: the picture of a render surface as the X server holds it.
#include "SurfaceReadback.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool ReadRendererWindow(unsigned long parent, int* width, int* height, std::vector<std::uint32_t>* pixels) {
  // A connection of its own: the application's belongs to Qt, and the reading must not disturb it.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  bool read = false;
  Window root = 0;
  Window up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window best = 0;
  long bestArea = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count) != 0) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(display, children[i], &a) == 0 || a.map_state != IsViewable) continue;
      const long area = static_cast<long>(a.width) * a.height;
      if (area > bestArea) {
        bestArea = area;
        best = children[i];
      }
    }
    if (children != nullptr) XFree(children);
  }
  XWindowAttributes a;
  if (best != 0 && XGetWindowAttributes(display, best, &a) != 0) {
    XImage* image = XGetImage(display, best, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
      *width = a.width;
      *height = a.height;
      pixels->resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
      for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
          const unsigned long p = XGetPixel(image, x, y);
          (*pixels)[static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)] =
              static_cast<std::uint32_t>((p & image->red_mask) >> 16 << 16 |
                                         ((p & image->green_mask) >> 8) << 8 | (p & image->blue_mask));
        }
      XDestroyImage(image);
      read = true;
    }
  }
  XCloseDisplay(display);
  return read;
}
