// IPositioningControlAgent.h: the interface of the positioning control agent.
#ifndef ZT_AGENTS_IPOSITIONINGCONTROLAGENT_H
#define ZT_AGENTS_IPOSITIONINGCONTROLAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

#include <string>

// Lets a caller drive the positioning agent through pure virtual calls, without its concrete
// class. Set and Get calls come in pairs: a Sync Get fills the object the caller passes in, while
// an Async Get takes no argument and its value arrives at the sink given to SetControlAsync. The
// velocity channel has to be opened before SetVelocityUDP can send. Callers bind to the slot
// order, so a call moved or inserted here shifts the ones after it.
class AxisLimits;
class AxisParameters;
class ZentorrFactory;

/// The positioning control agent as QueryInterface hands it out
/// (interface id 3200): SetControlAsync, Start, Stop, GetFactory, then the
/// class's actions in the class's order except the four of the velocity
/// channel, which come last (32 slots).
class IPositioningControlAgent {
 public:
  enum : int { kInterfaceId = 3200 };
  virtual ~IPositioningControlAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Value objects for the calls below come from this factory, so Start has to run before the first
  // of them can be made.
  virtual ZentorrFactory* GetFactory() = 0;
  virtual void SetPositionSync(AxisParameters* position) = 0;
  virtual void SetPositionAsync(AxisParameters* position) = 0;
  virtual void GetPositionSync(AxisParameters* position) = 0;
  virtual void GetPositionAsync() = 0;
  virtual void SetPositionEventIntervalSync(AxisParameters* interval) = 0;
  virtual void SetPositionEventIntervalAsync(AxisParameters* interval) = 0;
  virtual void GetPositionEventIntervalSync(AxisParameters* interval) = 0;
  virtual void GetPositionEventIntervalAsync() = 0;
  virtual void SetPositionLimitsSync(AxisLimits* limits) = 0;
  virtual void SetPositionLimitsAsync(AxisLimits* limits) = 0;
  virtual void GetPositionLimitsSync(AxisLimits* limits) = 0;
  virtual void GetPositionLimitsAsync() = 0;
  virtual void SetVelocitySync(AxisParameters* velocity) = 0;
  virtual void SetVelocityAsync(AxisParameters* velocity) = 0;
  virtual void GetVelocitySync(AxisParameters* velocity) = 0;
  virtual void GetVelocityAsync() = 0;
  virtual void SetVelocityLimitsSync(AxisLimits* limits) = 0;
  virtual void SetVelocityLimitsAsync(AxisLimits* limits) = 0;
  virtual void GetVelocityLimitsSync(AxisLimits* limits) = 0;
  virtual void GetVelocityLimitsAsync() = 0;
  virtual void InitializePositionSync(AxisParameters* position) = 0;
  virtual void InitializePositionAsync(AxisParameters* position) = 0;
  virtual void ViewObjectSync(AxisParameters* position, unsigned int radius) = 0;
  virtual void ViewObjectAsync(AxisParameters* position, unsigned int radius) = 0;
  // IPositioningControlAsync has no callback for this call, so a failure shows only as the
  // exception raised here.
  virtual void SetVelocityUDP(AxisParameters* velocity) = 0;
  virtual void InitializeUDPSync(std::string* url) = 0;
  virtual void InitializeUDPAsync() = 0;
  virtual void CloseUDPConnection() = 0;

  /// 13B1BF5E-91CA-4254-9ADC-A2E550D8BE7D
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
