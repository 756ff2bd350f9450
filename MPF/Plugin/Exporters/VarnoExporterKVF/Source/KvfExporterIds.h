// KvfExporterIds.h: the identity of the ".kvf" exporter plug-in and its media object.
#ifndef KVFEXPORTER_KVFEXPORTERIDS_H
#define KVFEXPORTER_KVFEXPORTERIDS_H

#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_EXPORTER_KVF_PLUGIN {

// Names and class ids shared by the plug-in's registration code and its host test, so both sides
// compare the same values. Everything is an inline compile-time constant, which gives each one a
// single definition however many sources include the header.
inline constexpr char kPluginName[] = "Varno VarnoFormatExporter Plugin";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Exporters/VarnoExporterKVF";
inline constexpr _RK_UUID kClsIdPlugin = MPF_SDK::MakeUuid("42FFD1C2-75F3-434C-9EB1-BB07E4675B55");
inline constexpr _RK_UUID kClsIdMediaObject = MPF_SDK::MakeUuid("E8467BE4-CEFD-42EA-95A3-CB58325CD441");
// The host test compares this text with its own literal copy, so the two have to change together.
inline constexpr char kObjectDescription[] =
    "VarnoExporterKVF: BaseMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_OUTPUT_TARGET";
inline constexpr char kObjectName[] = "VARNO_EXPORTER_KVF_PLUGIN::ExporterKVFMediaObject";

}  // namespace VARNO_EXPORTER_KVF_PLUGIN

#endif
