// IAlarmArrayConfigurationAsync.h: the result sink of the alarm array configuration agent's asynchronous
// actions.
#ifndef ZT_AGENTS_IALARMARRAYCONFIGURATIONASYNC_H
#define ZT_AGENTS_IALARMARRAYCONFIGURATIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class AlarmConfig;
class AlarmStates;

/// One callback per asynchronous action. A sink answers this interface and
/// IControlAsync (failures). Replies do not name the input: `alarmId` is the
/// index the request sent. Callbacks run on the UPnP SDK's threads while the
/// agent holds its response forwarder's lock and its own; a reply to a
/// request sent under an earlier sink reaches the current one.
class IAlarmArrayConfigurationAsync {
 public:
  enum : int { kInterfaceId = 850 };
  virtual ~IAlarmArrayConfigurationAsync() {}
  /// The reply's "size" read as signed decimal (0 without one).
  virtual void OnGetArraySizeAsync(int size) = 0;
  /// `states` is the agent's and released when the callback returns: a
  /// sink that keeps it takes a reference of its own. So for `config`.
  virtual void OnGetAlarmStatesAsync(AlarmStates* states) = 0;
  /// 1 when the reply's "alarmState" is exactly "1", else 0; a device that
  /// answers without one gets the state the request sent.
  virtual void OnSetAlarmStateAsync(int alarmId, int state) = 0;
  virtual void OnGetConfigurationAsync(int alarmId, AlarmConfig* config) = 0;
  virtual void OnSetConfigurationAsync(int alarmId) = 0;
  virtual void OnResetConfigurationAsync(int alarmId) = 0;

  /// 955acfbc-c85c-4afd-9fd7-e3ef29efbe39
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
