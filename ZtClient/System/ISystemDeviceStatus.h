// ISystemDeviceStatus.h: the process-wide listener of the presence of the system devices.
#ifndef ZT_ZTCLIENT_ISYSTEMDEVICESTATUS_H
#define ZT_ZTCLIENT_ISYSTEMDEVICESTATUS_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtClientExport.h"

/// Registered with the control point under interface id 5000; told with the
/// device type whenever a system device (system manager, event arbiter,
/// system log, script manager) comes or goes, and of those online at the
/// moment it registers.
class ZTCLIENT_EXPORT ISystemDeviceStatus {
 public:
  enum : int { kInterfaceId = 5000 };
  virtual ~ISystemDeviceStatus() {}
  virtual void OnSystemDeviceAlive(const char* deviceType, const char* udn, const char* location) = 0;
  virtual void OnSystemDeviceByeBye(const char* deviceType, const char* udn, const char* location) = 0;

  /// 28ED3DB7-CAC6-4b58-BEA9-EBEDDC8DE996
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
