// IVideoInputAgent.h: the mark of the VideoInput service's agent.
#ifndef ZT_AGENTS_IVIDEOINPUTAGENT_H
#define ZT_AGENTS_IVIDEOINPUTAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

/// The VideoInput agent as QueryInterface hands it out (interface id 3290):
/// no operation of its own.
class IVideoInputAgent {
 public:
  enum : int { kInterfaceId = 3290 };
  virtual ~IVideoInputAgent() {}

  /// 7D5FB485-8185-4387-99C6-71F8E3EFAAED
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
