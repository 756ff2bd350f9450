// RkDiagTypesFactory.h: the factory of the diagnostic types library.
#ifndef DIAGTYPES_SYSTEM_RKDIAGTYPESFACTORY_H
#define DIAGTYPES_SYSTEM_RKDIAGTYPESFACTORY_H

#include "DiagTypesExport.h"
#include "System/RkTypeAllocMap.h"
#include "System/ZentorrFactory.h"

/// Creates the library's diagnostic classes and the states query by class
/// GUID (the base's, over the library's type map) and by diagnostic object
/// id, which the object id table turns into the class GUID. There are no
/// comparators. Handed out by the library's only exported entry,
/// `NewZentorrFactory`; users reach it through the framework loader.
///
/// Creation by id: a null out pointer throws CRkException -9 (0x23007531 of
/// "System/MsgSystemGen"); an id outside the table throws -5 (0x1300753F,
/// "ObjectId(<id>)"), as does any failure that is no framework exception;
/// the type map's own exceptions pass unchanged. The out pointer is null
/// after a failure. Takes no lock.
class DIAGTYPES_EXPORT CRkDiagTypesFactory : public ZentorrFactory {
 public:
  using ZentorrFactory::CreateObject;

  CRkDiagTypesFactory();
  CRkDiagTypesFactory(const CRkTypeAllocMap* typeMap, const CRkTypeAllocMap* comparatorMap);
  ~CRkDiagTypesFactory() override;

  Zentorr<DynamicRef<MultiLock>>* CreateObject(int id, Zentorr<DynamicRef<MultiLock>>** object) override;
};

#endif
