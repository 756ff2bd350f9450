// AvTypeTable.cpp: the classes of the audio-visual types library and their allocators.
#include "AvTypeTable.h"
#include "System/AlgorithmAlarm.h"
#include "System/AlgorithmConfig.h"
#include "System/AlgorithmModes.h"
#include "System/AlgorithmProfileList.h"

#include "System/AVDateTime.h"
#include "System/AVDrawingData.h"
#include "System/AVMetaData.h"
#include "System/AVMotionData.h"
#include "System/AVSecurityToken.h"
#include "System/AVUserData.h"
#include "System/AVVideoSigningParameters.h"
#include "System/AudioPair.h"
#include "System/AudioQuality.h"
#include "System/DrawingPrimitive.h"
#include "System/MediaFrame.h"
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
    ZT_TYPE_ROW(AlgorithmAlarm, 0),   ZT_TYPE_ROW(AlgorithmConfig, 0),
    ZT_TYPE_ROW(AlgorithmModes, 0),   ZT_TYPE_ROW(AlgorithmProfileList, 0),
    ZT_TYPE_ROW(AudioFrame, 0),       ZT_TYPE_ROW(AudioPair, 0),
    ZT_TYPE_ROW(AudioQuality, 0),     ZT_TYPE_ROW(AVDateTime, 0),
    ZT_TYPE_ROW(AVDrawingData, 0),    ZT_TYPE_ROW(AVMotionData, 0),
    ZT_TYPE_ROW(AVMetaData, 0),       ZT_TYPE_ROW(AVSecurityToken, 0),
    ZT_TYPE_ROW(AVUserData, 0),       ZT_TYPE_ROW(AVVideoSigningParameters, 0),
    ZT_TYPE_ROW(DrawingPrimitive, 0), ZT_TYPE_ROW(MediaFrame, 0),
    ZT_TYPE_ROW(MediaQuality, 0),     ZT_TYPE_ROW(MediaSettings, 0),
    ZT_TYPE_ROW(MotionFrame, 0),      ZT_TYPE_ROW(StreamCatalog, 0),
    ZT_TYPE_ROW(StreamParameters, 0), ZT_TYPE_ROW(StreamQuery, 0),
    ZT_TYPE_ROW(StreamSession, 0),    ZT_TYPE_ROW(VideoFrame, 0),
    ZT_TYPE_ROW(VideoPair, 0),        ZT_TYPE_ROW(VideoProperties, 0),
    ZT_TYPE_ROW(VideoQuality, 0),
};

}  // namespace

ZT_TYPES::TypeTable AvTypeTable() { return {kRows, sizeof(kRows) / sizeof(kRows[0])}; }

}  // namespace ZT_AV_TYPES
