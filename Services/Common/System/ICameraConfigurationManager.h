// ICameraConfigurationManager.h: what the camera configuration service asks of the device's manager.
#ifndef ZT_SERVICES_ICAMERACONFIGURATIONMANAGER_H
#define ZT_SERVICES_ICAMERACONFIGURATIONMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class CameraConfig;
class ZentorrService;

/// The whole configuration of the camera of a video source, whose picture settings ResetVideoQuality returns
/// to their defaults. The order of the operations is an interface between deliverables; the configuration
/// object is the service's.
class ICameraConfigurationManager {
 public:
  enum : int { kInterfaceId = 930 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~ICameraConfigurationManager() {}
  virtual int SetConfiguration(ZentorrService* service, CameraConfig* config) = 0;
  virtual int GetConfiguration(ZentorrService* service, CameraConfig* config) = 0;
  virtual int ResetConfiguration(ZentorrService* service) = 0;
  virtual int ResetVideoQuality(ZentorrService* service) = 0;
};

#endif
