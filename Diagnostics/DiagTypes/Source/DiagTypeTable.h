// DiagTypeTable.h: the class table of the diagnostic types library, shared with its tests and the map
// generator.
#ifndef DIAGTYPES_SOURCE_DIAGTYPETABLE_H
#define DIAGTYPES_SOURCE_DIAGTYPETABLE_H

#include "TypeTable.h"

namespace RK_DIAG_TYPES {

/// The classes of the library in registration order, each with the object
/// id that leads to it (the states query's 20030, although its own object
/// id is 0). Internal to the library: compiled into each binary that reads
/// it.
__attribute__((visibility("hidden"))) ZT_TYPES::TypeTable DiagTypeTable();

}  // namespace RK_DIAG_TYPES

#endif
