// IAlarmControlAsync.h: the result sink of the alarm control agent's asynchronous actions.
#ifndef ZT_AGENTS_IALARMCONTROLASYNC_H
#define ZT_AGENTS_IALARMCONTROLASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class AlarmConfig;

/// One callback per asynchronous action. A sink answers this interface and
/// IControlAsync (failures). States are 1 when the reply's "alarmState" is
/// exactly "1", else 0 (also without one). Callbacks run on the UPnP SDK's
/// threads while the agent holds its response forwarder's lock and its own.
class IAlarmControlAsync {
 public:
  enum : int { kInterfaceId = 290 };
  virtual ~IAlarmControlAsync() {}
  virtual void OnGetAlarmStateAsync(int state) = 0;
  virtual void OnSetAlarmStateAsync(int state) = 0;
  /// `config` is the agent's and released when the callback returns: a
  /// sink that keeps it takes a reference of its own.
  virtual void OnGetConfigurationAsync(AlarmConfig* config) = 0;
  virtual void OnSetConfigurationAsync() = 0;
  virtual void OnResetConfigurationAsync() = 0;

  /// 2A0F6A3B-B1D7-4ac6-AA01-E3E38C011792
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
