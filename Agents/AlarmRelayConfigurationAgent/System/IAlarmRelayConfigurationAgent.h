// IAlarmRelayConfigurationAgent.h: the interface of the alarm relay configuration agent.
#ifndef ZT_AGENTS_IALARMRELAYCONFIGURATIONAGENT_H
#define ZT_AGENTS_IALARMRELAYCONFIGURATIONAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

class AlarmRelayConfig;

/// The agent as QueryInterface hands it out (interface id 3010):
/// SetControlAsync, then the class's 6 operations in the class's order.
class IAlarmRelayConfigurationAgent {
 public:
  enum : int { kInterfaceId = 3010 };
  virtual ~IAlarmRelayConfigurationAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void GetConfigurationSync(AlarmRelayConfig* config) = 0;
  virtual void GetConfigurationAsync() = 0;
  virtual void SetConfigurationSync(AlarmRelayConfig* config) = 0;
  virtual void SetConfigurationAsync(AlarmRelayConfig* config) = 0;
  virtual void ResetConfigurationSync() = 0;
  virtual void ResetConfigurationAsync() = 0;

  /// 4925BCC5-3139-4b2f-B009-7920637F31F5
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
