// EncoderIds.h: the identity of the encoder plug-in, its media object and its parameter keys.
#ifndef ENCODERFFMPEG_ENCODERIDS_H
#define ENCODERFFMPEG_ENCODERIDS_H

#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_ENCODER_FFMPEG_PLUGIN {

inline constexpr char kPluginName[] = "Varno FFMpeg Encoder Plugin";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Encoders/FFMpeg";
/// The plug-in's uuid: the decoder plug-in carries the same one.
inline constexpr _RK_UUID kClsIdEncoderFFMpeg = MPF_SDK::MakeUuid("7B9744CD-346C-4294-ADAA-5886B8B2BE83");
inline constexpr _RK_UUID kClsIdEncoderMediaObject =
    MPF_SDK::MakeUuid("16BFBFAB-B196-4A96-8B6C-10F5169FE70D");
inline constexpr char kObjectClassName[] = "VARNO_ENCODER_FFMPEG_PLUGIN::EncoderFFMpegMediaObject";

/// Codec numbers as the export side sends them: FFmpeg's enumeration of its 52nd major version.
inline constexpr int kOldCodecIdMpeg4 = 13;
inline constexpr int kOldCodecIdAac = 0x15002;

}  // namespace VARNO_ENCODER_FFMPEG_PLUGIN

namespace MPF_PLUGINS {

inline constexpr char _PARAM_FFMPEG_CODEC_ID[] = "ffmpeg_codec_id";
inline constexpr char _PARAM_FFMPEG_TIME_BASE_NUM[] = "ffmpeg_time_base_num";
inline constexpr char _PARAM_FFMPEG_TIME_BASE_DEN[] = "ffmpeg_time_base_den";
inline constexpr char _PARAM_FFMPEG_BIT_RATE[] = "ffmpeg_bit_rate";
inline constexpr char _PARAM_FFMPEG_GOP_SIZE[] = "ffmpeg_gop_size";
inline constexpr char _PARAM_AUDIO_BITRATE[] = "audio_bit_rate";
inline constexpr char _PARAM_AUDIO_CHANNEL_NUMBER[] = "audio_channel_number";
inline constexpr char _PARAM_AUDIO_SAMPLE_RATE[] = "audio_sample_rate";

}  // namespace MPF_PLUGINS

#endif
