// ZtCoreTypesFactory.h: the factory of the core types library (date-time, security token, page header).
#ifndef ZT_CORETYPES_ZTCORETYPESFACTORY_H
#define ZT_CORETYPES_ZTCORETYPESFACTORY_H

#include "System/RkTypeAllocMap.h"
#include "System/ZentorrFactory.h"
#include "ZtCoreTypesExport.h"

/// Creates the core types by class GUID (the base's, over the library's
/// type map) and the security token (650) and page header (1220) by object
/// id. There are no comparators. Handed out by the library's exported entry
/// `NewZentorrFactory`; users reach it through the framework loader.
///
/// An unknown id, or a failure while creating, throws CRkException -1 (-21,
/// -6 for foreign failures) of "System/MsgZentorrTypes" naming the id, with
/// the original framework exception as its cause.
class ZTCORETYPES_EXPORT ZtCoreTypesFactory : public ZentorrFactory {
 public:
  using ZentorrFactory::CreateObject;

  ZtCoreTypesFactory();
  ZtCoreTypesFactory(const CRkTypeAllocMap* types, const CRkTypeAllocMap* comparators);
  ~ZtCoreTypesFactory() override;

  Zentorr<DynamicRef<MultiLock>>* CreateObject(int id, Zentorr<DynamicRef<MultiLock>>** out) override;
  /// CreateObject by id without its exception translation.
  Zentorr<DynamicRef<MultiLock>>* CreateObjectAux(int id, Zentorr<DynamicRef<MultiLock>>** out);
};

#endif
