// RkTextHelpers.h: the making and comparing that every text class and the database key share.
#ifndef ZT_SOURCE_RKTEXTHELPERS_H
#define ZT_SOURCE_RKTEXTHELPERS_H

#include "System/RkText.h"

namespace RkTextHelpers {

/// A new object of `T::Alloc()` given its value by `set(object)`; null when
/// the allocation or `set` fails (the object is released then).
template <typename T, typename Set>
T* NewSet(Set set) {
  T* object = T::Alloc();
  if (object == nullptr) return nullptr;
  if (!set(*object)) {
    object->Release(-1);
    return nullptr;
  }
  return object;
}

/// IsEqual of a text class: 1 only for another text of the same class that
/// compares equal with `T::operator==`.
template <typename T>
int SameKindEqual(const T& self, const CRkText* other) {
  if (other == nullptr || !self.ObjGuid().IsEqual(other->ObjGuid())) return 0;
  return self == *static_cast<const T*>(other) ? 1 : 0;
}

}  // namespace RkTextHelpers

#endif
