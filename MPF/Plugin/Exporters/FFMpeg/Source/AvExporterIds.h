// AvExporterIds.h: the identity of the FFmpeg exporter plug-in and its media object.
#ifndef AVEXPORTER_AVEXPORTERIDS_H
#define AVEXPORTER_AVEXPORTERIDS_H

#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_EXPORTER_FFMPEG_PLUGIN {

// Compile-time constants that name the plug-in and its media object; being inline, each is one
// entity across all sources that include them.
inline constexpr char kPluginName[] = "Varno FFMpeg Exporter Plugin";
// The two literals are joined at compile time, so the prefix macro must expand to a string
// literal.
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Exporters/FFMpeg";
inline constexpr _RK_UUID kClsIdPlugin = MPF_SDK::MakeUuid("C6F51C13-1150-4817-A461-E9B219A4046F");
// Kept distinct from the plug-in's id, since a host takes the two separately.
inline constexpr _RK_UUID kClsIdMediaObject = MPF_SDK::MakeUuid("CAD9278B-B6E4-4A32-8341-B853438FAEF4");
inline constexpr char kObjectDescription[] =
    "VarnoExporterFFMpeg: BaseMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_OUTPUT_TARGET";
inline constexpr char kObjectName[] = "VARNO_EXPORTER_FFMPEG_PLUGIN::ExporterMediaObject";

}  // namespace VARNO_EXPORTER_FFMPEG_PLUGIN

#endif
