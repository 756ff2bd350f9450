// WirelessConfigurationNames.h: the names of the WirelessConfiguration service.
#ifndef ZT_AGENTS_WIRELESSCONFIGURATIONNAMES_H
#define ZT_AGENTS_WIRELESSCONFIGURATIONNAMES_H

namespace WIRELESS_CONFIGURATION {

constexpr const char* SERVICE_TYPE = "WirelessConfiguration";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* SERVICE_URN = "urn:schemas-varno-com:service:WirelessConfiguration:1";

constexpr const char* ACT_NAME_GET_PRESENTATION_URL = "GetPresentationUrl";
constexpr const char* PAR_NAME_PRESENTATION_URL = "presentationUrl";

}  // namespace WIRELESS_CONFIGURATION

#endif
