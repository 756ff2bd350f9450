// IAlarmControlAgent.h: the interface of the alarm control agent.
#ifndef ZT_AGENTS_IALARMCONTROLAGENT_H
#define ZT_AGENTS_IALARMCONTROLAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

class AlarmConfig;

/// The alarm control agent as QueryInterface hands it out (interface id
/// 3000): SetControlAsync, then the class's ten operations in the class's
/// order.
class IAlarmControlAgent {
 public:
  enum : int { kInterfaceId = 3000 };
  virtual ~IAlarmControlAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void GetAlarmStateSync(int* state) = 0;
  virtual void GetAlarmStateAsync() = 0;
  virtual void SetAlarmStateSync(int state) = 0;
  virtual void SetAlarmStateAsync(int state) = 0;
  virtual void GetConfigurationSync(AlarmConfig* config) = 0;
  virtual void GetConfigurationAsync() = 0;
  virtual void SetConfigurationSync(AlarmConfig* config) = 0;
  virtual void SetConfigurationAsync(AlarmConfig* config) = 0;
  virtual void ResetConfigurationSync() = 0;
  virtual void ResetConfigurationAsync() = 0;

  /// 3E997DAD-44AA-4ad5-B158-1CC6C7A98A43
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
