// MixerColor.h: a colour as the data mixer reads its colour parameters.
#ifndef MEDIAEXPORTER_SOURCE_MIXERCOLOR_H
#define MEDIAEXPORTER_SOURCE_MIXERCOLOR_H

#include "MediaExporter/OstrelExporter.h"

#include <cstdint>

namespace VarnoAPI {

/// The mixer's number of a colour: alpha in bits 31 to 24, then blue, green and red (0xAABBGGRR), the
/// order in which the mixer unpacks it. The SDK's own number (ColorToNumber) carries red and blue the
/// other way round, so it is never handed to the mixer as it is.
inline constexpr uint32_t MixerColorNumber(const _COLOR& color) {
  return static_cast<uint32_t>(color.Alpha()) << 24 | static_cast<uint32_t>(color.Blue()) << 16 |
         static_cast<uint32_t>(color.Green()) << 8 | static_cast<uint32_t>(color.Red());
}

}  // namespace VarnoAPI

#endif
