// TXRConfigurationNames.h: the action and argument names of the WXRConfiguration service.
#ifndef ZT_AGENTS_TXRCONFIGURATIONNAMES_H
#define ZT_AGENTS_TXRCONFIGURATIONNAMES_H

namespace TXR_CONFIGURATION {

constexpr const char* TXR_TYPE = "WXRConfiguration";
constexpr const char* TXR_VERSION = "1";

constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* PAR_NAME_CONFIG_URI = "configURI";

/// The end of every published copy's name.
constexpr const char* COPY_SUFFIX = "txr.xml";

}  // namespace TXR_CONFIGURATION

#endif
