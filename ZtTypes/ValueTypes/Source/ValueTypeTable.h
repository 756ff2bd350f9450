// ValueTypeTable.h: the class table of the value types library, shared with its tests and map generator.
#ifndef ZT_VALUETYPES_VALUETYPETABLE_H
#define ZT_VALUETYPES_VALUETYPETABLE_H

#include "TypeTable.h"

namespace ZT_VALUE_TYPES {

/// Every class of the library's type map, in registration order, with its
/// object id (0: created by class GUID only). The factory creates by id from
/// it and the type map's initializer registers it; the library map of the
/// installation lists the same rows. Internal to the library: it is compiled
/// into each binary that reads it.
__attribute__((visibility("hidden"))) ZT_TYPES::TypeTable ValueTypeTable();

/// The comparator map's rows: the comparator class, registered under the
/// class GUID of the type it compares.
struct ComparatorRow {
  CRkGuid (*comparedGuid)();
  void (*registerUnder)(RK_TYPE_ALLOC_MAP::Mappings& map);
};

__attribute__((visibility("hidden"))) const ComparatorRow* ComparatorRows(std::size_t* count);

}  // namespace ZT_VALUE_TYPES

#endif
