// CameraConfigurationNames.h: the action and argument names of the CameraConfiguration service.
#ifndef ZT_AGENTS_CAMERACONFIGURATIONNAMES_H
#define ZT_AGENTS_CAMERACONFIGURATIONNAMES_H

namespace CAMERA_CONFIGURATION {

constexpr const char* SERVICE_TYPE = "CameraConfiguration";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";
constexpr const char* ACT_NAME_RESET_VIDEO_QUALITY = "ResetVideoQuality";

constexpr const char* PAR_NAME_CAMERA_CONFIG = "cameraConfig";

/// The value type of "cameraConfig" (CameraConfig) in the types factory.
constexpr int OBJECT_ID_CAMERA_CONFIG = 390;

}  // namespace CAMERA_CONFIGURATION

#endif
