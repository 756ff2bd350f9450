// GatewayConfigurationNames.h: the names of the GatewayConfiguration service.
#ifndef ZT_AGENTS_GATEWAYCONFIGURATIONNAMES_H
#define ZT_AGENTS_GATEWAYCONFIGURATIONNAMES_H

namespace GATEWAY_CONFIGURATION {

constexpr const char* SERVICE_TYPE = "GatewayConfiguration";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* SERVICE_URN = "urn:schemas-varno-com:service:GatewayConfiguration:1";

constexpr const char* ACT_NAME_GET_PRESENTATION_URL = "GetPresentationUrl";
constexpr const char* PAR_NAME_PRESENTATION_URL = "presentationUrl";

}  // namespace GATEWAY_CONFIGURATION

#endif
