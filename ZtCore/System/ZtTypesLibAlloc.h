// ZtTypesLibAlloc.h: creation of value objects by object id through the value types library.
#ifndef ZT_SYSTEM_ZTTYPESLIBALLOC_H
#define ZT_SYSTEM_ZTTYPESLIBALLOC_H

#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

/// Creates `T` by its object id `id` through the value types library
/// ("libZtValueTypes.so"), whose factory it loads on the first call and
/// keeps until it is destroyed. The item allocators of object lists and
/// logic expressions build on it and report its failures under their own
/// names.
template <int id, class T>
class CZtTypesLibAlloc {
 public:
  typedef T ObjType;

  /// A new `T` with one reference for the caller. Throws what the loader
  /// or the factory throws.
  T* Create() {
    if (m_arFactory.IsEmpty()) m_arFactory = ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1);
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    m_arFactory->CreateObject(id, &object);
    return static_cast<T*>(object);
  }

  CZtAutoRef<ZentorrFactory> m_arFactory;
};

#endif
