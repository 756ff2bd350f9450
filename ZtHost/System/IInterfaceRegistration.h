// IInterfaceRegistration.h: registration of an agent object under an interface GUID.
#ifndef ZT_ZTHOST_IINTERFACEREGISTRATION_H
#define ZT_ZTHOST_IINTERFACEREGISTRATION_H

#include "System/RkGuid.h"
#include "System/Zentorr.h"
#include "ZtHostExport.h"

/// Takes agents under the GUID of the interface they are to be called
/// through. Results: 1 done, 0 nothing done, -7 GUID not accepted, -9 null
/// object, -20 no registry, -1 a failure inside.
class ZTHOST_EXPORT IInterfaceRegistration {
 public:
  virtual ~IInterfaceRegistration() {}
  virtual int RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) = 0;
  virtual int UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) = 0;

  /// 6C0B50B5-B2D8-455e-9B60-EA47B5EAEBBD
  static CRkGuid Guid() { return CRkGuid(0x6C0B50B5u, 0xB2D8, 0x455E, 0x9B60EA47B5EAEBBDull); }
};

#endif
