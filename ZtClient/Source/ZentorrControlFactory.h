// ZentorrControlFactory.h: the types factory of the control point library, which makes control points.
#ifndef ZT_ZTCLIENT_SOURCE_ZENTORRCONTROLFACTORY_H
#define ZT_ZTCLIENT_SOURCE_ZENTORRCONTROLFACTORY_H

#include "System/RkTypeAllocMap.h"
#include "System/ZentorrFactory.h"

/// Made by the library's "NewZentorrFactory" over the allocation map that
/// holds the control point's class GUID. Creation by object id knows only
/// 210 (a new control point); any other id throws -5 (0x1300753F,
/// "ObjectId(<id>)") with the base's refusal as its cause.
class ZentorrControlFactory : public ZentorrFactory {
 public:
  using ZentorrFactory::CreateObject;
  ZentorrControlFactory(const CRkTypeAllocMap* objects, const CRkTypeAllocMap* comparators);
  ~ZentorrControlFactory() override;
  Zentorr<DynamicRef<MultiLock>>* CreateObject(int id, Zentorr<DynamicRef<MultiLock>>** out) override;
};

#endif
