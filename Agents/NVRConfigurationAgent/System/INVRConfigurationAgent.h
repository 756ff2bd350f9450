// INVRConfigurationAgent.h: the interface of the NVR configuration agent.
#ifndef ZT_AGENTS_INVRCONFIGURATIONAGENT_H
#define ZT_AGENTS_INVRCONFIGURATIONAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

class NVRConfig;
class ZentorrFactory;

/// The NVR configuration agent as QueryInterface hands it out (interface id
/// 3180); the recorder configuration GUI agent calls through this order.
class INVRConfigurationAgent {
 public:
  enum : int { kInterfaceId = 3180 };
  virtual ~INVRConfigurationAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void GetConfigurationSync(NVRConfig* nvrConfig) = 0;
  virtual void SetConfigurationSync(NVRConfig* nvrConfig) = 0;
  virtual void ResetConfigurationSync() = 0;
  virtual void IdentifySync() = 0;
  virtual ZentorrFactory* GetFactory() = 0;

  /// 60207043-FEB9-4a8a-AB2F-31DBDB7DE064
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
