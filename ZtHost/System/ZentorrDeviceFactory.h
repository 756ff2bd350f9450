// ZentorrDeviceFactory.h: the device runtime library's factory, which makes devices by class GUID or object
// id.
#ifndef ZT_ZTHOST_ZENTORRDEVICEFACTORY_H
#define ZT_ZTHOST_ZENTORRDEVICEFACTORY_H

#include "System/ZentorrFactory.h"
#include "ZtHostExport.h"

/// Handed out by the library's "NewZentorrFactory" entry over its class
/// table, which holds ZentorrDevice alone.
class ZTHOST_EXPORT ZentorrDeviceFactory : public ZentorrFactory {
 public:
  /// The object id of ZentorrDevice.
  static constexpr int kDeviceObjectId = 230;

  ZentorrDeviceFactory();
  ZentorrDeviceFactory(const CRkTypeAllocMap* typeMap, const CRkTypeAllocMap* comparatorMap);
  ~ZentorrDeviceFactory() override;

  using ZentorrFactory::CreateObject;
  /// A new device for 230 in `*object`. Every failure is -5 with the cause
  /// (a framework exception) or -21, message 0x1300753F, "ObjectId(<id>)".
  Zentorr<DynamicRef<MultiLock>>* CreateObject(int objectId,
                                               Zentorr<DynamicRef<MultiLock>>** object) override;
};

#endif
