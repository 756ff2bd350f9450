// IWirelessManager.h: what the wireless configuration service asks of the device's wireless manager.
#ifndef ZT_SERVICES_IWIRELESSMANAGER_H
#define ZT_SERVICES_IWIRELESSMANAGER_H

#include "System/RkGuid.h"

#include <string>

class ZentorrService;

/// Where the wireless settings of a device are shown. The order of the
/// operations is an interface between deliverables.
class IWirelessManager {
 public:
  /// 8B466F8D-4B1C-46b0-AD9D-007DE78728BC
  static CRkGuid Guid() { return CRkGuid(0x8B466F8Du, 0x4B1C, 0x46B0, 0xAD9D007DE78728BCull); }

  virtual ~IWirelessManager() {}
  /// Sets `url` (passed empty).
  virtual int GetPresentationUrl(ZentorrService* service, std::string& url) = 0;
};

#endif
