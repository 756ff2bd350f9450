// IAlarmControlManager.h: what the alarm control service asks of the device's alarm input manager.
#ifndef ZT_SERVICES_IALARMCONTROLMANAGER_H
#define ZT_SERVICES_IALARMCONTROLMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class AlarmConfig;
class ZentorrService;

/// One alarm input. The order of the operations is an interface between
/// deliverables; the state to set arrives as the integer 0 or 1.
class IAlarmControlManager {
 public:
  enum : int { kInterfaceId = 1060 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~IAlarmControlManager() {}
  virtual int GetAlarmState(ZentorrService* service, int& state) = 0;
  virtual int SetAlarmState(ZentorrService* service, int state) = 0;
  virtual int GetConfiguration(ZentorrService* service, AlarmConfig* config) = 0;
  virtual int SetConfiguration(ZentorrService* service, AlarmConfig* config) = 0;
  virtual int ResetConfiguration(ZentorrService* service) = 0;
};

#endif
