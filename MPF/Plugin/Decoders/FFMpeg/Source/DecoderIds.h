// DecoderIds.h: the identity of the decoder plug-in, its media object, its events and keys.
#ifndef DECODERFFMPEG_DECODERIDS_H
#define DECODERFFMPEG_DECODERIDS_H

#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_DECODER_FFMPEG_PLUGIN {

inline constexpr char kPluginName[] = "Varno FFMpeg Decoder Plugin";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Decoders/FFMpeg";
/// The plug-in's uuid.
inline constexpr _RK_UUID kClsIdDecoderFFMPEG = MPF_SDK::MakeUuid("7B9744CD-346C-4294-ADAA-5886B8B2BE83");
/// The class id by which pipelines ask for the decoder.
inline constexpr _RK_UUID kClsIdDecoderMediaObject =
    MPF_SDK::MakeUuid("709B4E03-6546-45E5-814D-217E183F85E0");

/// Event codes: the event id in the upper half, module part 0.
inline constexpr uint32_t FRAME_LOST_EVENT = MPF::MakeEventCode(MPF::EVT_ID_FRAME_LOST);
inline constexpr uint32_t FRAME_DIMENSIONS_CHANGED = MPF::MakeEventCode(MPF::EVT_ID_FRAME_DIMENSIONS_CHANGED);
inline constexpr uint32_t FRAME_DECODED_BUFSIZE_TOO_SMALL =
    MPF::MakeEventCode(MPF::EVT_ID_FRAME_DECODED_BUFSIZE_TOO_SMALL);

}  // namespace VARNO_DECODER_FFMPEG_PLUGIN

namespace MPF_PLUGINS {

inline constexpr char kParamIFrameOnly[] = "iframe_only";

}  // namespace MPF_PLUGINS

#endif
