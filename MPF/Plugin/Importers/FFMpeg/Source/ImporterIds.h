// ImporterIds.h: the identity of the file importer plug-in and of its media object.
#ifndef IMPORTERFFMPEG_IMPORTERIDS_H
#define IMPORTERFFMPEG_IMPORTERIDS_H

#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_MPF_PLUGIN_IMPORTER_FFMPEG {

inline constexpr char kPluginName[] = "Varno FFMpeg Importer Plugin";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Importers/FFMpeg";
/// The plug-in's uuid.
inline constexpr _RK_UUID kClsIdImporterFFMpeg = MPF_SDK::MakeUuid("91A22D99-5FBD-4CAF-BC57-D514E3A42B4C");
/// The class id by which pipelines ask for the importer.
inline constexpr _RK_UUID kClsIdImporterMediaObject =
    MPF_SDK::MakeUuid("DB97118F-FA50-4680-B150-1E188A4C2961");

inline constexpr uint32_t FRAME_LOST_EVENT = MPF::MakeEventCode(MPF::EVT_ID_FRAME_LOST);

}  // namespace VARNO_MPF_PLUGIN_IMPORTER_FFMPEG

#endif
