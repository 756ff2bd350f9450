// IMenuControlAsync.h: the result sink of the menu control agent's asynchronous actions.
#ifndef ZT_AGENTS_IMENUCONTROLASYNC_H
#define ZT_AGENTS_IMENUCONTROLASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

/// One callback per asynchronous action, none with a value. An interface of
/// its own: a sink answers it and IControlAsync (failures) side by side.
/// Callbacks run on the UPnP SDK's threads while the agent holds its
/// response forwarder's lock and its own; a reply reaches the sink set when
/// it arrives.
class IMenuControlAsync {
 public:
  enum : int { kInterfaceId = 400 };
  virtual ~IMenuControlAsync() {}
  virtual void OnEnterMenuAsync() = 0;
  virtual void OnExitMenuAsync() = 0;
  virtual void OnVScrollAsync() = 0;
  virtual void OnHScrollAsync() = 0;
  virtual void OnSelectAsync() = 0;
  virtual void OnEscapeAsync() = 0;

  /// CE252F3E-825F-4b44-9007-40C512CD8813
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
