// IGatewayConfigurationAgent.h: the interface of the gateway device's presentation address agent.
#ifndef ZT_AGENTS_IGATEWAYCONFIGURATIONAGENT_H
#define ZT_AGENTS_IGATEWAYCONFIGURATIONAGENT_H

#include "System/RkGuid.h"
#include "System/Zentorr.h"

#include <string>

/// The agent as QueryInterface hands it out. It has no integer interface
/// id, and the wireless agent answers the same GUID with its own interface
/// of the same order.
class IGatewayConfigurationAgent {
 public:
  virtual ~IGatewayConfigurationAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void GetPresentationUrlSync(std::string& url) = 0;
  virtual void GetPresentationUrlAsync() = 0;

  static CRkGuid Guid() { return CRkGuid("A158A079-A263-4870-97E3-D319F7249CFB"); }
};

#endif
