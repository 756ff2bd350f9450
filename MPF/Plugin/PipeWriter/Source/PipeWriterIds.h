// PipeWriterIds.h: the identity of the pipe writer plug-in and of its media object.
#ifndef PIPEWRITER_PIPEWRITERIDS_H
#define PIPEWRITER_PIPEWRITERIDS_H

#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_PIPE_WRITER_PLUGIN {

inline constexpr char kPluginName[] = "Varno PipeWriter Plugin";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/PipeWriter";
/// The plug-in's uuid.
inline constexpr _RK_UUID kClsIdPipeWriter = MPF_SDK::MakeUuid("035B5BE9-C456-427A-A0DB-F1ECE3504D62");
/// The class id by which pipelines ask for the writer.
inline constexpr _RK_UUID kClsIdPipeWriterMediaObject =
    MPF_SDK::MakeUuid("F16CFE93-5000-4314-9FEB-A7F5CE09E9C1");
/// What the writer object's own GetClassId answers.
inline constexpr _RK_UUID kClsIdPipeWriterObject = MPF_SDK::MakeUuid("64F0E118-BE52-4985-BFA0-E20C4A056125");
/// Raised after more than 20 failed writes in a row.
inline constexpr unsigned PIPE_WRITING_ERROR_EVENT = 0x240000;

}  // namespace VARNO_PIPE_WRITER_PLUGIN

#endif
