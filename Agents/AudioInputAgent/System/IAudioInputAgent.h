// IAudioInputAgent.h: the mark of the AudioInput service's agent.
#ifndef ZT_AGENTS_IAUDIOINPUTAGENT_H
#define ZT_AGENTS_IAUDIOINPUTAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

/// The AudioInput agent as QueryInterface hands it out (interface id 3020):
/// no operation of its own.
class IAudioInputAgent {
 public:
  enum : int { kInterfaceId = 3020 };
  virtual ~IAudioInputAgent() {}

  /// B6285932-AA8A-4518-8E08-DAE1E387E097
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
