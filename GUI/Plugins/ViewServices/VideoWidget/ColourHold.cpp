// ColourHold.cpp: the colour conversion is not linked into the tile yet: tiles hold no converter.
#include "ColourHold.h"

namespace tile_colour {

CColorConversion* Acquire() { return nullptr; }

void Release(CColorConversion* /*converter*/) {}

}  // namespace tile_colour
