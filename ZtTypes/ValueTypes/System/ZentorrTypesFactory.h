// ZentorrTypesFactory.h: the factory of the value types library and the library's exported names.
#ifndef ZT_VALUETYPES_ZENTORRTYPESFACTORY_H
#define ZT_VALUETYPES_ZENTORRTYPESFACTORY_H

#include "System/RkTypeAllocMap.h"
#include "System/ZentorrFactory.h"
#include "ZtValueTypesExport.h"

/// The value types library's factory: creation by class GUID, comparators
/// and lookups are the base's over the library's two allocator maps; this
/// class adds creation by numeric object id from the library's class table.
/// Handed out by the library's exported entry `NewZentorrFactory` (loaded
/// through ZentorrLoader from "libZtValueTypes.so"). Takes no lock.
class ZTVALUETYPES_EXPORT ZentorrTypesFactory : public ZentorrFactory {
 public:
  using ZentorrFactory::CreateObject;

  ZentorrTypesFactory();
  ZentorrTypesFactory(const CRkTypeAllocMap* typeMap, const CRkTypeAllocMap* comparatorMap);
  ~ZentorrTypesFactory() override;

  /// Stores a new object of the class registered under `objectId` in
  /// `*ppObject` (one reference, the caller's); `*ppObject` is written only
  /// on success. Failures throw CRkException -5 (0x1300753F of
  /// "System/MsgSystemGen", "ObjectId(<id>)") caused by the framework
  /// exception met (-9 null `ppObject`, -7 unknown id), or -21 without a
  /// cause for any other failure.
  Zentorr<DynamicRef<MultiLock>>* CreateObject(int objectId,
                                               Zentorr<DynamicRef<MultiLock>>** ppObject) override;
};

// Names of environment variables used across the system, exported as data.
extern "C" {
extern ZTVALUETYPES_EXPORT const char ENV_VAR_UPNP_NET_CONFIG[];
extern ZTVALUETYPES_EXPORT const char ENV_VAR_SM_NET_CONFIG[];
extern ZTVALUETYPES_EXPORT const char ENV_VAR_PRODUCT[];
extern ZTVALUETYPES_EXPORT const char ENV_VAR_IMAGE_VERSION[];
extern ZTVALUETYPES_EXPORT const char ENV_VAR_GCRYPT_USE_URANDOM[];
extern ZTVALUETYPES_EXPORT const char ENV_VAR_STARTUP_INTERVAL[];
}

#endif
