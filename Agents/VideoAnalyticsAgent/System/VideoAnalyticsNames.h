// VideoAnalyticsNames.h: the action and argument names of the VideoAnalytics service.
#ifndef ZT_AGENTS_VIDEOANALYTICSNAMES_H
#define ZT_AGENTS_VIDEOANALYTICSNAMES_H

namespace VIDEO_ANALYTICS {

constexpr const char* SERVICE_NAMESPACE = "schemas-varno-com";
constexpr const char* SERVICE_NAME = "VideoAnalytics";
/// The agent's own version: the entry speaks the lower of this and the
/// asked one.
constexpr const char* SERVICE_VERSION = "2";

constexpr const char* ACT_NAME_GET_PROFILE = "GetProfile";
constexpr const char* ACT_NAME_GET_ACTIVE_PROFILE = "GetActiveProfile";
constexpr const char* ACT_NAME_SET_PROFILE = "SetProfile";
constexpr const char* ACT_NAME_DELETE_PROFILE = "DeleteProfile";
constexpr const char* ACT_NAME_GET_SUPPORTED_MODES = "GetSupportedModes";
constexpr const char* ACT_NAME_GET_DEFAULT_CONFIGURATION = "GetDefaultConfiguration";
constexpr const char* ACT_NAME_GET_PROFILE_LIST = "GetProfileList";
constexpr const char* ACT_NAME_EXECUTE_PROFILE = "ExecuteProfile";
constexpr const char* ACT_NAME_STOP_PROFILE = "StopProfile";
constexpr const char* ACT_INSTALL_ALGORITHM = "InstallAlgorithms";
constexpr const char* ACT_REMOVE_ALGORITHM = "RemoveAlgorithms";
constexpr const char* ACT_ALGORITHM_CONTROL = "AlgorithmControl";

constexpr const char* PAR_NAME_ID = "id";
constexpr const char* PAR_NAME_CONFIG = "config";
constexpr const char* PAR_NAME_SUPPORTED_MODES = "supportedModes";
constexpr const char* PAR_NAME_MODE_ID = "modeId";
constexpr const char* PAR_NAME_PROFILE_LIST = "profileList";
constexpr const char* PAR_NAME_ALGORITHM_URL = "algorithmUrl";
constexpr const char* PAR_NAME_MODE_IDS = "modeIds";
constexpr const char* PAR_NAME_COMMAND = "command";

/// The element of each URL in "algorithmUrl".
constexpr const char* kAlgorithmInstallListTag = "url";

/// Control commands of the device's algorithms; the agent sends the number
/// the caller gives, whatever it is.
enum ALGORITHM_CONTROL : int {
  ALGORITHM_START = 0,
  ALGORITHM_STOP = 1,
  ALGORITHM_RESTART = 2,
};

}  // namespace VIDEO_ANALYTICS

#endif
