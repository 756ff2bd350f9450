// IMenuControlManager.h: what the menu control service asks of the device's on-screen menu manager.
#ifndef ZT_SERVICES_IMENUCONTROLMANAGER_H
#define ZT_SERVICES_IMENUCONTROLMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class ZentorrService;

/// A device's on-screen menu. The order of the operations is an interface
/// between deliverables; the scroll directions arrive as the integers 0 and 1.
class IMenuControlManager {
 public:
  enum : int { kInterfaceId = 980 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~IMenuControlManager() {}
  virtual int EnterMenu(ZentorrService* service) = 0;
  virtual int ExitMenu(ZentorrService* service) = 0;
  virtual int VScroll(ZentorrService* service, int upDown) = 0;
  virtual int HScroll(ZentorrService* service, int leftRight) = 0;
  virtual int Select(ZentorrService* service) = 0;
  virtual int Escape(ZentorrService* service) = 0;
};

#endif
