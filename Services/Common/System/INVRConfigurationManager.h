// INVRConfigurationManager.h: what the recorder configuration service asks of the device's manager.
#ifndef ZT_SERVICES_INVRCONFIGURATIONMANAGER_H
#define ZT_SERVICES_INVRCONFIGURATIONMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class NVRConfig;
class ZentorrService;

/// The whole configuration of the recorder's storage, which Identify makes show itself. The order of the
/// operations is an interface between deliverables; the configuration object is the service's.
class INVRConfigurationManager {
 public:
  enum : int { kInterfaceId = 1010 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~INVRConfigurationManager() {}
  virtual int SetConfiguration(ZentorrService* service, NVRConfig* config) = 0;
  virtual int GetConfiguration(ZentorrService* service, NVRConfig* config) = 0;
  virtual int ResetConfiguration(ZentorrService* service) = 0;
  virtual int Identify(ZentorrService* service) = 0;
};

#endif
