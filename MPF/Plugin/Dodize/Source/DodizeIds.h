// DodizeIds.h: the identity of the playout pacer plug-in, its interface, events and keys.
#ifndef DODIZE_DODIZEIDS_H
#define DODIZE_DODIZEIDS_H

#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/UuidLiteral.h"
#include "MediaPlugin/IQuartz.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_MPF_PLUGIN_QUARTZ {

inline constexpr char kPluginName[] = "Varno Dodize Plugin";
// Passed to the base class and to the throws in QuartzMediaObject, so errors raised there carry
// this string as their origin.
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Dodize";
/// The plug-in's uuid, also what the pacer object's GetClassId answers.
inline constexpr _RK_UUID kClsIdDodize = MPF_SDK::MakeUuid("AA2BC636-A527-4480-BFC3-3FDACE4FD7FD");
/// The class id by which pipelines ask for the pacer.
inline constexpr _RK_UUID kClsIdQuartzMediaObject = MPF_SDK::MakeUuid("BC4BB46E-EA1D-4E45-89FE-32FB48A5E82A");

// The constructor of QuartzMediaObject registers all eight codes below as supported events. This
// one follows a written buffer that carries all four time stamp keys.
inline constexpr uint32_t USER_DATA_TIME_STAMP_EVENT = MPF::MakeEventCode(MPF::EVT_ID_USER_DATA_TIME_STAMP);
// Raised when the input queue falls below quartz_min_queued_frames; the two audio modes raise the
// audio variant instead.
inline constexpr uint32_t NEED_MORE_DATA_EVENT = MPF::MakeEventCode(MPF::EVT_ID_NEED_MORE_DATA);
inline constexpr uint32_t NEED_MORE_AUDIO_DATA_EVENT = MPF::MakeEventCode(MPF::EVT_ID_NEED_MORE_AUDIO_DATA);
inline constexpr uint32_t STREAM_INFO_VIDEO_FORMAT = MPF::MakeEventCode(MPF::EVT_ID_STREAM_INFO_VIDEO_FORMAT);
inline constexpr uint32_t STREAM_INFO_VIDEO_DIMENSIONS =
    MPF::MakeEventCode(MPF::EVT_ID_STREAM_INFO_VIDEO_DIMENSIONS);
inline constexpr uint32_t STREAM_INFO_FRAME_RATE = MPF::MakeEventCode(MPF::EVT_ID_STREAM_INFO_FRAME_RATE);
inline constexpr uint32_t STREAM_INFO_BIT_RATE = MPF::MakeEventCode(MPF::EVT_ID_STREAM_INFO_BIT_RATE);
inline constexpr uint32_t MAX_LATENCY_EXCEEDED_EVENT = MPF::MakeEventCode(MPF::EVT_ID_MAX_LATENCY_EXCEEDED);

}  // namespace VARNO_MPF_PLUGIN_QUARTZ

namespace MPF_PLUGINS {

// The value is the full text of a mode name, such as QUARTZ_MODE_AUTO; text that matches none
// leaves the mode as it was.
inline constexpr char kParamQuartzMode[] = "quartz_mode";
// Setting this also switches the mode to FIXED, so between it and quartz_mode the one set last
// decides the mode.
inline constexpr char kParamQuartzFrameRate[] = "quartz_frame_rate";
inline constexpr char kParamQuartzEnableLowLatency[] = "quartz_enable_low_latency";
inline constexpr char kParamForcedLowLatency[] = "forced_low_latency";
// The latencies are in seconds: the pacer multiplies them by the frame rate, or divides them by
// the frame period, to get a number of queued frames.
inline constexpr char kParamQuartzMinLatency[] = "quartz_min_latency";
inline constexpr char kParamQuartzMaxLatency[] = "quartz_max_latency";
inline constexpr char kParamQuartzLatencyAlarm[] = "quartz_latency_alarm_threshold";
inline constexpr char kParamQuartzMinQueuedFrames[] = "quartz_min_queued_frames";
inline constexpr char kParamQuartzTimerErrorCompensation[] = "quartz_timer_error_compensation";
inline constexpr char kParamQuartzEnableSmoothing[] = "quartz_enable_smoothing";
// Read as an integer and used as milliseconds added to or taken from a frame's delay.
inline constexpr char kParamTweakValue[] = "tweak_value";
inline constexpr char kParamQuartzInitialLatency[] = "quartz_smoothing_initial_latency";
inline constexpr char kParamQuartzInitialLatencyLifetime[] = "quartz_smoothing_initial_latency_lifetime";
inline constexpr char kParamLatentEventThreshold[] = "latent_event_threshold";
inline constexpr char kParamLatentEventTotalSamples[] = "latent_event_total_samples";
inline constexpr char kParamLatentEventSampleLifetime[] = "latent_event_sample_lifetime";
inline constexpr char kParamNumSamplesForRateCalc[] = "num_samples_for_rate_calc";

inline constexpr char kMetaDataStreamInfoFrameRate[] = "stream_info_frame_rate";
// Written as a frame enters and read again when it is paced in AUTO mode; it links the analysis to
// the pacing.
inline constexpr char kMetaDataQuartzInternalFrameRate[] = "quartz_internal_frame_rate";
// Same text as kParamQuartzFrameRate, but a metadata key on a buffer and not a parameter.
inline constexpr char kMetaDataQuartzFrameRate[] = "quartz_frame_rate";
inline constexpr char kMetaDataQuartzFrameRateChanged[] = "quartz_frame_rate_changed";
inline constexpr char kMetaDataQuartzPlayoutRate[] = "quartz_playout_rate";

}  // namespace MPF_PLUGINS

#endif
