// IRkPsService.h: the optional protocol shim of a service plug-in, which takes the service's prefix.
#ifndef ZT_ZTHOST_IRKPSSERVICE_H
#define ZT_ZTHOST_IRKPSSERVICE_H

#include "System/RkGuid.h"
#include "ZtHostExport.h"

/// Asked of a new service with QueryInterface; a service without it answers
/// -2 and gets no prefix.
class ZTHOST_EXPORT IRkPsService {
 public:
  virtual ~IRkPsService() {}
  /// The "servicePrefix" of the service's description element ("" without).
  virtual void SetServicePrefix(const char* prefix) = 0;

  /// 14333817-4de5-49f0-bd03-0b70495d0e17
  static CRkGuid Guid() { return CRkGuid(0x14333817u, 0x4DE5, 0x49F0, 0xBD030B70495D0E17ull); }
};

#endif
