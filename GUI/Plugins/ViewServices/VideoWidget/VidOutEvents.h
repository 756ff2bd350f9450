// VidOutEvents.h: the replies of a tile's stream query and connect, as posted to the tile: the
// video output sinks' own events, under the numbers the tile's cases know them by.
#ifndef ZT_VIDEOTILE_VIDOUTEVENTS_H
#define ZT_VIDEOTILE_VIDOUTEVENTS_H

#include "System/GuiEvents.h"
#include "System/VideoOutEvents.h"

namespace vidout_event {
constexpr int kQueryReply = ZtGuiEvent::kVidOutQuery;
constexpr int kConnectReply = ZtGuiEvent::kVidOutConnect;
}  // namespace vidout_event

#endif
