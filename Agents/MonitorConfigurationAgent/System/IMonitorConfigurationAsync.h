// IMonitorConfigurationAsync.h: the result sink of the monitor configuration agent's asynchronous actions.
#ifndef ZT_AGENTS_IMONITORCONFIGURATIONASYNC_H
#define ZT_AGENTS_IMONITORCONFIGURATIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class MonitorConfig;
class MonitorChannelConfig;

/// One callback per asynchronous action. A sink answers this interface and
/// IControlAsync (failures). Callbacks run on the UPnP SDK's threads under
/// the agent's lock. Pointers handed in are the agent's and valid only
/// during the callback: a sink that keeps a value object takes a reference
/// of its own, and copies the active channel.
class IMonitorConfigurationAsync {
 public:
  enum : int { kInterfaceId = 580 };
  virtual ~IMonitorConfigurationAsync() {}
  virtual void OnGetActiveChannelAsync(int* channel) = 0;
  virtual void OnSetChannelConfigurationAsync() = 0;
  virtual void OnGetChannelConfigurationAsync(MonitorChannelConfig* config) = 0;
  virtual void OnSetMonitorConfigurationAsync() = 0;
  virtual void OnGetMonitorConfigurationAsync(MonitorConfig* config) = 0;
  virtual void OnResetConfigurationAsync() = 0;
  virtual void OnSetActiveChannelAsync() = 0;
  virtual void OnIdentifyAsync() = 0;
  virtual void OnZoomAsync() = 0;
  virtual void OnShiftZoomAreaAsync() = 0;
  virtual void OnClearAlertAsync() = 0;

  /// 2EB61022-9B33-4473-8CD2-793DA98112E9
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
