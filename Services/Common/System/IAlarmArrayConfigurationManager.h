// IAlarmArrayConfigurationManager.h: what the alarm-array configuration service asks of the alarm bank's
// manager.
#ifndef ZT_SERVICES_IALARMARRAYCONFIGURATIONMANAGER_H
#define ZT_SERVICES_IALARMARRAYCONFIGURATIONMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"

class AlarmConfig;
class AlarmStates;
class ZentorrService;

/// A bank of alarm inputs addressed by an unsigned number, passed by value;
/// the state to set arrives as the integer 0 or 1. The order of the
/// operations is an interface between deliverables (it is not the order in
/// which the service compares its action names); the objects are the
/// service's.
class IAlarmArrayConfigurationManager {
 public:
  enum : int { kInterfaceId = 970 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~IAlarmArrayConfigurationManager() {}
  virtual int GetArraySize(ZentorrService* service, RK_UINT32& size) = 0;
  virtual int GetAlarmStates(ZentorrService* service, AlarmStates* states) = 0;
  virtual int SetAlarmState(ZentorrService* service, RK_UINT32 alarmId, int state) = 0;
  virtual int SetConfiguration(ZentorrService* service, RK_UINT32 alarmId, AlarmConfig* config) = 0;
  virtual int GetConfiguration(ZentorrService* service, RK_UINT32 alarmId, AlarmConfig* config) = 0;
  virtual int ResetConfiguration(ZentorrService* service, RK_UINT32 alarmId) = 0;
};

#endif
