// IRelayControlManager.h: what the relay control service asks of the device's relay output manager.
#ifndef ZT_SERVICES_IRELAYCONTROLMANAGER_H
#define ZT_SERVICES_IRELAYCONTROLMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class RelayConfig;
class ZentorrService;

/// One relay output. The order of the operations is an interface between
/// deliverables; a configuration object is the service's.
class IRelayControlManager {
 public:
  enum : int { kInterfaceId = 1190 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~IRelayControlManager() {}
  virtual int GetRelayState(ZentorrService* service, int& state) = 0;
  virtual int TriggerRelay(ZentorrService* service, int mode) = 0;
  virtual int GetConfiguration(ZentorrService* service, RelayConfig* config) = 0;
  virtual int SetConfiguration(ZentorrService* service, RelayConfig* config) = 0;
  virtual int ResetConfiguration(ZentorrService* service) = 0;
};

#endif
