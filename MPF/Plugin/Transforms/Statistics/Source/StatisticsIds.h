// StatisticsIds.h: the identity of the statistics plug-in, its events and parameter keys.
#ifndef STATISTICS_STATISTICSIDS_H
#define STATISTICS_STATISTICSIDS_H

#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_STATISTICS_PLUGIN {

// The misspelling is the name hosts already know the plug-in by.
inline constexpr char kPluginName[] = "Varno Statistcs Plugin";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Transforms/Statistics";
/// The plug-in's uuid.
inline constexpr _RK_UUID kClsIdStatistics = MPF_SDK::MakeUuid("5074B8A7-FC44-4516-8377-74BDC694B6EF");
/// The class id by which pipelines ask for the statistics object.
inline constexpr _RK_UUID kClsIdStatisticsMediaObject =
    MPF_SDK::MakeUuid("8F168CE1-D44B-4284-BE20-984C8C13A263");

inline constexpr uint32_t FRAME_LOST_EVENT = MPF::MakeEventCode(MPF::EVT_ID_FRAME_LOST);
inline constexpr uint32_t STREAM_INFO_VIDEO_FORMAT = MPF::MakeEventCode(MPF::EVT_ID_STREAM_INFO_VIDEO_FORMAT);
inline constexpr uint32_t STREAM_INFO_VIDEO_DIMENSIONS =
    MPF::MakeEventCode(MPF::EVT_ID_STREAM_INFO_VIDEO_DIMENSIONS);
inline constexpr uint32_t STREAM_INFO_FRAME_RATE = MPF::MakeEventCode(MPF::EVT_ID_STREAM_INFO_FRAME_RATE);
inline constexpr uint32_t STREAM_INFO_BIT_RATE = MPF::MakeEventCode(MPF::EVT_ID_STREAM_INFO_BIT_RATE);

}  // namespace VARNO_STATISTICS_PLUGIN

namespace MPF_PLUGINS {

inline constexpr char kParamStatisticsEnabled[] = "statistics_enabled";
inline constexpr char kParamEventInterval[] = "statistics_event_interval";
inline constexpr char kParamSampleSize[] = "statistics_sample_size";

}  // namespace MPF_PLUGINS

#endif
