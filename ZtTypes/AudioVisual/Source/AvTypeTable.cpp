// AvTypeTable.cpp: the classes of the audio-visual types library and their allocators.
#include "AvTypeTable.h"

#include "System/AudioPair.h"
#include "System/AudioQuality.h"
#include "System/MediaQuality.h"
#include "System/MediaSettings.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/VideoPair.h"
#include "System/VideoProperties.h"
#include "System/VideoQuality.h"

namespace ZT_AV_TYPES {

namespace {

// Registration order is fixed; each class is added here, in its place, by
// the change that brings the class. The class GUIDs come from the classes.
const ZT_TYPES::TypeRow kRows[] = {
    ZT_TYPE_ROW(AudioPair, 0),       ZT_TYPE_ROW(AudioQuality, 0),  ZT_TYPE_ROW(MediaQuality, 0),
    ZT_TYPE_ROW(MediaSettings, 0),   ZT_TYPE_ROW(StreamCatalog, 0), ZT_TYPE_ROW(StreamParameters, 0),
    ZT_TYPE_ROW(StreamQuery, 0),     ZT_TYPE_ROW(StreamSession, 0), ZT_TYPE_ROW(VideoPair, 0),
    ZT_TYPE_ROW(VideoProperties, 0), ZT_TYPE_ROW(VideoQuality, 0),
};

}  // namespace

ZT_TYPES::TypeTable AvTypeTable() { return {kRows, sizeof(kRows) / sizeof(kRows[0])}; }

}  // namespace ZT_AV_TYPES
