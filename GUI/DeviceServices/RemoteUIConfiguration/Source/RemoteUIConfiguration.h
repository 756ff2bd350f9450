// RemoteUIConfiguration.h: the console device's configuration text of the remote user interface.
#ifndef ZT_DEVICESERVICES_REMOTEUICONFIGURATION_H
#define ZT_DEVICESERVICES_REMOTEUICONFIGURATION_H

#include "System/ZentorrService.h"

#include <string>

namespace REMOTE_UI_CONFIGURATION {
constexpr const char* SERVICE_NAME = "RemoteUIConfiguration";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* PAR_NAME_CONFIGURATION = "configuration";
}  // namespace REMOTE_UI_CONFIGURATION

/// Reads and accepts the remote user interface's configuration text. Nothing is kept: the text
/// answered stays the empty one it starts with, so peers that write it and read it back see no
/// change. Touches neither the main window nor the monitors; an unknown action, or a framework
/// fault while one is handled, is answered 401 "Invalid Action".
class RemoteUIConfiguration : public ZentorrService {
 public:
  explicit RemoteUIConfiguration(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  /// Accepted with an empty initial event; the service sends none later.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;

 private:
  // Written once, here; read by several SDK threads at a time without a lock.
  const std::string configuration;
};

#endif
