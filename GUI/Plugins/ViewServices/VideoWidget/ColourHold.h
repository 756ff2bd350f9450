// ColourHold.h: the tile's hold on the process-wide colour conversion tables.
#ifndef ZT_VIDEOTILE_COLOURHOLD_H
#define ZT_VIDEOTILE_COLOURHOLD_H

class CColorConversion;

namespace tile_colour {

/// A converter counted into the shared tables (which the first one builds); null while the tile is
/// built without them.
CColorConversion* Acquire();
/// Counts `converter` out (the last one frees the tables) and deletes it; null does nothing.
void Release(CColorConversion* converter);

}  // namespace tile_colour

#endif
