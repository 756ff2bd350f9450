// ICameraConfigurationAsync.h: the result sink of the camera configuration agent's asynchronous actions.
#ifndef ZT_AGENTS_ICAMERACONFIGURATIONASYNC_H
#define ZT_AGENTS_ICAMERACONFIGURATIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class CameraConfig;

/// One callback per asynchronous action. A sink answers this interface and
/// IControlAsync (failures). Callbacks run on the UPnP SDK's threads while
/// the agent holds its response forwarder's lock and its own: a synchronous
/// call of the agent from a callback holds an SDK worker for up to that
/// call's time-out.
class ICameraConfigurationAsync {
 public:
  enum : int { kInterfaceId = 520 };
  virtual ~ICameraConfigurationAsync() {}
  /// `config` is the agent's and released when the callback returns: a
  /// sink that keeps it takes a reference of its own.
  virtual void OnGetConfigurationAsync(CameraConfig* config) = 0;
  virtual void OnSetConfigurationAsync() = 0;
  virtual void OnResetConfigurationAsync() = 0;

  /// 62746DE4-12B0-4fd7-A449-224E1D6FCE90
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
