// IEncoderConfigurationAgent.h: the interface of the Encoder configuration agent.
#ifndef ZT_AGENTS_IENCODERCONFIGURATIONAGENT_H
#define ZT_AGENTS_IENCODERCONFIGURATIONAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

class EncoderConfig;

/// The agent as QueryInterface hands it out (interface id 3090):
/// the class's 8 operations in the class's order, then SetControlAsync.
class IEncoderConfigurationAgent {
 public:
  enum : int { kInterfaceId = 3090 };
  virtual ~IEncoderConfigurationAgent() {}
  virtual void GetConfigurationSync(EncoderConfig* config) = 0;
  virtual void GetConfigurationAsync() = 0;
  virtual void SetConfigurationSync(EncoderConfig* config) = 0;
  virtual void SetConfigurationAsync(EncoderConfig* config) = 0;
  virtual void ResetConfigurationSync() = 0;
  virtual void ResetConfigurationAsync() = 0;
  virtual void IdentifySync() = 0;
  virtual void IdentifyAsync() = 0;
  virtual void SetControlAsync(IZentorr* sink) = 0;

  /// 719500C8-6A59-4f1e-B952-3EDB2CDF1489
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
