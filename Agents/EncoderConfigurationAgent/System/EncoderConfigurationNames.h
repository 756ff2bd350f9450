// EncoderConfigurationNames.h: the names of the EncoderConfiguration service.
#ifndef ZT_AGENTS_ENCODERCONFIGURATIONNAMES_H
#define ZT_AGENTS_ENCODERCONFIGURATIONNAMES_H

namespace ENCODER_CONFIGURATION {

constexpr const char* SERVICE_TYPE = "EncoderConfiguration";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* PAR_NAME_ENCODER_CONFIG = "encoderConfig";

/// The value type of "encoderConfig" (EncoderConfig) in the types factory.
constexpr int OBJECT_ID_ENCODER_CONFIG = 490;

}  // namespace ENCODER_CONFIGURATION

#endif
