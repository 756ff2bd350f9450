// ITXRConfigurationAsync.h: the sink interface of the decoder-display configuration agent.
#ifndef ZT_AGENTS_ITXRCONFIGURATIONASYNC_H
#define ZT_AGENTS_ITXRCONFIGURATIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

/// The service has no asynchronous action: a sink answers this interface
/// (interface id 840) only to be accepted, and nothing is called on it.
class ITXRConfigurationAsync {
 public:
  enum : int { kInterfaceId = 840 };
  virtual ~ITXRConfigurationAsync() {}

  /// 63369088-5B60-4a96-93AB-00EE0C0A1836
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
