// DecoderConfiguration.h: the console's decoder configuration service: the configuration service a
// decoder offers, on a console that keeps no decoder configuration.
#ifndef ZT_DEVICESERVICES_DECODERCONFIGURATION_H
#define ZT_DEVICESERVICES_DECODERCONFIGURATION_H

#include "System/ZentorrService.h"

namespace DECODER_CONFIGURATION {
constexpr const char* SERVICE_NAME = "DecoderConfiguration";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";
constexpr const char* ACT_NAME_IDENTIFY = "Identify";
constexpr const char* PAR_NAME_DECODER_CONFIG = "decoderConfig";
}  // namespace DECODER_CONFIGURATION

/// Answers a new, empty decoder configuration, reads a new one and discards it, and acknowledges
/// the reset and identify requests without acting on them (the device runtime's empty reply). A
/// service id without its monitor number, a main window that does not exist yet, an unknown
/// action, a configuration that cannot be read and any framework exception are answered 401
/// "Invalid Action"; without an owning device the two configuration actions get the runtime's
/// empty reply.
class DecoderConfiguration : public ZentorrService {
 public:
  explicit DecoderConfiguration(ZentorrDevice* owner);
  ~DecoderConfiguration() override;
  DecoderConfiguration(const DecoderConfiguration&) = delete;
  DecoderConfiguration& operator=(const DecoderConfiguration&) = delete;

  int OnActionRequest(UpnpActionRequest& request) override;
  /// Accepts every subscription with an empty initial event: the service has no evented state.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
