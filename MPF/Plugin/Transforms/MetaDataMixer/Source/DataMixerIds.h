// DataMixerIds.h: the identity of the overlay mixer plug-in and of its media object.
#ifndef METADATAMIXER_DATAMIXERIDS_H
#define METADATAMIXER_DATAMIXERIDS_H

#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_DATA_MIXER_PLUGIN {

inline constexpr char kPluginName[] = "Varno Data Mixer Plugin";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Transforms/MetaDataMixer";
/// The plug-in's uuid.
inline constexpr _RK_UUID kClsIdDataMixer = MPF_SDK::MakeUuid("07139DFC-8878-4B96-A8CD-DF383FACB3F2");
/// The class id by which pipelines ask for the mixer.
inline constexpr _RK_UUID kClsIdDataMixerMediaObject =
    MPF_SDK::MakeUuid("A568CD02-EF46-44E8-B87E-D4D0050717BA");

}  // namespace VARNO_DATA_MIXER_PLUGIN

#endif
