// IAlarmRelayConfigurationAsync.h: the result sink of the alarm relay configuration agent's asynchronous
// actions.
#ifndef ZT_AGENTS_IALARMRELAYCONFIGURATIONASYNC_H
#define ZT_AGENTS_IALARMRELAYCONFIGURATIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class AlarmRelayConfig;

/// One callback per asynchronous action. A sink answers this interface and
/// IControlAsync (failures). Callbacks run on the UPnP SDK's threads under
/// the agent's lock.
class IAlarmRelayConfigurationAsync {
 public:
  enum : int { kInterfaceId = 830 };
  virtual ~IAlarmRelayConfigurationAsync() {}
  /// `config` is the agent's and released when the callback returns: a
  /// sink that keeps it takes a reference of its own.
  virtual void OnGetConfigurationAsync(AlarmRelayConfig* config) = 0;
  virtual void OnSetConfigurationAsync() = 0;
  virtual void OnResetConfigurationAsync() = 0;

  /// 9066A40D-1A50-4aec-BD75-8AFB4C8A8453
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
