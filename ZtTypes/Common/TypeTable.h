// TypeTable.h: the row form of a types library's class table (class, object id, GUID, allocator).
#ifndef ZT_TYPES_COMMON_TYPETABLE_H
#define ZT_TYPES_COMMON_TYPETABLE_H

#include "System/RkGuid.h"
#include "System/RkTypeAllocMap.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "System/ZtResult.h"

#include <cstddef>

namespace ZT_TYPES {

typedef Zentorr<DynamicRef<MultiLock>> Object;

/// One class of a types library. The rows are constant data (names and
/// function addresses only), so a table is complete before any static
/// constructor of the library runs and can be read while the allocator maps
/// are being built. The GUID comes from the class itself, so the table and
/// the class cannot disagree.
struct TypeRow {
  const char* name;
  /// The id under which the factory creates the class; 0 for none.
  OBJECT_ID objectId;
  CRkGuid (*guid)();
  /// Puts the class's allocator into an allocator map (throws -20 when the
  /// GUID is already there).
  void (*registerIn)(RK_TYPE_ALLOC_MAP::Mappings& map);
  /// A new default object with one reference for the caller.
  Object* (*create)();
};

template <class T>
Object* CreateDefault() {
  return new T();
}

/// Registers the allocator of `TComparator` under the class GUID of
/// `TCompared`, the type it compares; for comparator map initializers. A GUID
/// already in the map throws the int -20.
template <class TCompared, class TComparator>
void RegisterComparator(RK_TYPE_ALLOC_MAP::Mappings& map) {
  CZtAutoRef<RK_TYPE_ALLOC_MAP::CRkEntry> entry(new RK_TYPE_ALLOC_MAP::CRkAllocator<TComparator>(), 0);
  if (!map.insert(RK_TYPE_ALLOC_MAP::Mappings::value_type(TCompared::Guid(), entry)).second)
    throw ZT_RESULT::kDuplicate;
}

/// A span of rows.
struct TypeTable {
  const TypeRow* rows;
  std::size_t count;
};

/// The row whose class the factory creates under `objectId`; null for an id
/// no row has, and for 0, which names no class.
inline const TypeRow* FindByObjectId(const TypeTable& table, OBJECT_ID objectId) {
  if (objectId == 0) return nullptr;
  for (std::size_t i = 0; i < table.count; ++i)
    if (table.rows[i].objectId == objectId) return &table.rows[i];
  return nullptr;
}

}  // namespace ZT_TYPES

/// One row for class T: its name, object id (0 for none), GUID and allocator.
#define ZT_TYPE_ROW(T, objectId) \
  { #T, objectId, &T::Guid, &RK_TYPE_ALLOC_MAP::Register < T>, &ZT_TYPES::CreateDefault < T> }

#endif
