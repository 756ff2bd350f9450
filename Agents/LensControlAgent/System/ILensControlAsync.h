// ILensControlAsync.h: the result sink of the lens control agent's asynchronous actions.
#ifndef ZT_AGENTS_ILENSCONTROLASYNC_H
#define ZT_AGENTS_ILENSCONTROLASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

/// One callback per action, with the reply's value where it has one. A sink
/// answers this interface and IControlAsync (failures) by GUID. Callbacks run
/// on the UPnP SDK's threads while the agent holds its response forwarder's
/// lock and its own: a synchronous call of the agent from a callback holds an
/// SDK worker for up to that call's time-out.
class ILensControlAsync {
 public:
  enum : int { kInterfaceId = 410 };
  virtual ~ILensControlAsync() {}
  virtual void OnIrisAsync() = 0;
  virtual void OnFocusAsync() = 0;
  virtual void OnZoomAsync() = 0;
  virtual void OnStopAsync() = 0;
  virtual void OnAutoFocusAsync() = 0;
  virtual void OnAutoIrisAsync() = 0;
  virtual void OnGetMaxAOVAsync(unsigned short aovMax) = 0;
  virtual void OnSetMagAsync() = 0;
  virtual void OnGetMagAsync(unsigned short magnification) = 0;
  virtual void OnSetMaxMagAsync() = 0;
  virtual void OnGetMaxMagAsync(unsigned short magnification) = 0;
  virtual void OnGetMaxOpticalMagAsync(unsigned short magnification) = 0;
  virtual void OnGetMaxDigitalMagAsync(unsigned short magnification) = 0;

  /// D09B0532-8E70-4baa-8B82-62BCF13BA677
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
