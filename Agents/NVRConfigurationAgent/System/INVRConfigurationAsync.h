// INVRConfigurationAsync.h: the sink interface of the NVR configuration agent.
#ifndef ZT_AGENTS_INVRCONFIGURATIONASYNC_H
#define ZT_AGENTS_INVRCONFIGURATIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

/// What a sink answers to be taken by SetControlAsync. The agent's calls
/// are all synchronous: it calls nothing here.
class INVRConfigurationAsync {
 public:
  enum : int { kInterfaceId = 530 };
  virtual ~INVRConfigurationAsync() {}

  /// F559BB6F-AE13-40c4-B5AD-5C500688B09B
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
