// SinkDspIds.h: the identity of the audio sink plug-in, its device and its media object.
#ifndef SINKDSP_SINKDSPIDS_H
#define SINKDSP_SINKDSPIDS_H

#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_SINK_DSP {

inline constexpr char kPluginName[] = "Varno SinkDSP Plugin";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/SinkDSP";
/// The plug-in's uuid.
inline constexpr _RK_UUID kClsIdSinkDSP = MPF_SDK::MakeUuid("2BB8C61E-21EC-4B3B-BD15-A2B6A9778744");
/// The device's type class id.
inline constexpr _RK_UUID kClsIdAudioDevice = MPF_SDK::MakeUuid("A8CE9D96-5C34-4A84-A508-183CB01AB1F3");
/// The class id by which pipelines ask the device for the audio media object.
inline constexpr _RK_UUID kClsIdAudioMediaObject = MPF_SDK::MakeUuid("488B6B6F-A84A-425A-84A4-72B565B67BF4");
/// What the audio media object's own GetClassId answers.
inline constexpr _RK_UUID kClsIdAudioObject = MPF_SDK::MakeUuid("6B60DDB6-6112-4B48-93EC-D231788706E9");

}  // namespace VARNO_SINK_DSP

#endif
