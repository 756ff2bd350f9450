// VideoAnalytics.h: the video analytics service: profiles and algorithms through the device's analytics
// manager.
#ifndef ZT_SERVICES_VIDEOANALYTICS_H
#define ZT_SERVICES_VIDEOANALYTICS_H

#include "System/ZentorrService.h"

namespace VIDEO_ANALYTICS {
constexpr const char* SERVICE_NAME = "VideoAnalytics";
constexpr const char* SERVICE_VERSION = "2";
constexpr const char* ACT_NAME_SET_PROFILE = "SetProfile";
constexpr const char* ACT_NAME_GET_PROFILE = "GetProfile";
constexpr const char* ACT_NAME_DELETE_PROFILE = "DeleteProfile";
constexpr const char* ACT_NAME_GET_SUPPORTED_MODES = "GetSupportedModes";
constexpr const char* ACT_NAME_GET_DEFAULT_CONFIGURATION = "GetDefaultConfiguration";
constexpr const char* ACT_NAME_GET_PROFILE_LIST = "GetProfileList";
constexpr const char* ACT_NAME_EXECUTE_PROFILE = "ExecuteProfile";
constexpr const char* ACT_NAME_STOP_PROFILE = "StopProfile";
constexpr const char* ACT_NAME_GET_ACTIVE_PROFILE = "GetActiveProfile";
constexpr const char* ACT_NAME_INSTALL_ALGORITHMS = "InstallAlgorithms";
constexpr const char* ACT_NAME_REMOVE_ALGORITHMS = "RemoveAlgorithms";
constexpr const char* ACT_NAME_ALGORITHM_CONTROL = "AlgorithmControl";
constexpr const char* PAR_NAME_ID = "id";
constexpr const char* PAR_NAME_CONFIG = "config";
constexpr const char* PAR_NAME_SUPPORTED_MODES = "supportedModes";
constexpr const char* PAR_NAME_MODE_ID = "modeId";
constexpr const char* PAR_NAME_PROFILE_LIST = "profileList";
constexpr const char* PAR_NAME_ALGORITHM_URL = "algorithmUrl";
constexpr const char* PAR_NAME_MODE_IDS = "modeIds";
constexpr const char* PAR_NAME_COMMAND = "command";
constexpr const char* kAlgorithmInstallListTag = "url";
}  // namespace VIDEO_ANALYTICS

class VideoAnalytics : public ZentorrService {
 public:
  explicit VideoAnalytics(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
