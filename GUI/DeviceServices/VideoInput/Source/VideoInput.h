// VideoInput.h: the console device's video input service: it connects cameras into the tiles of a
// monitor of the main window and reports the stream sessions the tiles show.
#ifndef ZT_DEVICESERVICES_VIDEOINPUT_H
#define ZT_DEVICESERVICES_VIDEOINPUT_H

#include "System/ZentorrService.h"

namespace VIDEO_INPUT {
constexpr const char* SERVICE_NAME = "VideoInput";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_QUERY = "Query";
constexpr const char* ACT_NAME_CONNECT = "Connect";
constexpr const char* ACT_NAME_DISCONNECT = "Disconnect";
constexpr const char* ACT_NAME_GET_SESSION_PARAMETERS = "GetSessionParameters";
constexpr const char* ACT_NAME_GET_ACTIVE_SESSION_IDS = "GetActiveSessionIds";
constexpr const char* ACT_NAME_GET_ACTIVE_SESSIONS = "GetActiveSessions";
constexpr const char* ACT_NAME_GET_SESSION_IDS = "GetSessionIds";
constexpr const char* PAR_NAME_STREAM_QUERY = "streamQuery";
constexpr const char* PAR_NAME_STREAM_CATALOG = "streamCatalog";
constexpr const char* PAR_NAME_STREAM_PARAMETERS = "streamParameters";
constexpr const char* PAR_NAME_SESSION_ID = "sessionId";
constexpr const char* PAR_NAME_SESSION_IDS = "sessionIds";
constexpr const char* PAR_NAME_ACTIVE_SESSIONS = "activeSessions";
constexpr const char* PAR_NAME_MAX_SESSIONS = "maxSessions";
}  // namespace VIDEO_INPUT

/// One video input of the console: the monitor its service id names, whose active channel's tile
/// is the target of Connect and Disconnect. Holds nothing between actions.
class VideoInput : public ZentorrService {
 public:
  explicit VideoInput(ZentorrDevice* owner);
  ~VideoInput() override;
  int Start() override;
  int Stop() override;
  int OnActionRequest(UpnpActionRequest& request) override;
  /// Accepted with an empty first event, as the console's other services do: the service has no
  /// evented state.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
