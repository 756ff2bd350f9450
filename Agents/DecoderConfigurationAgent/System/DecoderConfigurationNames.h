// DecoderConfigurationNames.h: the names of the DecoderConfiguration service.
#ifndef ZT_AGENTS_DECODERCONFIGURATIONNAMES_H
#define ZT_AGENTS_DECODERCONFIGURATIONNAMES_H

namespace DECODER_CONFIGURATION {

constexpr const char* SERVICE_TYPE = "DecoderConfiguration";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* PAR_NAME_DECODER_CONFIG = "decoderConfig";

/// The value type of "decoderConfig" (DecoderConfig) in the types factory.
constexpr int OBJECT_ID_DECODER_CONFIG = 500;

}  // namespace DECODER_CONFIGURATION

#endif
