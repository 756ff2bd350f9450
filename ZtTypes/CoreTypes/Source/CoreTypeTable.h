// CoreTypeTable.h: the class table of the core types library, shared with its tests and map generator.
#ifndef ZT_CORETYPES_CORETYPETABLE_H
#define ZT_CORETYPES_CORETYPETABLE_H

#include "TypeTable.h"

namespace ZT_CORE_TYPES {

/// The core types in registration order. Internal to the library: it is
/// compiled into each binary that reads it.
__attribute__((visibility("hidden"))) ZT_TYPES::TypeTable CoreTypeTable();

}  // namespace ZT_CORE_TYPES

#endif
