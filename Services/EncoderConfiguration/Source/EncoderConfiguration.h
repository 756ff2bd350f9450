// EncoderConfiguration.h: the encoder configuration service: the whole configuration as one value object.
#ifndef ZT_SERVICES_ENCODERCONFIGURATION_H
#define ZT_SERVICES_ENCODERCONFIGURATION_H

#include "System/ZentorrService.h"

namespace ENCODER_CONFIGURATION {
constexpr const char* SERVICE_NAME = "EncoderConfiguration";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";
constexpr const char* ACT_NAME_IDENTIFY = "Identify";
constexpr const char* PAR_NAME_ENCODER_CONFIG = "encoderConfig";
}  // namespace ENCODER_CONFIGURATION

class EncoderConfiguration : public ZentorrService {
 public:
  explicit EncoderConfiguration(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
