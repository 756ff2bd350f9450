// NVRConfigurationNames.h: the names of the NVRConfiguration service.
#ifndef ZT_AGENTS_NVRCONFIGURATIONNAMES_H
#define ZT_AGENTS_NVRCONFIGURATIONNAMES_H

namespace NVR_CONFIGURATION {

// Together with the type and version below it forms
// "urn:schemas-varno-com:service:NVRConfiguration:1".
constexpr const char* NC_NAMESPACE = "schemas-varno-com";
constexpr const char* NC_TYPE = "NVRConfiguration";
constexpr const char* NC_VERSION = "1";

constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";
constexpr const char* ACT_NAME_IDENTIFY = "Identify";

// Used in both directions: the argument SetConfiguration sends and the one read from the reply to
// GetConfiguration.
constexpr const char* PAR_NAME_NVR_CONFIG = "nvrConfig";

}  // namespace NVR_CONFIGURATION

#endif
