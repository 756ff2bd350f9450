// IEncoderConfigurationManager.h: what the encoder configuration service asks of the device's manager.
#ifndef ZT_SERVICES_IENCODERCONFIGURATIONMANAGER_H
#define ZT_SERVICES_IENCODERCONFIGURATIONMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class EncoderConfig;
class ZentorrService;

/// The whole configuration of the encoder of a video source, which Identify makes show itself (a light, a
/// tone). The order of the operations is an interface between deliverables; the configuration object is the
/// service's.
class IEncoderConfigurationManager {
 public:
  enum : int { kInterfaceId = 910 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~IEncoderConfigurationManager() {}
  virtual int SetConfiguration(ZentorrService* service, EncoderConfig* config) = 0;
  virtual int GetConfiguration(ZentorrService* service, EncoderConfig* config) = 0;
  virtual int ResetConfiguration(ZentorrService* service) = 0;
  virtual int Identify(ZentorrService* service) = 0;
};

#endif
