// StorageDiagTypeTable.h: the class table of the storage types library, shared with its tests and the map
// generator.
#ifndef STORAGEDIAGTYPES_SOURCE_STORAGEDIAGTYPETABLE_H
#define STORAGEDIAGTYPES_SOURCE_STORAGEDIAGTYPETABLE_H

#include "TypeTable.h"

namespace STORAGE_DIAG_TYPES {

/// The object id under which the factory makes the recorder configuration
/// itself, not through the type map: the library map lists it without a
/// class GUID, so that the loader asks the factory by id.
constexpr OBJECT_ID kNvrConfigId = 370;

/// The classes of the library in registration order, with the object id the
/// library map gives them: the enclosure states' 20210, which the loader
/// turns into their class GUID; the volume states' own 20230 is listed
/// nowhere, as the diagnostic object ids do not know it. Internal to the
/// library: compiled into each binary that reads it.
__attribute__((visibility("hidden"))) ZT_TYPES::TypeTable StorageDiagTypeTable();

}  // namespace STORAGE_DIAG_TYPES

#endif
