// AvTypeTable.h: the class table of the audio-visual types library, shared with its tests and map generator.
#ifndef ZT_AVTYPES_AVTYPETABLE_H
#define ZT_AVTYPES_AVTYPETABLE_H

#include "TypeTable.h"

namespace ZT_AV_TYPES {

/// Every class of the library's type map, in registration order (none has
/// an object id in the map: the factory knows the ids of its user-data items
/// itself). The type map's initializer registers it and the library map of
/// the installation lists the same rows. Internal to the library: it is
/// compiled into each binary that reads it.
__attribute__((visibility("hidden"))) ZT_TYPES::TypeTable AvTypeTable();

}  // namespace ZT_AV_TYPES

#endif
