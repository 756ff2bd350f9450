// IAlarmRelayConfigurationManager.h: what the alarm-relay configuration service asks of the device's manager.
#ifndef ZT_SERVICES_IALARMRELAYCONFIGURATIONMANAGER_H
#define ZT_SERVICES_IALARMRELAYCONFIGURATIONMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class AlarmRelayConfig;
class ZentorrService;

/// How the device's alarm inputs drive its relays, as one configuration. The
/// order of the operations is an interface between deliverables.
class IAlarmRelayConfigurationManager {
 public:
  enum : int { kInterfaceId = 1080 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~IAlarmRelayConfigurationManager() {}
  virtual int SetConfiguration(ZentorrService* service, AlarmRelayConfig* config) = 0;
  virtual int GetConfiguration(ZentorrService* service, AlarmRelayConfig* config) = 0;
  virtual int ResetConfiguration(ZentorrService* service) = 0;
};

#endif
