// MetaDataInjectorIds.h: the identity of the metadata injector plug-in and of its media object.
#ifndef METADATAINJECTOR_METADATAINJECTORIDS_H
#define METADATAINJECTOR_METADATAINJECTORIDS_H

#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_META_DATA_INJECTOR_PLUGIN {

// The plug-in shares its name with the user-data plug-in; the framework tells them apart by uuid.
inline constexpr char kPluginName[] = "Varno User Data Plugin";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Transforms/MetaDataInjector";
/// The plug-in's uuid.
inline constexpr _RK_UUID kClsIdMetaDataInjector = MPF_SDK::MakeUuid("5074B8A7-FC44-4516-8377-74BDC694B6EF");
/// The class id by which pipelines ask for the transform.
inline constexpr _RK_UUID kClsIdMetaDataInjectorMediaObject =
    MPF_SDK::MakeUuid("24F69E0C-D7F0-4505-BA61-78A61C4E9D4D");
/// Raised when passing a buffer on fails.
inline constexpr unsigned kInjectorWriteFailedEvent = 0xC0000;

}  // namespace VARNO_META_DATA_INJECTOR_PLUGIN

#endif
