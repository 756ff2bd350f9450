// IGatewayConfigurationManager.h: what the gateway configuration service asks of the device's gateway
// manager.
#ifndef ZT_SERVICES_IGATEWAYCONFIGURATIONMANAGER_H
#define ZT_SERVICES_IGATEWAYCONFIGURATIONMANAGER_H

#include "System/RkGuid.h"

#include <string>

class ZentorrService;

/// Where the gateway settings of a device are shown. The order of the
/// operations is an interface between deliverables.
class IGatewayConfigurationManager {
 public:
  /// df6ead83-772f-4172-9ccd-93713cc05b8e
  static CRkGuid Guid() { return CRkGuid(0xDF6EAD83u, 0x772F, 0x4172, 0x9CCD93713CC05B8Eull); }

  virtual ~IGatewayConfigurationManager() {}
  /// Sets `url` (passed empty).
  virtual int GetPresentationUrl(ZentorrService* service, std::string& url) = 0;
};

#endif
