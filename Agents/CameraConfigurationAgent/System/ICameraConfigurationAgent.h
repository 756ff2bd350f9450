// ICameraConfigurationAgent.h: the interface of the camera configuration agent.
#ifndef ZT_AGENTS_ICAMERACONFIGURATIONAGENT_H
#define ZT_AGENTS_ICAMERACONFIGURATIONAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

class CameraConfig;

/// The camera configuration agent as QueryInterface hands it out
/// (interface id 3040): SetControlAsync, then the class's eight operations
/// in the class's order.
class ICameraConfigurationAgent {
 public:
  enum : int { kInterfaceId = 3040 };
  virtual ~ICameraConfigurationAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void GetConfigurationSync(CameraConfig* config, int timeout) = 0;
  virtual void GetConfigurationAsync(int timeout) = 0;
  virtual void SetConfigurationSync(CameraConfig* config, int timeout) = 0;
  virtual void SetConfigurationAsync(CameraConfig* config, int timeout) = 0;
  virtual void ResetConfigurationSync(int timeout) = 0;
  virtual void ResetConfigurationAsync(int timeout) = 0;
  virtual void ResetVideoQualitySync(int timeout) = 0;
  virtual void ResetSystemVideoQuality() = 0;

  /// ADE00B8F-8859-4241-A6FC-793565D004A3
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
