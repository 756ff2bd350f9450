// IComparator.h: the comparison interface that the types libraries hand out for a compared class.
#ifndef ZT_VALUETYPES_ICOMPARATOR_H
#define ZT_VALUETYPES_ICOMPARATOR_H

#include "System/RkGuid.h"
#include "System/Zentorr.h"

/// Compares two objects of the class a comparator is registered for, in a
/// mode of that comparator's own; 1 or 0. The interface a comparator answers
/// from QueryInterface (integer id 70) in place of the serialisable one.
class IComparator {
 public:
  virtual ~IComparator() {}
  virtual int Compare(int mode, Zentorr<DynamicRef<MultiLock>>* a, Zentorr<DynamicRef<MultiLock>>* b) = 0;

  /// FE03ED0D-1245-4eb8-8DC7-65D9A59EB96A
  static CRkGuid Guid() { return CRkGuid(0xFE03ED0Du, 0x1245, 0x4EB8, 0x8DC765D9A59EB96Aull); }
};

#endif
