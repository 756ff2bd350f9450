// ZentorrUUID.h: new unique device names ("uuid:" and a fresh UUID).
#ifndef ZT_SYSTEM_ZENTORRUUID_H
#define ZT_SYSTEM_ZENTORRUUID_H

#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <string>

/// Makes new UDNs from the UPnP SDK's UUID generator; callable from any
/// thread, never throws.
class ZTRUNTIME_EXPORT ZentorrUUID {
 public:
  /// 1 with `udn` = "uuid:" and the 36-character lower-case UUID text; -6
  /// when no UUID could be made (`udn` unchanged) or on an exception, -21 on
  /// a standard-library exception.
  static E_RESULT CreateUUID(std::string& udn);
};

#endif
