// IGatewayConfigurationAsync.h: the result sink of the gateway device's presentation address agent.
#ifndef ZT_AGENTS_IGATEWAYCONFIGURATIONASYNC_H
#define ZT_AGENTS_IGATEWAYCONFIGURATIONASYNC_H

#include "System/RkGuid.h"

#include <string>

/// The reply of GetPresentationUrlAsync. A sink answers this interface (by
/// GUID; it has no integer id) and IControlAsync (failures). The callback
/// runs on the UPnP SDK's threads under the agent's lock.
class IGatewayConfigurationAsync {
 public:
  virtual ~IGatewayConfigurationAsync() {}
  virtual void OnGetPresentationUrlAsync(const std::string& presentationUrl) = 0;

  static CRkGuid Guid() { return CRkGuid("83049d6b-7f5d-4791-8ac1-6164cd3b06c6"); }
};

#endif
