// SystemAgents.h: the agent interfaces a device calls for time, shutdown and system-variable news.
#ifndef ZT_ZTHOST_SYSTEMAGENTS_H
#define ZT_ZTHOST_SYSTEMAGENTS_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtHostExport.h"

/// Told the NTP server and the time-zone offsets the system manager hands
/// out. The order of the operations is an interface between deliverables.
class ZTHOST_EXPORT ITimeServer {
 public:
  enum : int { kInterfaceId = 5030 };
  virtual ~ITimeServer() {}
  virtual void OnNtpServerUpdate(const char* address) = 0;
  virtual void OnTimeZoneUpdate(int* gmtOffset, int* dstOffset) = 0;

  /// 872E8419-F143-429d-9541-DB2C63292D25
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

/// Asked before the process shuts down for a software update or a new
/// configuration (an agent refuses by setting `*agree` to 0), and told when
/// the system shuts down.
class ZTHOST_EXPORT ISystemShutdown {
 public:
  enum : int { kInterfaceId = 5040 };
  virtual ~ISystemShutdown() {}
  virtual void OnSoftwareUpdate(int* agree) = 0;
  virtual void OnReloadConfiguration(int* agree) = 0;
  virtual void OnSystemShutdown() = 0;

  /// E0DB1F74-C8EC-4b9e-928B-B26E0C8A9DF1
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

/// Told each changed system variable that is not one of the device's own.
class ZTHOST_EXPORT ISystemVariable {
 public:
  enum : int { kInterfaceId = 5050 };
  virtual ~ISystemVariable() {}
  virtual void OnSystemVariableUpdate(const char* name, const char* value) = 0;

  /// 674BC6B9-2763-4ea8-BEB0-D5AF93E334AD
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
