// IPositioningControlAsync.h: the result sink of the positioning control agent's asynchronous actions.
#ifndef ZT_AGENTS_IPOSITIONINGCONTROLASYNC_H
#define ZT_AGENTS_IPOSITIONINGCONTROLASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

#include <string>

class AxisLimits;
class AxisParameters;

/// One callback per asynchronous action. A sink answers this interface and
/// IControlAsync (failures). Value objects are the agent's and released
/// when the callback returns: a sink that keeps one takes a reference of
/// its own; a reply without its value gives an object with nothing set.
/// Callbacks run on the UPnP SDK's threads while the agent holds its
/// response forwarder's lock and its own: a synchronous call of the agent
/// from a callback holds an SDK worker for up to 15 s.
class IPositioningControlAsync {
 public:
  enum : int { kInterfaceId = 370 };
  virtual ~IPositioningControlAsync() {}
  virtual void OnSetPositionAsync() = 0;
  virtual void OnGetPositionAsync(AxisParameters* position) = 0;
  virtual void OnSetPositionEventIntervalAsync() = 0;
  virtual void OnGetPositionEventIntervalAsync(AxisParameters* interval) = 0;
  virtual void OnSetPositionLimitsAsync() = 0;
  virtual void OnGetPositionLimitsAsync(AxisLimits* limits) = 0;
  virtual void OnSetVelocityAsync() = 0;
  virtual void OnGetVelocityAsync(AxisParameters* velocity) = 0;
  virtual void OnSetVelocityLimitsAsync() = 0;
  virtual void OnGetVelocityLimitsAsync(AxisLimits* limits) = 0;
  /// After the velocity channel was connected to `url` (or the URL was
  /// refused as the agent's own device's); a failed connect calls nothing.
  virtual void OnInitializeUDPAsync(std::string url) = 0;
  virtual void OnInitializePositionAsync() = 0;
  virtual void OnViewObjectAsync() = 0;

  /// F0E23F59-D6F4-4868-968B-975F4C1A735D
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
