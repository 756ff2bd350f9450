// QvrFactory.h: the factory of the storage types library.
#ifndef STORAGEDIAGTYPES_SYSTEM_QVRFACTORY_H
#define STORAGEDIAGTYPES_SYSTEM_QVRFACTORY_H

#include "StorageDiagTypesExport.h"
#include "System/RkTypeAllocMap.h"
#include "System/ZentorrFactory.h"

/// Creates the library's storage values and diagnostics by class GUID (the
/// base's, over the library's type map) and the recorder configuration by
/// its object id 370. There are no comparators. Handed out by the library's
/// only exported entry, `NewZentorrFactory`.
///
/// Creation by id throws every failure as CRkException -5 (0x1300753F of
/// "System/MsgSystemGen", "ObjectId(<id>)") with the failure as its cause: a
/// null out pointer (-9), an id other than 370 (the base's -7). An
/// allocation that fails throws -21 without a cause. The out pointer keeps
/// what the caller put there on every failure. Takes no lock.
class STORAGEDIAGTYPES_EXPORT QvrFactory : public ZentorrFactory {
 public:
  using ZentorrFactory::CreateObject;

  QvrFactory();
  explicit QvrFactory(const CRkTypeAllocMap* typeMap);
  /// The form the library entry's maker calls; the library has no
  /// comparators, so the second map is never used.
  QvrFactory(const CRkTypeAllocMap* typeMap, const CRkTypeAllocMap* unused);
  ~QvrFactory() override;

  Zentorr<DynamicRef<MultiLock>>* CreateObject(int id, Zentorr<DynamicRef<MultiLock>>** object) override;
};

#endif
