// IWirelessConfigurationAsync.h: the result sink of the wireless device's presentation address agent.
#ifndef ZT_AGENTS_IWIRELESSCONFIGURATIONASYNC_H
#define ZT_AGENTS_IWIRELESSCONFIGURATIONASYNC_H

#include "System/RkGuid.h"

#include <string>

/// The reply of GetPresentationUrlAsync. A sink answers this interface (by
/// GUID; it has no integer id) and IControlAsync (failures). The callback
/// runs on the UPnP SDK's threads under the agent's lock.
class IWirelessConfigurationAsync {
 public:
  virtual ~IWirelessConfigurationAsync() {}
  virtual void OnGetPresentationUrlAsync(const std::string& presentationUrl) = 0;

  static CRkGuid Guid() { return CRkGuid("6920C451-01FA-4725-9D86-C8CCE3512C8C"); }
};

#endif
