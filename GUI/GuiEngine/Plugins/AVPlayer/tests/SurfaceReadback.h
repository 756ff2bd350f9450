// SurfaceReadback.h: the picture of a render surface as the X server holds it.
#ifndef ZT_AVPLAYER_TESTS_SURFACEREADBACK_H
#define ZT_AVPLAYER_TESTS_SURFACEREADBACK_H

#include <cstdint>
#include <vector>

/// The pixels (0xRRGGBB) of the largest mapped child window of `parent` (the renderer's window on a
/// render surface), read from the display DISPLAY names; false when there is none yet.
bool ReadRendererWindow(unsigned long parent, int* width, int* height, std::vector<std::uint32_t>* pixels);

#endif
