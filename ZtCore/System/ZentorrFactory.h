// ZentorrFactory.h: the types factory base that every types library hands out through NewZentorrFactory.
#ifndef ZT_SYSTEM_ZENTORRFACTORY_H
#define ZT_SYSTEM_ZENTORRFACTORY_H

#include "System/RkGuid.h"
#include "System/RkTypeAllocMap.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "System/ZtResult.h"
#include "ZtRuntimeExport.h"

#include <list>

/// A types library's factory: creates objects and comparators by class GUID
/// from the library's two static tables, which it borrows (they outlive every
/// factory of the library). Takes no lock; any number of threads may create
/// through one factory. Every failure is a thrown CRkException; a failed
/// creation by GUID is also logged at level 3. Each library derives its own
/// factory and overrides `CreateObject(int, ...)` for the object ids it
/// knows; the base form refuses every id with -7.
///
/// The order of the virtual operations is part of the interface between
/// libraries.
class ZTRUNTIME_EXPORT ZentorrFactory : public Zentorr<DynamicRef<MultiLock>> {
 public:
  ZentorrFactory();
  ZentorrFactory(const CRkTypeAllocMap* objects, const CRkTypeAllocMap* comparators);
  ~ZentorrFactory() override;

  /// Stores a new object of class `guid` in `*out` with one reference for the
  /// caller and returns it. -7 without an object table or for the empty GUID,
  /// -9 for a null `out`, -5 for a GUID not in the table.
  virtual Zentorr<DynamicRef<MultiLock>>* CreateObject(const CRkGuid& guid,
                                                       Zentorr<DynamicRef<MultiLock>>** out);
  /// Base form: throws -7 ("objectId") for every id.
  virtual Zentorr<DynamicRef<MultiLock>>* CreateObject(int objectId, Zentorr<DynamicRef<MultiLock>>** out);
  /// 1 when the object table holds `guid`.
  virtual RK_BOOL HasType(const CRkGuid& guid) const;
  /// Replaces the list with the object table's GUIDs in ascending order.
  virtual void GetGuids(std::list<CRkGuid>& guids) const;
  /// As CreateObject by GUID, on the comparator table.
  virtual Zentorr<DynamicRef<MultiLock>>* CreateComparator(const CRkGuid& guid,
                                                           Zentorr<DynamicRef<MultiLock>>** out);
  /// 1 when the comparator table holds `guid`.
  virtual RK_BOOL HasComparator(const CRkGuid& guid) const;

  Zentorr<DynamicRef<MultiLock>>* CreateObjectByMap(const CRkGuid& guid,
                                                    Zentorr<DynamicRef<MultiLock>>** out);
  Zentorr<DynamicRef<MultiLock>>* CreateComparatorByMap(const CRkGuid& guid,
                                                        Zentorr<DynamicRef<MultiLock>>** out);
  void GetGuidsByMap(std::list<CRkGuid>& guids) const;

 private:
  const CRkTypeAllocMap* m_pObjects;
  const CRkTypeAllocMap* m_pComparators;
};

namespace ZENTORR {

/// The body of a types library's exported "NewZentorrFactory" entry: -9 for
/// a null `out` (nothing written); otherwise `*out` is set to null, a
/// `TFactory` is made over the library's tables (-5 when that fails), and a
/// negative status of the object table, or else of the comparator table, is
/// answered without handing out the factory. On success `*out` holds the
/// factory with one reference for the caller and the answer is 1.
template <class TFactory>
int NewTypesFactory(ZentorrFactory** out, const CRkTypeAllocMap* objects,
                    const CRkTypeAllocMap* comparators) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  ZentorrFactory* factory = nullptr;
  try {
    factory = new TFactory(objects, comparators);
  } catch (...) {
    return ZT_RESULT::kAllocFailed;
  }
  E_RESULT status = objects != nullptr ? objects->GetEResult() : ZT_RESULT::kOk;
  if (status >= 0 && comparators != nullptr) status = comparators->GetEResult();
  if (status < 0) {
    factory->Release(-1);
    return status;
  }
  *out = factory;
  return ZT_RESULT::kOk;
}

}  // namespace ZENTORR

#endif
