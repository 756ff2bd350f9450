// LibMapIndex.h: look-ups in the library map's indexes, once the map has been read.
#ifndef ZT_SOURCE_LIBMAPINDEX_H
#define ZT_SOURCE_LIBMAPINDEX_H

#include "System/RkGuid.h"
#include "System/ZentorrLoader.h"

#include <string>

namespace LibMapIndex {

/// The library entry of a class, or null. Read without a lock once the map
/// is loaded; before that the caller holds the map lock.
CFactoryEntry* FindByGuid(const CRkGuid& guid);
/// As FindByGuid; `classGuid`, when not null, receives the class's GUID.
CFactoryEntry* FindById(int id, CRkGuid* classGuid);
const CClassEntry* FindByName(const std::string& name);

}  // namespace LibMapIndex

#endif
