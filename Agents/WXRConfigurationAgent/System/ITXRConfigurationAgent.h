// ITXRConfigurationAgent.h: the interface of the decoder-display configuration agent.
#ifndef ZT_AGENTS_ITXRCONFIGURATIONAGENT_H
#define ZT_AGENTS_ITXRCONFIGURATIONAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

/// The decoder-display configuration agent as QueryInterface hands it out
/// (interface id 3170).
class ITXRConfigurationAgent {
 public:
  enum : int { kInterfaceId = 3170 };
  virtual ~ITXRConfigurationAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void SetConfigurationSync(const char* filename) = 0;

  /// 916100D8-7AE3-41f0-8605-167572F6B8E5
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
