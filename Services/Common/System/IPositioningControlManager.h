// IPositioningControlManager.h: what the positioning control service asks of the device's head manager.
#ifndef ZT_SERVICES_IPOSITIONINGCONTROLMANAGER_H
#define ZT_SERVICES_IPOSITIONINGCONTROLMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"

#include <string>

class AxisLimits;
class AxisParameters;
class ZentorrService;

/// A pan-tilt-zoom head. The order of the operations is an interface between
/// deliverables. Value objects are the service's: a manager that keeps one
/// adds its own reference. Outputs are filled in place; failures are thrown.
class IPositioningControlManager {
 public:
  enum : int { kInterfaceId = 1030 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~IPositioningControlManager() {}
  virtual int SetPosition(ZentorrService* service, AxisParameters* position) = 0;
  virtual int GetPosition(ZentorrService* service, AxisParameters* position) = 0;
  virtual int SetPositionEventInterval(ZentorrService* service, AxisParameters* interval) = 0;
  virtual int GetPositionEventInterval(ZentorrService* service, AxisParameters* interval) = 0;
  virtual int SetPositionLimits(ZentorrService* service, AxisLimits* limits) = 0;
  virtual int GetPositionLimits(ZentorrService* service, AxisLimits* limits) = 0;
  virtual int SetVelocity(ZentorrService* service, AxisParameters* velocity) = 0;
  virtual int GetVelocity(ZentorrService* service, AxisParameters* velocity) = 0;
  virtual int SetVelocityLimits(ZentorrService* service, AxisLimits* limits) = 0;
  virtual int GetVelocityLimits(ZentorrService* service, AxisLimits* limits) = 0;
  virtual int GetVelocityURL(ZentorrService* service, std::string& url) = 0;
  virtual int InitializePosition(ZentorrService* service, AxisParameters* position) = 0;
  virtual int ViewObject(ZentorrService* service, AxisParameters* position, RK_UINT32& radius) = 0;
};

#endif
