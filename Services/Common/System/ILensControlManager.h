// ILensControlManager.h: what the lens control service asks of the device's lens manager.
#ifndef ZT_SERVICES_ILENSCONTROLMANAGER_H
#define ZT_SERVICES_ILENSCONTROLMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"

class ZentorrService;

/// The lens of a camera. The order of the operations is an interface between
/// deliverables: never reorder, insert or remove one. Each takes the calling
/// service first; outputs are set through references; failures are thrown.
/// Operations may run on several threads at once.
class ILensControlManager {
 public:
  enum : int { kInterfaceId = 920 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~ILensControlManager() {}
  virtual int Iris(ZentorrService* service, RK_UINT8 openClose) = 0;
  virtual int Focus(ZentorrService* service, RK_UINT8 nearFar) = 0;
  virtual int Zoom(ZentorrService* service, RK_UINT8 inOut) = 0;
  virtual int Stop(ZentorrService* service) = 0;
  virtual int AutoFocus(ZentorrService* service, int onOff) = 0;
  virtual int AutoIris(ZentorrService* service, int onOff) = 0;
  virtual int GetMaxAOV(ZentorrService* service, RK_UINT16& aovMax) = 0;
  virtual int GetMag(ZentorrService* service, RK_UINT16& magnification) = 0;
  virtual int SetMag(ZentorrService* service, RK_UINT16 magnification) = 0;
  virtual int GetMaxMag(ZentorrService* service, RK_UINT16& magnification) = 0;
  virtual int SetMaxMag(ZentorrService* service, RK_UINT16 magnification) = 0;
  virtual int GetMaxOpticalMag(ZentorrService* service, RK_UINT16& magnification) = 0;
  virtual int GetMaxDigitalMag(ZentorrService* service, RK_UINT16& magnification) = 0;
};

#endif
